// mainwin/tests/mainwin_test_support.h: the recording fakes of the messages and the exit, a
// scratch folder with a copy of the program's EXT data, and the sample project.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"

#include "testsupport/tvl_recording_fakes.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_files.h"

#include <QString>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace tvl::testing {

/// A fresh folder with EXT/TIRVELO_TVLq.INI as the program folder and a projects folder.
class Scratch {
public:
    ScratchDir folder;
    std::filesystem::path path;
    explicit Scratch(const std::string& name) : folder("mainwin_" + name), path(folder.path())
    {
        std::filesystem::create_directories(path / "EXT");
        std::filesystem::create_directories(path / "projects");
        copyFile(std::string(TVL_SOURCE_DIR) + "/data/EXT/TIRVELO_TVLq.INI", path / "EXT/TIRVELO_TVLq.INI");
    }
    std::string systemDir() const { return path.string() + "/"; }
    std::string project(const std::string& name) const { return (path / "projects" / name).string(); }
    std::string copySample(const std::string& name = "shaft_1251.TVLq") const
    {
        const std::string f = project(name);
        copyFile(std::string(TVL_TESTDATA_DIR) + "/projects/shaft_1251.TVLq", f);
        return f;
    }
};

}  // namespace tvl::testing
