// The core's own readers read the files the main program writes, without a message: the drawing
// and technology tables through the core's pre-read and its numbered formats (13,7) and (13,45),
// and the plan file through the plan format (13,1).
#include "core/base/fout_m.h"
#include "core/base/tests/run_fixture.h"
#include "core/base/run_context.h"
#include "core/base/tvl_options.h"
#include "core/base/tvl_preread.h"
#include "exchange/tvl_core_input.h"
#include "exchange/tvl_planet.h"
#include "sample_project.h"
#include "servicebase/tvl_codepage.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

// The core's readers are checked against files produced by the exchange code rather than against
// hand-written samples. SetUp loads the numbered formats, turns the sample grids into tables and
// writes a data set into the run directory. Each test then passes a file from that directory to a
// core reader and compares the fields or the state left in ctx_. The plan and options tests first
// write a file of their own there. A reader therefore fails here as soon as the writer and the
// format it relies on disagree.
class CoreReaders : public testing_run::RunTest {
protected:
    // The base SetUp goes first because everything after it uses ctx_ and dir_. A failed ASSERT in
    // SetUp makes GoogleTest skip the test body, so no test reads a half-written data set.
    void SetUp() override
    {
        RunTest::SetUp();
        ASSERT_EQ(core::load_extekvo_fmt(ctx_->formats, testing_run::kExt + "/EXTEKVO13.FMT"), 0);
        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR_, -1);
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR_, -1);
        TDimsolvDataSet ds;
        ds.workDir = dir_.string() + "/";
        ds.aTKR = &aTKR_;
        ds.aTTR = &aTTR_;
        ds.roots = sample::roots();
        ds.options = &options_;
        ASSERT_EQ(MakeDimsolvDATASet(ds, 0, false, false).code, 0);
    }
    /// No coded message was issued: the core copies every one into its error file.
    void expectNoMessage() { EXPECT_FALSE(std::filesystem::exists(dir_ / "TIRVELO.ERR")) << report(); }
    std::vector<std::string> lines(const char* name) { return tvl::testing::readFileLines(dir_ / name); }

    TTKR_TTR aTKR_, aTTR_;
    sample::StubOptions options_;
    core::tvl_preread pr_;
};

TEST_F(CoreReaders, PreReadOfTheDrawingFindsDirectionsAndSurfaces)
{
    // The slots start with values other than the expected ones, so the 1 and 3 checked below can
    // only have been stored by the pre-read.
    ctx_->tvl.dir.fill(-7);
    ctx_->tvl.dir[1] = -1;
    ctx_->tvl.nomdir_single = -1;
    core::prereadtkrfordirdefined(*ctx_, pr_);
    expectNoMessage();
    EXPECT_EQ(ctx_->tvl.dir[1], 1);
    EXPECT_EQ(ctx_->tvl.dir[2], 3);
    // The lookup goes from a surface number to its direction using what the pre-read left in pr_,
    // so it has to follow the pre-read.
    EXPECT_EQ(core::getdirbysurf(pr_, 5), 1);
    EXPECT_EQ(core::getdirbysurf(pr_, 2), 3);
    EXPECT_EQ(ctx_->common.coatinglistsize, 1);
    // The list counts from 1: with a size of 1 the only entry is at index 1.
    EXPECT_EQ(ctx_->common.coatinglist[1], 5);
}

TEST_F(CoreReaders, DrawingLinesReadFieldByFieldWithFormat13_7)
{
    const std::string layout = core::fout(ctx_->formats, 13, 7);
    const auto ls = lines("TIRVELO.TKR");
    // This size check also protects the access to ls[3] below.
    ASSERT_EQ(ls.size(), 5u);
    std::int16_t kh = 0, kk = 0, dir = 0;
    float bo = 0, ho = 0;
    std::string type, nom, metric, tag, dwg;
    ASSERT_EQ(core::read_record(
                  layout, ls[3],
                  {core::into(kh), core::into(kk), core::into(type, 4), core::into(dir), core::into(nom, 30),
                   core::into(bo), core::into(ho), core::into(metric, 10), core::into(tag, 10), core::into(dwg, 50)}),
              core::ReadStatus::ok);
    EXPECT_EQ(kh, 1);
    EXPECT_EQ(kk, 5);
    // Text fields keep their full width, so the three letters come back with one blank. In CP866
    // each letter is one byte, which is why they fit a field of four.
    EXPECT_EQ(CP866ToUTF8(type), "ВАЛ ");
    EXPECT_EQ(dir, 1);
    EXPECT_EQ(nom.substr(0, 6), "D20h7 ");
    EXPECT_FLOAT_EQ(bo, 0.0f);
    EXPECT_FLOAT_EQ(ho, -0.021f);
    // The metric is set to the right of its ten characters, five blanks and then 20.50; the text
    // fields around it are set to the left.
    EXPECT_EQ(metric, "     20.50");
    // The expected text is converted to CP866 instead of the field to UTF-8, because substr counts
    // bytes: "Б1 " is three bytes only in CP866.
    EXPECT_EQ(tag.substr(0, 3), UTF8ToCP866("Б1 "));
}

TEST_F(CoreReaders, TechnologyLinesReadWithFormat13_45AndNumberedByOperation)
{
    core::prereadttrfortmargenerate(*ctx_);
    expectNoMessage();
    EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[1], 1);
    EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[2], 2);  // a blank operation continues the one above
    EXPECT_EQ(ctx_->ttr.tmar_dimvianopsegments[3], 1);  // control operation K010

    const std::string layout = core::fout(ctx_->formats, 13, 45);
    const auto ls = lines("TIRVELO.TTR");
    ASSERT_EQ(ls.size(), 3u);
    std::string op, dop, nom, it, zmin, metric, tag, dwg;
    std::int16_t base = 0, th = 0, tk = 0, dir = 0;
    float bo = 0, ho = 0;
    ASSERT_EQ(
        core::read_record(layout, ls[2],
                          {core::into(op, 10), core::into(base), core::into(dop, 10), core::into(th), core::into(tk),
                           core::into(dir), core::into(nom, 11), core::into(bo), core::into(ho), core::into(it, 4),
                           core::into(zmin, 11), core::into(metric, 10), core::into(tag, 10), core::into(dwg, 50)}),
        core::ReadStatus::ok);
    // Short values are filled with blanks to the width passed to into(), so K010 comes back with
    // six blanks after it.
    EXPECT_EQ(op, "K010      ");
    EXPECT_EQ(base, 1);
    EXPECT_EQ(dop, "0.05      ");
    EXPECT_EQ(th, 5);
    EXPECT_EQ(tk, 405);
    EXPECT_EQ(nom, "=          ");
}

TEST_F(CoreReaders, OptionsFileOfTheProjectsOptionsTableReadsWithItsMode)
{
    TOptionsTable table;
    // The options of a new project, as the program reads them from its template.
    ASSERT_EQ(table.Read_ProjectOPtions(testing_run::kExt + "/TIRVELO_TVLq.INI", false), 0);
    // The port refers to the table and the data set points to the port, so they are declared in
    // this order and all live until the test ends.
    TOptionsTablePort port(table);
    TDimsolvDataSet ds;
    ds.workDir = dir_.string() + "/";
    ds.options = &port;
    // SetUp made its data set with 0 as the second argument; this call passes 3, and that 3 must
    // reach both the core's parameters and the option read back through the port.
    ASSERT_EQ(MakeDimsolvDATASet(ds, 3, true, false).code, 0);
    core::init_tvl_options(*ctx_);
    expectNoMessage();
    EXPECT_EQ(ctx_->params.norlith_vx_cmd, 3);
    EXPECT_EQ(port.option("NORLITH-VX_cmd"), "3");
}

TEST_F(CoreReaders, PlanLinesReadWithTheAgreedLayout)
{
    TPlanTable plan;
    // Plan rows and their arrET slots count from 1. Only slots 1 and 2 of the first row are
    // filled, so the rest show how an unused slot is written.
    plan.Global_PLN_Size = 2;
    plan.arrPLN[1].NPov0 = plan.arrPLN[1].NPov = 5;
    plan.arrPLN[1].ITdet = 7;
    plan.arrPLN[1].arrET[1] = {5, 14, kPlanZminNotGiven};
    plan.arrPLN[1].arrET[2] = {5, 12, 0.35f};
    plan.arrPLN[2].NPov0 = plan.arrPLN[2].NPov = 6;
    ASSERT_EQ(plan.SaveArrPLNtoTIRVELOpln((dir_ / "TIRVELO.PLN").string()), 2);
    const auto ls = lines("TIRVELO.PLN");
    ASSERT_EQ(ls.size(), 2u);
    EXPECT_EQ(ls[0].size(), 420u);
    EXPECT_EQ(ls[0][0], ' ');  // the main program's reader takes the first character as the row mark
    std::int16_t first = 0, last = 0, itdet = 0;
    std::int16_t id[13] = {}, grade[13] = {};
    float z[13] = {};
    // The targets must follow the order of the fields in the record: one number, thirteen triples
    // of id, grade and allowance, then two closing numbers, 42 fields in a line of 420 characters.
    std::vector<core::FmtTarget> t{core::into(first)};
    for (int k = 0; k < 13; ++k) {
        t.push_back(core::into(id[k]));
        t.push_back(core::into(grade[k]));
        t.push_back(core::into(z[k]));
    }
    t.push_back(core::into(itdet));
    t.push_back(core::into(last));
    // The core reads and writes the plan with its numbered format (13,1).
    ASSERT_EQ(core::read_record(core::fout(ctx_->formats, 13, 1), ls[0], t), core::ReadStatus::ok);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(id[0], 5);
    EXPECT_EQ(grade[0], 14);
    // kPlanZminNotGiven reads back as -10000. The arrays here count from 0, so arrET[1] arrives at
    // index 0 and arrET[2] at index 1.
    EXPECT_FLOAT_EQ(z[0], -10000.0f);
    EXPECT_FLOAT_EQ(z[1], 0.35f);
    // Index 2 belongs to arrET[3], which was never filled; its id also carries -10000, a value
    // that still fits 16 bits.
    EXPECT_EQ(id[2], -10000);
    EXPECT_EQ(itdet, 7);
    EXPECT_EQ(last, 5);
}

}  // namespace
}  // namespace tvl
