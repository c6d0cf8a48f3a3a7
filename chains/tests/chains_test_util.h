// chains/tests/chains_test_util.h: a fixture with a scratch folder and a recording message box
// (testsupport's).
#pragma once

#include "services/tnvx_os_utils.h"
#include "testsupport/tvl_recording_fakes.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace chains_test {

namespace fs = std::filesystem;

using tvl::testing::readFileBytes;
using tvl::testing::writeFileBytes;

/// A fresh scratch folder per test, removed afterwards, and a recording message box.
class ChainsTest : public ::testing::Test {
protected:
    tvl::testing::ScratchDir scratch{"chains"};
    const fs::path dir = scratch.path();
    tvl::testing::RecordingMessageBox box;
};

/// Runs a command with an argument vector; its exit status and what it printed on stderr.
struct RunResult {
    int status = -1;
    std::string err;
};
RunResult runProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace chains_test
