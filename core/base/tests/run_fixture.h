// A fresh run context per test: work folder in a temporary folder, report stream open, the
// message catalogue and norm tables of the source tree's EXT folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"
#include "core/base/finddbf.h"
#include "testsupport/tvl_scratch.h"

namespace testing_run {

namespace fs = std::filesystem;

inline const std::string kExt = std::string(TVL_SOURCE_DIR) + "/data/EXT";

class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx_ = core::make_run_context({"dimsolv-Q"});
        ctx_->filesys.prjroot = core::adddelimitertopath(dir_.string());
        ctx_->units.open(core::kUnitReport, (dir_ / "TIRVELO.REZ").string(), core::Units::Mode::write);
        core::initerrout(*ctx_, kExt, "ERRORS13.CNT");
        st_.dbf.initipsfort(kExt);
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

    tvl::testing::ScratchDir scratch_{"run"};
    const fs::path dir_ = scratch_.path();
    std::unique_ptr<core::RunContext> ctx_;
    core::finddbf_state st_;
};

}  // namespace testing_run
