// Tests of the drawing dimension items of the sketches.
#include "core/sketches/sketch_items.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/base/run_context.h"
#include "core/base/run_stop.h"
#include "core/base/tvl_filesys.h"

namespace {

struct MetricCase {
    const char* name;
    const char* text;
    float expected;
};

class Metric : public ::testing::TestWithParam<MetricCase> {};

TEST_P(Metric, ReadsTheCadMetricOrNotGiven)
{
    EXPECT_FLOAT_EQ(core::checkmetrixvalue(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, Metric,
                         ::testing::Values(MetricCase{"value", "  125.50  ", 125.5f},
                                           MetricCase{"negative", "-3.25", -3.25f},
                                           MetricCase{"blank", "          ", core::kNotGivenMetric},
                                           MetricCase{"zero", "0.00", core::kNotGivenMetric},
                                           MetricCase{"unreadable", "abc", core::kNotGivenMetric}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ItemCase {
    const char* name;
    const char* dimName;
    std::int16_t nr, kr;
    const char* nominalText;
    std::int16_t kind;  ///< expected kind code
    std::int16_t znak;
};

class SaveItem : public ::testing::TestWithParam<ItemCase> {};

TEST_P(SaveItem, KindAndSignOfTheItem)
{
    const auto& c = GetParam();
    auto ctx = core::make_run_context({"dimsolv-Q"});
    ctx->common.xtolist[1] = 3;
    ctx->common.xtolistsize = 1;
    core::contourdefs cd;
    core::savedetaildimension_i(*ctx, cd, c.dimName, 1, c.nr, c.kr, 1, 40.0f, c.nominalText, "+0.100", "", "PART.DWG",
                                "  12.5", 7);
    ASSERT_EQ(cd.dimdetailseqsize, 1);
    const core::Tdim_item& d = cd.dimdetailseq[1];
    EXPECT_EQ(d.dKTOper, core::kDrawingOperation);
    EXPECT_EQ(d.dType, c.kind);
    EXPECT_EQ(d.Znak, c.znak);
    EXPECT_EQ(d.CoordDir, 1);
    EXPECT_FLOAT_EQ(d.METRIX, 12.5f);
    EXPECT_EQ(d.tableRow, 7);
    EXPECT_EQ(d.fn_CAD.size(), 100u);
    EXPECT_FLOAT_EQ(d.dX, core::kNotGivenMetric);
}

TEST(DrawingItem, SavedOverAnEarlierOneItHoldsOnlyItsOwnValues)
{
    // The table's entries are filled in place: one used before (an earlier direction) must come
    // out as a new item with the values given, nothing of the earlier one left.
    auto ctx = core::make_run_context({"dimsolv-Q"});
    core::contourdefs cd;
    core::savedetaildimension_i(*ctx, cd, "DLONGNAME", 2, 3, 7, 1, 40.0f, "   +40.000", "+0.100", "-0.200", "FIRST.DWG",
                                "  12.5", 7);
    core::Tdim_item& used = cd.dimdetailseq[1];
    used.dIT = "7 ";
    used.zmin = "1.5";
    used.dX = used.dy = 4.0f;
    used.line1.x1 = used.line2.y2 = used.measure.x2 = 5.0f;
    used.absMetrix = 6.0f;
    used.dimPREFIXED = 1;
    used.seqNo = 9;
    cd.dimdetailseqsize = 0;
    core::savedetaildimension_i(*ctx, cd, "L", 1, 4, 5, 1, 8.0f, "-8", "", "", "", "", 3);
    ASSERT_EQ(cd.dimdetailseqsize, 1);
    const core::Tdim_item& d = cd.dimdetailseq[1];
    const core::Tdim_item fresh;
    EXPECT_EQ(d.dName, "L     ");
    EXPECT_EQ(d.CoordDir, 1);
    EXPECT_EQ(d.Znak, -1);
    EXPECT_EQ(d.NR, 4);
    EXPECT_EQ(d.KR, 5);
    EXPECT_FLOAT_EQ(d.rdNom, 8.0f);
    EXPECT_EQ(d.dNOM, "-8          ");
    EXPECT_EQ(d.dBO, fresh.dBO);
    EXPECT_EQ(d.dHO, fresh.dHO);
    EXPECT_EQ(d.dIT, fresh.dIT);
    EXPECT_EQ(d.zmin, fresh.zmin);
    EXPECT_EQ(d.fn_CAD, std::string(100, ' '));
    EXPECT_FLOAT_EQ(d.dX, fresh.dX);
    EXPECT_FLOAT_EQ(d.dy, fresh.dy);
    EXPECT_FLOAT_EQ(d.line1.x1, fresh.line1.x1);
    EXPECT_FLOAT_EQ(d.line2.y2, fresh.line2.y2);
    EXPECT_FLOAT_EQ(d.measure.x2, fresh.measure.x2);
    EXPECT_FLOAT_EQ(d.METRIX, core::kNotGivenMetric);
    EXPECT_FLOAT_EQ(d.absMetrix, fresh.absMetrix);
    EXPECT_EQ(d.dimPREFIXED, fresh.dimPREFIXED);
    EXPECT_EQ(d.seqNo, fresh.seqNo);
    EXPECT_EQ(d.tableRow, 3);
}

INSTANTIATE_TEST_SUITE_P(Items, SaveItem,
                         ::testing::Values(ItemCase{"diameter", "D", 3, 7, "   +40.000", 4, 1},
                                           ItemCase{"length_negative", " ", 3, 7, "  -40.000", 3, -1},
                                           ItemCase{"heat_treated_layer", "D", 3, 203, "    +0.500", 200, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

/// A run's tables with the options of a run that reads the drawing items or not.
struct KeyedTables {
    std::unique_ptr<core::RunContext> ctx = core::make_run_context({"dimsolv-Q"});
    core::contourdefs cd;
    KeyedTables(bool onlyWhenRead, int dimMake, int debug)
    {
        cd.itemsOnlyWhenRead = onlyWhenRead;
        ctx->nvx.contour.dim_make = static_cast<std::int16_t>(dimMake);
        ctx->common.debug_prn = debug;
    }
    void save(int k)
    {
        const auto nr = static_cast<std::int16_t>(k % 37 + 1);
        const auto kr = static_cast<std::int16_t>(k % 37 == 5 ? nr : k % 41 + 2);
        core::savedetaildimension_i(*ctx, cd, k % 3 == 0 ? "D" : "L", 1, nr, kr, 1, 10.0f + 0.25f * float(k), "+10.000",
                                    "", "-0.100", "PART.DWG", k % 4 == 0 ? 0.0f : 3.5f * float(k),
                                    static_cast<std::int16_t>(k));
    }
};

// A run that reads no drawing item keeps only the keys, and they are what the made items give:
// the same nominals, surfaces and metrics at the same places, for runs that read the items by
// either option and for tables that make every item.
TEST(DrawingKeys, KeysWithoutItemsAreWhatTheItemsGive)
{
    KeyedTables made(false, 0, 0), keysOnly(true, 0, 0), byDims(true, 1, 0), byDebug(true, 0, 1);
    for (int k = 1; k <= 300; ++k)
        for (KeyedTables* t : {&made, &keysOnly, &byDims, &byDebug}) t->save(k);
    for (KeyedTables* t : {&keysOnly, &byDims, &byDebug}) ASSERT_EQ(t->cd.dimdetailseqsize, made.cd.dimdetailseqsize);
    for (long i = 1; i <= made.cd.dimdetailseqsize; ++i) {
        const core::Tdim_item& it = made.cd.dimdetailseq[i];
        for (KeyedTables* t : {&made, &keysOnly, &byDims, &byDebug}) {
            const core::DrawingDimKey k = core::drawing_dim_key(t->cd, i);
            ASSERT_EQ(k.nr, it.NR) << i;
            ASSERT_EQ(k.kr, it.KR) << i;
            ASSERT_FLOAT_EQ(k.nominal, it.rdNom) << i;
            ASSERT_FLOAT_EQ(k.metric, it.METRIX) << i;
        }
        EXPECT_FALSE(keysOnly.cd.dimdetailkeys[i].itemMade) << i;
        EXPECT_TRUE(byDims.cd.dimdetailkeys[i].itemMade) << i;
        EXPECT_TRUE(byDebug.cd.dimdetailkeys[i].itemMade) << i;
    }
}

// The key of a made item follows the item: the sketches place its dimension and set its metric
// after it was saved.
TEST(DrawingKeys, KeyOfAMadeItemFollowsTheItem)
{
    KeyedTables t(true, 1, 0);
    t.save(1);
    t.cd.dimdetailseq[1].METRIX = 42.5f;
    EXPECT_FLOAT_EQ(core::drawing_dim_key(t.cd, 1).metric, 42.5f);
}

// The table's bound is the same with and without the items: the item past the last place stops
// the run under the items' name, whichever is kept.
TEST(DrawingKeys, TheTablesBoundStopsTheRunEitherWay)
{
    std::string reasons[2];
    for (const bool onlyWhenRead : {false, true}) {
        KeyedTables t(onlyWhenRead, 0, 0);
        for (long k = 1; k <= core::kDimDetailSeqMax; ++k) t.save(static_cast<int>(k));
        try {
            t.save(0);
            ADD_FAILURE() << "no stop past the table's end";
        } catch (const core::RunStop& stop) {
            reasons[onlyWhenRead ? 1 : 0] = stop.what();
        }
    }
    EXPECT_EQ(reasons[0], "index 1001 outside 1..1000 of array dimdetailseq");
    EXPECT_EQ(reasons[1], reasons[0]);
}

}  // namespace
