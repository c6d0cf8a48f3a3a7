// Tests of the plan options, the stage table, the base lists of the options and the roughness
// tables.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <utility>

#include "core/base/strlib.h"
#include "plan_fixture.h"

namespace {

using plantest::PlanTest;

// ---- Stage table from ETPTABLE ------------------------------------------------------------------

/// n values of a user stage table: rows 2.. with IT 1..5, Ra 1.0..2.0, Zmin 0.5.
std::string etp_values(int n, int last = 0)
{
    std::string s;
    for (int i = 1; i <= n; ++i) {
        // The five fields of a table row repeat, so each row reads 3,6,1.0,2.0,0.5. Value 46 gives
        // (46 - 1) % 5 = 0 and is therefore the first field of the tenth row.
        const int field = (i - 1) % 5;
        std::string v = field == 0 ? "3" : field == 1 ? "6" : field == 2 ? "1.0" : field == 3 ? "2.0" : "0.5";
        // Replaces just the final value; 0 means the pattern stays as it is, so a case cannot ask
        // for a final 0.
        if (i == n && last != 0) v = std::to_string(last);
        s += (i > 1 ? "," : "") + v;
    }
    return s;
}

// One user table: how many values its text has, what the final one is replaced with, and whether
// the table should be taken over.
struct EtpCase {
    const char* name;
    int values;
    int last;
    bool accepted;
};
/// Test output names the row, not its bytes.
inline void PrintTo(const EtpCase& c, std::ostream* os) { *os << c.name; }

class EtpTable : public PlanTest, public ::testing::WithParamInterface<EtpCase> {};

TEST_P(EtpTable, UserTableAcceptedOrBuiltInKept)
{
    const EtpCase& c = GetParam();
    // With etpsystemuse at 0 the text in etptable is tried instead of the built-in table being
    // used outright.
    pl_->etpsystemuse = 0;
    pl_->etptable = etp_values(c.values, c.last);
    core::init_plandefs(*ctx_, *pl_, 1);
    const std::string rep = report();
    // WP20 is expected whether or not the table is accepted; WP21 alone tells the two outcomes
    // apart.
    EXPECT_NE(rep.find("WP20"), std::string::npos);
    const auto builtin = core::t_technologyet();
    if (c.accepted) {
        EXPECT_EQ(rep.find("WP21"), std::string::npos);
        EXPECT_EQ(pl_->technologyet[core::etM1].ITmin, 3);
        EXPECT_FLOAT_EQ(pl_->technologyet[core::etM1].Zmin, 0.5f);
        EXPECT_EQ(pl_->technologyet[core::etM4].ITmin, 3);  // value 46
        // Rows the text does not reach keep the built-in values.
        EXPECT_EQ(pl_->technologyet[core::etM4].ITmax, c.values == 46 ? builtin[core::etM4].ITmax : 6);
        // The text starts at stage 2, so etGLV, stage 12, begins at value 51. The 55 values reach
        // it (11 rows of 5), the 46 do not.
        EXPECT_EQ(pl_->technologyet[core::etGLV].ITmin, c.values == 46 ? builtin[core::etGLV].ITmin : 3);
    } else {
        // A refused table is dropped as a whole: 45 values describe nine complete rows, yet etM1
        // must be back at its built-in grade too.
        EXPECT_NE(rep.find("WP21"), std::string::npos);
        EXPECT_EQ(pl_->technologyet[core::etM1].ITmin, builtin[core::etM1].ITmin);
        EXPECT_EQ(pl_->technologyet[core::etM4].ITmin, builtin[core::etM4].ITmin);
    }
}

// 46 and 45 values pin the limit from both sides. The last case has enough values but a -1 in
// place 46, which must be refused as well.
INSTANTIATE_TEST_SUITE_P(Plan, EtpTable,
                         ::testing::Values(EtpCase{"all55", 55, 0, true}, EtpCase{"exactly46", 46, 0, true},
                                           EtpCase{"only45", 45, 0, false},
                                           EtpCase{"sixth46IsMinusOne", 46, -1, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PlanTest, UnreadableStageTableFallsBackToBuiltIn)
{
    pl_->etpsystemuse = 0;
    // The first two values are readable, so a reader that stored them before failing would leave
    // ITmin at 3 instead of the expected 13.
    pl_->etptable = "3,6,abc";
    core::init_plandefs(*ctx_, *pl_, 1);
    EXPECT_NE(report().find("WP21"), std::string::npos);
    EXPECT_EQ(pl_->technologyet[core::etM1].ITmin, 13);
}

TEST_F(PlanTest, StageTableInForceIsPrintedWhenThePlanIsDrawn)
{
    pl_->plan_draw = 1;
    core::init_plandefs(*ctx_, *pl_, 1);
    const std::string rep = report();
    EXPECT_NE(rep.find("WP22"), std::string::npos);
    // The strings also fix the column widths: grades take two places, hence the double blank
    // before 5 and 7 in the next row.
    EXPECT_NE(rep.find(" IT 13 - 17   Ra 12.500 - 25.000   Zmin  1.50"), std::string::npos);
    EXPECT_NE(rep.find(" IT  5 -  7   Ra  0.100 -  0.200   Zmin  0.10"), std::string::npos);
}

TEST_F(PlanTest, BuiltInStageTableValues)
{
    const auto t = core::t_technologyet();
    EXPECT_EQ(t[core::etM2].ITmin, 9);
    EXPECT_EQ(t[core::etM2].ITmax, 13);
    EXPECT_FLOAT_EQ(t[core::etMxto].Zmin, 0.3f);
    EXPECT_FLOAT_EQ(t[core::etM4].RAmax, 0.2f);
    // A stage without a range has zeros in the table, not the -10000 used for empty plan entries.
    EXPECT_EQ(t[core::etZAG].ITmax, 0);
}

// ---- Profile differences and option ranges ------------------------------------------------------

struct DiffprofCase {
    const char* name;
    const char* text;
    // Expected contents of plan_diffprof[1] to [5]; the loop in the test shifts the index by one.
    std::array<int, 5> expected;
    bool warned;
};
/// Test output names the row, not its bytes.
inline void PrintTo(const DiffprofCase& c, std::ostream* os) { *os << c.name; }

class Diffprof : public PlanTest, public ::testing::WithParamInterface<DiffprofCase> {};

TEST_P(Diffprof, ValuesAndWarning)
{
    const DiffprofCase& c = GetParam();
    pl_->s_plan_diffprof = c.text;
    core::init_plandefs(*ctx_, *pl_, 1);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pl_->plan_diffprof[i + 1], c.expected[static_cast<std::size_t>(i)]) << i;
    // Element 6 must stay -10000 even when the text fills all five places before it.
    EXPECT_EQ(pl_->plan_diffprof[6], -10000);
    EXPECT_EQ(report().find("WP03") != std::string::npos, c.warned);
}

// Four values fit without a warning, and a fifth is kept but warned about. A short text is filled
// up to four places with 2, silently. An unreadable value ends the reading: in "3,x,1" the 3
// stays, the 1 is lost and the remaining places become 2.
INSTANTIATE_TEST_SUITE_P(Plan, Diffprof,
                         ::testing::Values(DiffprofCase{"defaultText", "3,2,1,1", {3, 2, 1, 1, -10000}, false},
                                           DiffprofCase{"fiveValues", "1,2,3,4,5", {1, 2, 3, 4, 5}, true},
                                           DiffprofCase{"shortText", "4", {4, 2, 2, 2, -10000}, false},
                                           DiffprofCase{"unreadable", "3,x,1", {3, 2, 2, 2, -10000}, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// One pair of operation step and contour_make, with the step and plan_cntinc expected after
// init_plandefs and whether WP05 is reported.
struct OperstepCase {
    const char* name;
    int operstep;
    int contour_make;
    int expected_step;
    int expected_cntinc;
    bool warned;
};
/// Test output names the row, not its bytes.
inline void PrintTo(const OperstepCase& c, std::ostream* os) { *os << c.name; }

class Operstep : public PlanTest, public ::testing::WithParamInterface<OperstepCase> {};

TEST_P(Operstep, RangeAndContourIncrement)
{
    const OperstepCase& c = GetParam();
    pl_->plan_operstep = static_cast<std::int16_t>(c.operstep);
    pl_->ctr.contour_make = static_cast<std::int16_t>(c.contour_make);
    core::init_plandefs(*ctx_, *pl_, 1);
    EXPECT_EQ(pl_->plan_operstep, c.expected_step);
    EXPECT_EQ(pl_->plan_cntinc, c.expected_cntinc);
    EXPECT_EQ(report().find("WP05") != std::string::npos, c.warned);
}

// 70 is still accepted while 71 and 1 both fall back to 30 with a warning. With contour_make at 2
// the step of 30 stays and plan_cntinc becomes 10; in the other cases it is 0.
INSTANTIATE_TEST_SUITE_P(Plan, Operstep,
                         ::testing::Values(OperstepCase{"seventyStands", 70, 0, 70, 0, false},
                                           OperstepCase{"seventyOneReset", 71, 0, 30, 0, true},
                                           OperstepCase{"oneReset", 1, 0, 30, 0, true},
                                           OperstepCase{"twoContours", 30, 2, 30, 10, false}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(PlanTest, CutitstepOutOfRangeBecomesFour)
{
    // A value just above the limit is replaced by 4 and reported, so the run goes on with a
    // changed option.
    pl_->plan_cutitstep = 5;
    core::init_plandefs(*ctx_, *pl_, 1);
    EXPECT_EQ(pl_->plan_cutitstep, 4);
    EXPECT_NE(report().find("WP04"), std::string::npos);
}

// The plan options of the options file reach the plan: the printed plan among them (PLANDRAW),
// the stage table and the bases.
TEST_F(PlanTest, PlanOptionsReachThePlan)
{
    core::nvx_options o;
    o.plan.plan_draw = 1;
    o.plan.plan_usettrzag = 1;
    o.plan.plan_cutitstep = 3;
    o.plan.plan_leftside = 1;
    o.plan.addbases = 1;
    o.plan.etpsystemuse = 1;
    // init_plandefs is not called here, so the values are seen as copied, before its range
    // handling could alter them.
    core::take_plan_options(*pl_, o);
    EXPECT_EQ(pl_->plan_draw, 1);
    EXPECT_EQ(pl_->plan_usettrzag, 1);
    EXPECT_EQ(pl_->plan_cutitstep, 3);
    EXPECT_EQ(pl_->plan_leftside, 1);
    EXPECT_EQ(pl_->addbases, 1);
    EXPECT_EQ(pl_->etpsystemuse, 1);
}

TEST_F(PlanTest, TwelveStageNumbersKeepTheFinalStagesNumber)
{
    core::nvx_options o;
    // The list starts with the number of stage 1, so its second entry, 10, belongs to stage 2. The
    // thirteenth entry, -32767, must not reach the plan: stage 13 keeps 250.
    o.plan.plan_etoperationnumbers = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, -32767};
    core::take_plan_options(*pl_, o);
    EXPECT_EQ(pl_->plan_etoperationnumbers[2], 10);
    EXPECT_EQ(pl_->plan_etoperationnumbers[12], 110);
    EXPECT_EQ(pl_->plan_etoperationnumbers[13], 250);
}

// ---- Base lists ---------------------------------------------------------------------------------

// ---- Technology base lists ----------------------------------------------------------------------

TEST(PlanBaseTable, ReadsEmptyUntilWrittenAndIsMadeOnlyByItsFirstUse)
{
    auto pl = std::make_unique<core::planet>();
    // A plan that never reaches the table leaves it unmade; emptying it again changes nothing.
    EXPECT_FALSE(pl->tkthbasesarr.made());
    // Filling an unmade table with the empty value must not make it, since it already reads as
    // empty everywhere.
    pl->tkthbasesarr.fill(core::kPlanEmpty);
    EXPECT_FALSE(pl->tkthbasesarr.made());
    // The const reference selects reading access, and even that counts as first use: made() is
    // true after the loop.
    const core::planet& read = *pl;
    // The first and last pairs are the corners of the table, which shows that both indexes start
    // at 1 and include their upper limits.
    for (const auto& [r, b] : {std::pair{1L, 1L}, std::pair{250L, 50L}, std::pair{core::kTkthRows, core::kTkthBases}})
        EXPECT_EQ(read.tkthbasesarr(r, b), core::kPlanEmpty) << r << "," << b;
    EXPECT_TRUE(pl->tkthbasesarr.made());

    pl->tkthbasesarr(3, 7) = 42;
    EXPECT_EQ(pl->tkthbasesarr(3, 7), 42);
    // The neighbour of the written entry shows that a write changes one place only.
    EXPECT_EQ(pl->tkthbasesarr(3, 8), core::kPlanEmpty);
    // A copy of the plan has its own table with the same entries.
    core::planet copy = *pl;
    EXPECT_EQ(copy.tkthbasesarr(3, 7), 42);
    // The copy is changed and the original read, so a table shared between the two would show
    // here.
    copy.tkthbasesarr(3, 7) = 5;
    EXPECT_EQ(pl->tkthbasesarr(3, 7), 42);
    // Emptied after it was made: every entry reads -10000 again.
    pl->tkthbasesarr.fill(core::kPlanEmpty);
    EXPECT_EQ(pl->tkthbasesarr(3, 7), core::kPlanEmpty);
    // The same independence the other way round: emptying the original leaves the 5 in the copy.
    EXPECT_EQ(copy.tkthbasesarr(3, 7), 5);
    // A fill to another value reaches every entry.
    pl->tkthbasesarr.fill(9);
    EXPECT_EQ(pl->tkthbasesarr(1, 1), 9);
    EXPECT_EQ(pl->tkthbasesarr(core::kTkthRows, core::kTkthBases), 9);
}

TEST_F(PlanTest, DimBasesSplitIntoBasesAndExclusions)
{
    part({{{5, 1, 10}}, {{7, 6, 10}}});
    // A minus sends a surface to the exclusions, where it is stored without the sign, and a
    // repeated base is entered once. So "5,-7,5" gives one base, 5, and one exclusion, 7.
    pl_->s_dimbases = core::fit("5,-7,5", 20000);
    core::init_bases(*ctx_, pr_, *pl_);
    ASSERT_EQ(pl_->dimbasessize, 1);
    EXPECT_EQ(pl_->dimbases[1], 5);
    ASSERT_EQ(pl_->notdimbasessize, 1);
    EXPECT_EQ(pl_->notdimbases[1], 7);
}

TEST_F(PlanTest, MoreThanHundredBasesKeepTheFirstHundred)
{
    std::string text;
    // The text holds 101 different numbers and ends with a comma. No part is set up, because
    // init_bases takes the numbers without comparing them with surfaces; that is the work of
    // check_bases in the next test.
    for (int i = 1; i <= 101; ++i) text += std::to_string(i) + ",";
    pl_->s_dimbases = core::fit(text, 20000);
    core::init_bases(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->dimbasessize, 100);
    EXPECT_EQ(pl_->dimbases[100], 100);
    EXPECT_NE(report().find("WPW6"), std::string::npos);
}

// check_bases blanks an unknown base in its place and neither closes the gap nor lowers the count.
// Code that walks dimbases up to dimbasessize must therefore expect -10000 among the entries.
TEST_F(PlanTest, BaseThatIsNoPartSurfaceBecomesEmptyAndCountStays)
{
    part({{{5, 1, 10}}, {{7, 6, 10}}});
    pl_->s_dimbases = core::fit("5,9", 20000);
    core::init_bases(*ctx_, pr_, *pl_);
    core::check_bases(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->dimbasessize, 2);
    EXPECT_EQ(pl_->dimbases[1], 5);
    EXPECT_EQ(pl_->dimbases[2], -10000);
    EXPECT_NE(report().find("WP08"), std::string::npos);
}

TEST_F(PlanTest, ContourListGivenAsListWithOneEntryStaysEmpty)
{
    // Value 3 asks for the given list, but a list of one entry is not used: the result stays empty
    // and contouraslist itself is changed to 1.
    pl_->ctr.contouraslist = 3;
    pr_.surfunicaslistsize = 1;
    core::make_surfuniclistbycontourorgroupaslist(*ctx_, pr_, *pl_);
    EXPECT_EQ(pl_->surfuniclistbycontoursize, 0);
    EXPECT_EQ(pl_->ctr.contouraslist, 1);
}

TEST_F(PlanTest, ContourListFromRealContourItemsWithoutRepeats)
{
    auto item = [&](long k, int s, int ctr, int attr) {
        pl_->ctr.item_sid[k] = static_cast<std::int16_t>(s);
        pl_->ctr.item_contour[k] = static_cast<std::int16_t>(ctr);
        pl_->ctr.item_attr[k] = static_cast<std::int16_t>(attr);
    };
    item(1, 3, 1, 1);
    item(2, 4, 1, 2);  // an extension axis, not a real surface
    // Bit 1 of the attribute marks a real surface, and other bits such as 8 do not spoil it. This
    // item is thus accepted as real and dropped only because surface 3 is already listed.
    item(3, 3, 1, 1 | 8);
    item(4, 9, 2, 1);
    // The number of items has to be set by hand, as the lambda above fills the entries without
    // counting them.
    pl_->ctr.surfseqdetailsize = 4;
    core::make_surfuniclistbycontourorgroupaslist(*ctx_, pr_, *pl_);
    // Of the items 3, 4, 3, 9 the second is not real and the third repeats the first, which leaves
    // 3 and 9 in the order of first appearance.
    ASSERT_EQ(pl_->surfuniclistbycontoursize, 2);
    EXPECT_EQ(pl_->surfuniclistbycontour[1], 3);
    EXPECT_EQ(pl_->surfuniclistbycontour[2], 9);
    EXPECT_EQ(pl_->surfuniclistbycontourcnt[2], 2);
}

// ---- Options file --------------------------------------------------------------------------------

TEST_F(PlanTest, PlanOptionsComeFromSectionNorlith)
{
    // PLAN_DRAW is placed in the other section on purpose, while the rest of the keys stand in the
    // section that is read. Twelve operation numbers are given, so stage 13 has to keep its own.
    tvl::testing::writeFileBytes(
        dir_ / "TIRVELO.OPT",
        "[OPTIONS]\r\nPLAN_DRAW=5\r\n[NORLITH-VX]\r\nPLAN_USETTRZAG=0\r\nPLAN_DIFFPROF=2,2,2\r\n"
        "PLAN_LEFTSIDE=12\r\nmaxOPTIM_VARIANTS=3\r\ndSHERR=0 Ra3.2 5 Rz20\r\n"
        "ETOPERATIONSLAYOUT=0,10,20,30,40,50,60,70,80,90,100,110\r\n");
    core::nvx_options o;
    // The order matters: the file fills the options, take_plan_options copies them into the plan,
    // and init_sherr can only then split the roughness text found there.
    core::init_nvx_options(*ctx_, pr_, o);
    core::take_plan_options(*pl_, o);
    EXPECT_EQ(pl_->plan_usettrzag, 0);
    EXPECT_EQ(pl_->plan_draw, 0);  // the key of another section does not count
    EXPECT_EQ(pl_->plan_leftside, 12);
    EXPECT_EQ(pl_->maxoptim_variants, 3);
    EXPECT_EQ(std::string(core::trimr(pl_->s_plan_diffprof)), "2,2,2");
    EXPECT_EQ(pl_->plan_cutitstep, 4);  // missing key keeps its default
    EXPECT_EQ(pl_->plan_etoperationnumbers[2], 10);
    EXPECT_EQ(pl_->plan_etoperationnumbers[13], 250);
    EXPECT_EQ(std::string(core::trimr(pl_->sherr.s_detailsherr)), "0 Ra3.2 5 Rz20");
    core::init_sherr(*ctx_, *pl_);
    // An Rz value is kept as a negative number and an Ra value as a positive one, so Rz20 answers
    // -20.
    EXPECT_FLOAT_EQ(core::getdetailsherr(*pl_, 5), -20.0f);
}

// ---- Roughness ------------------------------------------------------------------------------------

TEST_F(PlanTest, RoughnessTablesAnswerPerSurfaceAndForAllOthers)
{
    // Surface 0 stands for all surfaces not named. The last pair checks that quotes, a small
    // letter and a decimal comma are accepted, so 'ra1,6' reads as 1.6.
    pl_->sherr.s_detailsherr = "0 Ra3.2 5 Rz20 5 Ra0.8 7 'ra1,6'";
    pl_->sherr.s_zagotsherr = " ";
    core::init_sherr(*ctx_, *pl_);
    EXPECT_FLOAT_EQ(core::getdetailsherr(*pl_, 5), -20.0f);  // the first entry of a surface answers
    EXPECT_FLOAT_EQ(core::getdetailsherr(*pl_, 9), 3.2f);
    EXPECT_FLOAT_EQ(core::getdetailsherr(*pl_, 7), 1.6f);
    // The second pair for surface 5 never answers but still takes an entry, which puts surface 7
    // in entry 4. The stored notation has a decimal point in place of the comma.
    EXPECT_EQ(core::trimr(core::trimcl(pl_->sherr.detailsherr[4].notation, ' ')), "1.6");
    // A blank text gives no entries, not even one for all others, so the empty value comes back.
    EXPECT_FLOAT_EQ(core::getzagotsherr(*pl_, 5), -10000.0f);
}

TEST_F(PlanTest, UnreadableRoughnessSurfaceKeepsThePairsBefore)
{
    // The x stands where a surface number is due. Reading stops there, the pair for surface 5
    // remains in force, and the message names the option concerned.
    pl_->sherr.s_detailsherr = "5 Ra1.6 x Ra3.2";
    core::init_sherr(*ctx_, *pl_);
    EXPECT_EQ(pl_->sherr.detailsherrsize, 1);
    EXPECT_FLOAT_EQ(core::getdetailsherr(*pl_, 5), 1.6f);
    EXPECT_NE(report().find("dSHERR"), std::string::npos);
}

// One Rz height and the Ra value convrztora must return for it.
struct RzCase {
    const char* name;
    float rz;
    float ra;
};
/// Test output names the row, not its bytes.
inline void PrintTo(const RzCase& c, std::ostream* os) { *os << c.name; }

class RzToRa : public ::testing::TestWithParam<RzCase> {};

TEST_P(RzToRa, Conversion) { EXPECT_FLOAT_EQ(core::convrztora(GetParam().rz), GetParam().ra); }

// The divisor depends on the height: 20 and 10 are divided by 4, 6.3 by 5, giving 1.26. The sign
// passes through, so -20 becomes -5.
INSTANTIATE_TEST_SUITE_P(Plan, RzToRa,
                         ::testing::Values(RzCase{"twenty", 20.0f, 5.0f}, RzCase{"sixPointThree", 6.3f, 1.26f},
                                           RzCase{"minusTwenty", -20.0f, -5.0f}, RzCase{"ten", 10.0f, 2.5f}),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace

namespace {

// ---- Stage names as code page 866 bytes ------------------------------------------------------------

struct AliasCase {
    const char* name;
    int stage;
    const char* bytes;  ///< 8 bytes, code page 866
};
/// Test output names the row, not its bytes.
inline void PrintTo(const AliasCase& c, std::ostream* os) { *os << c.name; }

class Alias : public ::testing::TestWithParam<AliasCase> {};

TEST_P(Alias, Bytes)
{
    // The explicit length takes the trailing blanks into the comparison and requires each literal
    // to hold at least 8 bytes.
    EXPECT_EQ(core::etpalias(static_cast<std::int16_t>(GetParam().stage)), std::string(GetParam().bytes, 8));
}

// Some names are in Latin letters, some in Cyrillic, and stage 6 mixes both. Letters that look
// alike differ in their bytes, so retyping a name in the other alphabet would break the match.
INSTANTIATE_TEST_SUITE_P(Plan, Alias,
                         ::testing::Values(AliasCase{"blankCyrillic", 1, "\x87\xA0\xA3     "},
                                           AliasCase{"machiningLatin", 2, "MO1     "},
                                           AliasCase{"heatTreatmentLatin", 3, "TO1     "},
                                           AliasCase{"latinMThenCyrillic", 6, "M\x95\x92     "},
                                           AliasCase{"coatingCyrillic", 9, "\x8F\x8E\x8A     "},
                                           AliasCase{"afterCoatingCyrillic", 10, "\x8C\x8F\x8E     "},
                                           AliasCase{"galvanicCyrillic", 12, "\x83\x80\x8B     "}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PlanNames, HeatTreatmentOperationNamesInBothAlphabets)
{
    EXPECT_EQ(core::cp866(core::tonames[0]), "TO1");
    // The literal is split because a hex escape takes in every hex digit that follows; written
    // together, the 2 would become part of the second escape.
    EXPECT_EQ(core::cp866(core::tonames[3]),
              "\x92\x8E"
              "2");
}

}  // namespace
