// test_support.h: what the auxiliary programs' tests share: one application object, a fresh
// temporary folder per test, running the dot tool and the built programs.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace auxtest {

inline QApplication& app()
{
    static int argc = 1;
    static char name[] = "auxprograms_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
    return path;
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Runs the dot tool on `dotFile` and answers its output in `format`.
inline QByteArray runDot(const QString& format, const QString& dotFile)
{
    QProcess p;
    p.start("dot", {"-T" + format, dotFile});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

inline QString binDir() { return QStringLiteral(TVL_BIN_DIR); }

/// A small graph with a Cyrillic title line and labels.
inline const QByteArray kSmallDot =
    "//Граф размеров\n"
    "digraph G {\n"
    "  A1 [label=\"Поверхность 1\"];\n"
    "  A2 [label=\"Поверхность 2\"];\n"
    "  A3;\n"
    "  A1 -> A2 [label=\"L12\"];\n"
    "  A2 -> A3;\n"
    "}\n";

}  // namespace auxtest
