// The programs of the system asked "--help" and "--version" on the console: each answers with its
// usage or its version and ends with status 0 before it makes any window. The run has no display
// at all (a display-bound platform and no DISPLAY), so a program that made its application object
// first would abort instead of answering.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <ostream>
#include <string>

namespace {

struct Question {
    const char* name;      ///< test name
    const char* program;   ///< path below the programs' folder
    const char* argument;  ///< "--help" or "--version"
    const char* answer;    ///< text the answer holds
};

void PrintTo(const Question& q, std::ostream* os) { *os << q.name; }

class ProgramQuestions : public ::testing::TestWithParam<Question> {};

TEST_P(ProgramQuestions, AnswerOnTheConsoleWithoutAWindow)
{
    const Question& q = GetParam();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(TVL_BIN_DIR "/") + QString::fromUtf8(q.program), {QString::fromUtf8(q.argument)});
    ASSERT_TRUE(p.waitForStarted(10000)) << q.program;
    ASSERT_TRUE(p.waitForFinished(30000)) << q.program;
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QString::fromUtf8(q.answer))) << out.toStdString();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramQuestions,
    ::testing::Values(Question{"MainProgramHelp", "Tirvelo-Q", "--help", "Использование: Tirvelo-Q"},
                      Question{"MainProgramVersion", "Tirvelo-Q", "--version", "Tirvelo-Q 1."},
                      Question{"CoreHelp", "dimsolv-Q", "--help", "Использование: dimsolv-Q"},
                      Question{"CoreVersion", "dimsolv-Q", "--version", "dimsolv-Q 1."},
                      Question{"BridgeHelp", "tavrix", "--help", "Использование: tavrix"},
                      Question{"BridgeVersion", "tavrix", "--version", "tavrix 1."},
                      Question{"NormaliserHelp", "Tirvelo_RaduVeriz", "--help", "Использование: Tirvelo_RaduVeriz"},
                      Question{"NormaliserVersion", "Tirvelo_RaduVeriz", "--version", "Tirvelo_RaduVeriz 1."},
                      Question{"GraphViewerHelp", "GraphViz/Tirvelo_GraphViz", "--help",
                               "Использование: Tirvelo_GraphViz"},
                      Question{"GraphViewerVersion", "GraphViz/Tirvelo_GraphViz", "--version", "Tirvelo_GraphViz 1."},
                      Question{"MessageDialogHelp", "TIRVELO_DLG", "--help", "Использование: TIRVELO_DLG"},
                      Question{"MessageDialogVersion", "TIRVELO_DLG", "--version", "TIRVELO_DLG 1."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
