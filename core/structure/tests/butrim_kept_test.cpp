// core/structure/tests/butrim_kept_test.cpp: searches that keep the labelling of every start
// find what a fresh search finds, on random multigraphs, whatever order the starts come in.
#include "core/structure/butrim_m.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace core {
namespace {

using Edges = std::vector<std::pair<int, int>>;

/// A random multigraph over the vertices 0..nv in which every vertex 1..nv has an edge in, some
/// two; with `loops`, some vertices also an edge to themselves. The edges in random order.
Edges randomEdges(std::mt19937& rng, int nv, bool loops)
{
    Edges edges;
    for (int v = 1; v <= nv; ++v) {
        int tail = int(rng() % (nv + 1));
        if (tail == v) tail = (tail + 1) % (nv + 1);
        edges.push_back({tail, v});
        if (rng() % 3 == 0) edges.push_back({int(rng() % (nv + 1)), v});
        if (loops && rng() % 7 == 0) edges.push_back({v, v});
    }
    std::shuffle(edges.begin(), edges.end(), rng);
    return edges;
}

struct Found {
    ButrimResult r;
    std::vector<int> chains;  // put(1..L, 1..K), chain after chain
    std::vector<i16> labels;  // gvesbut(1..ne)
};

/// The chains a search found: put(1..L, 1..K), chain after chain (none when it found none).
std::vector<int> chainsOf(const StructureContext& ctx, const ButrimResult& r)
{
    std::vector<int> chains;
    if (r.ierr == 0)
        for (int c = 1; c <= r.count; ++c)
            for (int p = 1; p <= r.length; ++p) chains.push_back(getput(ctx, p, c));
    return chains;
}

Found searchOnce(StructureContext& ctx, const ChainIncidence& inc, int nv, int s, int t, ButrimLabels* kept)
{
    Found f;
    f.r = butrim(ctx, inc, nv, s, t, kButrimFirstLength, kept);
    f.chains = chainsOf(ctx, f.r);
    for (int e = 1; e <= inc.edgeCount(); ++e) f.labels.push_back(ctx.ttr01.gvesbut[e]);
    return f;
}

/// The labels the sources leave for their last start are those of a fresh search from it (the
/// labels written over first, so that none is left from before).
void expectLabelsOfAFreshSearch(StructureContext& ctx, const ChainIncidence& inc, ButrimSources& sources, int limit,
                                int last, std::size_t edgeCount, int round)
{
    const Found fresh = searchOnce(ctx, inc, limit, last, 0, nullptr);
    std::fill(ctx.ttr01.gvesbut.data(), ctx.ttr01.gvesbut.data() + edgeCount, i16(-5));
    sources.finishLabels(last);
    for (std::size_t e = 0; e < edgeCount; ++e)
        ASSERT_EQ(ctx.ttr01.gvesbut[long(e) + 1], fresh.labels[e]) << round << " edge " << e + 1;
}

/// A search from s to t through the sources finds what a fresh search finds: the same result
/// (its length and count where the target is reached) and the same chains in the same order.
void expectAFreshSearchsChains(StructureContext& ctx, const ChainIncidence& inc, ButrimSources& sources, int limit,
                               int s, int t, int round, ButrimResult& r)
{
    r = sources.search(s, t);
    const std::vector<int> chains = chainsOf(ctx, r);
    const Found fresh = searchOnce(ctx, inc, limit, s, t, nullptr);
    ASSERT_EQ(r.ierr, fresh.r.ierr) << round << " " << s << "-" << t;
    if (r.ierr != kChainTargetUnreached) {
        ASSERT_EQ(r.length, fresh.r.length) << round << " " << s << "-" << t;
        ASSERT_EQ(r.count, fresh.r.count) << round << " " << s << "-" << t;
    }
    ASSERT_EQ(chains, fresh.chains) << round << " " << s << "-" << t;
}

TEST(ButrimKept, SameChainsAndLabelsAsAFreshSearch)
{
    test::Fixture f;
    std::mt19937 rng(59);
    long compared = 0, kepts = 0;
    for (int round = 0; round < 150; ++round) {
        const int nv = 2 + int(rng() % 10);
        const Edges edges = randomEdges(rng, nv, false);
        test::setTGraph(*f.ctx, edges);
        ChainIncidence inc;
        inc.build(f.ctx->tmr, int(edges.size()));
        ButrimLabels kept;
        // Starts in runs (the callers' order) and now and then a start again after others.
        for (int n = 0; n < 3 * (nv + 1); ++n) {
            const int s = n % 5 == 4 ? int(rng() % (nv + 1)) : n / 3;
            const int t = int(rng() % (nv + 1));
            if (t == s) continue;
            if (kept.holds(s)) ++kepts;
            const Found withKept = searchOnce(*f.ctx, inc, nv, s, t, &kept);
            const Found fresh = searchOnce(*f.ctx, inc, nv, s, t, nullptr);
            ASSERT_EQ(withKept.r.ierr, fresh.r.ierr) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.r.length, fresh.r.length) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.r.count, fresh.r.count) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.chains, fresh.chains) << round << " " << s << "-" << t;
            ASSERT_EQ(withKept.labels, fresh.labels) << round << " " << s << "-" << t;
            ++compared;
        }
    }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(kepts, 600);
}

// Searches from many starts sharing each start's labelling, labelled only as far as the targets
// so far need, find what a fresh search finds whatever order the starts and targets come in,
// nearer targets after farther ones and the other way round, with a vertex list long enough
// for the whole graph and one that stops short of it; the labels written at the end are those
// of a fresh search from that start.
TEST(ButrimSources, SameChainsAsAFreshSearchAndTheSameLabelsAtTheEnd)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(5959);
    long compared = 0, again = 0;
    for (int round = 0; round < 200; ++round) {
        const int nv = 2 + int(rng() % 12);
        const Edges edges = randomEdges(rng, nv, true);
        test::setTGraph(ctx, edges);
        ChainIncidence inc;
        inc.build(ctx.tmr, int(edges.size()));
        const int limit = round % 3 == 0 ? nv : nv + 1;  // entries processed: short of all or all
        ButrimSources sources(ctx, inc, limit);
        std::vector<char> seen(std::size_t(nv) + 1, 0);
        int last = 0;
        for (int n = 0; n < 4 * (nv + 1); ++n) {
            const int s = int(rng() % (nv + 1));
            const int t = int(rng() % (nv + 2));  // now and then a vertex no edge touches
            if (seen[std::size_t(s)]) ++again;
            seen[std::size_t(s)] = 1;
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(expectAFreshSearchsChains(ctx, inc, sources, limit, s, t, round, r));
            last = s;
            ++compared;
        }
        ASSERT_NO_FATAL_FAILURE(expectLabelsOfAFreshSearch(ctx, inc, sources, limit, last, edges.size(), round));
    }
    EXPECT_GT(compared, 3000);
    EXPECT_GT(again, 2000);
}

/// A graph as a turned part's operations make it: most lines based on a few hub surfaces (the
/// blank, a datum face), others anywhere; some vertices with a second line in, some lines twice
/// between the same pair, a loop now and then. The edges in random order.
Edges hubEdges(std::mt19937& rng, int nv)
{
    Edges edges;
    const int hubs = 1 + int(rng() % 3);
    for (int v = 1; v <= nv; ++v) {
        int tail = rng() % 10 < 7 ? int(rng() % hubs) : int(rng() % (nv + 1));
        if (tail == v) tail = (tail + 1) % (nv + 1);
        edges.push_back({tail, v});
        if (rng() % 4 == 0) edges.push_back({rng() % 2 ? int(rng() % hubs) : int(rng() % (nv + 1)), v});
        if (rng() % 9 == 0) edges.push_back(edges.back());
        if (rng() % 15 == 0) edges.push_back({v, v});
    }
    std::shuffle(edges.begin(), edges.end(), rng);
    return edges;
}

// Where a chain passes a hub, a step takes only the hub's incidences toward the level it needs
// (looked up by their other end) rather than scanning all of them; and a start's list stops as
// soon as it lists the target, part way through a hub's neighbours, and goes on from there. The
// chains, their order, and the labels at the end are still a fresh search's, with a vertex list
// long enough for the whole graph and one that stops short of it.
TEST(ButrimSources, ChainsThroughHubsAsAFreshSearch)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(6161);
    long compared = 0, chained = 0;
    for (int round = 0; round < 60; ++round) {
        const int nv = 30 + int(rng() % 50);
        const Edges edges = hubEdges(rng, nv);
        test::setTGraph(ctx, edges);
        ChainIncidence inc;
        inc.build(ctx.tmr, int(edges.size()));
        const int limit = round % 3 == 0 ? nv : nv + 1;
        ButrimSources sources(ctx, inc, limit);
        int last = 0;
        for (int n = 0; n < 2 * nv; ++n) {
            const int s = n % 4 == 3 ? int(rng() % (nv + 1)) : int(rng() % 6);
            const int t = int(rng() % (nv + 1));
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(expectAFreshSearchsChains(ctx, inc, sources, limit, s, t, round, r));
            if (r.ierr == 0 && r.length >= 2) ++chained;
            last = s;
            ++compared;
        }
        ASSERT_NO_FATAL_FAILURE(expectLabelsOfAFreshSearch(ctx, inc, sources, limit, last, edges.size(), round));
    }
    EXPECT_GT(compared, 5000);
    EXPECT_GT(chained, 2000);
}

// Searches counted beforehand: a start gives its labelling up after its last counted search and
// a new start takes over its room, which must hold nothing of the start before. Some searches
// are left uncounted (their starts keep their labelling), some starts searched from again after
// they gave it up; every search still finds what a fresh search finds, and the labels at the
// end, from a start given up, are a fresh search's.
TEST(ButrimSources, StartsGivenUpAfterTheirCountedSearchesLeaveNothingBehind)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(5960);
    long compared = 0;
    for (int round = 0; round < 120; ++round) {
        const int nv = 4 + int(rng() % 40);
        const Edges edges = round % 2 ? hubEdges(rng, nv) : randomEdges(rng, nv, true);
        test::setTGraph(ctx, edges);
        ChainIncidence inc;
        inc.build(ctx.tmr, int(edges.size()));
        const int limit = round % 3 == 0 ? nv : nv + 1;
        ButrimSources sources(ctx, inc, limit);
        std::vector<std::pair<int, int>> searches;
        for (int n = 0; n < 3 * (nv + 1); ++n) searches.push_back({int(rng() % (nv + 1)), int(rng() % (nv + 2))});
        for (std::size_t n = 0; n < searches.size(); ++n)
            if (n % 7 != 3) sources.expect(searches[n].first);
        // A few starts again once their counted searches are made.
        for (int n = 0; n < 4; ++n) searches.push_back(searches[rng() % searches.size()]);
        for (const auto& [s, t] : searches) {
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(expectAFreshSearchsChains(ctx, inc, sources, limit, s, t, round, r));
            ++compared;
        }
        ASSERT_NO_FATAL_FAILURE(
            expectLabelsOfAFreshSearch(ctx, inc, sources, limit, searches.back().first, edges.size(), round));
    }
    EXPECT_GT(compared, 8000);
}

/// A graph of many starts with one neighbour: a few hubs joined in a row, each with leaves on
/// one to three edges between the same pair (either way round), some with a loop; now and then
/// a pair of leaves apart from the rest, or a leaf on a leaf of a hub. The edges in random order.
Edges leafEdges(std::mt19937& rng, int nv)
{
    Edges edges;
    const int hubs = 1 + int(rng() % 3);
    for (int h = 1; h < hubs; ++h) edges.push_back({h - 1, h});
    for (int v = hubs; v <= nv; ++v) {
        int other = int(rng() % hubs);
        if (rng() % 8 == 0 && v > hubs) other = v - 1;  // on the vertex before (a leaf, often)
        if (rng() % 12 == 0 && v < nv) other = ++v;     // a pair of its own
        const int copies = 1 + int(rng() % 3);
        for (int c = 0; c < copies; ++c) edges.push_back(rng() % 2 ? std::pair{other, v} : std::pair{v, other});
        if (rng() % 6 == 0) edges.push_back({v, v});
    }
    std::shuffle(edges.begin(), edges.end(), rng);
    return edges;
}

// A start with one neighbour takes that neighbour's labelling one level down; the chains from
// it (to the hub beside it, to itself, to other leaves through one hub or more, to a vertex no
// edge touches), their order, and the labels at the end are still a fresh search's. The
// searches are counted, so a neighbour's labelling is given up after the last search of its
// leaves and taken over by another start.
TEST(ButrimSources, StartsWithOneNeighbourAsAFreshSearch)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(6262);
    long compared = 0, throughHub = 0;
    for (int round = 0; round < 80; ++round) {
        const int nv = 12 + int(rng() % 60);
        const Edges edges = leafEdges(rng, nv);
        test::setTGraph(ctx, edges);
        ChainIncidence inc;
        inc.build(ctx.tmr, int(edges.size()));
        const int limit = round % 4 == 0 ? nv : nv + 1;
        ButrimSources sources(ctx, inc, limit);
        std::vector<std::pair<int, int>> searches;
        for (int n = 0; n < 3 * nv; ++n) {
            const int s = int(rng() % (nv + 1));
            int t = int(rng() % (nv + 2));
            if (n % 9 == 0) t = s;
            searches.push_back({s, t});
        }
        for (std::size_t n = 0; n < searches.size(); ++n)
            if (n % 5 != 2) sources.expect(searches[n].first);
        for (const auto& [s, t] : searches) {
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(expectAFreshSearchsChains(ctx, inc, sources, limit, s, t, round, r));
            if (r.ierr == 0 && r.length >= 3) ++throughHub;
            ++compared;
        }
        ASSERT_NO_FATAL_FAILURE(
            expectLabelsOfAFreshSearch(ctx, inc, sources, limit, searches.back().first, edges.size(), round));
    }
    EXPECT_GT(compared, 8000);
    EXPECT_GT(throughHub, 1500);
}

// A chain step at a hub of many incidences takes the list of them toward the start made by the
// first search from that start to pass the hub. Starts searched from many times, on graphs with
// hubs of well over a hundred incidences, chains through one hub or more and on to the hub beside
// a target; some starts given up after their counted searches and their room taken by another
// start, whose lists must be its own. The chains, their order, and the labels at the end are a
// fresh search's.
TEST(ButrimSources, ChainsThroughLargeHubsFromStartsSearchedOftenAsAFreshSearch)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(6363);
    long compared = 0, chained = 0;
    for (int round = 0; round < 24; ++round) {
        const int nv = 150 + int(rng() % 200);
        const Edges edges = round % 2 ? hubEdges(rng, nv) : leafEdges(rng, nv);
        test::setTGraph(ctx, edges);
        ChainIncidence inc;
        inc.build(ctx.tmr, int(edges.size()));
        const int limit = round % 4 == 3 ? nv : nv + 1;
        ButrimSources sources(ctx, inc, limit);
        // Starts from a few, each searched from many times, to targets anywhere.
        std::vector<int> starts;
        for (int n = 0; n < 12; ++n) starts.push_back(int(rng() % (nv + 1)));
        std::vector<std::pair<int, int>> searches;
        for (int n = 0; n < 2 * nv; ++n) searches.push_back({starts[rng() % starts.size()], int(rng() % (nv + 1))});
        // The first half counted: their starts are given up after it, and the second half's take
        // over their rooms in another order.
        for (std::size_t n = 0; n < searches.size() / 2; ++n) sources.expect(searches[n].first);
        for (const auto& [s, t] : searches) {
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(expectAFreshSearchsChains(ctx, inc, sources, limit, s, t, round, r));
            if (r.ierr == 0 && r.length >= 3) ++chained;
            ++compared;
        }
        ASSERT_NO_FATAL_FAILURE(
            expectLabelsOfAFreshSearch(ctx, inc, sources, limit, searches.back().first, edges.size(), round));
    }
    EXPECT_GT(compared, 7000);
    EXPECT_GT(chained, 3000);
}

// The lists of a hub's incidences toward the start belong to that start: a start that takes
// over the room of one given up finds its own. Two starts reach a hub of 80 leaves each through
// 20 vertices of their own, so every chain to a leaf is one of 20 through the start's own
// vertices.
TEST(ButrimSources, AHubsIncidencesTowardTheStartAreTheNewStartsInATakenOverRoom)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    const int hub = 0, a = 1, b = 2, leaves = 43, nv = 122;
    Edges edges;
    for (int i = 0; i < 20; ++i) {
        edges.push_back({a, 3 + i});
        edges.push_back({3 + i, hub});
        edges.push_back({b, 23 + i});
        edges.push_back({23 + i, hub});
    }
    for (int v = leaves; v <= nv; ++v) edges.push_back({hub, v});
    test::setTGraph(ctx, edges);
    ChainIncidence inc;
    inc.build(ctx.tmr, int(edges.size()));
    ButrimSources sources(ctx, inc, nv + 1);
    sources.expect(a);  // a gives its room up after one search; b takes it over
    for (const auto& [s, t] : {std::pair{a, leaves}, std::pair{b, leaves + 1}, std::pair{b, leaves + 2}}) {
        const ButrimResult r = sources.search(s, t);
        const std::vector<int> chains = chainsOf(ctx, r);
        const Found fresh = searchOnce(ctx, inc, nv + 1, s, t, nullptr);
        ASSERT_EQ(r.ierr, 0) << s << "-" << t;
        EXPECT_EQ(r.length, 3) << s << "-" << t;
        EXPECT_EQ(r.count, 20) << s << "-" << t;
        EXPECT_EQ(chains, fresh.chains) << s << "-" << t;
    }
}

// The levels and lists of the starts lie in one pool that grows as starts are made, and moves as
// it grows: a start labelled only as far as its first, near targets, then left while dozens of
// new starts are made, goes on from where it stopped (part way through a hub's neighbours) at
// its new place. Its later chains, to targets near and far, and the labels at the end are a
// fresh search's.
TEST(ButrimSources, StartsLeftWhileThePoolGrowsGoOnWhereTheyStopped)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    std::mt19937 rng(6464);
    long compared = 0, chained = 0;
    for (int round = 0; round < 16; ++round) {
        const int nv = 80 + int(rng() % 80);
        const Edges edges = hubEdges(rng, nv);
        test::setTGraph(ctx, edges);
        ChainIncidence inc;
        inc.build(ctx.tmr, int(edges.size()));
        const int limit = round % 4 == 3 ? nv : nv + 1;
        ButrimSources sources(ctx, inc, limit);  // nothing counted: every start is held to the end
        // The first starts, each to a near target first: its list stops there.
        const int first = 4;
        for (int s = 0; s < first; ++s) {
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(expectAFreshSearchsChains(ctx, inc, sources, limit, s, (s + 1) % 3, round, r));
            ++compared;
        }
        // Every other vertex a start of its own, held beside them.
        for (int s = first; s <= nv; ++s) {
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(
                expectAFreshSearchsChains(ctx, inc, sources, limit, s, int(rng() % (nv + 1)), round, r));
            ++compared;
        }
        // The first starts again, to targets anywhere, from where their lists stopped.
        for (int n = 0; n < 8 * first; ++n) {
            const int s = n % first;
            ButrimResult r;
            ASSERT_NO_FATAL_FAILURE(
                expectAFreshSearchsChains(ctx, inc, sources, limit, s, int(rng() % (nv + 1)), round, r));
            if (r.ierr == 0 && r.length >= 2) ++chained;
            ++compared;
        }
        ASSERT_NO_FATAL_FAILURE(expectLabelsOfAFreshSearch(ctx, inc, sources, limit, 1, edges.size(), round));
    }
    EXPECT_GT(compared, 2000);
    EXPECT_GT(chained, 200);
}

// Labels kept for one graph must not serve another: a search with another edge count forgets
// them, and a caller with a new graph starts from a fresh set.
TEST(ButrimKept, AnotherEdgeCountForgetsTheKeptStarts)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    test::setTGraph(ctx, {{0, 1}, {1, 2}, {2, 3}});
    ChainIncidence inc;
    inc.build(ctx.tmr, 3);
    ButrimLabels kept;
    EXPECT_EQ(searchOnce(ctx, inc, 10, 0, 3, &kept).r.length, 3);
    EXPECT_TRUE(kept.holds(0));
    // One more edge, 0-3: the chain from 0 to 3 is one edge now.
    test::setTGraph(ctx, {{0, 1}, {1, 2}, {2, 3}, {0, 3}});
    inc.build(ctx.tmr, 4);
    const Found after = searchOnce(ctx, inc, 10, 0, 3, &kept);
    EXPECT_EQ(after.r.length, 1);
    EXPECT_EQ(after.chains, (std::vector<int>{4}));
    EXPECT_EQ(after.labels, (std::vector<i16>{1, 2, 2, 1}));
}

}  // namespace
}  // namespace core
