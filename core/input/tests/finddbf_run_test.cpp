// Tests of the lookups that report through the run: tolerance warnings, normal sizes, the
// tolerances of free drawing dimensions, surface-kind codes and chain-matrix rows.
#include <gtest/gtest.h>

#include "core/base/tests/expect_stop.h"

#include "core/input/knodop_m.h"
#include "core/base/tvl_literals.h"
#include "core/base/tests/run_fixture.h"
#include "testsupport/tvl_test_files.h"

namespace {

using testing_run::RunTest;
namespace fs = std::filesystem;

/// A dying run ends with the coded-stop status -13, seen as 243.
constexpr int kCodedStopStatus = 243;

// A zero nominal counts as a warning, not a failure: finddop reports WDBF yet returns code 0 and
// tolerance 0. finddop_warning takes the same arguments but hands the condition back as
// kFinddopWarned, so a caller can tell it from a tolerance found.
TEST_F(RunTest, FinddopOfZeroNominalWarns)
{
    // Both outputs start at values the call must overwrite; with zeros here the checks would pass
    // even if finddop wrote nothing.
    std::int16_t err = 5;
    float t = -1;
    core::finddop(*ctx_, st_, err, 1, 7, 0.0f, 0, t);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(t, 0);
    const std::string r = report();
    EXPECT_NE(r.find("WDBF"), std::string::npos) << r;
    EXPECT_NE(r.find("FINDDOP-NOERR: DBF:CTDOP0.DBF Запись не найдена"), std::string::npos) << r;
    core::finddop_warning(*ctx_, st_, err, 1, 7, 0.0f, 0, t);
    EXPECT_EQ(err, core::kFinddopWarned);
    EXPECT_NE(report().find("FINDDOP-Warning: "), std::string::npos);
}

TEST_F(RunTest, QueryDiagnosticsGoToTheDebugStream)
{
    core::finddbf_state st;
    core::init_finddbf(*ctx_, st, testing_run::kExt);
    std::int16_t err = 0;
    float t = 0;
    core::finddop(*ctx_, st, err, 1, 7, 4000.0f, 0, t);
    // This check has to come before debug_prn is set, because the second query puts the very same
    // text into the report.
    EXPECT_EQ(report().find("ERR:CTDOP0.DBF"), std::string::npos);  // debugging off
    ctx_->common.debug_prn = 1;
    core::finddop(*ctx_, st, err, 1, 7, 4000.0f, 0, t);
    EXPECT_NE(report().find("ERR:CTDOP0.DBF Dannai:"), std::string::npos) << report();
}

// Unlike a zero nominal, a size past the last row gives a code and no message. The caller has to
// turn kDbfNoRecord into its own error, as knodop does with K010; the tolerance is still reset
// from -1 to 0.
TEST_F(RunTest, FinddopBeyondTheTableLeavesTheCodeSilently)
{
    std::int16_t err = 0;
    float t = -1;
    core::finddop(*ctx_, st_, err, 1, 7, 4000.0f, 0, t);
    EXPECT_EQ(err, core::kDbfNoRecord);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(report().find("WDBF"), std::string::npos);
}

// Expected bracket of one nominal: the normal size at or below it, the closest one, and the one at
// or above it. A nominal that is itself a normal size gives the same number three times.
struct NormCase {
    const char* name;
    float coefficient;
    bool shaft;  // end surface among the shaft surfaces
    float nominal, lower, nearest, upper;
};

class Findnormend : public RunTest, public ::testing::WithParamInterface<NormCase> {};

TEST_P(Findnormend, BracketsTheNominal)
{
    const NormCase& c = GetParam();
    ctx_->ttr.tcoff[1] = c.coefficient;
    // The dimension ends on surface 12. With is = 1 the list zs has one entry, so 12 there puts
    // the end surface among the shaft surfaces and 3 leaves it out.
    ctx_->ttr.tk[1] = 12;
    ctx_->common.is = 1;
    ctx_->common.zs[1] = c.shaft ? 12 : 3;
    float lo = 0, ne = 0, up = 0;
    EXPECT_TRUE(core::findnormend(*ctx_, st_, c.nominal, 1, lo, ne, up));  // wrote nothing
    EXPECT_FLOAT_EQ(lo, c.lower);
    EXPECT_FLOAT_EQ(ne, c.nearest);
    EXPECT_FLOAT_EQ(up, c.upper);
}

// Nearest may be either neighbour: 12.3 is 0.05 from 12.25 and 0.20 from 12.5, so it goes down,
// while 5.35 is 0.15 from 5.2 and 0.05 from 5.4, so it goes up. The step depends on the kind of
// surface and on the size: at 1234.6 only whole millimetres remain.
INSTANTIATE_TEST_SUITE_P(FinddbfRun, Findnormend,
                         ::testing::Values(NormCase{"end_quarters", 1, false, 12.3f, 12.25f, 12.25f, 12.5f},
                                           NormCase{"on_a_normal_size", 1, false, 12.5f, 12.5f, 12.5f, 12.5f},
                                           NormCase{"shaft_fifths", 2, true, 5.35f, 5.2f, 5.4f, 5.4f},
                                           NormCase{"hole_halves", 2, false, 200.2f, 200.0f, 200.0f, 200.5f},
                                           NormCase{"whole_mm", 1, false, 1234.6f, 1234.0f, 1235.0f, 1235.0f},
                                           NormCase{"at_the_top_of_a_row", 1, false, 10.0f, 10.0f, 10.0f, 10.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A failure left by an earlier, unrelated lookup is not blamed on the normal-size table.
TEST_F(RunTest, FindnormendIgnoresAnEarlierFailure)
{
    ctx_->ttr.tcoff[1] = 1;
    // Plants the failure code by hand. findnormend must clear it before judging its own query,
    // otherwise a lookup that succeeds would end in E431.
    ctx_->tvl.ios = core::kDbfNoRecord;
    float lo = 0, ne = 0, up = 0;
    core::findnormend(*ctx_, st_, 12.3f, 1, lo, ne, up);
    EXPECT_EQ(ctx_->tvl.ios, 0);
    EXPECT_FLOAT_EQ(up, 12.5f);
    EXPECT_EQ(report().find("E431"), std::string::npos);
}

// The normal-size rows kept by the run answer only while the table holds the load they came
// from: once other tables have taken every slot and the file has changed, the sizes are the new
// file's. Each kind of surface keeps its own rows.
TEST_F(RunTest, KeptNormalRowsFollowTheirTable)
{
    const fs::path ext = testing_run::kExt;
    // The table is rewritten during the test, so the lookups work on a copy in a scratch folder
    // and the shared tables stay as they are.
    tvl::testing::ScratchDir tables{"normal-rows"};
    const std::string normal = tvl::testing::readFileBytes(ext / "CTHOKRW.DBF");
    ASSERT_FALSE(normal.empty());
    ASSERT_TRUE(tvl::testing::writeFileBytes(tables.path() / "CTHOKRW.DBF", normal));
    core::finddbf_state st;
    st.dbf.initipsfort(tables.dir());
    // Surface 12 stays in the shaft list for the whole test, so the coefficient alone chooses the
    // rows: 1 asks for the end rows, 2 for the shaft rows.
    ctx_->ttr.tk[1] = 12;
    ctx_->common.is = 1;
    ctx_->common.zs[1] = 12;
    auto sizes = [&](float coefficient, float nominal) {
        ctx_->ttr.tcoff[1] = coefficient;
        std::array<float, 3> r{};
        core::findnormend(*ctx_, st, nominal, 1, r[0], r[1], r[2]);
        return r;
    };
    using Sizes = std::array<float, 3>;
    auto expectSizes = [](const Sizes& got, const Sizes& want, const char* what) {
        for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(got[i], want[i]) << what << " " << i;
    };
    // The second pass asks for each kind after the other has been looked up, so a single set of
    // kept rows shared by both kinds would show up as a wrong size.
    for (int again = 0; again < 2; ++again) {
        expectSizes(sizes(1, 12.3f), {12.25f, 12.25f, 12.5f}, "end");
        expectSizes(sizes(2, 12.3f), {12.25f, 12.25f, 12.5f}, "shaft");
    }
    // Three other tables take the slots; then the END row of 10..120 holds 0.200 for 0.250.
    auto load = [&](const char* n) {
        // The query matters only for bringing the table into a slot. Its condition is wide enough
        // to find a row, and the value read is not used.
        const core::DbfCondition c[] = {{"NOMMIN", ".GE.", core::DbfCell::number(0.0)}};
        float out[1] = {};
        std::int16_t err = 0;
        st.dbf.choizi(err, n, 4, 1, out, 1, c);
        EXPECT_EQ(err, 0) << n;
    };
    // Copies of the same bytes under other names are enough, since a slot is taken by the table's
    // name and not by its contents.
    for (const char* n : {"X1.DBF", "X2.DBF", "X3.DBF"}) {
        ASSERT_TRUE(tvl::testing::writeFileBytes(tables.path() / n, normal));
        load(n);
    }
    std::string changed = normal;
    const std::size_t row = changed.find(" END         10.00");
    ASSERT_NE(row, std::string::npos);
    const std::size_t at = changed.find("0.250", row);
    // Keeps the replacement inside the END row: a match further than 87 characters on would belong
    // to another row, and a search that found nothing fails here too.
    ASSERT_LT(at, row + 87);
    // Old and new text are both five characters, so every later byte of the table keeps its
    // offset.
    changed.replace(at, 5, "0.200");
    ASSERT_TRUE(tvl::testing::writeFileBytes(tables.path() / "CTHOKRW.DBF", changed));
    load("CTHOKRW.DBF");  // read again by another query before the sizes are asked
    for (int again = 0; again < 2; ++again) {
        // Only the quarter has moved: 12.3 now lies between 12.2 and the unchanged 12.5, and 12.2
        // is nearer (0.1 against 0.2). The shaft row was not edited and must still give 12.25.
        expectSizes(sizes(1, 12.3f), {12.2f, 12.2f, 12.5f}, "changed end");
        expectSizes(sizes(2, 12.3f), {12.25f, 12.25f, 12.5f}, "shaft as it was");
    }
}

// A lookup that writes its debug lines says so: its caller may not take its answer again in
// place of asking.
TEST_F(RunTest, FindnormendWithDebugLinesIsNotQuiet)
{
    ctx_->ttr.tcoff[1] = 1;
    float lo = 0, ne = 0, up = 0;
    ctx_->common.debug_prn = 1;
    // The result tells whether anything was written, not whether a size was found: the sizes are
    // right in both modes, as the check of 12.5 below shows.
    EXPECT_FALSE(core::findnormend(*ctx_, st_, 12.3f, 1, lo, ne, up));
    EXPECT_NE(report().find("NomRound,NomLE,NomGE:"), std::string::npos) << report();
    EXPECT_FLOAT_EQ(up, 12.5f);
    ctx_->common.debug_prn = 0;
    EXPECT_TRUE(core::findnormend(*ctx_, st_, 12.3f, 1, lo, ne, up));
}

TEST_F(RunTest, FindnormendWithoutRowStopsWithE431)
{
    ctx_->ttr.tcoff[1] = 1;
    float lo = 0, ne = 0, up = 0;
    // Nominal 0 matches no normal-size row, which ends the run. An exit status keeps eight bits,
    // so -13 is seen as 256 - 13 = 243.
    EXPECT_STOP(core::findnormend(*ctx_, st_, 0.0f, 1, lo, ne, up), kCodedStopStatus, "");
    const std::string r = report();
    EXPECT_NE(r.find("E431"), std::string::npos) << r;
    EXPECT_NE(r.find("CTHOKRW.DBF"), std::string::npos) << r;
}

/// One drawing dimension from the root surface 1 to surface 2.
void oneDimension(core::RunContext& ctx, float p, float bo, float ho, std::int16_t rootKind, std::int16_t endKind)
{
    // The surface kinds are not indexed by surface number: slot 1 takes the kind of the end
    // surface and slot 2 that of the root. tkrline is the table row that error messages refer to,
    // and the free grade is set both as text and as a number, which must agree.
    ctx.common.ik = 1;
    ctx.common.kh[1] = 1;
    ctx.common.kk[1] = 2;
    ctx.common.p[1] = p;
    ctx.common.bo[1] = bo;
    ctx.common.ho[1] = ho;
    ctx.common.mzls[1] = endKind;
    ctx.common.mzls[2] = rootKind;
    ctx.common.tkrline[1] = 3;
    ctx.tvl.iso_oct = 1;
    ctx.tvl.freedop = "14";
    ctx.tvl.freedop_quality = 14;
}

TEST_F(RunTest, KnodopGivesAShaftDiameterItsFreeTolerance)
{
    // Diameter 40 held as the half value 20, axis to shaft: a shaft's field of IT14 (0.62).
    oneDimension(*ctx_, 20, 0, 0, 4, 7);
    // The factors default to 1; a 2 marks a dimension held as a half value. The tolerance is
    // looked up for 20 * 2 = 40, giving 0.62, and is halved again on storing: 0 and -0.31.
    core::FixedArray<float, 1, core::kTtrListMax> k{"k", 1.0f};
    k[1] = 2;
    core::knodop(*ctx_, st_, k);
    EXPECT_FLOAT_EQ(ctx_->common.bo[1], 0.0f);
    EXPECT_FLOAT_EQ(ctx_->common.ho[1], -0.31f);
}

TEST_F(RunTest, KnodopTreatsEqualDeviationsAsNone)
{
    // Equal deviations leave no field between them, so 0.05/0.05 is replaced by the free
    // tolerance. For 25 in IT14 that is 0.52, split evenly into +0.26 and -0.26.
    oneDimension(*ctx_, 25, 0.05f, 0.05f, 1, 1);  // two faces: symmetric field
    core::FixedArray<float, 1, core::kTtrListMax> k{"k", 1.0f};
    core::knodop(*ctx_, st_, k);
    EXPECT_FLOAT_EQ(ctx_->common.bo[1], 0.26f);
    EXPECT_FLOAT_EQ(ctx_->common.ho[1], -0.26f);
}

TEST_F(RunTest, KnodopKeepsGivenDeviations)
{
    // One zero deviation does not mean that none was given: 0 and -0.1 differ, so knodop leaves
    // both alone.
    oneDimension(*ctx_, 25, 0, -0.1f, 1, 1);
    core::FixedArray<float, 1, core::kTtrListMax> k{"k", 1.0f};
    core::knodop(*ctx_, st_, k);
    EXPECT_FLOAT_EQ(ctx_->common.bo[1], 0.0f);
    EXPECT_FLOAT_EQ(ctx_->common.ho[1], -0.1f);
}

TEST_F(RunTest, KnodopBeyondTheTableIsK010)
{
    // Without this the K010 error would end the run, and the checks after knodop would not be
    // reached.
    errorsDoNotStop();
    oneDimension(*ctx_, 4000, 0, 0, 1, 1);
    core::FixedArray<float, 1, core::kTtrListMax> k{"k", 1.0f};
    core::knodop(*ctx_, st_, k);
    EXPECT_EQ(ctx_->tvl.ios, core::kDbfNoRecord);
    EXPECT_FLOAT_EQ(ctx_->common.bo[1], 0.0f);
    EXPECT_FLOAT_EQ(ctx_->common.ho[1], 0.0f);
    const std::string r = report();
    EXPECT_NE(r.find("K010"), std::string::npos) << r;
    EXPECT_NE(r.find("4000.000"), std::string::npos) << r;
    // The error file places the message on the dimension's table row.
    const std::string err = tvl::testing::readFileBytes(dir_ / "TIRVELO.ERR");
    // The 3 is the tkrline value set by oneDimension.
    EXPECT_NE(err.find("\x1a\r\nK010\r\n  0\r\n  3\r\n"), std::string::npos);
}

// knodop inherits finddop's treatment of a zero nominal: the code stays 0, so WDBF is reported
// without K010 and the deviations remain 0.
TEST_F(RunTest, KnodopOfNominalZeroWarnsOnly)
{
    oneDimension(*ctx_, 0, 0, 0, 1, 1);
    core::FixedArray<float, 1, core::kTtrListMax> k{"k", 1.0f};
    core::knodop(*ctx_, st_, k);
    EXPECT_EQ(ctx_->tvl.ios, 0);
    const std::string r = report();
    EXPECT_NE(r.find("WDBF"), std::string::npos);
    EXPECT_EQ(r.find("K010"), std::string::npos);
    EXPECT_FLOAT_EQ(ctx_->common.bo[1], 0.0f);
    EXPECT_FLOAT_EQ(ctx_->common.ho[1], 0.0f);
}

TEST_F(RunTest, FfzlsReadsOrReportsTheCode)
{
    errorsDoNotStop();
    std::int16_t kind = -1;
    core::ffzls(*ctx_, core::cp866("ВАЛ"), 12, 4, kind, 3);
    EXPECT_EQ(kind, 7);
    // These letters have other codes than the Cyrillic ones in CP866, so the comparison fails
    // although the text looks the same. The message quotes the code without its trailing blank.
    core::ffzls(*ctx_, "BAL ", 12, 4, kind, 3);  // Latin look-alike
    EXPECT_EQ(kind, 7);
    std::string r = report();
    EXPECT_NE(r.find("K601 Поверхность 12  : неизвестный тип поверхности \"BAL\""), std::string::npos) << r;
    EXPECT_NE(tvl::testing::readFileBytes(dir_ / "TIRVELO.ERR").find("K601\r\n  3\r\n  4\r\n"), std::string::npos);
    // With surface number 0 the error becomes K119, and the first number in the error file is 2
    // although 3 is passed; for K601 it was the 3 itself. The second number is the row argument in
    // both cases.
    core::ffzls(*ctx_, "XX  ", 0, 5, kind, 3);
    EXPECT_NE(report().find("K119"), std::string::npos);
    EXPECT_NE(tvl::testing::readFileBytes(dir_ / "TIRVELO.ERR").find("K119\r\n  2\r\n  5\r\n"), std::string::npos);
}

TEST_F(RunTest, LabelOfATechnologicalDimension)
{
    // The label is a letter and the dimension's number, padded to four characters. Only prinbien =
    // 1 switches the letter to b; the value 2 must give D again, so testing for non-zero would be
    // wrong.
    ctx_->ttr.tcoff[7] = 2;
    ctx_->ttr.th[7] = 3;
    ctx_->ttr.tk[7] = 4;
    EXPECT_EQ(core::dimtype(*ctx_, 7), "D7  ");
    ctx_->tvl.prinbien = 1;
    EXPECT_EQ(core::dimtype(*ctx_, 7), "b7  ");
    ctx_->tvl.prinbien = 2;  // the normal run after the pre-pass
    EXPECT_EQ(core::dimtype(*ctx_, 7), "D7  ");
}

TEST_F(RunTest, GettmriFindsBothLists)
{
    // Both lists hold pairs of a number and the result for it: iv has ik = 2 pairs, (7, 1) and (9,
    // 2), and vd has iz = 1 pair, (11, 3). Looking up 9 therefore gives 2 with kind 0, and 11
    // gives 3 with kind 1. A number in neither list, such as 12, stops the run.
    ctx_->common.ik = 2;
    ctx_->ttr.iv[1] = 7;
    ctx_->ttr.iv[2] = 1;
    ctx_->ttr.iv[3] = 9;
    ctx_->ttr.iv[4] = 2;
    ctx_->ttr.iz = 1;
    ctx_->ttr.vd[1] = 11;
    ctx_->ttr.vd[2] = 3;
    std::int16_t kind = -5;
    EXPECT_EQ(core::gettmri(*ctx_, 9, kind), 2);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(core::gettmri(*ctx_, 11, kind), 3);
    EXPECT_EQ(kind, 1);
    EXPECT_STOP(core::gettmri(*ctx_, 12, kind), kCodedStopStatus, "");
    EXPECT_NE(report().find("GetTMR"), std::string::npos);
}

}  // namespace
