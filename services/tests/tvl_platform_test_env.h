// services/tests/tvl_platform_test_env.h: a fresh home for one test. HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME and TEMP point into a temporary folder for the test's lifetime, and the
// variables the platform layer reads are restored afterwards.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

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

class ScopedEnv {
public:
    void set(const char* name, const QString& value)
    {
        remember(name);
        qputenv(name, value.toUtf8());
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }
    ~ScopedEnv()
    {
        for (auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.c_str(), *value);
            else
                qunsetenv(name.c_str());
        }
    }

private:
    void remember(const char* name)
    {
        if (m_saved.count(name)) return;
        m_saved[name] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

/// A fixture with its own home, configuration, data and temporary folders.
class FreshHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = m_dir.path();
        home = root + "/home";
        config = root + "/home/.config";
        data = root + "/home/.local/share";
        temp = root + "/tmp";
        for (const QString& d : {home, temp}) QDir().mkpath(d);
        env.set("HOME", home);
        env.set("XDG_CONFIG_HOME", config);
        env.set("XDG_DATA_HOME", data);
        env.set("TEMP", temp);
        for (const char* name : {"TMP", "TMPDIR", "APPDATA", "LOCALAPPDATA", "PUBLIC", "ALLUSERSPROFILE", "PROGRAMDATA",
                                 "USERPROFILE", "TVLxREZULT", "TVLxPROJECTS", "TVLxUSETMPDIRFORNEW"})
            env.unset(name);
    }

    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool writeAll(const QString& file, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile f(file);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    ScopedEnv env;
    QString root, home, config, data, temp;

private:
    QTemporaryDir m_dir;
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
