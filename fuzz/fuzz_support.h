// fuzz/fuzz_support.h: helpers of the fuzz targets whose readers take a file name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace tvl::fuzz {

/// A folder of this process under the temporary folder (the replay run points TMPDIR at a folder
/// it removes; a libFuzzer run reuses this one file name for every input).
inline std::filesystem::path scratchFolder()
{
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("tvl_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// Writes the input to `name` in the scratch folder and returns its path.
inline std::string inputFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = (scratchFolder() / name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

}  // namespace tvl::fuzz
