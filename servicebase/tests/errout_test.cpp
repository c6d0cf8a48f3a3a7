// servicebase/tests/errout_test.cpp: the error table, the message family and the window rules,
// through a recording window port (no display).
#include "servicebase/tvl_errout.h"

#include "testsupport/tvl_recording_fakes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tvl;

/// Records what the window was asked to show and answers as scripted.
class RecordingWindow : public MessageWindowPort {
public:
    // A message as the window received it; modal tells execModal from showNonModal.
    struct Shown {
        QString caption;
        QString text;
        int kind;
        int msecClose;
        bool modal;
    };
    // The two records serve different checks: shown keeps the contents of messages, events the
    // order of showing, closing and hiding.
    std::vector<Shown> shown;
    std::vector<QString> events;
    std::vector<int> answers;             // results of the modal messages, in order (default mr::Yes)
    std::function<void()> whileOnScreen;  // runs once while the next modal message is up
    bool noticeVisible = false;

    int execModal(MessagePresentation& p) override
    {
        shown.push_back({p.caption, p.text, p.kind, p.msecClose, true});
        events.push_back("show " + p.text);
        // The answer is taken before whileOnScreen runs, so a message nested in this one gets the
        // next answer in the script.
        const int answer = answers.empty() ? mr::Yes : answers.front();
        if (!answers.empty()) answers.erase(answers.begin());
        m_onScreen.push_back(true);
        // A nested call may append to m_onScreen, so the message remembers its index and not "the
        // last one".
        const std::size_t me = m_onScreen.size() - 1;
        if (whileOnScreen) {
            // Moved out and cleared before the call; otherwise a modal message shown from inside f
            // would run it again.
            auto f = std::move(whileOnScreen);
            whileOnScreen = nullptr;
            f();
        }
        // If waitUntilModalClosed has already closed this message, its closing is recorded and
        // must not be recorded twice.
        if (m_onScreen[me]) events.push_back("close " + p.text);
        m_onScreen[me] = false;
        p.checks.cbTKR.checked = false;  // the user unticked "Чертеж"
        return answer;
    }
    void showNonModal(const MessagePresentation& p) override
    {
        shown.push_back({p.caption, p.text, p.kind, p.msecClose, false});
        events.push_back("notice " + p.text);
        noticeVisible = true;
    }
    void closeNonModal() override
    {
        events.push_back("hide notice");
        noticeVisible = false;
    }
    bool isModalOnScreen() const override
    {
        // Entries stay in the vector after closing, so a message is up when some flag is true, not
        // when the vector is non-empty.
        for (bool b : m_onScreen)
            if (b) return true;
        return false;
    }
    void waitUntilModalClosed() override
    {
        // The user answers the message on screen.
        for (std::size_t i = m_onScreen.size(); i > 0; --i)
            if (m_onScreen[i - 1]) {
                // The search runs from the back, so the newest open message is answered. Clearing
                // its flag is how the execModal call still running learns that it was closed.
                m_onScreen[i - 1] = false;
                events.push_back("close (answered while another waited)");
                return;
            }
    }
    void platformMessage(const QString& caption, const QString& msg) override
    {
        events.push_back("box " + caption + ": " + msg);
    }

private:
    std::vector<bool> m_onScreen;
};

struct Fixture : ::testing::Test {
    RecordingWindow window;
    tvl::testing::RecordingExit exitPort;
    // Declared last because members are built in order of declaration and the service is
    // constructed from the other two.
    TMessageService svc{window, exitPort};
};

// --- error table -------------------------------------------------------------------------------

TEST(ErrorTable, RowsByMagnitude)
{
    // The sign of a code does not matter: -21 and 21 find the same row.
    EXPECT_EQ(getTIRVELO_ERRMSG(-21, ""), "требуется целое число");
    EXPECT_EQ(getTIRVELO_ERRMSG(21, ""), "требуется целое число");
    // No row answers to 31, so the fallback text names the code and leaves out the argument "x".
    EXPECT_EQ(getTIRVELO_ERRMSG(31, "x"), "Неверный код ошибки или код действия: 31");
    EXPECT_EQ(getTIRVELO_ERRMSG(-25, "p.TVLq"),
              "Ошибка при сохранении проекта. Возможно файл доступен \"только по чтению\"\rили произошло "
              "ложное срабатывание антивирусной программы:\rp.TVLq");
    EXPECT_EQ(getTIRVELO_ERRMSG(badTIRVELO_TVLx_PLN, "f"), "Ошибка чтения таблицы \"Этапы обработки\" в файле:\rf");
    EXPECT_EQ(getTIRVELO_ERRMSG(ierrWarnAboutLoadValues, "3"),
              "При загрузке таблиц обнаружены неверные данные в ячейках.\rКоличество ошибок: 3");
    int aborts = 0;
    // The comparison counts as 0 or 1, so the sum is the number of rows that end the program.
    for (const auto& row : tvlERRlist) aborts += row.errAct == errActionABORT;
    EXPECT_EQ(aborts, 2);  // rows 1 and 24
}

TEST_F(Fixture, TableMessageCarriesAndClearsTheGlobalText)
{
    // The blanks around the text are there to be trimmed: the message ends in <READTKR>.
    svc.SetErrorMsg("  READTKR  ");
    svc.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_CALC, "s");
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].caption, "A'TIRVELO: Системная ошибка");
    EXPECT_EQ(window.shown[0].text, "Ошибка системы при запуске модуля выполнения расчетов:\rs\r <READTKR>");
    EXPECT_EQ(window.shown[0].kind, dtWarning);
    // Showing the message used up the global text, so a later message cannot carry it again.
    EXPECT_EQ(svc.GetAndClearErrorMsg(), "");
    EXPECT_FALSE(exitPort.code) << "the program was ended";
}

TEST_F(Fixture, ContinueActionIsANotice)
{
    // The same call as for ierrBadTIRVELO_CALC, which gives a warning; the window kind depends on
    // the code.
    svc.ShowTIRVELO_ERRMSG(badINT, "");
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].kind, dtNotice);
}

TEST_F(Fixture, AbortActionEndsTheProgramWithAFailureStatus)
{
    svc.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_INI, "TIRVELO.INI");
    // Two messages are due: the error itself, then the announcement that the system must end.
    ASSERT_EQ(window.shown.size(), 2u);
    EXPECT_EQ(window.shown[0].kind, dtError);
    EXPECT_EQ(window.shown[1].text, "Недопустимая ошибка!\rСистема должна завершить работу");
    // An assertion that stops the test, because the next line dereferences the code.
    ASSERT_TRUE(exitPort.code) << "the program was not ended";
    EXPECT_EQ(*exitPort.code, kExitAfterAbortAction);
}

// --- message family ----------------------------------------------------------------------------

TEST_F(Fixture, KindsAndDefaultCaptions)
{
    svc.ShowTIRVELO_Warning("w");
    svc.ShowTIRVELO_Error("Cap", "e");
    svc.ShowTIRVELO_Information("i");
    // Scripted only now, since the three messages before it would have used the answer up. They
    // ran on the default, Yes.
    window.answers = {mr::No};
    EXPECT_EQ(svc.ShowTIRVELO_Confirmation("Sort %s?", {std::string("rows")}), mr::No);
    window.answers = {mr::Cancel};
    // An empty caption asks for the default of the kind, which shown[4] checks below.
    EXPECT_EQ(svc.ShowTIRVELO_ConfirmationYesNo("", "q"), mr::Cancel);
    ASSERT_EQ(window.shown.size(), 5u);
    EXPECT_EQ(window.shown[0].caption, "Предупреждение");
    EXPECT_EQ(window.shown[1].caption, "Cap");
    EXPECT_EQ(window.shown[1].kind, dtError);
    // This is the caption of dtNotice; dtInformation255 has a different one, as the table of kinds
    // below shows.
    EXPECT_EQ(window.shown[2].caption, "К сведению");
    EXPECT_EQ(window.shown[3].text, "Sort rows?");
    EXPECT_EQ(window.shown[3].kind, dtConfirmation);
    EXPECT_EQ(window.shown[4].caption, "Сообщение");
    EXPECT_EQ(window.shown[4].kind, iDialogYesCancel);
}

TEST_F(Fixture, PopUpsOffAnswerYesAndShowNothing)
{
    // With pop-ups off the caller gets Yes without a window, even from the Yes/No form, so the
    // code after the question goes on as if the user had agreed.
    svc.SetTIRVELO_PopUp_ON_OFF(false);
    EXPECT_EQ(svc.ShowTIRVELO_PopUp("c", "m", popUp_period), mr::Yes);
    EXPECT_EQ(svc.ShowTIRVELO_ConfirmationYesNo_PopUp("c", "m", popUp_period), mr::Yes);
    EXPECT_TRUE(window.shown.empty());
    svc.SetTIRVELO_PopUp_ON_OFF(true);
    // A timeout reaches the caller as its own result and is not turned into Yes.
    window.answers = {mr::TimeOut};
    EXPECT_EQ(svc.ShowTIRVELO_PopUp("c", "%d rows", {3LL}, popUp_period), mr::TimeOut);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].text, "3 rows");
    EXPECT_EQ(window.shown[0].msecClose, 3333);
}

TEST_F(Fixture, AMessageAskedWhileAnotherIsUpWaitsItsTurn)
{
    // While the question is on screen, a timer of the program asks for a warning.
    int nestedAnswer = -99;
    // The outer question takes the first Yes at once, the nested warning the second.
    window.answers = {mr::Yes, mr::Yes};
    window.whileOnScreen = [&] {
        svc.ShowTIRVELO_Warning("later");
        // Reached only when the nested call has returned, so the value proves that the warning did
        // not hang.
        nestedAnswer = 1;
    };
    EXPECT_EQ(svc.ShowTIRVELO_Confirmation("", "first"), mr::Yes);
    EXPECT_EQ(nestedAnswer, 1);
    // The first message closes before the second is shown. There is no "close first" because the
    // fake was told to close that message while its execModal was still running.
    EXPECT_EQ(window.events, (std::vector<QString>{"show first", "close (answered while another waited)", "show later",
                                                   "close later"}));
}

TEST_F(Fixture, NoticeStepsAsideForAModalMessage)
{
    svc.ShowTIRVELO_NoModal("", "working");
    EXPECT_TRUE(window.noticeVisible);
    EXPECT_EQ(window.shown[0].caption, "Идет выполнение");
    svc.ShowTIRVELO_Warning("problem");  // shown, not dropped
    EXPECT_TRUE(window.noticeVisible);
    svc.ShowTIRVELO_NoModal_Close();
    EXPECT_FALSE(window.noticeVisible);
    // The notice is hidden before the modal message and shown again after it, which gives "notice
    // working" twice for a single request.
    EXPECT_EQ(window.events, (std::vector<QString>{"notice working", "hide notice", "show problem", "close problem",
                                                   "notice working", "hide notice"}));
}

TEST_F(Fixture, CheckBoxesSurviveTheMessage)
{
    svc.SetCheckBoxTKRandTTRVisible();
    EXPECT_TRUE(svc.checkBoxes().cbTKR.visible);
    EXPECT_TRUE(svc.checkBoxes().cbTKR.checked);
    // The fake window unticks cbTKR in the presentation it is handed; the service has to take that
    // state back for the next check to hold.
    svc.ShowTIRVELO_Confirmation("", "copy?");
    EXPECT_FALSE(svc.checkBoxes().cbTKR.checked);  // as the user left it
    svc.SetCheckBoxTKRandTTRNonVisible();
    EXPECT_FALSE(svc.checkBoxes().cbTTR.visible);
}

TEST_F(Fixture, PlatformBoxes)
{
    svc.TNVX_ErrorMessage("BAD expCAD val of: NOP = x");
    EXPECT_EQ(window.events.back(), "box A'TIRVELO-Q: BAD expCAD val of: NOP = x");
}

TEST(ModalResult, RefusalsCount)
{
    // None and Cancel count as refusals just like No, so a caller can test for all three at once.
    EXPECT_TRUE(IsModalResult_IS_No_None_Cancel(mr::No));
    EXPECT_TRUE(IsModalResult_IS_No_None_Cancel(mr::None));
    EXPECT_TRUE(IsModalResult_IS_No_None_Cancel(mr::Cancel));
    EXPECT_FALSE(IsModalResult_IS_No_None_Cancel(mr::Yes));
}

// --- window rules ------------------------------------------------------------------------------

struct KindCase {
    // Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores
    // but no blanks.
    const char* name;
    int kind;
    const char* caption;
    DialogPicture picture;
    // Which of the three buttons the window shows.
    bool yes, no, cancel;
    // Compared only in rows where the Yes button is visible; in "error" and "no_buttons" it has no
    // effect.
    const char* yesCaption;
    DialogButton active;
};
const KindCase kKinds[] = {
    {"warning", dtWarning, "Предупреждение", DialogPicture::warning, true, false, false, "Понятно  ",
     DialogButton::yes},
    {"error", dtError, "Ошибка", DialogPicture::error, false, false, true, "&Да", DialogButton::cancel},
    {"notice", dtNotice, "К сведению", DialogPicture::information, true, false, false, "Понятно  ", DialogButton::yes},
    {"question", dtConfirmation, "Подтверждение", DialogPicture::confirmation, true, true, true, "&Да",
     DialogButton::yes},
    {"information", dtInformation255, "Информация", DialogPicture::information, true, false, false, "Понятно  ",
     DialogButton::yes},
    {"yes_cancel", iDialogYesCancel, "Сообщение", DialogPicture::information, true, false, true, "&Да",
     DialogButton::yes},
    {"abort_retry_ignore", iDialogAbortRetryIgnore, "Неудача", DialogPicture::information, true, true, true, "&Да",
     DialogButton::yes},
    {"no_buttons", idNoButtons, "Идет выполнение", DialogPicture::information, false, false, false, "&Да",
     DialogButton::yes},
    {"unknown", 12, "???", DialogPicture::none, true, false, false, "&Да", DialogButton::yes},
};
class Kind : public ::testing::TestWithParam<KindCase> {};
TEST_P(Kind, Presents)
{
    const KindCase& c = GetParam();
    const MessagePresentation p = presentMessage("", "m", c.kind, 0, true);
    EXPECT_EQ(p.caption, c.caption);
    EXPECT_EQ(p.picture, c.picture);
    EXPECT_EQ(p.yesVisible, c.yes);
    EXPECT_EQ(p.noVisible, c.no);
    EXPECT_EQ(p.cancelVisible, c.cancel);
    if (c.yes) {
        EXPECT_EQ(p.yesCaption, c.yesCaption);
    }
    EXPECT_EQ(p.active, c.active);
    // A caption given by the caller wins over the default, whatever the kind.
    EXPECT_EQ(presentMessage("Own", "m", c.kind, 0, true).caption, "Own");
}
INSTANTIATE_TEST_SUITE_P(MessageWindow, Kind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Countdown, ThreeTicksForTheStandardPopUp)
{
    MessageCountdown c;
    // The period of 3333 ms counts as 3 whole seconds. The ticks lead from 3 to 2 to 1, and the
    // third one expires and gives back the bare caption.
    EXPECT_EQ(c.start(presentMessage("Cap", "m", dtNotice, popUp_period, true)), "Cap (3)");
    auto t = c.tick();
    EXPECT_EQ(t.caption, "Cap (2)");
    EXPECT_FALSE(t.expired);
    EXPECT_EQ(c.tick().caption, "Cap (1)");
    t = c.tick();
    EXPECT_TRUE(t.expired);
    EXPECT_EQ(t.caption, "Cap");
}

TEST(Countdown, HalfASecondStillLivesOneSecondAndAClickStopsIt)
{
    MessageCountdown c;
    // Half a second has no whole second in it, yet the count starts at 1, so the message lives for
    // one tick.
    EXPECT_EQ(c.start(presentMessage("", "m", dtNotice, 500, true)), " (1)");  // no caption: only seconds
    EXPECT_TRUE(c.tick().expired);
    c.start(presentMessage("Cap", "m", dtNotice, 3333, true));
    EXPECT_EQ(c.stop(), "Cap");
    EXPECT_FALSE(c.running());
    // After stop a tick must not expire, or a message the user clicked on would still close by
    // itself.
    EXPECT_FALSE(c.tick().expired);
}

TEST(Layout, TallAndWideTextsAreBounded)
{
    MessageLayoutInput in;
    // 50 lines of 16 make 800, above the limit of 600, so the height is cut and the scroll bar
    // appears.
    in.lineCount = 50;
    in.lineHeight = 16;
    in.atHeight = 16;
    in.widestLine = 2000;
    in.windowTop = 300;
    const MessageLayout out = layoutMessage(in);
    EXPECT_EQ(out.memoHeight, 600);
    EXPECT_TRUE(out.verticalScrollBar);
    EXPECT_EQ(out.memoWidth, 1600);
    // The shift comes from the uncut line width, (2000 - 375) / 2 = 812, and not from the 1600 the
    // memo is limited to.
    EXPECT_EQ(out.shiftLeft, (2000 - 375) / 2);
    EXPECT_EQ(out.windowTop, 100);  // raised above the screen edge: back to 100

    MessageLayoutInput small;
    small.lineCount = 1;
    small.widestLine = 100;
    const MessageLayout s = layoutMessage(small);
    // A short text does not shrink the memo below 375 by 25.
    EXPECT_EQ(s.memoWidth, 375);
    EXPECT_EQ(s.memoHeight, 25);
    EXPECT_FALSE(s.verticalScrollBar);
}

TEST(Layout, FontHeightAndButtonWrap)
{
    // A height of 0 gives way to the second argument, 15 + 1 = 16; a height that is set is used
    // itself, 18 - 1 = 17.
    EXPECT_EQ(ChangeFontHeight(0, 15, 1), 16);
    EXPECT_EQ(ChangeFontHeight(18, 15, -1), 17);
    int lines = 0;
    // The limit is 12 characters: the first two words need 10 + 1 + 9 = 20 and the last two 9 + 1
    // + 8 = 18, so each word gets its own line.
    EXPECT_EQ(wrapButtonCaption("Копировать параметры размеров", 12, &lines), "Копировать\r\nпараметры\r\nразмеров");
    EXPECT_EQ(lines, 3);
    // CR, CR LF and LF each end one line. Taking the CR LF pair as two breaks would give 5 parts.
    EXPECT_EQ(splitMessageLines("a\rb\r\nc\nd").size(), 4);
}

}  // namespace
