// fuzz/fuzz_core_tables.cpp: a whole run of the calculation core on a sample work folder in which one
// file is replaced by the input: the drawing table TIRVELO.TKR, the technology table TIRVELO.TTR or
// the options TIRVELO.OPT. The run goes through the full readers (pre-read, drawing and technology
// tables, runouts) and everything after them; a stop of the run is a result like any other.
//
// First byte of the input: bits 0-1 choose the file (0 TKR, 1 TTR, 2 OPT, 3 TKR), bits 2-4 the sample.
#include "core/base/run_context.h"
#include "core/control/dimsolv.h"
#include "fuzz/fuzz_support.h"

#include <array>
#include <filesystem>

#include "testsupport/tvl_test_files.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    namespace fs = std::filesystem;
    static constexpr std::array<const char*, 8> kSamples = {
        "shaft", "bush", "cone", "runout", "control_card", "treated_coated", "cmd3_plan", "cmd1_part_sketch"};
    static constexpr std::array<const char*, 4> kFiles = {"TIRVELO.TKR", "TIRVELO.TTR", "TIRVELO.OPT", "TIRVELO.TKR"};
    const fs::path work = tvl::fuzz::scratchFolder() / "work";
    fs::remove_all(work);
    tvl::testing::copyFolder(fs::path(TVL_SOURCE_DIR) / "testdata/samples" / kSamples[(data[0] >> 2) % kSamples.size()],
                             work);
    tvl::fuzz::inputFile("work/" + std::string(kFiles[data[0] & 3]), data + 1, size - 1);
    auto ctx =
        core::make_run_context({std::string(TVL_BIN_DIR) + "/dimsolv-Q", work.string() + "/", "TIRVELO.REZ", ""});
    (void)core::dimsolv(*ctx);
    return 0;
}
