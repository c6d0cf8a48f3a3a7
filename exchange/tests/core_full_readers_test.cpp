// The core's drawing and technology readers, as a calculation runs them, read the sample
// project's files written here without a message.
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"
#include "core/input/ekvotkr_m.h"
#include "core/input/ekvottr_m.h"
#include "core/base/finddbf.h"
#include "core/input/input_readers.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_items.h"
#include "core/input/run_services.h"
#include "core/structure/structure_blocks.h"
#include "exchange/tvl_core_input.h"
#include "sample_project.h"

#include <gtest/gtest.h>

namespace tvl {
namespace {

// Feeds the sample project's files to the core's own readers and demands that they raise no
// message. SetUp builds the run context and the reader context, writes the drawing and technology
// files with MakeDimsolvDATASet into a scratch directory and points the core at it. Each test then
// runs the pre-reading pass and reads the tables for directions 1 and 3. An error file in the
// directory counts as a failure.
const std::string kExt = std::string(TVL_SOURCE_DIR) + "/data/EXT";

class FullReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx_ = core::make_run_context({"dimsolv-Q"});
        // The project root is the directory that MakeDimsolvDATASet writes to below; the readers
        // find the files through it.
        ctx_->filesys.prjroot = core::adddelimitertopath(dir_.path().string());
        ctx_->units.open(core::kUnitReport, (dir_.path() / "TIRVELO.REZ").string(), core::Units::Mode::write);
        core::initerrout(*ctx_, kExt, "ERRORS13.CNT");
        ASSERT_EQ(core::load_extekvo_fmt(ctx_->formats, kExt + "/EXTEKVO13.FMT"), 0);
        st_.dbf.initipsfort(kExt);
        svc_ = std::make_unique<core::RunStructureServices>(*ctx_, st_);
        sc_ = core::makeStructureContext(*ctx_, *svc_);
        pr_ = std::make_unique<core::tvl_preread>();
        cd_ = std::make_unique<core::contourdefs>();
        // Built last, because it takes the objects created above. The braces initialize the
        // members in their order of declaration.
        rc_ = std::unique_ptr<core::ReaderContext>(new core::ReaderContext{*ctx_, *pr_, *sc_, st_, *cd_, {}, {}, {}});
        ctx_->tvl.iso_oct = 1;
        ctx_->tvl.freedop_quality = 14;
        ctx_->tvl.nomdir_single = -1;
        ctx_->tvl.dir.fill(-7);
        ctx_->tvl.dir[1] = -1;

        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR_, -1);
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR_, -1);
        TDimsolvDataSet ds;
        ds.workDir = dir_.dir();
        ds.aTKR = &aTKR_;
        ds.aTTR = &aTTR_;
        ds.roots = sample::roots();
        ds.options = &options_;
        // The files must be on disk before a test calls a reader, so a refused data set ends the
        // setup here.
        ASSERT_EQ(MakeDimsolvDATASet(ds, 0, false, false).code, 0);
    }
    void TearDown() override
    {
        // The reader context was made from the run context, so it goes first.
        rc_.reset();
        ctx_.reset();
    }
    std::string report()
    {
        // Text still held in the buffer would be missing from the file, so the unit is flushed
        // before reading.
        ctx_->units.flush(core::kUnitReport);
        return tvl::testing::readFileBytes(dir_.path() / "TIRVELO.REZ");
    }
    // The absence of the error file is the test for silence; on failure the report is printed to
    // show what the core said.
    void expectNoMessage() { EXPECT_FALSE(std::filesystem::exists(dir_.path() / "TIRVELO.ERR")) << report(); }

    tvl::testing::ScratchDir dir_{"exch_full"};
    sample::StubOptions options_;
    TTKR_TTR aTKR_, aTTR_;
    std::unique_ptr<core::RunContext> ctx_;
    core::finddbf_state st_;
    std::unique_ptr<core::RunStructureServices> svc_;
    std::unique_ptr<core::StructureContext> sc_;
    std::unique_ptr<core::tvl_preread> pr_;
    std::unique_ptr<core::contourdefs> cd_;
    std::unique_ptr<core::ReaderContext> rc_;
};

TEST_F(FullReaders, DrawingTableOfEachDirection)
{
    core::prereadtkrfordirdefined(*ctx_, *pr_);
    expectNoMessage();
    ctx_->common.currentdirection = 1;
    core::ekvotkr(*rc_, false);
    expectNoMessage();
    EXPECT_EQ(ctx_->common.ik, 2);  // 1-5 and its coating 5-405
    ctx_->common.currentdirection = 3;
    core::ekvotkr(*rc_, false);
    expectNoMessage();
    // The count starts anew with each reading: after direction 3 it is 1, not 3.
    EXPECT_EQ(ctx_->common.ik, 1);
}

TEST_F(FullReaders, TechnologyTableOfEachDirection)
{
    core::prereadtkrfordirdefined(*ctx_, *pr_);
    core::prereadttrfortmargenerate(*ctx_);
    ctx_->tvl.control_card_switch = 1;
    ctx_->tvl.freedop_zag_quality = 14;
    ctx_->ekvottr.usegridzminvalue = 1;
    // The drawing is read again for each direction before the technology lines, and both direction
    // fields are set to the same value.
    for (std::int16_t d : {1, 3}) {
        ctx_->common.currentdirection = d;
        ctx_->tvl.direction = d;
        core::ekvotkr(*rc_, false);
        core::ekvottr_read_lines(*rc_);
        expectNoMessage();
    }
    EXPECT_EQ(ctx_->ttr.it, 1);  // direction 3: the line 10-2 of operation 005
}

}  // namespace
}  // namespace tvl
