// drafting/tests/zorora_dialogs_test.cpp: the board's messages through the program's real message
// windows, offscreen: the board stays on top of the other windows, so what it says is shown over it
// (its own window is the message's parent), never hidden under it.
#include "drafting/tvl_zorora_host.h"
#include "drafting/tvl_zorora_widget.h"
#include "services/tvl_dialogs_widget.h"

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_recording_fakes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace tvl;

/// What the first modal message looked like; the message is closed as soon as it is seen.
struct SeenMessage {
    QPointer<QWidget> parent;
    bool staysOnTop = false;
    QString text;
    bool seen = false;
};

/// Watches for the next modal message for up to 10 s, records it and closes it.
void closeNextMessage(SeenMessage& seen)
{
    auto* t = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(t, &QTimer::timeout, [t, &seen, deadline] {
        if (auto* d = qobject_cast<Tfrm_dialogs*>(QApplication::activeModalWidget())) {
            seen.parent = d->parentWidget();
            seen.staysOnTop = d->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            seen.text = d->mMsg() ? d->mMsg()->toPlainText() : QString();
            seen.seen = true;
            t->stop();
            t->deleteLater();
            d->reject();
        } else if (deadline.hasExpired()) {
            t->stop();
            t->deleteLater();
            ADD_FAILURE() << "no message appeared";
        }
    });
    t->start(20);
}

/// The main window's side of the host, unused by the messages tested here.
class NoWindow : public TZororaWindowPort {
public:
    TContourSeqs contourDescriptions() override { return {}; }
    void boardToTables(bool, bool, const std::vector<int>&, const std::vector<int>&) override {}
    void contourToOptions(int, std::string_view) override {}
    void detailTypeToOptions(bool) override {}
    int mainSurfaceOption() override { return -11111; }
    void clearWorkFiles() override {}
    void closeMainWindow() override {}
    void boardWarning(std::string_view) override {}
    std::string zagSurfacesText() override { return {}; }
    void setZagSurfacesText(std::string_view) override {}
    void planUseZag(int) override {}
    void markProjectEdited() override {}
};

class BoardMessages : public ::testing::Test {
protected:
    bool app = (tvl::testing::qtApp(), true);
    QWidget mainForm;
    QtMessageWindowPort port{&mainForm};
    tvl::testing::RecordingExit exit;
    TMessageService messages{port, exit};
    NoWindow window;
    TZororaMessageHost host{messages, window};
    TZororaModel model{host};
    TZororaBoard board{model};
    TZororaContourBuilder builder{model};
    TZororaCtrSet set{model};
    TZororaCommands commands{model, set};
};

TEST_F(BoardMessages, TheHelpIsShownOverTheBoardThatStaysOnTop)
{
    mainForm.resize(600, 400);
    mainForm.show();
    TZorora z(board, builder, commands);
    z.resize(1000, 720);
    z.show();
    z.activateWindow();
    QApplication::processEvents();
    ASSERT_TRUE(z.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    ASSERT_EQ(QApplication::activeWindow(), &z);

    SeenMessage seen;
    closeNextMessage(seen);
    auto* help = z.findChild<QLabel*>(QStringLiteral("lHelp"));
    ASSERT_NE(help, nullptr);
    QTest::mouseClick(help, Qt::LeftButton);
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.parent, &z) << "the message belongs to the board, not to the main window under it";
    EXPECT_TRUE(seen.staysOnTop) << "above a window that stays on top";
    EXPECT_FALSE(seen.text.isEmpty());
}

TEST_F(BoardMessages, WithTheMainWindowActiveItsMessagesStayItsOwn)
{
    mainForm.resize(600, 400);
    mainForm.show();
    mainForm.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &mainForm);

    SeenMessage seen;
    closeNextMessage(seen);
    host.information("Чертилка", "Проверка");
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.parent, &mainForm);
    EXPECT_FALSE(seen.staysOnTop);
}

}  // namespace
