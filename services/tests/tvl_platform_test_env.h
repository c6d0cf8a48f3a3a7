// services/tests/tvl_platform_test_env.h: a fresh home for one test. HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_RUNTIME_DIR and TEMP point into a temporary folder for the test's lifetime, and the
// variables the platform layer reads are restored afterwards.
#pragma once

#include "testsupport/tvl_qt_files.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_scratch.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

/// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace tvl::test {

/// Parameter rows print as their name only.
#define TVL_PRINT_AS_NAME(Type) \
    [[maybe_unused]] inline void PrintTo(const Type& c, std::ostream* os) { *os << c.name; }

/// The shared environment guard, taking the folder names as the platform layer's QStrings.
class ScopedEnv : public tvl::testing::ScopedEnv {
public:
    using tvl::testing::ScopedEnv::set;
    void set(const char* name, const QString& value) { set(std::string(name), value.toStdString()); }
    void set(const char* name, const char* value) { set(std::string(name), std::string(value)); }
};

/// A fixture with its own home, configuration, data and temporary folders.
class FreshHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = QString::fromStdString(m_dir.path().string());
        home = root + "/home";
        config = root + "/home/.config";
        data = root + "/home/.local/share";
        temp = root + "/tmp";
        for (const QString& d : {home, temp}) QDir().mkpath(d);
        // Qt's runtime folder: without one it would make its own in the temporary folder.
        const QString runtime = root + "/runtime";
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.set("XDG_RUNTIME_DIR", runtime);
        env.set("HOME", home);
        env.set("XDG_CONFIG_HOME", config);
        env.set("XDG_DATA_HOME", data);
        env.set("TEMP", temp);
        // Qt's temporary files go to TMPDIR: the test's, never the system's shared one.
        env.set("TMPDIR", temp);
        for (const char* name : {"TMP", "APPDATA", "LOCALAPPDATA", "PUBLIC", "ALLUSERSPROFILE", "PROGRAMDATA",
                                 "USERPROFILE", "TVLxREZULT", "TVLxPROJECTS", "TVLxUSETMPDIRFORNEW"})
            env.unset(name);
    }

    ScopedEnv env;
    QString root, home, config, data, temp;

private:
    tvl::testing::ScratchDir m_dir{"home"};
};

/// Collects what would be shown in message boxes.
struct MessageRecorder {
    struct Shown {
        QString caption, text;
    };
    std::vector<Shown> shown;
    auto port()
    {
        return [this](const QString& caption, const QString& text) { shown.push_back({caption, text}); };
    }
};

}  // namespace tvl::test
