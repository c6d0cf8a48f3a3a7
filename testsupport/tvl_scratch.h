// testsupport/tvl_scratch.h: a fresh scratch folder per test, under the test's temporary folder,
// removed at the end; never the source tree, never a fixed /tmp name. Plain C++ (no Qt), so the
// core's tests use it too.
#pragma once

#include "testsupport/tvl_test_files.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace tvl::testing {

class ScratchDir {
public:
    /// A new empty folder "tvl_<name>_<process>_<serial>" below the temporary folder (TMPDIR).
    explicit ScratchDir(const std::string& name = "scratch")
    {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tvl_" + name + "_" + std::to_string(getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// The folder with a trailing "/", as the programs take it.
    std::string dir() const { return path_.string() + "/"; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    /// A name inside the folder.
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace tvl::testing
