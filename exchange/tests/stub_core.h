// Stub core executables for the run tests; their messages go to the recording fakes of testsupport.
#pragma once

#include "exchange/tvl_calc_run.h"
#include "sample_project.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_recording_fakes.h"

#include <deque>

#include <sys/stat.h>

namespace tvl {

/// What a stub core does: files it leaves in the work folder, console output, exit status.
struct StubCore {
    std::vector<std::pair<std::string, std::string>> files;  ///< name, UTF-8 content (written in CP866)
    std::string console;                                     ///< UTF-8, written as UTF-8 (the core's console)
    int exitStatus = 0;
    bool hang = false;
};

/// Writes the stub core "dimsolv-Q" into <root>/bin: it records its arguments in <root>/args.txt,
/// leaves its files in the folder of its first argument, writes its console and ends with its status.
inline void writeStubCore(const std::filesystem::path& root, const StubCore& s)
{
    const std::filesystem::path payload = root / "payload";
    std::filesystem::remove_all(payload);
    std::filesystem::create_directories(payload / "files");
    std::filesystem::create_directories(root / "bin");
    for (const auto& [name, text] : s.files) tvl::testing::writeFileBytes(payload / "files" / name, UTF8ToCP866(text));
    tvl::testing::writeFileBytes(payload / "console", s.console);
    std::string sh =
        "#!/bin/sh\n"
        "for a in \"$@\"; do printf '<%s>\\n' \"$a\"; done > '" +
        (root / "args.txt").string() + "'\n";
    sh += "cp '" + (payload / "files").string() + "'/* \"$1\" 2>/dev/null\n";
    sh += "cat '" + (payload / "console").string() + "'\n";
    if (s.hang) sh += "exec sleep 30\n";
    sh += "exit " + std::to_string(s.exitStatus) + "\n";
    const std::filesystem::path exe = root / "bin" / kCoreProgram;
    tvl::testing::writeFileBytes(exe, sh);
    ::chmod(exe.c_str(), 0755);
}

}  // namespace tvl
