// fuzz/fuzz_core_plan_run.cpp: a whole run of the calculation core whose stage plan TIRVELO.PLN is the
// input: the plan read, the technology generated from it (TIRVELO.TTP) and calculated (command 4), or
// the stages laid out for the drafting board (command 5). A stop of the run is a result like any
// other.
//
// First byte of the input: bit 0 chooses the sample (0 plan calculation, 1 stage board).
#include "core/base/run_context.h"
#include "core/control/dimsolv.h"
#include "fuzz/fuzz_support.h"
#include "testsupport/tvl_test_files.h"

#include <array>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    namespace fs = std::filesystem;
    static constexpr std::array<const char*, 2> kSamples = {"cmd4_plan_calculation", "cmd5_stage_board"};
    const fs::path work = tvl::fuzz::scratchFolder() / "work";
    fs::remove_all(work);
    // A writable copy, whatever the mode of the checkout's files.
    tvl::testing::copyFolder(fs::path(TVL_SOURCE_DIR) / "testdata/samples" / kSamples[data[0] & 1], work);
    tvl::fuzz::inputFile("work/TIRVELO.PLN", data + 1, size - 1);
    auto ctx =
        core::make_run_context({std::string(TVL_BIN_DIR) + "/dimsolv-Q", work.string() + "/", "TIRVELO.REZ", ""});
    (void)core::dimsolv(*ctx);
    return 0;
}
