// A fresh run context and plan per test: work folder in a temporary folder, report and
// protocol open, the numbered formats and message catalogue of the source tree's EXT folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/fout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"
#include "core/base/tvl_preread.h"
#include "core/plan/planet.h"
#include "testsupport/tvl_scratch.h"

namespace plantest {

namespace fs = std::filesystem;

inline const std::string kExt = std::string(TVL_SOURCE_DIR) + "/data/EXT";

class PlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx_ = core::make_run_context({"dimsolv-Q"});
        ctx_->filesys.prjroot = core::adddelimitertopath(dir_.string());
        ctx_->units.open(core::kUnitReport, (dir_ / "TIRVELO.REZ").string(), core::Units::Mode::write);
        ctx_->units.open(core::kUnitProtocol, (dir_ / "TIRVELO.REZ.err").string(), core::Units::Mode::write);
        core::initerrout(*ctx_, kExt, "ERRORS13.CNT");
        ASSERT_EQ(core::load_extekvo_fmt(ctx_->formats, kExt + "/EXTEKVO13.FMT"), 0) << ctx_->formats.fmt_errror_msg;
        pl_ = std::make_unique<core::planet>();
    }
    void TearDown() override { ctx_.reset(); }

    /// The report so far, converted to UTF-8.
    std::string report()
    {
        ctx_->units.flush(core::kUnitReport);
        return core::utf8_from_cp866(tvl::testing::readFileBytes(dir_ / "TIRVELO.REZ"));
    }
    /// Errors are reported and the run goes on (ERROROFF=1).
    void errorsDoNotStop() { ctx_->errout.erroroff = 1; }

    /// Part surfaces with their kinds and grades, in drawing order (rows 1..n).
    void part(const std::vector<std::array<int, 3>>& surf_kind_grade)
    {
        long r = 0;
        for (const auto& s : surf_kind_grade) {
            ++r;
            pr_.detailsurfit_surf[r] = static_cast<std::int16_t>(s[0]);
            pr_.detailsurfit_kind[r] = static_cast<std::int16_t>(s[1]);
            pr_.detailsurfit_it[r] = static_cast<std::int16_t>(s[2]);
        }
        pr_.detailsurfitsize = static_cast<std::int16_t>(r);
        pl_->detailsurfitsizeviatkr = static_cast<std::int16_t>(r);
    }

    tvl::testing::ScratchDir scratch_{"plan"};
    const fs::path dir_ = scratch_.path();
    std::unique_ptr<core::RunContext> ctx_;
    core::tvl_preread pr_;
    std::unique_ptr<core::planet> pl_;
};

}  // namespace plantest
