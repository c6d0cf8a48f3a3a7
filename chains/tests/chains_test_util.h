// chains/tests/chains_test_util.h: a scratch folder per test and a recording message box.
#pragma once

#include "services/tnvx_os_utils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace chains_test {

namespace fs = std::filesystem;

class RecordingBox : public tvl::PlatformMessageBox {
public:
    int show(const QString&, const QString& msg, int) override
    {
        texts.push_back(msg.toStdString());
        return 1;
    }
    std::vector<std::string> texts;
};

inline std::string readAll(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

inline void writeAll(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

/// A fresh folder named after the running test, removed afterwards.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("tvl_chains_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
    RecordingBox box;
};

/// Runs a command with an argument vector; its exit status and what it printed on stderr.
struct RunResult {
    int status = -1;
    std::string err;
};
RunResult runProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace chains_test
