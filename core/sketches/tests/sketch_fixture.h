// A fresh run per test for the sketches: work folder in a temporary folder, report open, the
// message catalogue and formats of the source tree's EXT folder, and helpers that lay out the
// surfaces of a part in the pre-read lists.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"
#include "core/base/nvx_options.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/contourdefs.h"
#include "testsupport/tvl_scratch.h"

namespace sketchtest {

namespace fs = std::filesystem;

inline const std::string kExt = std::string(TVL_SOURCE_DIR) + "/data/EXT";

class SketchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx_ = core::make_run_context({"dimsolv-Q"});
        ctx_->filesys.prjroot = core::adddelimitertopath(dir_.string());
        ctx_->units.open(core::kUnitReport, (dir_ / "TIRVELO.REZ").string(), core::Units::Mode::write);
        core::initerrout(*ctx_, kExt + "/", "ERRORS13.CNT");
        core::load_extekvo_fmt(ctx_->formats, kExt + "/EXTEKVO13.FMT");
        ctx_->tvl.detail_3d_type = 1;
        pr_ = std::make_unique<core::tvl_preread>();
        opt_ = std::make_unique<core::nvx_options>();
        dd_ = std::make_unique<core::contourdefs>();
        cd_ = std::make_unique<core::sketchdefs>();
        s_ = std::make_unique<core::SketchRun>(core::SketchRun{*ctx_, *pr_, *opt_, *dd_, *cd_});
    }
    void TearDown() override
    {
        s_.reset();
        ctx_.reset();
    }

    /// A surface of the part: its kind, and its coordinate in direction d (1 x, 2 y).
    void surface(std::int16_t s, std::int16_t d, float coord, std::int16_t kind)
    {
        pr_->detailsurfit_surf[++pr_->detailsurfitsize] = s;
        pr_->detailsurfit_kind[pr_->detailsurfitsize] = kind;
        cd_->detailsurfit_coord[pr_->detailsurfitsize] = coord;
        const long i = ++cd_->surfListIKXY[d];
        pr_->surflistxy(i, d) = s;
        pr_->surfcoordxy(i, d) = coord;
        pr_->savedsurflistcurrdir(++pr_->savedsurflistcurrdirsize, 1) = s;
        pr_->savedsurflistcurrdir(pr_->savedsurflistcurrdirsize, 2) = static_cast<std::int16_t>(d - 1);
    }
    /// Closes the detail surface items as the table readers leave them (next free index).
    void close_items()
    {
        pr_->detailsurfit_surf[pr_->detailsurfitsize + 1] = 0;
        ++pr_->detailsurfitsize;
    }

    /// The bored part: axis 1 (y 0), left face 2 (x 0), outer diameter 3 (y 20), right face 4
    /// (x 50), bore 5 (y 5), inner face 6 (x 10).
    void bored_part()
    {
        surface(1, 2, 0.0f, 4);
        surface(2, 1, 0.0f, 1);
        surface(3, 2, 20.0f, 7);
        surface(4, 1, 50.0f, 6);
        surface(5, 2, 5.0f, 2);
        surface(6, 1, 10.0f, 6);
        close_items();
    }

    core::SurfSeqList sequence(std::initializer_list<std::int16_t> v)
    {
        core::SurfSeqList l{"seq"};
        long i = 0;
        for (std::int16_t x : v) l[++i] = x;
        return l;
    }

    std::string report()
    {
        ctx_->units.flush(core::kUnitReport);
        return core::utf8_from_cp866(tvl::testing::readFileBytes(dir_ / "TIRVELO.REZ"));
    }
    void errorsDoNotStop() { ctx_->errout.erroroff = 1; }

    tvl::testing::ScratchDir scratch_{"sketch"};
    const fs::path dir_ = scratch_.path();
    std::unique_ptr<core::RunContext> ctx_;
    std::unique_ptr<core::tvl_preread> pr_;
    std::unique_ptr<core::nvx_options> opt_;
    std::unique_ptr<core::contourdefs> dd_;
    std::unique_ptr<core::sketchdefs> cd_;
    std::unique_ptr<core::SketchRun> s_;
};

}  // namespace sketchtest
