// Helpers of the core's tests: running the built program.
#pragma once

#include "testsupport/tvl_scratch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tvltest {

struct RunResult {
    int status = -1;  ///< exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

/// Limits of a program run: the largest file it may write (bytes; a write beyond fails as on a
/// full disk, EFBIG), and seconds after which it is killed (its status is then -1).
struct RunLimits {
    long max_file_bytes = -1;
    unsigned kill_after_seconds = 0;
};

/// Runs the program with the arguments (no shell), capturing standard output and error.
inline RunResult run_program(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                             RunLimits limits = {})
{
    tvl::testing::ScratchDir capture("run");
    const std::string out_path = capture.file("out"), err_path = capture.file("err");
    RunResult r;
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(127);
        int o = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        if (limits.max_file_bytes >= 0) {
            // A write past the limit fails with EFBIG instead of ending the program.
            signal(SIGXFSZ, SIG_IGN);
            const rlimit l{rlim_t(limits.max_file_bytes), rlim_t(limits.max_file_bytes)};
            setrlimit(RLIMIT_FSIZE, &l);
        }
        if (limits.kill_after_seconds > 0) alarm(limits.kill_after_seconds);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int ws = 0;
    waitpid(pid, &ws, 0);
    r.status = WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    r.out = tvl::testing::readFileBytes(out_path);
    r.err = tvl::testing::readFileBytes(err_path);
    return r;
}

}  // namespace tvltest
