// core/structure/tests/chains_test.cpp: tree paths, chain equations and their kept rows,
// runout pairs, and the chain accessors on a small worked tree.
#include "core/base/fixed_text.h"
#include "core/structure/cntrlchains.h"
#include "core/structure/getcep_m.h"
#include "core/structure/prrascep.h"
#include "core/structure/prudbien.h"
#include "core/structure/tmnnn_m.h"
#include "test_support.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>

namespace core {
namespace {

namespace fs = std::filesystem;

// Technological dimensions 1: 1-2, 2: 2-3, 3: 1-4 over vertices 1..4 (vertex v is surface
// 10 + v). Drawing dimensions 1: 1-3 (30), 2: 4-3 (5, against the vertex order); allowance 1
// between vertices 2 and 4 (0.5).
struct Tree {
    test::Fixture f;
    StructureContext& ctx = *f.ctx;
    tvl::testing::ScratchDir scratch{"chains"};
    const fs::path dir = scratch.path();

    Tree()
    {
        ctx.files.temp_dir = fit(dir.string() + "/", 260);
        auto& t = ctx.ttr;
        t.it = 3;
        const int th1[] = {0, 1, 2, 1}, tk1[] = {0, 2, 3, 4};
        for (int i = 1; i <= 3; ++i) {
            t.th1[i] = i16(th1[i]);
            t.tk1[i] = i16(tk1[i]);
            t.nop[i] = i16(i);
            t.tcoff[i] = 1.0f;
            t.tk[i] = i16(10 + tk1[i]);
            t.th[i] = i16(10 + th1[i]);
            t.ttr[i] = i16(100 + i);
        }
        for (int v = 1; v <= 4; ++v) {
            t.npov[v] = i16(10 + v);
            t.et[v] = 0;
        }
        auto& d = ctx.common;
        d.ik = 2;
        t.kh1[1] = 1;
        t.kk1[1] = 3;
        d.p[1] = 30.0f;
        d.kh[1] = 11;
        d.kk[1] = 13;
        t.kh1[2] = 4;
        t.kk1[2] = 3;
        d.p[2] = 5.0f;
        d.kh[2] = 14;
        d.kk[2] = 13;
        t.iz = 1;
        t.zhet[1] = 2;
        t.zket[1] = 4;
        t.zt[1] = 0.5f;
        t.zh[1] = 12;
        t.zk[1] = 12;
    }
};

TEST(MakeCep, PathWithSignsFromVertexOrder)
{
    Tree tr;
    auto& ctx = tr.ctx;
    for (int i = 1; i <= 3; ++i) {
        ctx.tmr04.setLg(ctx.ttr.th1[i], ctx.ttr.tk1[i], i16(i));
        ctx.tmr04.setLg(ctx.ttr.tk1[i], ctx.ttr.th1[i], i16(i));
    }
    ChainList msu{"msu"};
    int iss = 0;
    make_cep(ctx, 1, 4, 3, msu, iss, 3);  // from 3 to 4: 3-2-1-4
    ASSERT_EQ(iss, 4);
    EXPECT_EQ(msu[2], 2);
    EXPECT_EQ(msu[3], 1);
    EXPECT_EQ(msu[4], 3);
    EXPECT_EQ(msu[1], 0);  // no closing dimension between 4 and 3 yet
    EXPECT_EQ(ctx.tmr02.wtmr[1], -1);
    EXPECT_EQ(ctx.tmr02.wtmr[2], -1);
    EXPECT_EQ(ctx.tmr02.wtmr[3], 1);
    // Control mode: the same path with signed links, closing link left as set.
    msu[1] = 77;
    iss = kControlMode;
    make_cep(ctx, -1, 4, 3, msu, iss, 3);
    ASSERT_EQ(iss, 4);
    EXPECT_EQ(msu[1], 77);
    EXPECT_EQ(msu[2], -2);
    EXPECT_EQ(msu[3], -1);
    EXPECT_EQ(msu[4], 3);
    // One link; start equal to target.
    iss = 0;
    make_cep(ctx, 1, 2, 1, msu, iss, 3);
    EXPECT_EQ(iss, 2);
    EXPECT_EQ(ctx.tmr02.wtmr[1], 1);
    iss = 0;
    make_cep(ctx, 1, 2, 2, msu, iss, 3);
    EXPECT_EQ(iss, 0);
}

TEST(MakeCep, CycleKeepsTheSearchOrderAndAForestGivesItsOnePath)
{
    Tree tr;
    auto& ctx = tr.ctx;
    auto link = [&](int a, int b, int dim) {
        ctx.tmr04.setLg(a, b, i16(dim));
        ctx.tmr04.setLg(b, a, i16(dim));
    };
    // A cycle 1-2-3-1 and vertex 4 alone: the search tries the smaller neighbour first and
    // goes 1-2-3, not over the direct link 1-3.
    link(1, 2, 1);
    link(2, 3, 2);
    link(3, 1, 3);
    ChainList msu{"msu"};
    int iss = 0;
    make_cep(ctx, 1, 3, 1, msu, iss, 3);
    ASSERT_EQ(iss, 3);
    EXPECT_EQ(msu[2], 1);
    EXPECT_EQ(msu[3], 2);
    // Without the link 1-3 the matrix is a forest: the one path from 3 to 1, with its signs.
    link(3, 1, 0);
    iss = 0;
    make_cep(ctx, 1, 1, 3, msu, iss, 3);
    ASSERT_EQ(iss, 3);
    EXPECT_EQ(msu[2], 2);
    EXPECT_EQ(msu[3], 1);
    EXPECT_EQ(ctx.tmr02.wtmr[1], -1);
    EXPECT_EQ(ctx.tmr02.wtmr[2], -1);
    EXPECT_EQ(ctx.tmr02.wtmr[3], 0);
    // Another tree: no path.
    iss = 0;
    make_cep(ctx, 1, 4, 1, msu, iss, 3);
    EXPECT_EQ(iss, 0);
}

// A path read off the forest takes each step's own entry, lg(to, from), where the two entries of
// a link differ; and a link set one way only makes the matrix no forest, so the search (which
// follows only the entries set) finds what it finds without the forest.
TEST(MakeCep, ForestStepsTakeTheirOwnEntryAndOneWayLinksAreNoForest)
{
    struct Case {
        const char* what;
        std::vector<std::array<int, 3>> entries;  // lg(a, b) = v
        int p, q;
        int iss;
        std::vector<int> links;  // msu[2..iss]
    };
    const Case cases[] = {
        {"up the tree", {{1, 2, 7}, {2, 1, 9}, {2, 3, 4}, {3, 2, 5}}, 1, 3, 3, {4, 7}},
        {"down the tree", {{1, 2, 7}, {2, 1, 9}, {2, 3, 4}, {3, 2, 5}}, 3, 1, 3, {9, 5}},
        {"up then down", {{1, 2, 7}, {2, 1, 9}, {1, 3, 4}, {3, 1, 5}}, 3, 2, 3, {7, 5}},
        {"one way: no way back", {{2, 1, 7}, {2, 3, 4}, {3, 2, 5}}, 1, 2, 0, {}},
        {"one way: taken forward", {{2, 1, 7}, {2, 3, 4}, {3, 2, 5}}, 2, 1, 2, {7}},
    };
    for (const Case& c : cases) {
        Tree tr;
        auto& ctx = tr.ctx;
        ctx.tmr04.clearLg(4);
        for (const auto& [a, b, v] : c.entries) ctx.tmr04.setLg(a, b, i16(v));
        ChainList msu{"msu"};
        int iss = 0;
        make_cep(ctx, 1, c.p, c.q, msu, iss, 3);
        ASSERT_EQ(iss, c.iss) << c.what;
        for (int k = 2; k <= iss; ++k) EXPECT_EQ(msu[k], c.links[std::size_t(k - 2)]) << c.what << " " << k;
    }
    // An entry changed to another dimension (the forest's shape stays): the next path reads the
    // new entry, not the one the forest was read off with.
    Tree tr;
    auto& ctx = tr.ctx;
    ctx.tmr04.clearLg(4);
    for (const auto& [a, b, v] : std::vector<std::array<int, 3>>{{1, 2, 7}, {2, 1, 9}, {2, 3, 4}, {3, 2, 5}})
        ctx.tmr04.setLg(a, b, i16(v));
    ChainList msu{"msu"};
    int iss = 0;
    make_cep(ctx, 1, 1, 3, msu, iss, 3);
    ASSERT_EQ(iss, 3);
    EXPECT_EQ(msu[3], 7);
    ctx.tmr04.setLg(1, 2, 8);
    iss = 0;
    make_cep(ctx, 1, 1, 3, msu, iss, 3);
    ASSERT_EQ(iss, 3);
    EXPECT_EQ(msu[2], 4);
    EXPECT_EQ(msu[3], 8);
}

// A run of searches that clears only what the search before it wrote leaves the list, the work
// row and the link count after each search as a fill of the list with 0 and a search that
// clears its row whole: over trees (the path read off the forest) and over graphs with cycles
// and one-way links (a search that backtracks writes the list beyond its path, or finds none),
// with links beyond the dimensions (their entries are never cleared), entries of the work row
// set to 0 between the searches (as the runout pairs do), and another dimension count part way
// (which clears whole again).
TEST(ChainSearches, SameListAndWorkRowAsAClearBeforeEverySearch)
{
    std::mt19937 rng(20261220);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 60; ++round) {
        const bool tree = round % 3 != 2;
        const int n = pick(2, 40);
        test::Fixture fast, plain;
        // The same matrix in both: a random tree over vertices 1..n + 1 (links 1..n), and for a
        // graph some more links, one way or both, some numbered beyond the dimensions.
        std::vector<eq_tmr04::LgEntry> entries;
        for (int v = 2; v <= n + 1; ++v) {
            const int u = pick(1, v - 1), link = v - 1;
            entries.push_back({u, v, i16(link)});
            entries.push_back({v, u, i16(link)});
        }
        if (!tree)
            for (int k = pick(1, n); k > 0; --k) {
                const int a = pick(1, n + 1), b = pick(1, n + 1);
                const i16 link = i16(pick(0, 4) == 0 ? pick(n + 1, 400) : pick(1, n));
                entries.push_back({a, b, link});
                if (pick(0, 2) != 0) entries.push_back({b, a, link});
            }
        for (test::Fixture* f : {&fast, &plain}) {
            f->ctx->tmr04.setLgAll(entries);
            // What the work row and the list held before: cleared by the first search (the
            // row within the dimensions only).
            for (int j = 1; j <= 400; j += 7) f->ctx->tmr02.wtmr[j] = i16(j % 5 - 2);
        }
        ChainList fastList{"msu"}, plainList{"msu"};
        for (int k = 1; k <= 401; k += 3) fastList[k] = plainList[k] = i16(k);
        ChainSearches searches;
        for (int s = 0; s < 40; ++s) {
            const int dims = s < 25 ? n : n - 1;
            const int p = pick(1, n + 1), q = pick(1, n + 1);
            int fastIss = 0, plainIss = 0;
            searches.search(*fast.ctx, p, q, fastList, fastIss, dims);
            plainList.fill(0);
            make_cep(*plain.ctx, s + 1, p, q, plainList, plainIss, dims);
            const std::string what = "round " + std::to_string(round) + " search " + std::to_string(s);
            ASSERT_EQ(fastIss, plainIss) << what;
            for (int k = 1; k <= 401; ++k) ASSERT_EQ(fastList[k], plainList[k]) << what << " msu " << k;
            for (int j = 1; j <= 400; ++j)
                ASSERT_EQ(fast.ctx->tmr02.wtmr[j], plain.ctx->tmr02.wtmr[j]) << what << " wtmr " << j;
            // An entry of the path set to 0 again, as the runout pairs do.
            if (fastIss >= 2 && pick(0, 1) == 0) {
                const int j = std::abs(fastList[pick(2, fastIss)]);
                fast.ctx->tmr02.wtmr[j] = plain.ctx->tmr02.wtmr[j] = 0;
            }
        }
    }
}

std::vector<i16> asVector(EntryView s) { return {s.begin(), s.end()}; }

// The neighbour lists against the matrix itself, entry by entry.
void expectListsMatchMatrix(const eq_tmr04& t)
{
    for (int v = 1; v <= 401; ++v) {
        std::vector<i16> expected;
        for (int c = 1; c <= 401; ++c)
            if (t.lg(c, v) != 0) expected.push_back(i16(c));
        ASSERT_EQ(asVector(t.neighbours(v)), expected) << "vertex " << v;
    }
}

// Entries set all at once leave the matrix, its lists and their links as setting them one by
// one does, and both as a plain square of entries says: over a matrix that already holds
// entries (inside and outside the vertices of the batch, some cleared since), with entries
// repeated (the last wins), entries that erase (0) and entries that keep the value they find,
// lists that outgrow their room again and again. The forest kept with the matrix is dropped
// exactly when an entry changes a value on the way, as by setLg.
TEST(Tree, EntriesSetAllAtOnceAsOneByOne)
{
    std::mt19937 rng(4104);
    int dropped = 0, kept = 0;
    auto square = std::make_unique<std::array<std::array<i16, 402>, 402>>();  // [b][a]
    for (int round = 0; round < 300; ++round) {
        const int span = round % 3 == 0 ? 6 : round % 3 == 1 ? 40 : 401;
        auto vertex = [&] { return 1 + int(rng() % unsigned(span)); };
        auto value = [&] { return i16(rng() % 4 == 0 ? 0 : 1 + int(rng() % 9)); };
        eq_tmr04 oneByOne;
        for (auto& row : *square) row.fill(0);
        auto set = [&](long a, long b, i16 v) {
            oneByOne.setLg(a, b, v);
            (*square)[std::size_t(b)][std::size_t(a)] = v;
        };
        for (int k = int(rng() % 30); k > 0; --k) set(vertex(), vertex(), i16(1 + rng() % 9));
        if (round % 5 == 0) set(401, 1 + long(rng() % 401), 3);
        if (round % 4 == 1) {
            const long n = 1 + long(rng() % 8);
            oneByOne.clearLg(n);
            for (long b = 1; b <= n; ++b)
                for (long a = 1; a <= n; ++a) (*square)[std::size_t(b)][std::size_t(a)] = 0;
        }
        std::vector<eq_tmr04::LgEntry> batch;
        const int entries = round % 7 == 0 ? 400 : int(rng() % 60);
        for (int k = entries; k > 0; --k) {
            if (!batch.empty() && rng() % 4 == 0) {
                // The pair of an earlier entry again, or the value the matrix holds there.
                eq_tmr04::LgEntry e = batch[rng() % batch.size()];
                e.v = rng() % 2 == 0 ? value() : oneByOne.lg(e.a, e.b);
                batch.push_back(e);
            } else {
                const long a = vertex(), b = vertex();
                batch.push_back({a, b, rng() % 5 == 0 ? oneByOne.lg(a, b) : value()});
            }
        }
        if (round % 10 == 0)
            for (auto& e : batch) e.v = oneByOne.lg(e.a, e.b);  // nothing changes
        eq_tmr04 allAtOnce = oneByOne;
        oneByOne.forestLimit = allAtOnce.forestLimit = 7;
        for (const auto& e : batch) set(e.a, e.b, e.v);
        allAtOnce.setLgAll(batch);
        for (int v = 1; v <= 401; ++v) {
            std::vector<i16> list, links;
            for (int a = 1; a <= 401; ++a)
                if (const i16 x = (*square)[std::size_t(v)][std::size_t(a)]; x != 0) {
                    list.push_back(i16(a));
                    links.push_back(x);
                }
            ASSERT_EQ(asVector(oneByOne.neighbours(v)), list) << round << " vertex " << v;
            ASSERT_EQ(asVector(oneByOne.neighbourLinks(v)), links) << round << " vertex " << v;
            ASSERT_EQ(asVector(allAtOnce.neighbours(v)), list) << round << " vertex " << v;
            ASSERT_EQ(asVector(allAtOnce.neighbourLinks(v)), links) << round << " vertex " << v;
        }
        ASSERT_EQ(allAtOnce.forestLimit, oneByOne.forestLimit) << round;
        ++(oneByOne.forestLimit == -1 ? dropped : kept);
    }
    EXPECT_GT(dropped, 100);
    EXPECT_GT(kept, 10);
}

TEST(MakeCep, SearchAfterTheTreeChangesFollowsTheNewLinks)
{
    Tree tr;
    auto& ctx = tr.ctx;
    auto& g = ctx.tmr04;
    auto link = [&](int a, int b, int dim) {
        g.setLg(a, b, i16(dim));
        g.setLg(b, a, i16(dim));
    };
    link(1, 2, 1);
    link(2, 3, 2);
    link(1, 4, 3);
    ChainList msu{"msu"};
    int iss = 0;
    make_cep(ctx, 1, 4, 3, msu, iss, 3);  // 3-2-1-4
    ASSERT_EQ(iss, 4);
    // Dimension 3 now joins 3 and 4: the next search goes straight over it (lists kept from
    // before the change would still lead over vertex 1, where lg no longer has a link).
    link(1, 4, 0);
    link(3, 4, 3);
    expectListsMatchMatrix(g);
    iss = 0;
    make_cep(ctx, 1, 4, 3, msu, iss, 3);
    ASSERT_EQ(iss, 2);
    EXPECT_EQ(msu[2], 3);
    EXPECT_EQ(ctx.tmr02.wtmr[3], 1);
    // A link overwritten by another dimension, a one-way entry, and a cleared square with links
    // left outside it.
    link(2, 3, 5);
    g.setLg(7, 2, 9);
    link(390, 401, 4);
    link(1, 401, 6);
    expectListsMatchMatrix(g);
    g.clearLg(4);
    expectListsMatchMatrix(g);
    EXPECT_EQ(g.lg(390, 401), 4);
    EXPECT_EQ(g.lg(401, 1), 6);
    EXPECT_EQ(g.lg(7, 2), 9);
    EXPECT_EQ(g.lg(2, 3), 0);
    // Another tree over the cleared vertices: 1-3, 3-2, 2-4.
    link(1, 3, 1);
    link(3, 2, 2);
    link(2, 4, 3);
    expectListsMatchMatrix(g);
    iss = 0;
    make_cep(ctx, 1, 4, 1, msu, iss, 3);
    ASSERT_EQ(iss, 4);
    EXPECT_EQ(msu[2], 1);
    EXPECT_EQ(msu[3], 2);
    EXPECT_EQ(msu[4], 3);
}

TEST(MakeCep, KkversPrefersMachinedVersion)
{
    test::Fixture f;
    auto& t = f.ctx->ttr;
    t.it = 10;
    for (int j = 1; j <= 10; ++j) {
        t.tk[j] = i16(50 + j);
        t.th[j] = 1;
        t.tk1[j] = i16(j + 1);
        t.th1[j] = 1;
    }
    t.tk[3] = 7;  // surface 7 machined at line 3 ...
    t.th[7] = 7;  // ... and used as base at line 7
    t.th1[7] = 9;
    EXPECT_EQ(kkvers(*f.ctx, 10, 7), 4);
    EXPECT_EQ(kkvers(*f.ctx, 2, 7), 0);   // not named by the first two lines
    EXPECT_EQ(kkvers(*f.ctx, 10, 1), 1);  // only a base
}

TEST(Prcepi, ChainsNumberedByVertexPairAndLoaded)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    EXPECT_TRUE(tr.f.svc.messages.empty());
    // Three whole rows, kept in memory: the temporary folder gets nothing.
    ASSERT_TRUE(ctx.tmr_rows_held);
    ASSERT_EQ(ctx.tmr_rows.rows(), 3u);
    // Chain 1 (vertices 1-3): dimensions 1 and 2, both traversed downwards.
    EXPECT_EQ(ctx.tmr_rows.at(1, 1), -1);
    EXPECT_EQ(ctx.tmr_rows.at(1, 2), -1);
    EXPECT_EQ(ctx.tmr_rows.at(1, 3), 0);
    EXPECT_TRUE(fs::is_empty(tr.dir));
    // Pairs: drawing chains 1 (1-3) and 3 (4-3), the allowance chain 2 (2-4).
    EXPECT_EQ(ctx.ttr.iv[1], 1);
    EXPECT_EQ(ctx.ttr.iv[2], 4);
    EXPECT_EQ(ctx.ttr.iv[3], 3);
    EXPECT_EQ(ctx.ttr.iv[4], 5);
    EXPECT_EQ(ctx.ttr.vd[1], 2);
    EXPECT_EQ(ctx.ttr.vd[2], 6);
    EXPECT_EQ(ctx.tmr02.znakkznom[1], 1);
    EXPECT_EQ(ctx.tmr02.znakkznom[2], 1);
    EXPECT_EQ(ctx.tmr02.znakkznom[3], -1);  // kh1 > kk1
    EXPECT_FLOAT_EQ(ctx.common.p[2], -5.0f);
    EXPECT_FLOAT_EQ(ctx.ttr.zt[1], 0.5f);

    ctx.tmr03.tmr(3 + 1, 1) = 9;  // a row beyond the chains keeps what it held (negated)
    loadtmr(ctx);
    EXPECT_FALSE(ctx.tmr_rows_held);
    EXPECT_TRUE(ctx.tmr_rows.empty());
    const int expect[3][3] = {{1, 1, 0}, {-1, 0, 1}, {-1, -1, 1}};
    for (int c = 1; c <= 3; ++c)
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(ctx.tmr03.tmr(c, k), expect[c - 1][k - 1]) << c << "," << k;
    // The rows as first found keep the signs of the search.
    EXPECT_EQ(ctx.tmr03.tmr_no_ud_bien(1, 1), -1);
    EXPECT_EQ(ctx.tmr03.tmr_no_ud_bien(3, 3), 1);
}

TEST(Prcepi, TheNextDirectionsChainsFollowItsOwnTree)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    loadtmr(ctx);
    // The next direction: dimension 3 joins vertices 3 and 4 instead of 1 and 4. Its chains must
    // be found over the new tree, not over neighbour lists left from the one before.
    ctx.ttr.th1[3] = 3;
    ctx.ttr.tk1[3] = 4;
    ctx.common.p[2] = 5.0f;
    prcepi(ctx);
    EXPECT_TRUE(tr.f.svc.messages.empty());
    expectListsMatchMatrix(ctx.tmr04);
    EXPECT_EQ(ctx.tmr04.lg(1, 4), 0);
    EXPECT_EQ(ctx.tmr04.lg(4, 3), 3);
    ASSERT_EQ(ctx.tmr_rows.rows(), 3u);
    // Chains by vertex pair, each searched from its second vertex: 1-3 over dimensions 2 and 1
    // (down), 2-4 over 3 and 2 (down), 4-3 over dimension 3 (up).
    const int expect[3][3] = {{-1, -1, 0}, {0, -1, -1}, {0, 0, 1}};
    for (int c = 1; c <= 3; ++c)
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(ctx.tmr_rows.at(std::size_t(c), k), expect[c - 1][k - 1]) << c << "," << k;
    loadtmr(ctx);
}

TEST(Prcepi, RowsKeepWhatTheWorkRowHeldBeyondTheDimensions)
{
    // Each search clears the work row over the dimensions only: what it held beyond them goes
    // with every row found, and a load over more dimensions takes it.
    Tree tr;
    auto& ctx = tr.ctx;
    ctx.tmr02.wtmr[7] = 5;
    ctx.tmr02.wtmr[kTmrRecordWidth] = -3;
    ctx.tmr02.wtmr[2] = 4;  // within the dimensions: cleared by the search
    prcepi(ctx);
    ASSERT_EQ(ctx.tmr_rows.rows(), 3u);
    const int found[3][3] = {{-1, -1, 0}, {1, 0, -1}, {-1, -1, 1}};  // as the search signs them
    for (std::size_t c = 1; c <= 3; ++c) {
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(ctx.tmr_rows.at(c, k), found[c - 1][k - 1]) << c << "," << k;
        EXPECT_EQ(ctx.tmr_rows.at(c, 7), 5) << c;
        EXPECT_EQ(ctx.tmr_rows.at(c, kTmrRecordWidth), -3) << c;
        // Those entries and no others are kept.
        const auto links = std::size_t(std::count_if(found[c - 1], found[c - 1] + 3, [](int x) { return x != 0; }));
        EXPECT_EQ(ctx.tmr_rows.end(c) - ctx.tmr_rows.begin(c), links + 2) << c;
    }
    ctx.ttr.it = 8;
    loadtmr(ctx);
    for (int c = 1; c <= 3; ++c) {
        const int sign = ctx.tmr02.znakkznom[c] >= 0 ? -1 : 1;
        EXPECT_EQ(ctx.tmr03.tmr(c, 7), sign * 5) << c;
        for (int k : {4, 5, 6, 8}) EXPECT_EQ(ctx.tmr03.tmr(c, k), 0) << c << "," << k;
    }
}

TEST(Prcepi, ZeroNominalAgainstVertexOrderCountsNegative)
{
    Tree tr;
    tr.ctx.common.p[2] = 0.0f;
    prcepi(tr.ctx);
    EXPECT_EQ(tr.ctx.tmr02.znakkznom[3], -1);
    loadtmr(tr.ctx);
}

TEST(Prcepi, SamePairLaterLinkOverwrites)
{
    Tree tr;
    tr.ctx.ttr.zhet[1] = 1;
    tr.ctx.ttr.zket[1] = 3;  // the allowance closes the same pair as drawing dimension 1
    prcepi(tr.ctx);
    EXPECT_EQ(tr.ctx.ttr.vd[2], 6);  // chain 1 belongs to the allowance
    EXPECT_EQ(tr.ctx.ttr.vd[1], 1);
    loadtmr(tr.ctx);
}

TEST(Prcepi, PairsLeftOutsideTheClearedSquareAreStillWalked)
{
    // Rows 1..nk of the pair matrix are walked, but only the square of the vertices (1..it + 1)
    // is cleared: with more closing links than vertices, a pair an earlier call left beyond the
    // square is a chain too, found after the pairs of its row written now.
    Tree tr;
    auto& ctx = tr.ctx;
    ctx.ttr.iz = 2;  // a second allowance, between vertices 3 and 1: nk = 5 over 4 vertices
    ctx.ttr.zhet[2] = 3;
    ctx.ttr.zket[2] = 1;
    ctx.ttr.zt[2] = 0.25f;
    ctx.tmr02.kg.set(2, 5, 3);  // left by an earlier call: allowance 1 closing vertices 2 and 5
    prcepi(ctx);
    ASSERT_EQ(ctx.tmr_rows.rows(), 5u);
    // Pairs 1-3, 2-4, 2-5 (no path to vertex 5: T331), 3-1, 4-3.
    EXPECT_TRUE(tr.f.svc.has("T331"));
    EXPECT_EQ(ctx.ttr.vd[1], 2);
    EXPECT_EQ(ctx.ttr.vd[3], 3);
    EXPECT_EQ(ctx.ttr.vd[4], 6);
    EXPECT_EQ(ctx.ttr.vd[5], 4);
    EXPECT_EQ(ctx.ttr.vd[6], 7);
    EXPECT_EQ(ctx.ttr.iv[3], 5);
    loadtmr(ctx);
}

TEST(Prcepi, SecondCallFindsOnlyItsOwnPairs)
{
    // The pairs of a first call are cleared by the next one, though it skips the rows of the
    // pair matrix no call wrote: with more closing links than vertices its rows are scanned, and
    // a pair left there (4-3 of drawing dimension 2) would be a chain of its own.
    auto secondSet = [](StructureContext& ctx) {
        ctx.ttr.kh1[2] = 3;
        ctx.ttr.kk1[2] = 4;
        ctx.ttr.iz = 2;
        ctx.ttr.zhet[2] = 3;
        ctx.ttr.zket[2] = 1;
        ctx.ttr.zt[2] = 0.25f;
    };
    Tree again;
    prcepi(again.ctx);
    loadtmr(again.ctx);
    secondSet(again.ctx);
    prcepi(again.ctx);
    Tree fresh;
    secondSet(fresh.ctx);
    prcepi(fresh.ctx);
    ASSERT_EQ(fresh.ctx.tmr_rows.rows(), 4u);
    EXPECT_EQ(again.ctx.tmr_rows, fresh.ctx.tmr_rows);
    for (long k = 1; k <= 8; ++k) {
        EXPECT_EQ(again.ctx.ttr.vd[k], fresh.ctx.ttr.vd[k]) << k;
        EXPECT_EQ(again.ctx.ttr.iv[k], fresh.ctx.ttr.iv[k]) << k;
    }
    loadtmr(again.ctx);
    loadtmr(fresh.ctx);
}

TEST(Prcepi, PairsLeftOutsideASmallerSquareAreClearedByALargerOne)
{
    // Only the pairs earlier calls wrote are cleared. A call over fewer vertices leaves the pairs
    // beyond its square (4-3, 2-4) where they are; the next call over the larger square must
    // still clear them, or its scan of the rows (more closing links than vertices) would take
    // them for chains of its own.
    auto smaller = [](StructureContext& ctx) {
        ctx.ttr.it = 2;  // vertices 1-3: dimension 3 (1-4) gone
        ctx.common.ik = 1;
        ctx.ttr.iz = 0;
    };
    auto larger = [](StructureContext& ctx) {
        ctx.ttr.it = 3;
        ctx.common.ik = 2;
        ctx.ttr.kh1[2] = 3;
        ctx.ttr.kk1[2] = 4;
        ctx.ttr.iz = 2;
        ctx.ttr.zhet[1] = 2;
        ctx.ttr.zket[1] = 4;
        ctx.ttr.zhet[2] = 3;
        ctx.ttr.zket[2] = 1;
        ctx.ttr.zt[2] = 0.25f;
    };
    Tree again;
    prcepi(again.ctx);
    loadtmr(again.ctx);
    smaller(again.ctx);
    prcepi(again.ctx);
    loadtmr(again.ctx);
    larger(again.ctx);
    prcepi(again.ctx);
    Tree fresh;
    larger(fresh.ctx);
    prcepi(fresh.ctx);
    ASSERT_EQ(fresh.ctx.tmr_rows.rows(), 4u);
    EXPECT_EQ(again.ctx.tmr_rows, fresh.ctx.tmr_rows);
    for (long k = 1; k <= 8; ++k) {
        EXPECT_EQ(again.ctx.ttr.vd[k], fresh.ctx.ttr.vd[k]) << k;
        EXPECT_EQ(again.ctx.ttr.iv[k], fresh.ctx.ttr.iv[k]) << k;
    }
    for (long a = 1; a <= 5; ++a)
        for (long b = 1; b <= 5; ++b) EXPECT_EQ(again.ctx.tmr02.kg(a, b), fresh.ctx.tmr02.kg(a, b)) << a << "-" << b;
    loadtmr(again.ctx);
    loadtmr(fresh.ctx);
}

TEST(Prcepi, ClosingLinkWithoutChainIsT331)
{
    Tree tr;
    tr.ctx.ttr.th1[3] = 4;  // dimension 3 becomes a loop at vertex 4: 4 joins nothing
    prcepi(tr.ctx);
    ASSERT_TRUE(tr.f.svc.has("T331"));
    const auto& m = tr.f.svc.messages[0];
    EXPECT_EQ(m.params.at(0).i, 12);
    EXPECT_EQ(m.params.at(2).i, 14);
    loadtmr(tr.ctx);
}

TEST(Loadtmr, WithoutRowsOfAPrcepiTheMatrixStays)
{
    Tree tr;
    tr.ctx.tmr03.tmr(1, 1) = 5;
    tr.ctx.tmr02.znakkznom[1] = -1;
    loadtmr(tr.ctx);
    EXPECT_EQ(tr.ctx.tmr03.tmr(1, 1), 5);
    EXPECT_TRUE(tr.f.svc.messages.empty());
}

TEST(Loadtmr, RowsAreLoadedOnceAndASecondLoadKeepsTheMatrix)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    loadtmr(ctx);
    EXPECT_EQ(ctx.tmr03.tmr(1, 1), 1);
    ctx.tmr03.tmr(1, 1) = 7;  // changed after the load: a second load must not bring back row 1
    ctx.tmr02.znakkznom[1] = -1;
    loadtmr(ctx);
    EXPECT_EQ(ctx.tmr03.tmr(1, 1), 7);
}

TEST(Loadtmr, RowsOfTheLastPrcepiOnlyAndAsManyAsTheDimensionCount)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    prcepi(ctx);  // a second pass replaces the rows, it does not add to them
    EXPECT_EQ(ctx.tmr_rows.rows(), 3u);
    ctx.ttr.it = 2;  // two dimensions: rows 1..2, columns 1..2 only
    ctx.tmr03.tmr(3, 1) = 9;
    ctx.tmr03.tmr(1, 3) = 8;
    ctx.tmr02.znakkznom[3] = -1;
    loadtmr(ctx);
    EXPECT_EQ(ctx.tmr03.tmr(1, 1), 1);
    EXPECT_EQ(ctx.tmr03.tmr(2, 1), -1);
    EXPECT_EQ(ctx.tmr03.tmr(3, 1), 9);
    EXPECT_EQ(ctx.tmr03.tmr(1, 3), 8);
}

// The links chainLinks lists, compared with those of a scan of the matrix itself.
void expectLinksOfTheMatrix(StructureContext& ctx, const char* what)
{
    // The sums over a chain's links as well, with link tolerances that tell the links apart.
    for (int j = 1; j <= 8; ++j) {
        ctx.ttr01.a11[j] = 0.5f + 0.25f * float(j);
        ctx.ttr01.a12[j] = -0.125f * float(j * j);
    }
    auto sums = [&] {
        std::vector<float> v;
        for (int k = 1; k <= ctx.ttr.it; ++k)
            v.push_back(get_gauss_sum_via_tmr_bo_ho(ctx, ctx.ttr.it, k, ctx.ttr01.a11, ctx.ttr01.a12));
        return v;
    };
    const ChainLinks listed = chainLinks(ctx);
    const std::vector<float> listedSums = sums();
    const bool held = ctx.tmr_loaded_held;
    ctx.tmr_loaded_held = false;
    const ChainLinks scanned = chainLinks(ctx);
    EXPECT_EQ(listedSums, sums()) << what;
    ctx.tmr_loaded_held = held;
    for (const auto& [a, b] :
         {std::pair(&listed.ofChain, &scanned.ofChain), std::pair(&listed.ofDim, &scanned.ofDim)}) {
        EXPECT_EQ(a->start, b->start) << what;
        EXPECT_EQ(a->items, b->items) << what;
        EXPECT_EQ(a->coef, b->coef) << what;
    }
}

TEST(Loadtmr, TheRowsItWritesAreTheLinksOfTheMatrix)
{
    // The rows loadtmr writes are kept for chainLinks: they must be the matrix as it stands
    // after the load, and must not be read once the matrix or the dimension count changed.
    struct Case {
        const char* what;
        std::function<void(StructureContext&)> before, after;
        bool held;
    };
    const Case cases[] = {
        {"loaded", [](StructureContext&) {}, [](StructureContext&) {}, true},
        // The search over two dimensions leaves the third place of its work row as it was: the
        // load over three takes it into every row.
        {"beyond the dimensions of the search",
         [](StructureContext& ctx) {
             ctx.ttr.it = 2;
             ctx.tmr02.wtmr[3] = -2;
         },
         [](StructureContext&) {}, true},
        {"loaded again", [](StructureContext&) {}, [](StructureContext& ctx) { loadtmr(ctx); }, false},
        {"fewer dimensions", [](StructureContext&) {}, [](StructureContext& ctx) { ctx.ttr.it = 2; }, true},
        {"new chains found", [](StructureContext&) {},
         [](StructureContext& ctx) {
             ctx.ttr.th1[3] = 3;
             ctx.ttr.tk1[3] = 4;
             prcepi(ctx);
         },
         false},
    };
    for (const Case& c : cases) {
        Tree tr;
        auto& ctx = tr.ctx;
        c.before(ctx);
        prcepi(ctx);
        ctx.ttr.it = 3;
        loadtmr(ctx);
        ASSERT_TRUE(ctx.tmr_loaded_held) << c.what;
        expectLinksOfTheMatrix(ctx, c.what);
        if (c.what == std::string_view("beyond the dimensions of the search")) {
            EXPECT_EQ(chainLinks(ctx).ofDim[3].size(), 3u);  // every chain has the third
        }
        c.after(ctx);
        EXPECT_EQ(ctx.tmr_loaded_held, c.held) << c.what;
        expectLinksOfTheMatrix(ctx, c.what);
    }
}

// ---- accessors ------------------------------------------------------------------------------

TEST(Loadtmr, WideRowsAreTakenWholeWithTheirSigns)
{
    // Rows as wide as a large technology: every coefficient of a row is taken, negated where
    // the chain's closing link is not negative; rows beyond the chains are negated in place.
    test::Fixture f;
    StructureContext& ctx = *f.ctx;
    constexpr int kIt = 75, kChains = 70;
    ctx.ttr.it = kIt;
    auto coefficient = [](int i, int k) { return i16((i * 7 + k) % 5 - 2); };
    ctx.tmr_rows.clear();
    for (int i = 1; i <= kChains; ++i) {
        for (int k = 1; k <= kTmrRecordWidth; ++k)
            if (coefficient(i, k) != 0) {
                ctx.tmr_rows.columns.push_back(i16(k));
                ctx.tmr_rows.coefs.push_back(coefficient(i, k));
            }
        ctx.tmr_rows.ends.push_back(std::int32_t(ctx.tmr_rows.columns.size()));
    }
    ctx.tmr_rows_held = true;
    for (int i = 1; i <= kIt; ++i) {
        ctx.tmr02.znakkznom[i] = i16(i % 3 == 0 ? -1 : 1);
        for (int k = 1; k <= kIt + 1; ++k) ctx.tmr03.tmr(i, k) = i16(i + k);
    }
    loadtmr(ctx);
    for (int i = 1; i <= kIt; ++i) {
        const int sign = ctx.tmr02.znakkznom[i] >= 0 ? -1 : 1;
        for (int k = 1; k <= kIt; ++k) {
            const int held = i <= kChains ? coefficient(i, k) : i + k;
            ASSERT_EQ(ctx.tmr03.tmr(i, k), sign * held) << i << "," << k;
        }
        EXPECT_EQ(ctx.tmr03.tmr(i, kIt + 1), i + kIt + 1) << i;  // beyond the dimensions: kept
    }
}

TEST(Accessors, NamesAndEquations)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    loadtmr(ctx);
    EXPECT_EQ(getzam(ctx, 1), " K(  11-  13)");
    EXPECT_EQ(getzam(ctx, 3), " K(  14-  13)");
    EXPECT_EQ(getzam(ctx, 2), " Z(  12/   3)");  // last member 3, operation 3
    EXPECT_EQ(getzamkindex(ctx, 2), 1);
    EXPECT_EQ(getzamkindex(ctx, 3), 2);
    EXPECT_EQ(getlastmember(ctx, 1), 2);
    EXPECT_EQ(trimr(getcep(ctx, 1)), " K(  11-  13)=+L1  +L2");
    EXPECT_EQ(trimr(getcep(ctx, 2)), " Z(  12/   3)=-L1  +L3");
    EXPECT_EQ(getcep(ctx, 1).size(), kEquationTextLen);
    int op = 0, surf = 0, member = 0;
    getz_nop_tk(ctx, 2, op, surf, member);
    EXPECT_EQ(op, 3);
    EXPECT_EQ(surf, 12);
    EXPECT_EQ(member, 3);
    getz_nop_tk(ctx, 1, op, surf, member);
    EXPECT_EQ(op, -2);
    EXPECT_EQ(surf, -1);
    EXPECT_EQ(getzstr_via_nop_tk(5, 12), " Z(  12/   5)");
}

TEST(Accessors, AllowanceChainWithoutMembers)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    loadtmr(ctx);
    for (int k = 1; k <= 3; ++k) ctx.tmr03.tmr(2, k) = 0;
    EXPECT_EQ(getlastmember(ctx, 2), 0);
    EXPECT_EQ(getzam(ctx, 2), " Z(  12/\xAE\xAF. )");
    EXPECT_EQ(trimr(getcep(ctx, 2)), " Z(  12/\xAE\xAF. )= 0");
}

TEST(Accessors, EquationWithTolerances)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    loadtmr(ctx);
    ctx.area.zamdop[1] = 0.1f;
    ctx.area.totalpogr[1] = 0.02f;
    ctx.area.texdop[1] = 0.05f;
    ctx.area.texdop[2] = 0.03f;
    ctx.ttr.tcoff[2] = 2.0f;
    EXPECT_EQ(trimr(getcepval(ctx, 1)), " 0.120 =  0.050 +0.060/2");
}

TEST(Accessors, RunoutTermsOfRingChains)
{
    test::Fixture f;
    auto& b = f.ctx->bin;
    b.DET_RING = 1;
    b.kkh[1] = 7;
    b.kkk[1] = 8;
    b.DET_K_wZ = 2;
    b.kkh[2] = 7;  // a ring chain of allowances of technology line 7
    const int dopur[] = {3, 12, -1, 150, 999, -1};
    for (int i = 0; i < 6; ++i) b.dopur[i + 1] = i16(dopur[i]);
    EXPECT_EQ(trimr(getbien(*f.ctx, 7, 8)), "+b3  +b12");
    EXPECT_EQ(trimr(getbien(*f.ctx, 7, 0)), "+b150+b");
    EXPECT_TRUE(is_blank(getbien(*f.ctx, 9, 0)));
    EXPECT_EQ(getbien(*f.ctx, 7, 8).size(), kEquationTextLen);
}

TEST(Accessors, SurfaceType)
{
    test::Fixture f;
    auto& c = f.ctx->common;
    c.ik = 2;
    c.kk[1] = 5;
    c.kk[2] = 6;
    c.mzls[1] = 2;
    c.mzls[2] = 7;
    c.mzls[3] = 1;
    EXPECT_EQ(getktype(*f.ctx, 6), 7);
    EXPECT_EQ(getktype(*f.ctx, 9), 1);
}

// ---- runout pairs ---------------------------------------------------------------------------

struct RunoutChain : ::testing::Test {
    test::Fixture f;
    StructureContext& ctx = *f.ctx;
    void SetUp() override
    {
        auto& t = ctx.ttr;
        t.it = 6;
        // Line 1 is the blank; lines 2, 3, 5 in operation 2 from base 40; 4 from base 41; 6 op 3.
        const int nop[] = {0, 1, 2, 2, 2, 2, 3};
        const int th[] = {0, 40, 40, 40, 41, 40, 40};
        for (int i = 1; i <= 6; ++i) {
            t.nop[i] = i16(nop[i]);
            t.th[i] = i16(th[i]);
            t.tk[i] = i16(20 + i);
        }
        auto& c = ctx.common;
        c.il = 6;
        for (int e = 1; e <= 6; ++e) {
            c.lk[e] = i16(20 + e);
            c.dirs[e] = 1;
        }
    }
    ChainList list(std::vector<int> links)
    {
        ChainList m{"m"};
        for (std::size_t i = 0; i < links.size(); ++i) m[long(i) + 2] = i16(links[i]);
        return m;
    }
};

TEST_F(RunoutChain, ClearsPairCoefficientsAndRecordsThem)
{
    ChainList m = list({2, 3, 5});
    auto& w = ctx.tmr02.wtmr;
    w[2] = w[3] = w[5] = 1;
    int iss = 4;
    EXPECT_EQ(udbienfromonechain(ctx, 1, 0, iss, m, w), 0);
    EXPECT_EQ(iss, 4);
    EXPECT_EQ(w[2], 0);
    EXPECT_EQ(w[3], 0);
    EXPECT_EQ(w[5], 0);
    // 2 pairs with 3 and with 5, then 3 with 5: the terms follow each other, cut at 40.
    EXPECT_EQ(trimr(ctx.common.wz_ud_bien[1]), "[b3,b2][b5,b2][b5,b3]");
}

TEST_F(RunoutChain, DifferentBasesAndBlankAreKept)
{
    ChainList m = list({2, 4});
    int iss = 3;
    EXPECT_EQ(udbienfromonechain(ctx, 2, 1, iss, m, ctx.tmr02.wtmr), 0);
    ChainList blank = list({1, 2, 3});
    iss = 4;
    EXPECT_EQ(udbienfromonechain(ctx, 2, 1, iss, blank, ctx.tmr02.wtmr), 0);
    EXPECT_EQ(iss, 4);
}

TEST_F(RunoutChain, RemovesAdjacentPair)
{
    ChainList m = list({2, -3, 6});
    int iss = 4;
    EXPECT_EQ(udbienfromonechain(ctx, -1, 1, iss, m, ctx.tmr02.wtmr), 2);
    EXPECT_EQ(iss, 2);
    EXPECT_EQ(m[2], 6);
}

TEST_F(RunoutChain, RemovesNonAdjacentPairItself)
{
    // 2 and 5 cancel; 4 (another base) between them stays.
    ChainList m = list({2, 4, 5, 6});
    int iss = 5;
    EXPECT_EQ(udbienfromonechain(ctx, -1, 1, iss, m, ctx.tmr02.wtmr), 2);
    EXPECT_EQ(iss, 3);
    EXPECT_EQ(m[2], 4);
    EXPECT_EQ(m[3], 6);
}

TEST_F(RunoutChain, OtherDirectionIsKept)
{
    ctx.common.dirs[3] = 2;  // surface of line 3 lies in another direction
    ChainList m = list({2, 3});
    int iss = 3;
    EXPECT_EQ(udbienfromonechain(ctx, -1, 1, iss, m, ctx.tmr02.wtmr), 0);
}

}  // namespace
}  // namespace core

namespace core {
namespace {

TEST(ControlChains, PathOfControlDimension)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    loadtmr(ctx);
    // Control dimension 1 at table line 103 between surfaces 14 and 13: after the first three
    // dimensions 14 is vertex 4 (machined by 3), 13 vertex 3 (machined by 2).
    auto& b = ctx.bin;
    b.ttrk[1] = 103;
    b.thk[1] = 14;
    b.tkk[1] = 13;
    ChainList msu{"msu"};
    int iss = 0;
    make_cntrlcep(ctx, 1, iss, msu);
    ASSERT_EQ(iss, 4);
    EXPECT_EQ(msu[2], -2);
    EXPECT_EQ(msu[3], -1);
    EXPECT_EQ(msu[4], 3);
    EXPECT_TRUE(tr.f.svc.messages.empty());
}

TEST(ControlChains, LineAboveEveryDimensionHasNoChain)
{
    Tree tr;
    auto& ctx = tr.ctx;
    prcepi(ctx);
    loadtmr(ctx);
    ctx.bin.ttrk[1] = 50;  // before the first technology line
    ctx.bin.thk[1] = 14;
    ctx.bin.tkk[1] = 13;
    ChainList msu{"msu"};
    int iss = 0;
    make_cntrlcep(ctx, 1, iss, msu);
    EXPECT_EQ(iss, 0);
    ASSERT_TRUE(tr.f.svc.has("T331"));
    EXPECT_EQ(tr.f.svc.messages[0].params.at(0).i, 0);
}

TEST(RingChains, DrawingRingPairsAndRingAllowances)
{
    Tree tr;
    auto& ctx = tr.ctx;
    ctx.tvl.prinbien = 1;
    // Ring pair of surfaces 11 and 14 (vertices 1 and 4: dimension 3).
    ctx.bin.DET_RING = 1;
    ctx.bin.kkh[1] = 11;
    ctx.bin.kkk[1] = 14;
    // The allowance's surface 12 is a ring entry of the drawing list.
    ctx.common.il = 1;
    ctx.common.lk[1] = 12;
    ctx.common.vl[1] = -1;
    ctx.common.dirs[1] = 1;
    prcepi(ctx);
    loadtmr(ctx);
    EXPECT_TRUE(tr.f.svc.messages.empty());
    // The ring pair's chain, then the allowance's chain in path order from vertex 4 to
    // vertex 2 (dimensions 3, then 1).
    EXPECT_EQ(ctx.bin.DET_K_wZ, 2);
    const int dopur[] = {3, -1, 3, 1, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ctx.bin.dopur[i + 1], dopur[i]) << i;
    EXPECT_EQ(ctx.bin.kkh[2], 101);  // the table line of the chain's last dimension
    EXPECT_EQ(ctx.bin.kkk[2], 0);
    // Runout pass: every sign of the equation text is "+", the labels are "b".
    EXPECT_EQ(trimr(getcep(ctx, 2)), "wZ(  12/   3)=+b1  +b3");
    EXPECT_EQ(trimr(getbien(ctx, 101, 0)), "+b3  +b1");
    EXPECT_EQ(trimr(getbien(ctx, 11, 14)), "+b3");
}

}  // namespace
}  // namespace core
