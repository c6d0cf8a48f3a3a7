// core/structure/tests/butrim_test.cpp: shortest chains, hand cases and an independent
// breadth-first enumeration on random multigraphs.
#include "core/structure/butrim_m.h"
#include "core/base/run_stop.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <set>

namespace core {
namespace {

using Edges = std::vector<std::pair<int, int>>;
using Chain = std::vector<int>;  // edges from the target (position 1) to the start

std::vector<Chain> chainsOf(const StructureContext& ctx, const ButrimResult& r)
{
    std::vector<Chain> out;
    for (int c = 1; c <= r.count; ++c) {
        Chain ch;
        for (int p = 1; p <= r.length; ++p) ch.push_back(getput(ctx, p, c));
        out.push_back(ch);
    }
    return out;
}

ButrimResult search(test::Fixture& f, const Edges& edges, int s, int t, int nv = 100)
{
    test::setTGraph(*f.ctx, edges);
    return butrim(*f.ctx, nv, int(edges.size()), s, t);
}

// The incidence lists against a scan of all edges: at every vertex its (edge, end) pairs in
// ascending edge order, end 1 before end 2 (a loop edge twice), each with the slot of the edge's
// other end; over random multigraphs with loops and vertex numbers below 0, and a vertex no edge
// touches has none. Edges beyond the graph's arrays stop the run at the first of them.
TEST(ChainIncidence, ListsAreTheEdgesInTheOrderOfAScan)
{
    std::mt19937 rng(4242);
    for (int round = 0; round < 40; ++round) {
        test::Fixture f;
        const int lo = -int(rng() % 4), hi = 1 + int(rng() % 30), ne = 1 + int(rng() % 120);
        Edges edges;
        for (int e = 0; e < ne; ++e)
            edges.push_back({lo + int(rng() % unsigned(hi - lo + 1)), lo + int(rng() % unsigned(hi - lo + 1))});
        test::setTGraph(*f.ctx, edges);
        ChainIncidence inc;
        inc.build(f.ctx->tmr, ne);
        ASSERT_EQ(inc.edgeCount(), ne);
        for (int v = lo - 2; v <= hi + 2; ++v) {
            std::vector<std::pair<int, int>> expected;
            std::vector<int> others;
            for (int e = 1; e <= ne; ++e)
                for (int d = 1; d <= 2; ++d)
                    if (f.ctx->tmr.g(e, d) == v) {
                        expected.push_back({e, d});
                        others.push_back(f.ctx->tmr.g(e, endver(d)) - inc.minVertex());
                    }
            const auto [b, e] = inc.at(v);
            const std::vector<std::pair<int, int>> got(b, e);
            ASSERT_EQ(got, expected) << "round " << round << " vertex " << v;
            for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ(inc.otherSlot(b + k), others[k]) << v;
            if (v >= inc.minVertex() && v - inc.minVertex() < inc.vertexLimit()) {
                const int slot = v - inc.minVertex();
                const std::vector<int> slotOthers(inc.otherSlots() + inc.slotBegin(slot),
                                                  inc.otherSlots() + inc.slotBegin(slot + 1));
                EXPECT_EQ(slotOthers, others) << v;
            }
        }
    }
    test::Fixture f;
    test::setTGraph(*f.ctx, {{1, 2}});
    ChainIncidence inc;
    try {
        inc.build(f.ctx->tmr, kMaxTEdges + 1);
        ADD_FAILURE() << "no stop";
    } catch (const RunStop& stop) {
        EXPECT_EQ(stop.status(), kExitBoundsCheck);
        EXPECT_NE(std::string(stop.what()).find("of array gth"), std::string::npos) << stop.what();
    }
}

TEST(Butrim, AdjacentTargetEveryEdgeIsAChain)
{
    test::Fixture f;
    const auto r = search(f, {{0, 1}, {1, 0}, {0, 1}, {1, 2}}, 0, 1);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.length, 1);
    EXPECT_EQ(chainsOf(*f.ctx, r), (std::vector<Chain>{{1}, {2}, {3}}));
}

TEST(Butrim, BranchIsNumberedAfterExistingChains)
{
    test::Fixture f;
    // Two chains end at the target through edges 1 and 2; the first branches at vertex 1.
    // Edges: 1: 1->3, 2: 2->3, 3: 0->1, 4: 0->2, 5: 0->1 (alternative to 3).
    const auto r = search(f, {{1, 3}, {2, 3}, {0, 1}, {0, 2}, {0, 1}}, 0, 3);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.length, 2);
    EXPECT_EQ(chainsOf(*f.ctx, r), (std::vector<Chain>{{1, 3}, {2, 4}, {1, 5}}));
}

TEST(Butrim, ChainWithSameHeadContinuationIsDeletedAndGapCloses)
{
    test::Fixture f;
    // Target 0. Edge 1: 1->2 reaches 0 only through edge 3: 0->2 (same head 2): deleted.
    // Edge 2: 1->0 is a chain by itself, edges 4, 5 give a chain 1-3-0 that survives.
    // Start 1: chains of length 2 from 1 to 0: via 2 (edges 1,3: heads 2,2 -> deleted) and
    // via 3 (edges 4: 1->3, 5: 3->0).
    const auto r = search(f, {{1, 2}, {9, 9}, {0, 2}, {1, 3}, {3, 0}}, 1, 0);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.length, 2);
    EXPECT_EQ(chainsOf(*f.ctx, r), (std::vector<Chain>{{5, 4}}));
}

TEST(Butrim, OtherComponentIsUnreached)
{
    test::Fixture f;
    const auto r = search(f, {{0, 1}, {2, 3}}, 0, 3);
    EXPECT_EQ(r.ierr, kChainTargetUnreached);
}

TEST(Butrim, OnlySameHeadChainsGiveNotCompleted)
{
    test::Fixture f;
    // 0->2 and 1->2: the only chain 0-2-1 has two edges with head 2.
    const auto r = search(f, {{0, 2}, {1, 2}}, 0, 1);
    EXPECT_EQ(r.ierr, kChainNotCompleted);
}

TEST(Butrim, LongerChainWhenShortestAreBarred)
{
    test::Fixture f;
    // Shortest 0-2-1 is barred (both heads 2); 0->3, 3->4, 4->1 gives the chain of length 3.
    const auto r = search(f, {{0, 2}, {1, 2}, {0, 3}, {3, 4}, {4, 1}}, 0, 1);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.length, 3);
    EXPECT_EQ(chainsOf(*f.ctx, r), (std::vector<Chain>{{5, 4, 3}}));
}

TEST(Butrim, UnlabelledEdgeAtTargetCarriesNoChain)
{
    test::Fixture f;
    // Only two list entries are processed: the target 2 is reached but not processed, so edge
    // 3 (3-2) stays unlabelled. It is no chain of length 0; the chain is 2-1-0.
    const auto r = search(f, {{0, 1}, {1, 2}, {3, 2}}, 0, 2, 2);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.length, 2);
    EXPECT_EQ(chainsOf(*f.ctx, r), (std::vector<Chain>{{2, 1}}));
}

// The labels at the target are kept for the first step of every length a search tries; a search
// right after one to a target of more labelled incidences takes its own. Edges 1 and 2 (2-3) are
// unlabelled at 3 when only the start 0 is processed; before, the search to 1 had label 1 at the
// same positions of 1's incidences.
TEST(Butrim, UnlabelledEdgesAtTheTargetAfterASearchWithLabelsThere)
{
    test::Fixture f;
    const Edges edges{{2, 3}, {2, 3}, {0, 1}, {0, 1}, {0, 1}, {0, 3}};
    const auto before = search(f, edges, 0, 1, 1);
    EXPECT_EQ(chainsOf(*f.ctx, before), (std::vector<Chain>{{3}, {4}, {5}}));
    const auto r = search(f, edges, 0, 3, 1);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.length, 1);
    EXPECT_EQ(chainsOf(*f.ctx, r), (std::vector<Chain>{{6}}));
}

Edges pathGraph(int n)
{
    Edges e;
    for (int v = 0; v < n; ++v) e.push_back({v, v + 1});
    return e;
}

TEST(Butrim, ChainOfHundredEdgesIsStored)
{
    test::Fixture f;
    const auto r = search(f, pathGraph(100), 0, 100, 200);
    EXPECT_EQ(r.ierr, 0);
    EXPECT_EQ(r.length, 100);
    EXPECT_EQ(getput(*f.ctx, 1, 1), 100);
    EXPECT_EQ(getput(*f.ctx, 100, 1), 1);
    EXPECT_TRUE(f.svc.messages.empty());
}

TEST(Butrim, ChainOfHundredAndOneEdgesIsInternalError)
{
    test::Fixture f;
    search(f, pathGraph(101), 0, 101, 200);
    ASSERT_TRUE(f.svc.has("E999"));
    EXPECT_NE(f.svc.texts.at(0).find("IKs"), std::string::npos);
}

// 2^k parallel pairs multiply the chains: k stages with a chains each give a^k chains.
Edges ladder(int stages, int parallel)
{
    Edges e;
    for (int s = 0; s < stages; ++s)
        for (int p = 0; p < parallel; ++p) e.push_back({s, s + 1});
    return e;
}

TEST(Butrim, TwelveHundredChainsAreStored)
{
    test::Fixture f;
    // 1200 = 2^4 * 3 * 25: stages of 16? Use 3 stages: 12, 10, 10 parallel edges.
    Edges e;
    for (int p = 0; p < 12; ++p) e.push_back({0, 1});
    for (int p = 0; p < 10; ++p) e.push_back({1, 2});
    for (int p = 0; p < 10; ++p) e.push_back({2, 3});
    const auto r = search(f, e, 0, 3);
    EXPECT_EQ(r.count, 1200);
    EXPECT_TRUE(f.svc.messages.empty());
}

TEST(Butrim, TwelveHundredAndFirstChainIsInternalError)
{
    test::Fixture f;
    const auto r = search(f, ladder(3, 11), 0, 3);  // 1331 chains
    ASSERT_TRUE(f.svc.has("E999"));
    EXPECT_NE(f.svc.texts.at(0).find("Puts"), std::string::npos);
    EXPECT_LE(r.count, 1200);
}

// ---- independent enumeration -------------------------------------------------------------

// Distances by a plain breadth-first search over an adjacency matrix.
std::vector<int> distances(const Edges& edges, int nv, int s)
{
    std::vector<std::vector<char>> adj(std::size_t(nv), std::vector<char>(std::size_t(nv), 0));
    for (auto [a, b] : edges) adj[std::size_t(a)][std::size_t(b)] = adj[std::size_t(b)][std::size_t(a)] = 1;
    std::vector<int> dist(std::size_t(nv), -1);
    std::deque<int> q{s};
    dist[std::size_t(s)] = 0;
    while (!q.empty()) {
        const int v = q.front();
        q.pop_front();
        for (int u = 0; u < nv; ++u)
            if (adj[std::size_t(v)][std::size_t(u)] && dist[std::size_t(u)] < 0) {
                dist[std::size_t(u)] = dist[std::size_t(v)] + 1;
                q.push_back(u);
            }
    }
    return dist;
}

// Every walk t = v0, ..., vL = s whose i-th edge has its nearer end at distance L - i and no
// two consecutive edges share their head: the chains of length L.
void walks(const Edges& edges, const std::vector<int>& dist, int L, int pos, int v, int lastEdge, Chain& cur,
           std::set<Chain>& out, int s)
{
    if (pos == L) {
        if (v == s) out.insert(cur);
        return;
    }
    for (int e = 0; e < int(edges.size()); ++e) {
        const auto [a, b] = edges[std::size_t(e)];
        if (a != v && b != v) continue;
        const int u = a == v ? b : a;
        if (dist[std::size_t(a)] < 0 || dist[std::size_t(b)] < 0) continue;
        if (std::min(dist[std::size_t(a)], dist[std::size_t(b)]) != L - pos - 1) continue;
        if (lastEdge >= 0 && edges[std::size_t(lastEdge)].second == b) continue;
        cur.push_back(e + 1);
        walks(edges, dist, L, pos + 1, u, e, cur, out, s);
        cur.pop_back();
    }
}

TEST(Butrim, MatchesIndependentEnumerationOnRandomMultigraphs)
{
    std::mt19937 rng(11);
    int compared = 0, longer = 0;
    test::Fixture f;  // one context: every search relabels what it reads
    for (int round = 0; round < 3000; ++round) {
        const int nv = 2 + int(rng() % 9);
        const int ne = 1 + int(rng() % 18);
        Edges edges;
        for (int e = 0; e < ne; ++e) {
            int a = int(rng() % nv), b = int(rng() % nv);
            if (a == b) b = (b + 1) % nv;
            edges.push_back({a, b});
        }
        const int s = int(rng() % nv);
        int t = int(rng() % nv);
        if (t == s) t = (t + 1) % nv;
        const auto r = search(f, edges, s, t, nv + 1);
        const auto dist = distances(edges, nv, s);
        std::set<Chain> expect;
        int L = dist[std::size_t(t)];
        if (L < 0) {
            EXPECT_EQ(r.ierr, kChainTargetUnreached) << round;
            continue;
        }
        int Z = 0;
        for (auto [a, b] : edges)
            if (a == t || b == t) Z = std::max(Z, std::min(dist[std::size_t(a)], dist[std::size_t(b)]) + 1);
        for (; L <= Z && expect.empty(); ++L) {
            Chain cur;
            walks(edges, dist, L, 0, t, -1, cur, expect, s);
        }
        if (expect.empty()) {
            EXPECT_EQ(r.ierr, kChainNotCompleted) << round;
            continue;
        }
        ASSERT_EQ(r.ierr, 0) << round;
        const auto got = chainsOf(*f.ctx, r);
        EXPECT_EQ(std::set<Chain>(got.begin(), got.end()), expect) << round;
        EXPECT_EQ(got.size(), expect.size()) << round;
        ++compared;
        if (r.length > dist[std::size_t(t)]) ++longer;
    }
    EXPECT_GT(compared, 1500);
    EXPECT_GT(longer, 10);
}

// The search worked step by step as its steps read: scans of the whole edge list, chains
// extended in place, branches appended, a deleted chain closing the gap. The oracle of the
// order of the chains.
std::vector<Chain> literalButrim(const Edges& edges, int nv, int s, int t, int& ierr)
{
    const int ne = int(edges.size());
    auto g = [&](int e, int d) { return d == 1 ? edges[std::size_t(e - 1)].first : edges[std::size_t(e - 1)].second; };
    std::vector<int> label(std::size_t(ne) + 1, 0);
    std::vector<std::pair<int, int>> list{{s, 0}};
    int lmax = 0;
    for (std::size_t i = 0; i < list.size() && int(i) < nv; ++i) {
        const auto [v, lv] = list[i];
        lmax = lv;
        for (int e = 1; e <= ne; ++e) {
            if (label[std::size_t(e)] != 0) continue;
            for (int d = 1; d <= 2; ++d)
                if (g(e, d) == v) {
                    label[std::size_t(e)] = lv + 1;
                    const int o = g(e, endver(d));
                    bool in = false;
                    for (auto& [x, l] : list) in = in || x == o;
                    if (!in) list.push_back({o, lv + 1});
                }
        }
    }
    int Z = 0, L = lmax + 1;
    for (int e = 1; e <= ne; ++e)
        for (int d = 1; d <= 2; ++d)
            if (g(e, d) == t && label[std::size_t(e)] > 0) {
                Z = std::max(Z, label[std::size_t(e)]);
                L = std::min(L, label[std::size_t(e)]);
            }
    ierr = 0;
    if (Z == 0) {
        ierr = kChainTargetUnreached;
        return {};
    }
    for (;; ++L) {
        std::vector<Chain> put;
        std::vector<int> ver1;
        for (int e = 1; e <= ne; ++e)
            for (int d = 1; d <= 2; ++d)
                if (g(e, d) == t && label[std::size_t(e)] == L) {
                    put.push_back({e});
                    ver1.push_back(endver(d));
                }
        for (int pos = 1; pos <= L - 1; ++pos) {
            const int lab = L - pos;
            int count = int(put.size());
            for (int c = 0; c < count;) {
                const int last = put[std::size_t(c)].back();
                const int v = g(last, ver1[std::size_t(c)]);
                const int hl = g(last, 2);
                bool first = true;
                for (int e = 1; e <= ne; ++e) {
                    for (int d = 1; d <= 2; ++d) {
                        if (g(e, d) != v || label[std::size_t(e)] != lab || g(e, 2) == hl) continue;
                        if (first) {
                            put[std::size_t(c)].push_back(e);
                            ver1[std::size_t(c)] = endver(d);
                            first = false;
                        } else {
                            Chain ch(put[std::size_t(c)].begin(), put[std::size_t(c)].begin() + pos);
                            ch.push_back(e);
                            put.push_back(ch);
                            ver1.push_back(endver(d));
                        }
                        break;  // one end per edge
                    }
                }
                if (first) {
                    put.erase(put.begin() + c);
                    ver1.erase(ver1.begin() + c);
                    --count;
                } else {
                    ++c;
                }
            }
        }
        if (!put.empty()) return put;
        if (L >= Z) {
            ierr = kChainNotCompleted;
            return {};
        }
    }
}

TEST(Butrim, SameChainsInSameOrderAsStepByStep)
{
    std::mt19937 rng(23);
    test::Fixture f;
    int multi = 0;
    for (int round = 0; round < 3000; ++round) {
        const int nv = 2 + int(rng() % 8);
        Edges edges;
        for (int e = 0, ne = 1 + int(rng() % 16); e < ne; ++e) {
            int a = int(rng() % nv), b = int(rng() % nv);
            if (a == b) b = (b + 1) % nv;
            edges.push_back({a, b});
        }
        const int s = int(rng() % nv);
        const int t = (s + 1 + int(rng() % (nv - 1))) % nv;
        const int limit = round % 4 == 0 ? 2 + int(rng() % 3) : nv + 1;  // also a short list
        int ierr = 0;
        const auto expect = literalButrim(edges, limit, s, t, ierr);
        const auto r = search(f, edges, s, t, limit);
        ASSERT_EQ(r.ierr, ierr) << round;
        if (ierr != 0) continue;
        ASSERT_EQ(chainsOf(*f.ctx, r), expect) << round;
        if (expect.size() > 1) ++multi;
    }
    EXPECT_GT(multi, 300);
}

// ---- all pairs at once ------------------------------------------------------------------

struct ReachCase {
    const char* name;
    int loops;         ///< per mille of edges made loops
    int alternatives;  ///< per mille of heads given to a second edge
    int outside;       ///< per mille of graphs with a vertex beyond nv
    bool usable;       ///< the graphs are in the class the shortcut answers
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class Reach : public ::testing::TestWithParam<ReachCase> {};

// Graphs as the blank makes them: every vertex 1..nv the head of one edge (its line) from any
// other vertex, some edges left out (a vertex no line reaches); then, per row, loops, second
// edges into a head, or a vertex out of range. Wherever the shortcut answers, the answer is the
// search's; in the class it answers every pair but the start itself.
TEST_P(Reach, AnswersAsTheSearchDoes)
{
    const ReachCase& c = GetParam();
    std::mt19937 rng(31);
    test::Fixture f;
    int answered = 0, unreached = 0, refused = 0, joinedRanges = 0;
    for (int round = 0; round < 400; ++round) {
        const int nv = 1 + int(rng() % 12);
        Edges edges;
        for (int v = 1; v <= nv; ++v) {
            if (rng() % 8 == 0) continue;
            int tail = int(rng() % (nv + 1));
            if (tail == v) tail = (tail + 1) % (nv + 1);
            if (int(rng() % 1000) < c.loops) tail = v;
            edges.push_back({tail, v});
            if (int(rng() % 1000) < c.alternatives) edges.push_back({int(rng() % (nv + 1)), v});
        }
        if (int(rng() % 1000) < c.outside) edges.push_back({nv + 1, 1});
        std::shuffle(edges.begin(), edges.end(), rng);
        if (edges.empty()) continue;
        test::setTGraph(*f.ctx, edges);
        ChainIncidence inc;
        inc.build(f.ctx->tmr, int(edges.size()));
        ChainReach reach;
        if (!reach.build(f.ctx->tmr, inc, nv)) ++refused;
        for (int s = 0; s <= nv; ++s) {
            reach.from(s);
            // Every range of targets said to be joined whole is joined target by target.
            for (int first = 1; first <= nv; ++first)
                for (int last = first; last <= nv; ++last) {
                    if (!reach.joinsAll(first, last)) continue;
                    ++joinedRanges;
                    for (int t = first; t <= last; ++t)
                        ASSERT_EQ(butrim(*f.ctx, inc, nv, s, t).ierr, 0) << round << " " << s << "-" << t;
                }
            for (int t = 0; t <= nv; ++t) {
                const int known = reach.ierr(t);
                if (known < 0) continue;
                ASSERT_EQ(known, butrim(*f.ctx, inc, nv, s, t).ierr) << round << " " << s << "-" << t;
                ++answered;
                if (known == kChainTargetUnreached) ++unreached;
            }
        }
    }
    if (c.usable) {
        EXPECT_EQ(refused, 0);
        EXPECT_GT(answered, 10000);
        EXPECT_GT(unreached, 1000);
        EXPECT_GT(joinedRanges, 1000);
    } else {
        EXPECT_GT(refused, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Butrim, Reach,
                         ::testing::Values(ReachCase{"one_line_per_vertex", 0, 0, 0, true},
                                           ReachCase{"line_on_its_own_surface", 100, 0, 0, false},
                                           ReachCase{"alternative_bases", 0, 150, 0, false},
                                           ReachCase{"vertex_beyond_the_list", 0, 0, 500, false}),
                         [](const auto& i) { return std::string(i.param.name); });

// A chain longer than the path store is left to the search, which reports it.
TEST(Butrim, ReachLeavesTooLongChainsToTheSearch)
{
    test::Fixture f;
    test::setTGraph(*f.ctx, pathGraph(101));
    ChainIncidence inc;
    inc.build(f.ctx->tmr, 101);
    ChainReach reach;
    ASSERT_TRUE(reach.build(f.ctx->tmr, inc, 101));
    reach.from(0);
    EXPECT_EQ(reach.ierr(100), 0);
    EXPECT_EQ(reach.ierr(101), -1);
    EXPECT_EQ(reach.ierr(0), -1);
    reach.from(1);
    EXPECT_EQ(reach.ierr(101), 0);
}

}  // namespace
}  // namespace core
