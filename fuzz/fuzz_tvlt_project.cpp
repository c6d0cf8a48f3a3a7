// fuzz/fuzz_tvlt_project.cpp: any bytes as a project of the previous version (".TVLt"), read by the
// old-format loaders of the model (surfaces, drawing and technology dimensions of the old sections),
// then sorted and given coordinates as after an open.
#include "fuzz/fuzz_project_model.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = [] {
        std::filesystem::create_directories(tvl::fuzz::scratchFolder() / "EXT");
        return tvl::fuzz::scratchFolder().string() + "/";
    }();
    const std::string file = tvl::fuzz::inputFile("p.TVLt", data, size);
    tvl::fuzz::readProjectModel(file, dir, true);
    return 0;
}
