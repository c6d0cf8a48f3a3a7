// fuzz/replay_main.cpp: runs a fuzz target's entry point over every file of the folders given on
// the command line (its seed corpus and the crash reproducers found so far), so the normal build
// keeps every reader fixed without clang. A crash, a sanitizer report or an assertion of the
// bounds-checked containers fails the test; so does an empty corpus (a lost folder).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    // Whatever a target writes to the temporary folder goes to a folder of this run, removed at the end.
    const fs::path scratch = fs::temp_directory_path() / ("tvl_replay_" + std::to_string(getpid()));
    fs::create_directories(scratch);
    for (const char* v : {"TMPDIR", "TEMP", "TMP"}) setenv(v, scratch.c_str(), 1);

    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_regular_file(argv[i], ec)) {
            files.emplace_back(argv[i]);
            continue;
        }
        for (const auto& e : fs::recursive_directory_iterator(argv[i], ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    for (const fs::path& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::printf("%s (%zu bytes)\n", f.c_str(), bytes.size());
        std::fflush(stdout);
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (files.empty()) {
        std::fprintf(stderr, "no corpus file found\n");
        return 1;
    }
    std::printf("%zu inputs replayed\n", files.size());
    return 0;
}
