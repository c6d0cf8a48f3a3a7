// core/structure/tests/koord_test.cpp: coordinates of the part, of the earlier states and of
// the vertices; the location flags between surfaces.
#include "core/structure/flagnl2.h"
#include "core/structure/koord.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace core {
namespace {

struct Dim {
    int kh, kk;
    float p;
};
struct Line {
    int nop, tk;
    float z;
};

void setDrawing(StructureContext& ctx, const std::vector<Dim>& dims)
{
    ctx.common.ik = i16(dims.size());
    for (std::size_t i = 0; i < dims.size(); ++i) {
        ctx.common.kh[long(i) + 1] = i16(dims[i].kh);
        ctx.common.kk[long(i) + 1] = i16(dims[i].kk);
        ctx.common.p[long(i) + 1] = dims[i].p;
        ctx.common.tkr[long(i) + 1] = i16(10 + i);
        ctx.common.tkrline[long(i) + 1] = i16(30 + i);
    }
}

void setLines(StructureContext& ctx, int root, const std::vector<Line>& lines)
{
    ctx.ttr.it = i16(lines.size());
    ctx.ttr.tk[0] = i16(root);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ctx.ttr.nop[long(i) + 1] = i16(lines[i].nop);
        ctx.ttr.tk[long(i) + 1] = i16(lines[i].tk);
        ctx.ttr.z[long(i) + 1] = lines[i].z;
        ctx.ttr.ttr[long(i) + 1] = i16(20 + i);
    }
}

void setSide(StructureContext& ctx, bool minusSide, std::vector<int> surfaces)
{
    auto& list = minusSide ? ctx.common.zl : ctx.common.zs;
    (minusSide ? ctx.common.il : ctx.common.is) = i16(surfaces.size());
    for (std::size_t i = 0; i < surfaces.size(); ++i) list[long(i) + 1] = i16(surfaces[i]);
}

struct WalkCase {
    const char* name;
    bool minusSide;
    float pt1, pt2, pt3;
};

class AllowanceWalk : public ::testing::TestWithParam<WalkCase> {};

// A surface with final coordinate 40, made by the blank's line and machined by two later
// lines with allowances 1.0 and 0.5.
TEST_P(AllowanceWalk, EarlierStatesGetTheirCoordinates)
{
    const auto& c = GetParam();
    test::Fixture f;
    auto& ctx = *f.ctx;
    setDrawing(ctx, {{1, 2, 40.0f}});
    setLines(ctx, 1, {{1, 2, 0.0f}, {2, 2, 1.0f}, {3, 2, 0.5f}});
    setSide(ctx, c.minusSide, {1, 2});
    koorddet(ctx);
    koordprip(ctx);
    koordtec(ctx);
    EXPECT_TRUE(f.svc.messages.empty());
    EXPECT_EQ(ctx.ttr.ndetcoord, 2);
    ASSERT_EQ(ctx.ttr.ntechcoord, 4);
    EXPECT_FLOAT_EQ(ctx.ttr04.pt[0], 0.0f);
    EXPECT_FLOAT_EQ(ctx.ttr04.pt[1], c.pt1);
    EXPECT_FLOAT_EQ(ctx.ttr04.pt[2], c.pt2);
    EXPECT_FLOAT_EQ(ctx.ttr04.pt[3], c.pt3);
    // Records: 40 (stage 0), then one per allowance walked back.
    EXPECT_FLOAT_EQ(ctx.ttr.x[2], 40.0f);
    EXPECT_EQ(ctx.ttr.et[3], 1);
    EXPECT_EQ(ctx.ttr.et[4], 2);
    ASSERT_EQ(ctx.ttr.iz, 2);
    EXPECT_FLOAT_EQ(ctx.ttr.zt[1], 0.5f);
    EXPECT_FLOAT_EQ(ctx.ttr.zt[2], 1.0f);
    EXPECT_EQ(ctx.ttr03.zke[2], 2);
    EXPECT_EQ(ctx.ttr03.zhe[2], 1);
    // The state after an operation.
    EXPECT_FLOAT_EQ(getteccoordviaoperandsurf(ctx, 2, 2), c.pt2);
    EXPECT_FLOAT_EQ(getteccoordviaoperandsurf(ctx, 9, 2), c.pt3);
    EXPECT_FLOAT_EQ(getteccoordviaoperandsurf(ctx, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(getteccoordviaoperandsurf(ctx, 0, 2), kCoordNotFound);
    EXPECT_FLOAT_EQ(getteccoordviaoperandsurf(ctx, 9, 7), kCoordNotFound);
}

INSTANTIATE_TEST_SUITE_P(Koord, AllowanceWalk,
                         ::testing::Values(WalkCase{"minus_side", true, 38.5f, 39.5f, 40.0f},
                                           WalkCase{"plus_side", false, 41.5f, 40.5f, 40.0f}),
                         [](const auto& i) { return std::string(i.param.name); });

struct DetCase {
    const char* name;
    std::vector<Dim> dims;
    std::vector<float> x;  // records 2..
};

class PartCoordinates : public ::testing::TestWithParam<DetCase> {};

TEST_P(PartCoordinates, AlongTheDrawingDimensions)
{
    const auto& c = GetParam();
    test::Fixture f;
    setDrawing(*f.ctx, c.dims);
    koorddet(*f.ctx);
    EXPECT_TRUE(f.svc.messages.empty());
    for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_FLOAT_EQ(f.ctx->ttr.x[long(i) + 2], c.x[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Koord, PartCoordinates,
    ::testing::Values(DetCase{"all_from_root", {{1, 2, 10}, {1, 3, 25}, {1, 4, -5}}, {10, 25, -5}},
                      DetCase{"chained", {{1, 2, 10}, {2, 3, 5}}, {10, 15}},
                      DetCase{"negative_nominal", {{1, 2, 10}, {2, 3, -4}}, {10, 6}},
                      DetCase{"earliest_reaching_dimension", {{1, 2, 10}, {1, 2, 30}, {2, 3, 1}}, {10, 30, 11}}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Koord, DimensionFromUnreachedSurfaceIsK261)
{
    test::Fixture f;
    setDrawing(*f.ctx, {{1, 2, 10}, {3, 4, 5}});
    koorddet(*f.ctx);
    ASSERT_EQ(f.svc.messages.size(), 1u);
    const auto& m = f.svc.messages[0];
    EXPECT_EQ(m.code, "K261");
    EXPECT_EQ(m.params.at(0).i, 3);
    EXPECT_EQ(m.params.at(1).i, 4);
    EXPECT_EQ(m.row, 31);  // the dimension's line of the drawing table, not its read index
}

TEST(Koord, SmallAllowanceMakesNoState)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    setDrawing(ctx, {{1, 2, 40.0f}});
    setLines(ctx, 1, {{1, 2, 0.0f}, {2, 2, 1e-8f}});
    setSide(ctx, true, {1, 2});
    koorddet(ctx);
    koordprip(ctx);
    EXPECT_EQ(ctx.ttr.iz, 0);
    EXPECT_EQ(ctx.ttr.ntechcoord, 2);
    EXPECT_TRUE(f.svc.has("T262"));  // two records for three vertices
}

struct CountCase {
    const char* name;
    int command, addbases;
    const char* code;
};

class RecordCount : public ::testing::TestWithParam<CountCase> {};

TEST_P(RecordCount, NamesFirstDrawingSurfaceWithoutVertex)
{
    const auto& c = GetParam();
    test::Fixture f;
    auto& ctx = *f.ctx;
    ctx.params.norlith_vx_cmd_set_by_gui = i16(c.command);
    ctx.plan.addbases = i16(c.addbases);
    setDrawing(ctx, {{1, 2, 40.0f}, {1, 5, 60.0f}});
    setLines(ctx, 1, {{1, 2, 0.0f}, {2, 2, 1.0f}, {3, 2, 0.5f}});
    setSide(ctx, true, {1, 2, 5});
    koorddet(ctx);
    koordprip(ctx);
    ASSERT_EQ(f.svc.messages.size(), 1u);
    EXPECT_EQ(f.svc.messages[0].code, c.code);
    EXPECT_EQ(f.svc.messages[0].params.at(0).i, 5);
}

INSTANTIATE_TEST_SUITE_P(Koord, RecordCount,
                         ::testing::Values(CountCase{"technology", 0, 0, "T262"}, CountCase{"stage_plan", 4, 1, "T263"},
                                           CountCase{"stage_plan_with_bases", 4, 2, "T262"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Koord, SurfaceOnNeitherSideIsK012)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    setDrawing(ctx, {{1, 2, 40.0f}});
    setLines(ctx, 1, {{1, 2, 0.0f}, {2, 2, 1.0f}});
    setSide(ctx, true, {1});
    koorddet(ctx);
    koordprip(ctx);
    EXPECT_TRUE(f.svc.has("K012"));
}

// The side of each walked surface as the two lists tell it within their counts: zl first (a
// surface in both lies there), zs next, an entry beyond a list's count or a surface number far
// outside the others' no part of it. Each surface is machined once with allowance 1 after the
// blank's line, so its state after the blank lies 1 below or above its final coordinate.
TEST(Koord, SideOfEachSurfaceAsTheListsTellIt)
{
    struct Case {
        const char* what;
        std::vector<int> zl, zs;
        int il;                     // the count of zl (its entries beyond it are stale)
        std::vector<float> before;  // the state after the blank of surfaces 2, 3, 4
        bool k012;
    };
    const Case cases[] = {
        {"each in one list", {2, 4}, {3}, 2, {39.0f, 31.0f, 19.0f}, false},
        {"in both lists: zl", {4, 2}, {4, 3}, 2, {39.0f, 31.0f, 19.0f}, false},
        {"far surfaces among them", {500, 2, 4}, {3, 900}, 3, {39.0f, 31.0f, 19.0f}, false},
        {"zs only", {}, {2, 3, 4}, 0, {41.0f, 31.0f, 21.0f}, false},
        {"entry beyond the count", {2, 3, 4}, {2}, 1, {39.0f, 0.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        test::Fixture f;
        auto& ctx = *f.ctx;
        setDrawing(ctx, {{1, 2, 40.0f}, {1, 3, 30.0f}, {1, 4, 20.0f}});
        setLines(ctx, 1, {{1, 2, 0.0f}, {1, 3, 0.0f}, {1, 4, 0.0f}, {2, 2, 1.0f}, {2, 3, 1.0f}, {2, 4, 1.0f}});
        setSide(ctx, true, c.zl);
        ctx.common.il = i16(c.il);
        setSide(ctx, false, c.zs);
        koorddet(ctx);
        koordprip(ctx);
        EXPECT_EQ(f.svc.has("K012"), c.k012) << c.what;
        if (c.k012) continue;
        koordtec(ctx);
        for (int s = 2; s <= 4; ++s)
            EXPECT_FLOAT_EQ(getteccoordviaoperandsurf(ctx, 1, s), c.before[std::size_t(s - 2)]) << c.what << " " << s;
    }
}

// ---- location flags --------------------------------------------------------------------------

struct FlagCase {
    const char* name;
    float bo, ho;
    float x1, x2;
    int flag;
};

class LocationFlag : public ::testing::TestWithParam<FlagCase> {};

TEST_P(LocationFlag, Flagnl2)
{
    const auto& c = GetParam();
    test::Fixture f;
    auto& ctx = *f.ctx;
    setDrawing(ctx, {{1, 2, 10.0f}, {2, 1, 10.0f}});
    ctx.common.bo[1] = c.bo;
    ctx.common.ho[1] = c.ho;
    ctx.common.bo[2] = 0.0f;  // the second dimension of the pair is never read
    setSide(ctx, true, {1, 2});
    EXPECT_EQ(flagnl2(ctx, 1, 2, c.x1, c.x2), c.flag);
    EXPECT_TRUE(f.svc.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Flags, LocationFlag,
                         ::testing::Values(FlagCase{"upper_zero", 0.0f, -0.1f, 10, 12, -1},
                                           FlagCase{"lower_zero", 0.1f, 0.0f, 10, 12, 1},
                                           FlagCase{"symmetric", 0.05f, -0.05f, 10, 12, 0},
                                           FlagCase{"undecided_then_side_up", 0.1f, 0.05f, 10, 12, 1},
                                           FlagCase{"undecided_then_side_down", 0.1f, 0.05f, 12, 10, -1},
                                           FlagCase{"undecided_equal_coordinates", 0.1f, 0.05f, 10, 10, 1}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Flags, AxisAndSurfacesOfRotation)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    ctx.common.ic = 1;
    ctx.common.zc[1] = 7;
    EXPECT_EQ(flagnl2(ctx, 3, 7, 0, 1), 0);
    ctx.common.all_detail_surfs_num = 2;
    ctx.common.lk[1] = 3;
    ctx.common.vl[1] = -1;
    ctx.common.lk[2] = 4;
    ctx.common.vl[2] = -1;
    EXPECT_EQ(flagnl2(ctx, 3, 4, 0, 1), 0);
    setSide(ctx, false, {4});
    ctx.common.vl[1] = 1;
    EXPECT_EQ(flagnl2(ctx, 3, 4, 0, 1), -1);  // plus side: -1 when x2 > x1
    EXPECT_EQ(flagnl2(ctx, 3, 4, 1, 0), 1);
}

// The pair is looked for eight dimensions at a time: it is found at every place within a group,
// past dimensions sharing one of its surfaces, in either order, and only its first dimension counts.
TEST(Flags, FirstDimensionOfThePairAtEveryPlace)
{
    for (int count : {1, 5, 7, 8, 9, 16, 17, 21}) {
        for (int at = 1; at <= count; ++at) {
            for (bool reversed : {false, true}) {
                test::Fixture f;
                auto& ctx = *f.ctx;
                std::vector<Dim> dims;
                for (int m = 1; m <= count; ++m) {
                    if (m == at)
                        dims.push_back(reversed ? Dim{7, 3, 1.0f} : Dim{3, 7, 1.0f});
                    else if (m < at)
                        dims.push_back(m % 2 != 0 ? Dim{3, 40 + m, 1.0f} : Dim{7, 40 + m, 1.0f});  // one surface only
                    else
                        dims.push_back(Dim{3, 7, 1.0f});  // a later dimension of the pair
                }
                setDrawing(ctx, dims);
                for (int m = 1; m <= count; ++m) {
                    ctx.common.bo[m] = 0.1f;
                    ctx.common.ho[m] = 0.0f;  // would answer 1
                }
                ctx.common.bo[at] = 0.0f;  // the first dimension of the pair answers -1
                ctx.common.ho[at] = -0.1f;
                EXPECT_EQ(flagnl2(ctx, 3, 7, 0, 1), -1) << count << " dimensions, the pair at " << at;
                EXPECT_TRUE(f.svc.messages.empty());
            }
        }
    }
}

// The index of the pairs answers what the scan answers: the first dimension of the pair in
// either order, over drawings with many dimensions sharing surfaces, a surface joined to itself,
// pairs no dimension joins, surfaces of no dimension and one beyond 16 bits; and the flag through
// the index is the flag of the scan, with the same messages, over every pair (whose first
// dimension has deviations).
TEST(Flags, IndexedPairsAnswerAsTheScan)
{
    constexpr long kDeviations = decltype(tvl_common::bo)::hi;
    std::mt19937 rng(2024);
    for (int round = 0; round < 60; ++round) {
        const int count = round < 3 ? round : round == 3 ? 500 : 1 + int(rng() % 90);
        const int surfaces = 2 + int(rng() % 14);
        test::Fixture scanned, indexed;
        std::vector<Dim> dims;
        for (int m = 1; m <= count; ++m) dims.push_back({1 + int(rng() % surfaces), 1 + int(rng() % surfaces), 1.0f});
        std::vector<int> minus, plus;
        for (int s = 1; s <= surfaces + 1; ++s) {
            const unsigned side = rng() % 3;
            if (side == 1) minus.push_back(s);
            if (side == 2) plus.push_back(s);
        }
        for (test::Fixture* f : {&scanned, &indexed}) {
            StructureContext& ctx = *f->ctx;
            setDrawing(ctx, dims);
            std::mt19937 values(static_cast<unsigned>(round));
            for (int m = 1; m <= count && m <= kDeviations; ++m) {
                const unsigned kind = values() % 4;  // upper zero, lower zero, symmetric, neither
                ctx.common.bo[m] = kind == 0 ? 0.0f : 0.1f;
                ctx.common.ho[m] = kind == 1 ? 0.0f : kind == 2 ? -0.1f : 0.05f;
            }
            setSide(ctx, true, minus);
            setSide(ctx, false, plus);
        }
        const DimensionPairs pairs(indexed.ctx->common);
        const tvl_common& c = scanned.ctx->common;
        for (int a = 0; a <= surfaces + 2; ++a) {
            for (int b = 0; b <= surfaces + 2; ++b) {
                long first = 0;
                for (long m = 1; m <= count && first == 0; ++m)
                    if ((c.kh[m] == a && c.kk[m] == b) || (c.kh[m] == b && c.kk[m] == a)) first = m;
                ASSERT_EQ(pairs.first(a, b), first) << round << ": " << a << "-" << b;
                if (first > kDeviations) continue;  // no deviations to read (the list stops the run)
                const float x1 = float(rng() % 3), x2 = float(rng() % 3);
                ASSERT_EQ(flagnl2(*indexed.ctx, pairs, a, b, x1, x2), flagnl2(*scanned.ctx, a, b, x1, x2))
                    << round << ": " << a << "-" << b;
            }
        }
        EXPECT_EQ(pairs.first(1 + 65536, 1), 0) << round;
        EXPECT_EQ(pairs.first(1, 1 - 65536), 0) << round;
        auto codes = [](const test::Fixture& f) {
            std::vector<std::string> v;
            for (const auto& m : f.svc.messages) v.push_back(m.code);
            return v;
        };
        EXPECT_EQ(codes(indexed), codes(scanned)) << round;
        EXPECT_EQ(indexed.svc.texts, scanned.svc.texts) << round;
    }
}

TEST(Flags, UndecidedIsInternalError)
{
    test::Fixture f;
    EXPECT_EQ(flagnl2(*f.ctx, 3, 4, 0, 1), 0);
    EXPECT_TRUE(f.svc.has("E999"));
    EXPECT_NE(f.svc.texts.at(0).find("FLAGNL_M"), std::string::npos);
}

TEST(Flags, Flagnl3PresetOrComputed)
{
    test::Fixture f;
    auto& ctx = *f.ctx;
    setSide(ctx, true, {2});
    EXPECT_EQ(flagnl3(ctx, 1, 2, 12, 10, 1, 1), 1);               // the preset
    EXPECT_EQ(flagnl3(ctx, 1, 2, 12, 10, 1, kNoPresetFlag), -1);  // asks flagnl2
    EXPECT_EQ(flagnl3(ctx, 1, 2, 12, 10, 0, 1), -1);              // not given
}

}  // namespace
}  // namespace core
