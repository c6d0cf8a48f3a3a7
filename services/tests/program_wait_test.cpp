// services/tests/program_wait_test.cpp: waiting for a child program keeps the windows painting,
// shows the wait window and lets no other window take input until the program has ended.
#include "services/tnvx_os_utils.h"
#include "services/tvl_program_wait.h"
#include "testsupport/tvl_paint_counter.h"
#include "testsupport/tvl_held_program.h"
#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_scratch.h"

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

/// A window with a text field that has the focus, shown and active, as the user works in it.
struct UserWindow {
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    PaintCounter paints{&window};
    UserWindow()
    {
        (new QVBoxLayout(&window))->addWidget(field);
        window.resize(300, 100);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    /// A key as the keyboard sends it: through the window system, where a modal window stops it.
    void press(char key) { QTest::keyClick(window.windowHandle(), key); }
};

TEST(ProgramWait, WindowsPaintAndRefuseInputUntilTheProgramEnds)
{
    qtApp();
    ScratchDir dir("program_wait");
    HeldProgram held(dir.path(), "held");
    UserWindow user;
    user.press('a');
    ASSERT_EQ(user.field->text(), "a") << "keys reach the field before the wait";

    QProcess p;
    p.start(QString::fromStdString(held.program()), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QString waitText;
    int paintsAtStart = -1;
    duringTheWait(held, [&] {
        auto* wait = qobject_cast<TProgramWaitWindow*>(QApplication::activeModalWidget());
        if (!wait) return false;
        if (paintsAtStart < 0) {
            waitText = wait->text();
            user.press('b');
            paintsAtStart = user.paints.count;
            user.window.update();
            return false;
        }
        return user.paints.count > paintsAtStart;  // the window painted while the program ran
    });
    EXPECT_TRUE(WaitForProgramEnd(p, -1, "Caption", "Working.\rPlease wait."));
    EXPECT_EQ(p.exitCode(), 0) << "the program was let end, it did not give up";
    EXPECT_EQ(waitText, "Working.\nPlease wait.");
    EXPECT_GT(paintsAtStart, -1) << "no wait window was shown";
    EXPECT_EQ(user.field->text(), "a") << "a key pressed during the wait reached the field";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wait window stayed";
}

TEST(ProgramWait, ProgramPastTheLimitIsReportedAndLeftRunning)
{
    qtApp();
    ScratchDir dir("program_wait_limit");
    HeldProgram held(dir.path(), "held");
    QProcess p;
    p.start(QString::fromStdString(held.program()), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    EXPECT_FALSE(WaitForProgramEnd(p, 50, "Caption", "Text"));
    EXPECT_EQ(p.state(), QProcess::Running);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    held.letEnd();
    EXPECT_TRUE(p.waitForFinished(10000));
}

TEST(ProgramWait, StartWithTheWaitOptionShowsTheProgramsName)
{
    qtApp();
    InstallProgramWait();  // as the main window does: the platform's waits keep the windows painting
    ScratchDir dir("program_wait_start");
    HeldProgram held(dir.path(), "material_base");
    QString waitText;
    duringTheWait(held, [&] {
        auto* wait = qobject_cast<TProgramWaitWindow*>(QApplication::activeModalWidget());
        if (wait) waitText = wait->text();
        return wait != nullptr;
    });
    ProcessStart r =
        ExecAppExeWithProcess(QString::fromStdString(held.program()), {"-x"}, ProcessOptions{.wait = true});
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.process->state(), QProcess::NotRunning);
    EXPECT_EQ(r.process->exitCode(), 0) << "the program was let end, it did not give up";
    EXPECT_TRUE(waitText.contains("material_base")) << waitText.toStdString();
}

}  // namespace
