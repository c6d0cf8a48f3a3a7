// core/structure/tests/optgk_test.cpp: the preparation of the graphs for the optimisation on a
// small technology: root base, tails, coordinates, weights, the KZ-graph and the checks.
#include "core/structure/optgk_m.h"
#include "core/structure/ffves_m.h"
#include "core/structure/structure_services.h"
#include "test_support.h"

#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/base/strlib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>

namespace core {
namespace {

struct TEdge {
    int op, baseSurface, vertex, row;
    float boz, hoz;
    int kt;
};

/// The edges of the T-graph, numbered from 1 in their order.
void setEdges(StructureContext& ctx, const std::vector<TEdge>& edges)
{
    ctx.tmr.ngt = i16(edges.size());
    for (std::size_t k = 0; k < edges.size(); ++k) {
        const long e = long(k) + 1;
        ctx.tmr.gnop[e] = i16(edges[k].op);
        ctx.tmr.gth[e] = i16(edges[k].baseSurface);
        ctx.tmr.gtk[e] = i16(edges[k].vertex);
        ctx.tmr.gttr[e] = i16(edges[k].row);
        ctx.tmr.gboz[e] = edges[k].boz;
        ctx.tmr.ghoz[e] = edges[k].hoz;
        ctx.tmr.gkt[e] = i16(edges[k].kt);
    }
}

// Surfaces 1 (root), 2, 3. Drawing: 1-2 (40, +-0.1), 1-3 (10, free). The blank makes 2 and 3
// from 1; operation 2 machines 2 again (allowance 0.5) from 3, or from 1.
void smallTechnology(StructureContext& ctx, std::vector<TEdge> edges = {})
{
    auto& t = ctx.ttr;
    auto& d = ctx.common;
    d.ik = 2;
    d.kh[1] = 1;
    d.kk[1] = 2;
    d.p[1] = 40.0f;
    d.bo[1] = 0.1f;
    d.ho[1] = -0.1f;
    d.kh[2] = 1;
    d.kk[2] = 3;
    d.p[2] = 10.0f;
    d.il = 3;
    for (int s = 1; s <= 3; ++s) d.zl[s] = i16(s);
    t.it = 3;
    const int tk[4] = {0, 2, 3, 2};
    const int op[4] = {0, 1, 1, 2};
    for (int i = 1; i <= 3; ++i) {
        t.tk[i] = i16(tk[i]);
        t.nop[i] = i16(op[i]);
        t.ttr[i] = i16(i);
        t.tcoff[i] = 1.0f;
    }
    t.z[3] = 0.5f;
    t.kt[1] = 0;  // not given: from the deviations
    t.kt[2] = 7;
    t.kt[3] = 9;
    if (edges.empty())
        edges = {{1, 1, 1, 1, 0.1f, -0.1f, 0},
                 {1, 1, 2, 2, 0.05f, 0.0f, 7},
                 {2, 3, 3, 3, 0.0f, 0.0f, 9},
                 {2, 1, 3, 3, 0.2f, 0.0f, 9}};
    setEdges(ctx, edges);
    const int flags[7] = {5, 5, 3, 3, 3, 3, 3};
    for (int n = 1; n <= 7; ++n) ctx.tvl.optfl[n] = i16(flags[n - 1]);
    ctx.tvl.freedop_quality = 14;
}

TEST(Optgk, SmallTechnology)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    smallTechnology(ctx);
    optgk(ctx);
    EXPECT_TRUE(f.svc.messages.empty());
    EXPECT_EQ(f.svc.ztestCalls, 1);
    // First operation and root.
    EXPECT_EQ(ctx.tmr.ngt1, 2);
    EXPECT_EQ(ctx.tmr.ntt1, 2);
    EXPECT_EQ(ctx.ttr.tk[0], 1);
    EXPECT_EQ(ctx.ttr.th[1], 1);
    // Tails as vertices: the latest state of the base surface at the edge's row.
    EXPECT_EQ(ctx.tmr.gth[1], 0);
    EXPECT_EQ(ctx.tmr.gth[2], 0);
    EXPECT_EQ(ctx.tmr.gth[3], 2);
    EXPECT_EQ(ctx.tmr.gth[4], 0);
    // Coordinates: 2 at 40 finished and 39.5 before operation 2; 3 at 10.
    EXPECT_FLOAT_EQ(ctx.ttr04.pt[1], 39.5f);
    EXPECT_FLOAT_EQ(ctx.ttr04.pt[2], 10.0f);
    EXPECT_FLOAT_EQ(ctx.ttr04.pt[3], 40.0f);
    // T-edge weights: tolerance in thousandths; edge 3 has no deviations and asks the norm
    // table with the distance of its vertices (30).
    EXPECT_EQ(ctx.ttr01.gves[1], 200);
    EXPECT_EQ(ctx.ttr01.gves[2], 50);
    EXPECT_EQ(ctx.ttr01.gves[3], 33);
    EXPECT_EQ(ctx.ttr01.gves[4], 200);
    ASSERT_EQ(f.svc.dopQueries.size(), 1u);
    EXPECT_EQ(f.svc.dopQueries[0].q, 9);
    EXPECT_FLOAT_EQ(f.svc.dopQueries[0].size, 30.0f);
    // Line 1 had no quality: it comes from its deviations.
    EXPECT_EQ(ctx.ttr.kt[1], 11);
    // KZ-graph: drawing dimensions between final states, then the allowance of line 3.
    EXPECT_EQ(ctx.tmr.gkh[1], 0);
    EXPECT_EQ(ctx.tmr.gkk[1], 3);
    EXPECT_EQ(ctx.tmr.gkp[1], 0);
    EXPECT_EQ(ctx.common.kv[1], 11);
    EXPECT_EQ(ctx.tmr.gkves[1], 1100);
    EXPECT_EQ(ctx.tmr.gkk[2], 2);
    EXPECT_EQ(ctx.common.kv[2], 14);  // free dimension: the quality of FREEDOP
    EXPECT_EQ(ctx.tmr.gkves[2], 1400);
    EXPECT_EQ(ctx.tmr.gkh[3], 1);
    EXPECT_EQ(ctx.tmr.gkk[3], 3);
    EXPECT_EQ(ctx.tmr.gkp[3], 1);
    EXPECT_EQ(ctx.tmr.gkves[3], 900);  // quality 9 by quality
}

TEST(Optgk, AllowanceWeightByCoefficientWhenFlagOff)
{
    test::Fixture f;
    smallTechnology(*f.ctx);
    f.ctx->tvl.optfl[2] = 3;
    optgk(*f.ctx);
    EXPECT_EQ(f.ctx->tmr.gkves[3], 100);  // coefficient 0.1 of quality 9, in thousandths
}

struct RootCase {
    const char* name;
    int rootOnEntry;
    std::vector<int> bases;  // unmachined bases of the blank's edges, in order
    bool t051;
    int root;
};

class RootBase : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootBase, ChangesOfTheUnmachinedBase)
{
    const auto& c = GetParam();
    test::Fixture f;
    std::vector<TEdge> edges;
    for (std::size_t k = 0; k < c.bases.size(); ++k)
        edges.push_back({1, c.bases[k], k == 0 ? 1 : 2, k == 0 ? 1 : 2, 0.1f, 0.0f, 7});
    edges.push_back({2, 3, 3, 3, 0.1f, 0.0f, 9});
    smallTechnology(*f.ctx, edges);
    f.ctx->ttr.tk[0] = i16(c.rootOnEntry);
    f.ctx->common.ik = 0;
    optgk(*f.ctx);
    EXPECT_EQ(f.svc.has("T051"), c.t051);
    if (c.t051) {
        EXPECT_EQ(f.svc.messages[0].params.at(0).i, c.root);
        EXPECT_EQ(f.svc.messages[0].row, 1);
        EXPECT_EQ(f.svc.messages[0].column, 4);
    }
    EXPECT_EQ(f.ctx->ttr.tk[0], c.root);
}

INSTANTIATE_TEST_SUITE_P(Optgk, RootBase,
                         ::testing::Values(RootCase{"one_change", 5, {5, 1}, false, 1},
                                           RootCase{"back_and_forth", 5, {5, 1, 5}, true, 5},
                                           RootCase{"from_nothing", 0, {5, 1}, true, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

/// Each coded message of the run as "code params @row,column".
std::vector<std::string> messagesSaid(const test::Fixture& f)
{
    std::vector<std::string> seen;
    for (const auto& m : f.svc.messages) {
        std::string s = m.code;
        for (const auto& p : m.params) s += " " + std::to_string(p.i);
        s += " @" + std::to_string(m.row) + "," + std::to_string(m.column);
        seen.push_back(s);
    }
    return seen;
}

TEST(Optgk, UnconnectedBlankVertex)
{
    test::Fixture f;
    // Line 2 of the blank is based on its own surface: vertex 2 joins nothing.
    smallTechnology(*f.ctx, {{1, 1, 1, 1, 0.1f, -0.1f, 7}, {1, 3, 2, 2, 0.05f, 0.0f, 7}, {2, 3, 3, 3, 0.1f, 0.0f, 9}});
    optgk(*f.ctx);
    // Pairs (0, 2) and (2, 1): each a warning naming both surfaces, then the error of an
    // unreached target naming the target's surface, at the target's row, column 5.
    EXPECT_EQ(messagesSaid(f),
              (std::vector<std::string>{"W274 1 1 3 @2,5", "T274 1 3 @2,5", "W274 1 3 2 @1,5", "T274 1 2 @1,5"}));
}

TEST(Optgk, BlankInTwoPartsWithoutLoops)
{
    test::Fixture f;
    // Lines 1 and 2 of the blank are based on each other's surface: vertices 1 and 2 join
    // each other and not the root.
    smallTechnology(*f.ctx, {{1, 3, 1, 1, 0.1f, -0.1f, 7}, {1, 2, 2, 2, 0.05f, 0.0f, 7}, {2, 3, 3, 3, 0.1f, 0.0f, 9}});
    f.ctx->ttr.tk[0] = 1;
    optgk(*f.ctx);
    ASSERT_EQ(f.ctx->tmr.gth[1], 2);
    ASSERT_EQ(f.ctx->tmr.gth[2], 1);
    // Pairs (0, 1) and (0, 2) are unreached; (2, 1) is joined.
    EXPECT_EQ(messagesSaid(f),
              (std::vector<std::string>{"W274 1 1 2 @1,5", "T274 1 2 @1,5", "W274 1 1 3 @2,5", "T274 1 3 @2,5"}));
    EXPECT_EQ(f.ctx->tvl.ios, 0);
}

TEST(Optgk, AllowanceWithoutQualityIsInternalError)
{
    test::Fixture f;
    smallTechnology(*f.ctx);
    f.ctx->ttr.kt[3] = 0;
    f.svc.quality = 0;
    optgk(*f.ctx);
    EXPECT_TRUE(f.svc.has("E999"));
    EXPECT_NE(f.svc.texts.at(0).find("OPTGK_M"), std::string::npos);
}

TEST(Optgk, ListingPutsLabelsOfAlternativesInExtraLines)
{
    test::Fixture f;
    smallTechnology(*f.ctx);
    f.ctx->tvl.prindan = 1;
    f.ctx->tvl.iso_oct = 1;
    optgk(*f.ctx);
    int own = 0, alternative = 0;
    for (const auto& [code, line] : f.svc.reports) {
        if (code == 18020) ++own;
        if (code == 18017) ++alternative;
    }
    EXPECT_EQ(own, 3);
    EXPECT_EQ(alternative, 1);
    const auto& addlist = f.ctx->run.err.addlist;
    EXPECT_EQ(addlist[1].substr(5, 4), "L1  ");
    EXPECT_EQ(addlist[1].substr(10, 4), "L2  ");
    EXPECT_EQ(addlist[1].substr(15, 4), "L3  ");
    EXPECT_EQ(addlist[1].substr(20, 4), "    ");  // the alternative repeats the last label
    EXPECT_EQ(addlist[2].substr(0, 3), "@@@");
}

// The labels in the extra lines as a search of each whole line for the row's label puts them
// (a row with a new label searches its line; one with the label before it writes nothing).
void expectLabelLines(const StructureContext& ctx, const std::vector<TEdge>& edges)
{
    std::vector<std::string> lines(41, std::string(255, ' '));
    std::size_t line = 1, col = 6, searchedLine = 0;
    int searched = 0;
    for (const TEdge& edge : edges) {
        const int c = edge.row;
        if (c == searched && line == searchedLine) continue;
        searched = c;
        searchedLine = line;
        const std::string label = fit(dimLabel(ctx, c), 4) + std::string(6, ' ');
        if (lines[line].find(label) != std::string::npos) continue;
        lines[line].replace(col - 1, label.size(), label);
        col += 5;
        if (col >= 133) {
            ++line;
            col = 6;
        }
    }
    ASSERT_GE(line, 3u);
    if (line + 1 <= 40) lines[line + 1] = fit("@@@", 255);
    for (std::size_t k = 1; k <= std::min<std::size_t>(line + 1, 40); ++k)
        EXPECT_EQ(ctx.run.err.addlist[long(k)], lines[k]) << k;
}

// The listing writes each real as rformat writes it, blank zero, trimmed, in 10 columns: with its
// own descriptor and sign (the same value as allowance, tolerance and deviation), repeated values
// among hundreds of others (more than the listing keeps at once), zeros, tiny and large values;
// and each row's tolerance kind and quality, however the qualities repeat.
TEST(Optgk, ListingWritesEachRealKindAndQualityAsEditedAlone)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    auto& t = ctx.ttr;
    const int n = 200;
    t.it = i16(n);
    t.tk[0] = 0;
    std::mt19937 rng(1818);
    const float pool[] = {0.5f, 0.25f, 1.0f / 3.0f, -0.0f, 1e-8f, 12345.678f, 0.1f, -0.1f, 0.0005f, -0.0005f};
    const int qualities[] = {0, 7, 9, 11, 14};
    const char* kinds[] = {"  ", "1 ", " 1", "12", "x"};
    auto value = [&](int i) {
        return rng() % 2 ? pool[rng() % std::size(pool)] : 0.0007f * float(i) + 0.001f * float(rng() % 5);
    };
    std::vector<TEdge> edges;
    for (int i = 1; i <= n; ++i) {
        t.tk[i] = i16(i);
        t.nop[i] = i16(i);
        t.ttr[i] = i16(i);
        t.tcoff[i] = 1.0f;
        t.kt[i] = 7;
        t.z[i] = value(i);
        t.wz[i] = value(i);
        t.nomhard[i] = 10.0f * value(i);
        edges.push_back({i, i - 1, i, i, value(i), -value(i), qualities[rng() % std::size(qualities)]});
        if (i % 3 == 0) edges.push_back({i, 0, i, i, value(i), value(i), qualities[rng() % std::size(qualities)]});
    }
    for (std::size_t k = 0; k < edges.size(); ++k) ctx.qpost.cktarropt[long(k) + 1] = kinds[rng() % std::size(kinds)];
    setEdges(ctx, edges);
    for (int k = 1; k <= 7; ++k) ctx.tvl.optfl[k] = 3;
    ctx.tvl.prindan = 1;
    ctx.tvl.iso_oct = 1;
    ctx.params.fmt_nomout = "F9.3 ";
    optgk(ctx);
    auto text10 = [](float x, const char* descriptor, bool plus) {
        return fit(trim(rformat(x, descriptor, plus, true)).substr(0, 10), 10);
    };
    // The tolerance kind in two columns (right-adjusted for a row's own edge), the quality's
    // designation in two.
    auto field = [&](std::size_t e, bool own) {
        const std::string kind(ctx.qpost.cktarropt[long(e) + 1]);
        std::string k = own ? std::string(trimr(kind)).substr(0, 2) : fit(kind, 2);
        if (own) k = std::string(2 - k.size(), ' ') + k;
        return fit(k + cquell(1, i16(edges[e].kt)), 10);
    };
    // A row's record ends with its texts of 10: (18, 20) z, wz, field, nominal, boz, hoz, label;
    // (18, 17) field, boz, hoz, label.
    auto texts = [](const std::string& record, int count) {
        std::vector<std::string> r;
        for (int k = 0; k < count; ++k) r.push_back(record.substr(record.size() - std::size_t(10 * (count - k)), 10));
        return r;
    };
    std::size_t e = 0;
    int c = 0, checked = 0;
    for (const auto& [code, record] : f.svc.reports) {
        if (code != 18020 && code != 18017) continue;
        ASSERT_LT(e, edges.size());
        const TEdge& edge = edges[e++];
        if (code == 18020) {
            c = edge.row;
            const auto v = texts(record, 7);
            EXPECT_EQ(v[2], field(e - 1, true)) << c;
            EXPECT_EQ(v[0], text10(t.z[c], "F7.2 ", false)) << c;
            EXPECT_EQ(v[1], text10(t.wz[c], "F7.2 ", true)) << c;
            EXPECT_EQ(v[3], text10(t.nomhard[c], "F9.3", false)) << c;
            EXPECT_EQ(v[4], text10(edge.boz, "F7.3 ", true)) << c;
            EXPECT_EQ(v[5], text10(edge.hoz, "F7.3 ", true)) << c;
        } else {
            const auto v = texts(record, 4);
            EXPECT_EQ(v[0], field(e - 1, false)) << c;
            EXPECT_EQ(v[1], text10(edge.boz, "F7.3 ", true)) << c;
            EXPECT_EQ(v[2], text10(edge.hoz, "F7.3 ", true)) << c;
        }
        ++checked;
    }
    EXPECT_EQ(checked, int(edges.size()));
    // 200 rows fill several extra lines, and every third row repeats the label before it.
    ASSERT_NO_FATAL_FAILURE(expectLabelLines(ctx, edges));
}

// Labels keep the first three digits of their dimension: from dimension 1000 on, ten
// dimensions in a row share one label, which each finds at the end of its line and does not
// write again; the extra lines fill up to their last.
TEST(Optgk, ListingLabelsSharedByTheirFourCharactersAreWrittenOnce)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    auto& t = ctx.ttr;
    const int n = 1030;
    t.it = i16(n);
    std::vector<TEdge> edges;
    for (int i = 1; i <= n; ++i) {
        t.tk[i] = i16(i);
        t.nop[i] = i16(1 + i / 50);
        t.ttr[i] = i16(i);
        t.tcoff[i] = 1.0f;
        t.kt[i] = 7;
        edges.push_back({1 + i / 50, i - 1, i, i, 0.1f, -0.1f, 7});
        if (i % 7 == 0) edges.push_back({1 + i / 50, 0, i, i, 0.2f, 0.0f, 7});
    }
    setEdges(ctx, edges);
    for (int k = 1; k <= 7; ++k) ctx.tvl.optfl[k] = 3;
    ctx.tvl.prindan = 1;
    ctx.tvl.iso_oct = 1;
    optgk(ctx);
    ASSERT_EQ(fit(dimLabel(ctx, 1009), 4), fit(dimLabel(ctx, 1000), 4));
    ASSERT_NE(fit(dimLabel(ctx, 1010), 4), fit(dimLabel(ctx, 1000), 4));
    expectLabelLines(ctx, edges);
}
/// Norm-table answers that depend on what the lookup takes: the quality, the kind and the
/// nominal the table is queried with.
struct KeyedServices : test::RecordingServices {
    NormResult finddop(int system, int q, float size, int kind) override
    {
        test::RecordingServices::finddop(system, q, size, kind);
        return {float(0.001 * q + 0.005 * kind + 0.01 * queryNominal(size)), 0};
    }
};

// The tolerances of the T-graph's edges without deviations, each as its own lookup gives it,
// when qualities, kinds and nominals repeat among edges (the same nominal to the hundredth from
// different sizes, the same size with another quality or kind); and a repeated lookup is asked
// once unless debugging, when every lookup is asked.
TEST(Optgk, ToleranceLookupsRepeatedAmongEdgesAnswerAsAskedAlone)
{
    const float sizes[] = {10.0f, 10.004f, 25.5f, 10.0f, 25.5f, 40.0f, 10.004f, 25.5f, 10.0f};
    const int qualities[] = {9, 9, 9, 11, 9, 9, 9, 11, 9};
    const int kinds[] = {1, 1, 1, 1, -1, 1, 1, 1, 1};
    const int n = int(std::size(sizes));
    auto run = [&](bool debug, std::vector<int>& weights, std::size_t& lookups) {
        KeyedServices svc;
        svc.debug_ = debug;
        auto rc = make_run_context();
        auto ctxp = makeStructureContext(*rc, svc);
        auto& ctx = *ctxp;
        auto& t = ctx.ttr;
        auto& d = ctx.common;
        // Surface 1 the root; surface s + 1 at sizes[s - 1] from it, made by blank line s.
        d.ik = i16(n);
        d.il = i16(n + 1);
        for (int s = 1; s <= n + 1; ++s) d.zl[s] = i16(s);
        t.it = i16(n);
        std::vector<TEdge> edges;
        for (int s = 1; s <= n; ++s) {
            d.kh[s] = 1;
            d.kk[s] = i16(s + 1);
            d.p[s] = sizes[s - 1];
            t.tk[s] = i16(s + 1);
            t.nop[s] = 1;
            t.ttr[s] = i16(s);
            t.tcoff[s] = 1.0f;
            t.kt[s] = 7;
            edges.push_back({1, 1, s, s, 0.0f, 0.0f, qualities[s - 1]});
            ctx.qpost.nlopt[s] = i16(kinds[s - 1]);
        }
        setEdges(ctx, edges);
        for (int k = 1; k <= 7; ++k) ctx.tvl.optfl[k] = 3;
        optgk(ctx);
        weights.clear();
        for (int k = 1; k <= n; ++k) weights.push_back(ctx.ttr01.gves[k]);
        lookups = svc.dopQueries.size();
        // Each weight is what its own lookup gives.
        for (int k = 1; k <= n; ++k) {
            const float nominal =
                std::max(std::fabs(ctx.ttr04.pt[ctx.tmr.gtk[k]] - ctx.ttr04.pt[ctx.tmr.gth[k]]), 0.01f);
            const float tol = float(0.001 * qualities[k - 1] + 0.005 * kinds[k - 1] + 0.01 * queryNominal(nominal));
            EXPECT_EQ(weights[std::size_t(k - 1)], ffves(tol, 7, 3)) << k;
        }
    };
    std::vector<int> kept, asked;
    std::size_t keptLookups = 0, askedLookups = 0;
    run(false, kept, keptLookups);
    run(true, asked, askedLookups);
    EXPECT_EQ(kept, asked);
    EXPECT_EQ(askedLookups, std::size_t(n));
    // Distinct (quality, kind, hundredths): 10/9/1, 25.5/9/1, 10/11/1, 25.5/9/-1, 40/9/1, 25.5/11/1.
    EXPECT_EQ(keptLookups, 6u);
    // The weights differ where the lookups do.
    EXPECT_NE(kept[0], kept[2]);
    EXPECT_NE(kept[0], kept[3]);
    EXPECT_NE(kept[2], kept[4]);
}

// A text is found in a line of labels wherever the line's own search finds it: texts of blanks
// alone, with inner and leading blanks, at the line's ends, longer than the line, and among
// labels that share their letters.
TEST(Optgk, TextOccursInALineAsTheLineFindsIt)
{
    std::mt19937 rng(2718);
    const char letters[] = {'L', 'A', '1', '2', ' '};
    auto word = [&](std::size_t n) {
        std::string w;
        for (std::size_t k = 0; k < n; ++k) w += letters[rng() % std::size(letters)];
        return w;
    };
    int found = 0, missed = 0;
    // Short lines, and lines as long as the extra lines' written part (searched sixteen places
    // at a time, the last ones in sixteen that end them; shorter lines one by one).
    for (int round = 0; round < 8000; ++round) {
        std::string line(std::size_t(rng() % (round < 4000 ? 40 : 150)), ' ');
        for (std::size_t at = rng() % 5; at + 4 <= line.size(); at += 1 + rng() % 6) line.replace(at, 4, word(4));
        std::string text = word(1 + rng() % 6) + std::string(rng() % 7, ' ');
        if (rng() % 3 == 0 && line.size() >= 10) text = line.substr(rng() % (line.size() - 9), 1 + rng() % 10);
        const bool expected = line.find(text) != std::string::npos;
        ASSERT_EQ(occursInLine(line, text), expected) << "[" << line << "] [" << text << "]";
        (expected ? found : missed)++;
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
}

// A line of labels written as the listing writes them answers whether it holds a label as its
// search does: packed labels that end the last one written, that end an earlier one, that
// begin one, and lines that took a blank label or one with inner or leading blanks.
TEST(Optgk, LabelLineHoldsALabelAsTheSearchOfTheLineFinds)
{
    std::mt19937 rng(31415);
    // Letters of the code page's upper half among them; a blank last (left out for packed labels).
    const char letters[] = {'L', 'A', '1', '\xC0', '\xA0', '!', ' '};
    int found = 0, missed = 0, packedFound = 0;
    for (int round = 0; round < 400; ++round) {
        std::string line(255, ' ');
        LabelLine written;
        int col = 6;
        const bool onlyPacked = round % 2 == 0;
        std::string last;
        for (int k = 0; k < 60; ++k) {
            std::string four;
            if (!last.empty() && rng() % 3 == 0) {
                // The end or the start of the label before.
                const std::size_t n = 1 + rng() % 4;
                four = rng() % 2 == 0 ? last.substr(4 - std::min<std::size_t>(n, 4)) : last.substr(0, n);
            } else {
                const std::size_t n = onlyPacked ? 1 + rng() % 4 : rng() % 5;
                for (std::size_t b = 0; b < n; ++b)
                    four += letters[rng() % (onlyPacked ? std::size(letters) - 1 : std::size(letters))];
            }
            four.resize(4, ' ');
            if (onlyPacked && four.find_first_not_of(' ') == std::string::npos) four[0] = 'A';
            const std::string label = four + std::string(6, ' ');
            const std::string_view searched = std::string_view(line).substr(0, std::size_t(col + 9));
            const bool expected = occursInLine(searched, label);
            ASSERT_EQ(written.holds(searched, label), expected) << "[" << line << "] [" << label << "]";
            (expected ? found : missed)++;
            if (expected && onlyPacked) ++packedFound;
            if (expected) continue;
            line.replace(std::size_t(col - 1), label.size(), label);
            written.put(label);
            last = four;
            col += 5;
            if (col >= 133) {
                line.assign(255, ' ');
                written = LabelLine();
                col = 6;
            }
        }
    }
    EXPECT_GT(found, 1000);
    EXPECT_GT(missed, 1000);
    EXPECT_GT(packedFound, 500);
}

}  // namespace
}  // namespace core
