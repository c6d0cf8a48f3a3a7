// mainwin/tests/mainwin_test_support.h: a message window that records and answers as told, a
// scratch folder with a copy of the program's EXT data, and the sample project.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_errout.h"

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_scratch.h"
#include "testsupport/tvl_test_files.h"

#include <QString>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace tvl::testing {

/// Records every message; modal questions take the queued answers, then `defaultAnswer`.
class ScriptedWindow : public MessageWindowPort {
public:
    std::vector<std::string> shown;  ///< "caption|text"
    std::deque<int> answers;
    int defaultAnswer = mr::Yes;
    int execModal(MessagePresentation& p) override
    {
        shown.push_back((p.caption + "|" + p.text).toStdString());
        if (answers.empty()) return defaultAnswer;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
    void showNonModal(const MessagePresentation&) override {}
    void closeNonModal() override {}
    bool isModalOnScreen() const override { return false; }
    void waitUntilModalClosed() override {}
    void platformMessage(const QString& caption, const QString& msg) override
    {
        shown.push_back((caption + "|" + msg).toStdString());
    }
    bool saw(const std::string& part) const
    {
        for (const auto& s : shown)
            if (s.find(part) != std::string::npos) return true;
        return false;
    }
};

class RecordedExit : public ProgramExitPort {
public:
    int code = -1;
    void exitProgram(int c) override { code = c; }
};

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
