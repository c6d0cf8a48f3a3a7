// test_support.h: what the auxiliary programs' tests share: running the dot tool and the built
// programs, and a small graph.
#pragma once

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_qt_files.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace auxtest {

/// Writes the file and answers its name.
inline QString writeFile(const QString& path, const QByteArray& bytes)
{
    EXPECT_TRUE(tvl::testing::writeFileData(path, bytes)) << path.toStdString();
    return path;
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
