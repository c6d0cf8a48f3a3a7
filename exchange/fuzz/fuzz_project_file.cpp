// exchange/fuzz/fuzz_project_file.cpp: feeds arbitrary bytes as a project file through the options
// reader, the lock reload and the model's load (sections, heads, rows, checks, transfers), after
// the check that decides whether the bytes can be a project at all.
#include "fuzz/fuzz_project_model.h"
#include "model/tvl_project_check.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("tvl_fuzz_project_" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "EXT");
        return d.string() + "/";
    }();
    (void)tvl::CheckProjectBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string file = dir + "p.TVLq";
    {
        std::ofstream f(file, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    tvl::fuzz::readProjectModel(file, dir, false);
    return 0;
}
