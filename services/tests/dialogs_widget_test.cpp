// services/tests/dialogs_widget_test.cpp: the Qt message window, offscreen, and a screenshot of a
// timed pop-up on a virtual X display.
#include "services/tvl_dialogs_widget.h"

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_recording_fakes.h"
#include "testsupport/tvl_scratch.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace tvl;

// The order of the fields matters: `svc` is built from `port` and `exitPort`, so both have to be
// declared above it. Members are constructed in that order and destroyed in reverse.
struct Window : ::testing::Test {
    void SetUp() override { tvl::testing::qtApp(); }
    QtMessageWindowPort port;
    tvl::testing::RecordingExit exitPort;
    TMessageService svc{port, exitPort};
};

TEST_F(Window, WarningShowsItsKindAndAnswersYes)
{
    QString caption;
    // Each flag starts as the opposite of the value expected below, so a handler that did not run
    // fails the test instead of passing by default.
    bool yesVisible = false, noVisible = true, cancelVisible = true, hasPicture = false;
    QString yesText, text;
    // The handler runs while the service call waits for its answer, and nobody else is there to
    // answer. It therefore reads the window first and ends with the click that lets the call
    // return.
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port, [&](Tfrm_dialogs* w) {
        caption = w->windowTitle();
        // Visibility has to be read here, while the window is up: Qt reports a child of a hidden
        // window as not visible, so after the click the check would say nothing.
        yesVisible = w->bbYes()->isVisible();
        noVisible = w->bbNo()->isVisible();
        cancelVisible = w->bbCancel()->isVisible();
        yesText = w->bbYes()->text();
        text = w->mMsg()->toPlainText();
        hasPicture = !w->imDLG()->pixmap().isNull();
        QTest::mouseClick(w->bbYes(), Qt::LeftButton);
    });
    // The "\r" in the message separates lines; the text area gives it back as "\n", which the text
    // check below relies on.
    svc.ShowTIRVELO_Warning("«A'TIRVELO-Норлит ВХ»", "Дерево размеров детали не связано.\rДобавьте размер.");
    EXPECT_EQ(caption, "«A'TIRVELO-Норлит ВХ»");
    EXPECT_TRUE(yesVisible);
    EXPECT_FALSE(noVisible);
    EXPECT_FALSE(cancelVisible);
    // The two trailing spaces belong to the button's text, so trimming them breaks this check.
    EXPECT_EQ(yesText, "Понятно  ");
    EXPECT_EQ(text, "Дерево размеров детали не связано.\nДобавьте размер.");
    EXPECT_TRUE(hasPicture);
}

TEST_F(Window, EscOnAQuestionAnswersCancel)
{
    // The key goes to the window itself, without giving focus to a button. Esc on a question must
    // come back as mr::Cancel and not as mr::No, which callers can tell apart.
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port,
                     [&](Tfrm_dialogs* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(svc.ShowTIRVELO_Confirmation("", "Сортировать?"), mr::Cancel);
}

TEST_F(Window, TimedPopUpCountsDownAndRunsOut)
{
    QStringList captions;
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port, [&](Tfrm_dialogs* w) {
        captions << w->windowTitle();
        // The signal reports later changes only, so the title already set is recorded by hand
        // above. With 2000 ms the list grows from "Cap (2)" to "Cap (1)" and ends with the bare
        // "Cap" when the time has run out. The window is the context object, so the connection
        // ends with it.
        QObject::connect(w, &QWidget::windowTitleChanged, w, [&](const QString& t) { captions << t; });
    });
    const int r = svc.ShowTIRVELO_PopUp("Cap", "Модель обновлена.", 2000);
    EXPECT_EQ(r, mr::TimeOut);
    EXPECT_EQ(captions, (QStringList{"Cap (2)", "Cap (1)", "Cap"}));
}

TEST_F(Window, AClickStopsTheCountdown)
{
    bool stopped = false;
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port, [&](Tfrm_dialogs* w) {
        // A text edit is a scroll area and receives its mouse events on the viewport, so the click
        // is sent there. Stopping shows in two ways at once: the timer is off and the number has
        // gone from the title.
        QTest::mouseClick(w->mMsg()->viewport(), Qt::LeftButton);
        stopped = !w->countdownRunning() && w->windowTitle() == "Cap";
        // Yes is pressed 1.5 s later, more than one step of the countdown. The window has to
        // outlive the stopped countdown for the call to return mr::Yes and not mr::TimeOut.
        QTimer::singleShot(1500, w, [w] { QTest::mouseClick(w->bbYes(), Qt::LeftButton); });
    });
    EXPECT_EQ(svc.ShowTIRVELO_PopUp("Cap", "m", popUp_period), mr::Yes);
    EXPECT_TRUE(stopped);
}

TEST_F(Window, ALongMessageGetsAScrollBarAndStaysWithinBounds)
{
    QString text;
    // Fifty short lines push the height to its limit. The 400 letters without a space added below
    // push the width, as there is no word boundary to wrap at.
    for (int i = 0; i < 50; ++i) text += QString("line %1\r").arg(i);
    text += QString(400, QChar('W'));
    int height = 0, width = 0;
    bool scroll = false;
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port, [&](Tfrm_dialogs* w) {
        height = w->mMsg()->height();
        width = w->mMsg()->width();
        scroll = w->mMsg()->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
        w->reject();
    });
    svc.ShowTIRVELO_Information(text);
    // The height must end at the limit, with two pixels of tolerance above it. A smaller value
    // would mean that the area stopped growing too early although the text does not fit.
    EXPECT_LE(height, kMemoMaxHeight + 2);
    EXPECT_GE(height, kMemoMaxHeight);
    EXPECT_TRUE(scroll);
    EXPECT_LE(width, kMemoMaxWidth + 40);  // the text area plus its scroll bar
}

// The second request is made from a timer inside the first call's event loop, so it sits above
// that call on the stack. The first window closes with No, then "later" is shown and answered, and
// only then can the outer call return its mr::No.
TEST_F(Window, AMessageAskedWhileAnotherIsUpIsShownAfterIt)
{
    QStringList order;
    int nested = -99;
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port, [&](Tfrm_dialogs* w) {
        const QString t = w->mMsg()->toPlainText();
        order << "shown " + t;
        // Both messages come through this one handler, so the text decides which window gets which
        // answer.
        if (t == "first") {
            // A timer of the program asks for a warning while the question waits for the user.
            QTimer::singleShot(0, &port, [&] {
                nested = svc._ShowErrWarnMsg("", "later", dtWarning, 0);
                order << "later answered";
            });
            // The 50 ms leave the zero timer above time to ask its warning first. Without the
            // delay the question could be answered before a second message is waiting, and the
            // queueing would go untested.
            QTimer::singleShot(50, w, [w] { QTest::mouseClick(w->bbNo(), Qt::LeftButton); });
        } else {
            // The click is posted rather than made at once, so the handler has returned before the
            // window is answered.
            QTimer::singleShot(0, w, [w] { QTest::mouseClick(w->bbYes(), Qt::LeftButton); });
        }
    });
    EXPECT_EQ(svc.ShowTIRVELO_Confirmation("", "first"), mr::No);
    EXPECT_EQ(nested, mr::Yes);
    EXPECT_EQ(order, (QStringList{"shown first", "shown later", "later answered"}));
}

// The notice does not block: the call returns and the test goes on with the window visible. A
// modal message hides it for as long as it is up, and afterwards it returns by itself until it is
// closed explicitly.
TEST_F(Window, WorkInProgressNoticeStepsAsideForAWarning)
{
    svc.ShowTIRVELO_NoModal("", "Идет расчет...");
    Tfrm_dialogs* notice = port.noticeWindow();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    // An empty caption is replaced by this default title.
    EXPECT_EQ(notice->windowTitle(), "Идет выполнение");
    EXPECT_FALSE(notice->bbYes()->isVisible());
    EXPECT_FALSE(notice->bbCancel()->isVisible());
    bool hiddenMeanwhile = false;
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port, [&](Tfrm_dialogs* w) {
        // The window is asked from the port again at each check instead of trusting the pointer
        // taken earlier. It still exists after closing, merely hidden.
        hiddenMeanwhile = !port.noticeWindow()->isVisible();
        w->reject();
    });
    svc.ShowTIRVELO_Warning("Нет связи с файлом");
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(port.noticeWindow()->isVisible());
    svc.ShowTIRVELO_NoModal_Close();
    EXPECT_FALSE(port.noticeWindow()->isVisible());
}

TEST_F(Window, KeysChangeTheTextSizeAndItIsKept)
{
    int before = 0, after = 0, next = 0;
    QObject::connect(&port, &QtMessageWindowPort::modalShown, &port, [&](Tfrm_dialogs* w) {
        // A pixel size is positive, so zero in `before` marks the first message; the second one
        // goes to the other branch and only reads its size.
        if (before == 0) {
            before = QFontInfo(w->mMsg()->font()).pixelSize();
            // Each "=" enlarges the text by one pixel, so two presses give `before` + 2. The start
            // size depends on the fonts of the machine, hence the relative check.
            QTest::keyClick(w, Qt::Key_Equal);
            QTest::keyClick(w, Qt::Key_Equal);
            after = QFontInfo(w->mMsg()->font()).pixelSize();
        } else {
            next = QFontInfo(w->mMsg()->font()).pixelSize();
        }
        w->reject();
    });
    svc.ShowTIRVELO_Information("a");
    svc.ShowTIRVELO_Information("b");
    EXPECT_EQ(after, before + 2);
    EXPECT_EQ(next, after);  // the next message keeps the size the user chose
}

TEST_F(Window, FixedFontWindowClosesOnEsc)
{
    Tfrm_MemoFixFont w;
    w.SetNewSourceMemo({"a  b", "cc d"}, true);
    EXPECT_EQ(w.mMessageFixFont()->toPlainText(), "a  b\ncc d");
    EXPECT_TRUE(w.mMessageFixFont()->isReadOnly());
    // exec() blocks, so the key press is queued before it and delivered by its event loop. It goes
    // to the text area, which must not swallow Esc.
    QTimer::singleShot(0, &w, [&] { QTest::keyClick(w.mMessageFixFont(), Qt::Key_Escape); });
    EXPECT_EQ(w.exec(), int(QDialog::Rejected));
}

TEST_F(Window, FixedFontWindowAsksItsHelpTopicOnF1WhereverTheFocusIs)
{
    std::vector<int> asked;
    // The second argument is called with the help topic each time help is asked for; the test
    // collects the topics in order.
    Tfrm_MemoFixFont w(nullptr, [&](int context) { asked.push_back(context); });
    w.SetNewSourceMemo({"заметка"}, false);
    auto* close = w.findChild<QPushButton*>(QStringLiteral("bbMessageFixFont"));
    ASSERT_NE(close, nullptr);
    QTimer::singleShot(0, &w, [&] {
        // F1 in the text and on the button, twice each; a modified F1 and another key are no help.
        for (QWidget* target : {static_cast<QWidget*>(w.mMessageFixFont()), static_cast<QWidget*>(close)})
            for (int i = 0; i < 2; ++i) QTest::keyClick(target, Qt::Key_F1);
        QTest::keyClick(w.mMessageFixFont(), Qt::Key_F1, Qt::ShiftModifier);
        QTest::keyClick(w.mMessageFixFont(), Qt::Key_F2);
        EXPECT_TRUE(w.isVisible()) << "help leaves the window open";
        EXPECT_EQ(w.mMessageFixFont()->toPlainText(), QStringLiteral("заметка")) << "F1 types nothing";
        QTest::keyClick(w.mMessageFixFont(), Qt::Key_Escape);
    });
    EXPECT_EQ(w.exec(), int(QDialog::Rejected));
    // Two widgets with two presses of F1 each make four requests, all with the window's own topic.
    // Shift+F1 and F2 would show up here as extra entries.
    EXPECT_EQ(asked, std::vector<int>(4, -425));
    EXPECT_EQ(w.helpContext(), -425);
}

TEST_F(Window, MultiLineButtonGrows)
{
    // The caption does not fit into 120 pixels, so the call has to break it into lines and then
    // raise the height above the initial 30.
    QPushButton b("Копировать параметры размеров");
    b.resize(120, 30);
    SetMultiLinesButton(&b);
    EXPECT_TRUE(b.text().contains('\n'));
    EXPECT_GT(b.height(), 30);
}

// The fatal message ends its whole program, so it runs in a child process. NormalExit tells an
// orderly exit with a status from a crash or a signal.
TEST(FatalMessage, EndsTheProgramWithAFailureStatus)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(TVL_POPUP_SHOT, {"--fatal"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), kExitAfterAbortAction);
}

TEST(Screenshot, TimedPopUpUnderXvfb)
{
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb.isEmpty()) GTEST_SKIP() << "xvfb-run is not installed";
    const tvl::testing::ScratchDir out("popup_shot");
    const QString png = QString::fromStdString(out.file("popup_shot.png"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable may be inherited from a test run without a display; left in place it would keep
    // the pop-up off the X server.
    env.remove("QT_QPA_PLATFORM");  // a real X display this time
    p.setProcessEnvironment(env);
    // Error output is merged in so that the failure text below holds everything the child printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // "-a" lets xvfb-run pick a free display number, so parallel runs do not collide; "-s" hands
    // the screen size and depth to the server.
    p.start(xvfb, {"-a", "-s", "-screen 0 1280x1024x24", TVL_POPUP_SHOT, png});
    ASSERT_TRUE(p.waitForFinished(60000)) << "the pop-up did not close by itself";
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    QImage img(png);
    ASSERT_FALSE(img.isNull()) << "no picture at " << png.toStdString();
    EXPECT_GE(img.width(), 375);
    // Not a blank picture: the window shows text, a picture and a button.
    QSet<QRgb> colours;
    // Every third pixel in both directions is enough, about a ninth of the picture. An empty
    // window would give just a few colours.
    for (int y = 0; y < img.height(); y += 3)
        for (int x = 0; x < img.width(); x += 3) colours.insert(img.pixel(x, y));
    EXPECT_GT(colours.size(), 10);
}

}  // namespace
