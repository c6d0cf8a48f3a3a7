// core/input/tests/reported_run.h: a run of the core whose report and protocol go to a scratch
// folder, with the coded-message catalogue of the program's data loaded.
#pragma once

#include "core/base/errout_m.h"
#include "core/base/finddbf.h"
#include "core/base/fixed_text.h"
#include "core/base/run_context.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace core::testing {

struct ReportedRun {
    explicit ReportedRun(const char* scratchName) : scratch(scratchName), dir(scratch.path()) {}

    tvl::testing::ScratchDir scratch;
    const std::filesystem::path dir;
    std::unique_ptr<RunContext> run = make_run_context({"dimsolv-Q"});
    finddbf_state tables;

    /// Opens "TIRVELO.REZ" and its protocol in the scratch folder and loads the catalogue; a
    /// fatal test failure when a file does not open.
    void open()
    {
        namespace fs = std::filesystem;
        fs::copy_file(fs::path(TVL_SOURCE_DIR) / "data/EXT/ERRORS13.CNT", dir / "ERRORS13.CNT",
                      fs::copy_options::overwrite_existing);
        run->filesys.prjroot = fit(dir.string() + "/", kPathLen);
        ASSERT_EQ(run->units.open(kUnitReport, (dir / "TIRVELO.REZ").string(), Units::Mode::write), 0);
        ASSERT_EQ(run->units.open(kUnitProtocol, (dir / "TIRVELO.REZ.err").string(), Units::Mode::write), 0);
        initerrout(*run, dir.string() + "/", "ERRORS13.CNT");
    }

    /// What the report holds so far.
    std::string report()
    {
        run->units.flush(kUnitReport);
        return tvl::testing::readFileBytes(dir / "TIRVELO.REZ");
    }
};

}  // namespace core::testing
