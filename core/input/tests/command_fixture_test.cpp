// The part sketch of command 1 on a work folder written as the main program writes it: the
// drawing table is pre-read and read per direction, the coordinates are computed and saved,
// then the part sketch writes "TIRVELO.CTR" and its dimensions follow the drawing-table
// reader's lines in "TIRVELO.DIM".
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"
#include "core/input/ekvotkr_m.h"
#include "core/base/finddbf.h"
#include "core/input/input_readers.h"
#include "core/base/nvx_options.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/contour_drivers.h"
#include "core/sketches/contour_files.h"
#include "core/sketches/dim_file.h"
#include "core/sketches/sketch_tables.h"
#include "core/structure/koord.h"
#include "core/input/run_services.h"
#include "core/structure/structure_blocks.h"
#include "tools/fixtures/tvl_fixtures.h"
#include "testsupport/tvl_scratch.h"

namespace core {
namespace {

namespace fs = std::filesystem;
// Drives a small bored part through table reading, coordinate calculation and sketch output in one
// process, then checks the results in memory and in the two files written. The fixture owns the
// state the stages share: the reader fills the drawing data and surface coordinates, and the
// sketch run draws from the same objects. Each direction has to be read, computed and saved before
// the contour is made, because the contour combines both.
const std::string kExt = std::string(TVL_SOURCE_DIR) + "/data/EXT";

class CommandOne : public ::testing::Test {
protected:
    // The order matters: the context comes first, the report unit is open before the error
    // catalogue is initialised, and the reader and sketch bundles come after the objects they are
    // built from.
    void SetUp() override
    {
        ctx_ = make_run_context({"dimsolv-Q"});
        ctx_->filesys.prjroot = adddelimitertopath(dir_.string());
        ctx_->units.open(kUnitReport, (dir_ / "TIRVELO.REZ").string(), Units::Mode::write);
        initerrout(*ctx_, kExt, "ERRORS13.CNT");
        ASSERT_EQ(load_extekvo_fmt(ctx_->formats, kExt + "/EXTEKVO13.FMT"), 0);
        st_.dbf.initipsfort(kExt);
        svc_ = std::make_unique<RunStructureServices>(*ctx_, st_);
        sc_ = makeStructureContext(*ctx_, *svc_);
        pr_ = std::make_unique<tvl_preread>();
        dd_ = std::make_unique<contourdefs>();
        cd_ = std::make_unique<sketchdefs>();
        opt_ = std::make_unique<nvx_options>();
        rc_ = std::unique_ptr<ReaderContext>(new ReaderContext{*ctx_, *pr_, *sc_, st_, *dd_, {}, {}, {}});
        // Built from the same pre-read and drawing objects as the reader context, which is how the
        // sketch sees what the reader stored.
        s_ = std::make_unique<SketchRun>(SketchRun{*ctx_, *pr_, *opt_, *dd_, *cd_});
        ctx_->params.norlith_vx_cmd = 1;
        ctx_->params.norlith_vx_cmd_set_by_gui = 1;
        ctx_->tvl.iso_oct = 1;
        ctx_->tvl.freedop_quality = 14;
        ctx_->tvl.nomdir_single = -1;
        ctx_->tvl.detail_3d_type = 1;
    }
    void TearDown() override
    {
        // The two bundles go before the context they were built from.
        s_.reset();
        rc_.reset();
        ctx_.reset();
    }
    std::string slurp(const std::string& name) { return tvl::testing::readFileBytes(dir_ / name); }

    // Declared first so that dir_ can be initialised from it and so that it is destroyed last,
    // after every other member.
    tvl::testing::ScratchDir scratch_{"cmd1"};
    const fs::path dir_ = scratch_.path();
    std::unique_ptr<RunContext> ctx_;
    finddbf_state st_;
    std::unique_ptr<RunStructureServices> svc_;
    std::unique_ptr<StructureContext> sc_;
    std::unique_ptr<tvl_preread> pr_;
    std::unique_ptr<contourdefs> dd_;
    std::unique_ptr<sketchdefs> cd_;
    std::unique_ptr<nvx_options> opt_;
    std::unique_ptr<ReaderContext> rc_;
    std::unique_ptr<SketchRun> s_;
};

TEST_F(CommandOne, BoredPartSketchAndDimensions)
{
    // Direction 0 (faces along the axis) from the left face 2; direction 1 (diameters) from
    // the axis 1.
    tvl_fixtures::WorkFolder w;
    w.command = 1;
    w.roots = {{2, "ЛВ", 0}, {1, "ОСЬ", 1}};
    // Each row gives start surface, end surface, kind, direction, nominal size and two deviations.
    // Faces 4 and 6 therefore lie at 50 and 10 from face 2, and diameters D40 and D10 become radii
    // 20 and 5: a bore entered from the right face and ending at face 6.
    w.tkr = {{"2", "4", "ПР", "0", "50", "0.1", "-0.1"},
             {"2", "6", "ПР", "0", "10", "0.1", "-0.1"},
             {"1", "3", "ВАЛ", "1", "D40", "0", "-0.2"},
             {"1", "5", "ОТВ", "1", "D10", "0.1", "0"}};
    const auto error = tvl_fixtures::writeWorkFolder(dir_, w);
    ASSERT_FALSE(error) << error->message;

    prereadtkrfordirdefined(*ctx_, *pr_);
    pr_->detailsurfitsize = 1;
    // The direction list is counted from 1 and may end early at kNoDirection. The current
    // direction is set before the reader runs, and the coordinates are saved before the next pass
    // begins.
    for (long i = 1; i <= kDirections; ++i) {
        const std::int16_t d = ctx_->tvl.dir[i];
        if (d == kNoDirection) break;
        ctx_->common.currentdirection = d;
        ekvotkr(*rc_, false);
        koorddet(*sc_);
        savedetailcoord(*s_, st_.dbf);
    }
    ASSERT_EQ(cd_->surfListDir, 2);
    ASSERT_EQ(dd_->dimdetailseqsize, 4);
    // Three surfaces in each direction: faces 2, 4, 6 and then 1, 3, 5, where the axis counts as a
    // surface.
    EXPECT_EQ(cd_->surfListIKXY[1], 3);
    EXPECT_EQ(cd_->surfListIKXY[2], 3);
    // The direction argument is a position counted from 1, so 1 means direction 0 here; face 4 is
    // the second surface in it.
    EXPECT_EQ(getsurfind(*pr_, 4, 1), 2);
    EXPECT_FLOAT_EQ(pr_->surfcoordxy(getsurfind(*pr_, 4, 1), 1), 50.0f);
    // Diameters are stored as radii: D10 gives 5, and D40 gives the largest height of 20 checked
    // next.
    EXPECT_FLOAT_EQ(pr_->surfcoordxy(getsurfind(*pr_, 5, 2), 2), 5.0f);
    EXPECT_FLOAT_EQ(cd_->MAXpointXY[2], 20.0f);

    opt_->contour.contour_make = 1;
    // The order in which the contour visits the surfaces: axis, left face, outer diameter, right
    // face, bore, bore end.
    opt_->contour.contour_seq[1] = fit("1,2,3,4,5,6", kContourSeqLen);
    opt_->contour.dim_make = 1;
    makeallcontoursondetail(*s_, 0, 0);
    // Closed before the file is read back, so that its buffered lines are on disk.
    ctx_->units.close(kUnitDim);

    const CtrFile f = parse_ctr_file(slurp("TIRVELO.CTR"));
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(f.portions.size(), 1u);
    const CtrPortion& p = f.portions[0];
    // The same -1000 is expected as NOP in each dimension line below.
    EXPECT_EQ(p.header.oper, -1000);
    EXPECT_NEAR(p.header.maxx, 50.0f, 1e-4);
    EXPECT_NEAR(p.header.maxy, 20.0f, 1e-4);
    struct Want {
        int sid, dir, attr;
        float x1, y1, x2, y2;
    };
    // Each of the first six lines starts where the one before it ended, from (50, 0) round to (10,
    // 0) at the bore end. Face 4 appears twice: once as the solid ring from radius 20 down to 5,
    // and last across the bore mouth from 5 to 0, where attr is 2 instead of 1.
    const Want want[] = {{1, 1, 1, 50, 0, 0, 0},   {2, 0, 1, 0, 0, 0, 20},  {3, 1, 1, 0, 20, 50, 20},
                         {4, 0, 1, 50, 20, 50, 5}, {5, 1, 1, 50, 5, 10, 5}, {6, 0, 1, 10, 5, 10, 0},
                         {4, 0, 2, 50, 5, 50, 0}};
    // Fatal on a mismatch, since the loop indexes the segments by the expected count.
    ASSERT_EQ(p.segments.size(), std::size(want));
    for (std::size_t k = 0; k < std::size(want); ++k) {
        SCOPED_TRACE("line " + std::to_string(k + 1));
        const CtrSegment& g = p.segments[k];
        EXPECT_EQ(g.sid, want[k].sid);
        EXPECT_EQ(g.dir, want[k].dir);
        EXPECT_EQ(g.contour, 1);
        EXPECT_EQ(g.attr, want[k].attr);
        EXPECT_NEAR(g.x1, want[k].x1, 1e-4);
        EXPECT_NEAR(g.y1, want[k].y1, 1e-4);
        EXPECT_NEAR(g.x2, want[k].x2, 1e-4);
        EXPECT_NEAR(g.y2, want[k].y2, 1e-4);
    }

    // Both writers share one file, so its lines are sorted by their MOD field; the index in the
    // second list can then be compared with the table row.
    std::vector<std::string> ekvotkr, contour;
    {
        std::istringstream in(slurp("TIRVELO.DIM"));
        for (std::string l; std::getline(in, l);) {
            // The file is read as bytes, so a carriage return before the line feed would otherwise
            // stay in the last field.
            if (!l.empty() && l.back() == '\r') l.pop_back();
            (dim_field(l, "MOD") == "EKVOTKR" ? ekvotkr : contour).push_back(l);
        }
    }
    EXPECT_EQ(ekvotkr.size(), 0u);  // the reader writes its lines for command 0 only
    ASSERT_EQ(contour.size(), 4u);
    for (std::size_t k = 0; k < contour.size(); ++k) {
        SCOPED_TRACE(contour[k]);
        EXPECT_EQ(dim_field(contour[k], "IDTTRRAW"), std::to_string(k + 1));  // table order
        EXPECT_EQ(dim_field(contour[k], "NOP"), "-1000");
        EXPECT_EQ(dim_field(contour[k], "CMD"), "1");
        EXPECT_NE(dim_field(contour[k], "METRIX"), "-11111.0");  // every one placed
        // The first two table rows are lengths, the last two diameters.
        EXPECT_EQ(dim_field(contour[k], "DIR"), k < 2 ? "0" : "1");
    }
    // The length 2-4 lies on the first free level above the part (39 level steps of 3 / 5.6).
    EXPECT_NEAR(std::stof(dim_field(contour[0], "ABSMETRIX")), 39.0f * 3.0f / 5.6f, 0.05);
    // Index 2 is the third table row, the D40 diameter from axis 1 to surface 3.
    EXPECT_EQ(dim_field(contour[2], "NR"), "1");
    EXPECT_EQ(dim_field(contour[2], "KR"), "3");
}

}  // namespace
}  // namespace core
