// EXPECT_STOP(statement, status, pattern): the statement stops the run (core::RunStop) with the
// exit status the process would report (8 bits: -13 is 243), and what the stop wrote to standard
// error, or its reason, matches the pattern (empty: anything). Runs in-process, so a test looks
// at the files and the state the stop left.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/base/run_stop.h"

namespace tvltest {

struct StopResult {
    bool stopped = false;
    int status = 0;
    std::string reason;
    std::string err;  ///< written to standard error meanwhile
};

template <class F>
StopResult run_until_stop(F&& f)
{
    StopResult r;
    ::testing::internal::CaptureStderr();
    try {
        f();
    } catch (const core::RunStop& stop) {
        r.stopped = true;
        r.status = stop.status();
        r.reason = stop.what();
    }
    r.err = ::testing::internal::GetCapturedStderr();
    return r;
}

inline int process_status(int status) { return status & 0xFF; }

}  // namespace tvltest

#define EXPECT_STOP(statement, expected_status_, pattern_)                                                      \
    do {                                                                                                        \
        const ::tvltest::StopResult stop_result_ = ::tvltest::run_until_stop([&] { statement; });               \
        EXPECT_TRUE(stop_result_.stopped) << #statement " did not stop the run";                                \
        EXPECT_EQ(::tvltest::process_status(stop_result_.status), ::tvltest::process_status(expected_status_)); \
        EXPECT_TRUE(std::regex_search(stop_result_.err + "\n" + stop_result_.reason, std::regex(pattern_)))     \
            << "stderr: " << stop_result_.err << "\nreason: " << stop_result_.reason;                           \
    } while (false)
