// exchange/tests/exchange_widgets_test.cpp: the technology-import transfer dialog, the results view
// and the cancel hook on the offscreen platform.
#include "exchange/tvl_cancel_hook.h"
#include "exchange/tvl_results_view.h"
#include "exchange/tvl_trans_ttp_dialog.h"

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_scratch.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <functional>

namespace {

using namespace tvl;

// The widgets and the core process are driven from timer callbacks, because both askTransTTP and
// QtCoreProcess::run return only when the dialog or the process has ended. The dialog is answered
// through its real buttons, the results view is filled from a parsed report, and shell commands
// stand for the core. Running processes are ended by a cancel from a button or a timer, which also
// shows that the event loop keeps turning meanwhile. Each test calls qtApp() before it makes a
// widget or starts a timer.
const QString kCaption = QString::fromUtf8("Перенос результатов в таблицу \"Технология\"");
const QString kQuestion = QString::fromUtf8("Загрузить файл?");
const QStringList kChoices = {QString::fromUtf8("1- все технологические размерные связи и параметры"),
                              QString::fromUtf8("2- только структуру размерных связей без параметров размеров")};

/// Runs `act` on the modal dialog once it is on screen, then shows it through the `ask` port.
TTPTransferChoice askWith(const std::function<void(Ttvl_TransTTP_dialog&)>& act)
{
    tvl::testing::qtApp();
    QTimer poll;  // waits for the dialog to be on screen
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll, act] {
        // Until the dialog is on screen the active modal widget is null or of another type; the
        // cast then gives null and the timer tries again 10 ms later.
        if (auto* d = qobject_cast<Ttvl_TransTTP_dialog*>(QApplication::activeModalWidget())) {
            // The timer stops before acting, since the action closes the dialog and a later tick
            // must not act a second time.
            poll.stop();
            act(*d);
        }
    });
    poll.start();
    return askTransTTP(nullptr, kCaption, kQuestion, kChoices);
}

TEST(TransTTPDialog, ShowsCaptionQuestionAndModesWithTheSecondPreselected)
{
    tvl::testing::qtApp();
    Ttvl_TransTTP_dialog d(kCaption, kQuestion, kChoices);
    EXPECT_EQ(d.windowTitle(), kCaption);
    EXPECT_EQ(d.lbQuestion->text(), kQuestion);
    EXPECT_EQ(d.rgTransMode->title(), QString::fromUtf8("Режимы переноса данных"));
    EXPECT_EQ(d.rbModes[0]->text(), kChoices[0]);
    EXPECT_EQ(d.rbModes[1]->text(), kChoices[1]);
    EXPECT_FALSE(d.rbModes[0]->isChecked());
    // The second mode is preselected, so a plain Yes moves only the structure; the answer cases
    // below rely on this.
    EXPECT_TRUE(d.rbModes[1]->isChecked());
    EXPECT_EQ(d.bbYes->text(), QString::fromUtf8("&Да"));
    EXPECT_EQ(d.bbNo->text(), QString::fromUtf8("&Нет"));
}

struct AnswerCase {
    const char* name;
    int mode;  ///< radio button to select, -1 keeps the preselection
    bool yes;  ///< Yes, else No
    TTPTransferChoice expected;
};

class TransTTPAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TransTTPAnswer, ReturnsTheChosenMode)
{
    const AnswerCase c = GetParam();
    const TTPTransferChoice got = askWith([c](Ttvl_TransTTP_dialog& d) {
        if (c.mode >= 0) d.rbModes[static_cast<std::size_t>(c.mode)]->click();
        (c.yes ? d.bbYes : d.bbNo)->click();
    });
    EXPECT_EQ(got, c.expected);
}

// The last case selects the first mode and then answers No, to show that a selected mode has no
// effect without Yes.
const AnswerCase kAnswers[] = {
    {"YesKeepsStructureOnly", -1, true, TTPTransferChoice::structureOnly},
    {"YesWithFirstModeTransfersEverything", 0, true, TTPTransferChoice::everything},
    {"NoDeclinesWhateverTheMode", 0, false, TTPTransferChoice::no},
};
INSTANTIATE_TEST_SUITE_P(Answers, TransTTPAnswer, ::testing::ValuesIn(kAnswers),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(TransTTPDialog, EscapeDeclines)
{
    // QDialog handles the Escape key by calling reject(), so the test calls it directly instead of
    // sending a key.
    EXPECT_EQ(askWith([](Ttvl_TransTTP_dialog& d) { d.reject(); }), TTPTransferChoice::no);
}

TEST(ResultsView, ShowsTheReportLinesReadOnly)
{
    tvl::testing::qtApp();
    TResultsView view;
    TRezultsLoad load;
    // Of the five lines, "~" and "@14" are hidden, which leaves the three checked below.
    AppendCalcRezultsText(view, " first line\r\nK001 failure\r\n~\r\n@14\r\nlarge\r\n", load);
    RMRezults memo;
    memo.showResults(view);
    EXPECT_TRUE(memo.isReadOnly());
    const QStringList shown = memo.toPlainText().split(QChar('\n'));
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].trimmed(), "first line");
    EXPECT_TRUE(shown[1].contains("failure"));
    EXPECT_TRUE(shown[2].startsWith("large"));  // the last line carries the version mark

    view.lines.resize(1);  // a new report replaces the old text
    memo.showResults(view);
    EXPECT_EQ(memo.toPlainText().trimmed(), "first line");
}

TEST(CancelHook, ButtonClickEndsAHangingRun)
{
    tvl::testing::qtApp();
    QPushButton button;
    TCancelHook hook;
    hook.bindButton(&button);
    QtCoreProcess process(20000);
    hook.bindProcess(process);
    // The click is delivered by the event loop, so it can arrive only if run() keeps that loop
    // turning.
    QTimer::singleShot(200, &button, &QPushButton::click);
    QElapsedTimer clock;
    clock.start();
    const CoreProcessResult r = process.run(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    EXPECT_EQ(r.end, CoreProcessResult::End::cancelled);
    // The limit lies well below both the 20 s allowed to the process and the 30 s sleep, so only
    // the cancel can have ended the run in time.
    EXPECT_LT(clock.elapsed(), 10000);
    // The request outlasts the run it ended and has to be cleared with reset().
    EXPECT_TRUE(hook.cancelRequested());
    hook.reset();
    EXPECT_FALSE(hook.cancelRequested());
}

// --- the core's process while the window waits ---------------------------------------------------
/// A run of a shell script as the core, with a file the script makes once it is under way.
struct CoreRun : ::testing::Test {
    void SetUp() override { tvl::testing::qtApp(); }
    tvl::testing::ScratchDir dir{"core_process"};
    // The initialiser uses dir, so this member must stay declared after it.
    std::string marker = dir.file("under_way");
    QtCoreProcess process{20000};
    bool underWay() const { return std::filesystem::exists(marker); }
    CoreProcessResult runScript(const std::string& script)
    {
        return process.run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromStdString(script)});
    }
};

TEST_F(CoreRun, TheEventLoopTurnsWhileTheCoreRunsAndACancelEndsIt)
{
    // A timer of the program fires while the core runs; once the core is under way it cancels.
    int ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        // The script prints before it creates the marker, so a cancel that waits for the marker
        // cannot come before the output checked below.
        if (underWay()) process.cancel();
    });
    timer.start();
    // With exec the shell is replaced by sleep, so ending the process leaves no child behind that
    // still holds the output open.
    const CoreProcessResult r = runScript("echo started; touch '" + marker + "'; exec sleep 30");
    EXPECT_EQ(r.end, CoreProcessResult::End::cancelled);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(r.output, QByteArray("started\n")) << "the output before the cancel is kept";
    EXPECT_FALSE(process.running());
}

TEST_F(CoreRun, ASecondRunWhileOneIsUnderWayIsRefused)
{
    CoreProcessResult second;
    bool asked = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // The timer keeps firing until the first run ends; the flag limits the test to one second
        // attempt.
        if (asked || !underWay()) return;
        asked = true;
        // This call is made from inside the first run's event loop. It must return at once and
        // leave the first process alone, which the cancel on the next line then ends.
        second = process.run(QStringLiteral("/bin/true"), {});
        process.cancel();
    });
    timer.start();
    const CoreProcessResult first = runScript("touch '" + marker + "'; exec sleep 30");
    // If the callback never got to its attempt, second would hold only its initial state and prove
    // nothing.
    ASSERT_TRUE(asked);
    EXPECT_EQ(second.end, CoreProcessResult::End::failedToStart);
    EXPECT_EQ(first.end, CoreProcessResult::End::cancelled);
}

TEST_F(CoreRun, AFinishedCoreGivesItsStatusAndMergedOutputBetweenItsHooks)
{
    std::vector<std::string> calls;
    process.setStartedHook([&] { calls.push_back(process.running() ? "started while running" : "started"); });
    process.setFinishedHook([&] { calls.push_back(process.running() ? "finished while running" : "finished"); });
    // The pause keeps the two writes apart, so their order in the merged output is certain; the
    // status 243 is above 127 and must not come back as a negative number.
    const CoreProcessResult r = runScript("echo out; sleep 0.2; echo err >&2; exit 243");
    EXPECT_EQ(r.end, CoreProcessResult::End::finished);
    EXPECT_EQ(r.exitCode, 243);
    EXPECT_EQ(r.output, QByteArray("out\nerr\n"));
    // The process counts as running when the started hook is called and no longer does when the
    // finished hook is called.
    EXPECT_EQ(calls, (std::vector<std::string>{"started while running", "finished"}));
}

TEST_F(CoreRun, AProgramThatCannotStartIsReportedWithoutHangingTheWait)
{
    bool started = false;
    process.setStartedHook([&] { started = true; });
    // The scratch directory never receives this file, so the start itself fails: the result
    // carries an error text and the started hook stays silent.
    const CoreProcessResult r = process.run(QString::fromStdString(dir.file("no_such_core")), {});
    EXPECT_EQ(r.end, CoreProcessResult::End::failedToStart);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(started);
}

}  // namespace
