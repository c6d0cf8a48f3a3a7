// A fresh run context per test: work folder in a temporary folder, report stream open, the
// message catalogue and norm tables of the source tree's EXT folder.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include "core/base/codepage.h"
#include "core/base/errout_m.h"
#include "core/base/run_context.h"
#include "core/base/tvl_filesys.h"
#include "core/base/finddbf.h"

namespace testing_run {

namespace fs = std::filesystem;

inline const std::string kExt = std::string(TVL_SOURCE_DIR) + "/data/EXT";

class RunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Parameterised test names hold "/": flatten them so the folder is one level deep
        // and TearDown removes all of it.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = fs::temp_directory_path() / ("tvl_run_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ctx_ = core::make_run_context({"dimsolv-Q"});
        ctx_->filesys.prjroot = core::adddelimitertopath(dir_.string());
        ctx_->units.open(core::kUnitReport, (dir_ / "TIRVELO.REZ").string(), core::Units::Mode::write);
        core::initerrout(*ctx_, kExt, "ERRORS13.CNT");
        st_.dbf.initipsfort(kExt);
    }
    void TearDown() override
    {
        ctx_.reset();
        fs::remove_all(dir_);
    }

    /// The report so far, converted to UTF-8.
    std::string report()
    {
        ctx_->units.flush(core::kUnitReport);
        return core::utf8_from_cp866(slurp(dir_ / "TIRVELO.REZ"));
    }
    std::string slurp(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    /// Errors are reported and the run goes on (ERROROFF=1).
    void errorsDoNotStop() { ctx_->errout.erroroff = 1; }

    fs::path dir_;
    std::unique_ptr<core::RunContext> ctx_;
    core::finddbf_state st_;
};

}  // namespace testing_run
