// dialogs_test.cpp: the message dialog builder's rules, the dialogs driven by Qt Test, and the
// program TIRVELO_DLG's exit statuses.
#include "auxprograms/tnvx_dialogs.h"
#include "auxprograms/tests/test_support.h"
#include "testsupport/tvl_test_dialogs.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using namespace aux;

// ---- command line ----

struct DlgArgsCase {
    // Becomes part of the GoogleTest case name, so it may hold only ASCII letters, digits and
    // underscores and must be unique in its table.
    const char* name;
    QStringList args;
    QString caption, message;
    int kind;
    int seconds;
    // True when the parser must leave a note about seconds it cut down to the bound.
    bool clamped;
};
// GoogleTest finds this overload by the argument's type and prints the short name; without it a
// failure would show the struct as raw bytes.
void PrintTo(const DlgArgsCase& c, std::ostream* os) { *os << c.name; }

// The bound of 2147483 seconds comes from milliseconds: times 1000 it gives 2147483000, which fits
// in a signed 32-bit integer, while 2147484 would give 2147484000, past 2147483647. The rows stand
// on both sides of that edge. They also cover the defaults: a missing or empty message takes the
// caption, and each "#" in a message turns into a carriage return.
const DlgArgsCase kDlgArgs[] = {
    {"no_arguments", {}, "«A'TIRVELO-Норлит ВХ»", "«A'TIRVELO-Норлит ВХ»", 0, 0, false},
    {"hash_caption_is_default", {"#"}, "«A'TIRVELO-Норлит ВХ»", "«A'TIRVELO-Норлит ВХ»", 0, 0, false},
    {"caption_becomes_message", {"Внимание"}, "Внимание", "Внимание", 0, 0, false},
    {"empty_message_takes_caption", {"Внимание", ""}, "Внимание", "Внимание", 0, 0, false},
    {"hash_is_carriage_return", {"c", "a#b#c"}, "c", "a\rb\rc", 0, 0, false},
    {"kind_text_counts_zero", {"c", "m", "x"}, "c", "m", 0, 0, false},
    {"negative_kind", {"c", "m", "-1", "5"}, "c", "m", -1, 5, false},
    {"seconds_text_counts_zero", {"c", "m", "2", "soon"}, "c", "m", 2, 0, false},
    {"seconds_at_limit", {"c", "m", "0", "2147483"}, "c", "m", 0, 2147483, false},
    {"seconds_clamped", {"c", "m", "0", "2147484"}, "c", "m", 0, 2147483, true},
    {"negative_seconds_clamped", {"c", "m", "0", "-99999999"}, "c", "m", 0, -2147483, true},
    // A decimal integer beyond 32 bits is still one: its sign decides, its size is cut to the bound.
    {"seconds_beyond_32_bits_clamped", {"c", "m", "0", "99999999999"}, "c", "m", 0, 2147483, true},
    {"negative_seconds_beyond_32_bits_clamped", {"c", "m", "0", "-99999999999"}, "c", "m", 0, -2147483, true},
    {"negative_seconds_beyond_64_bits_clamped", {"c", "m", "0", "-" + QString(40, '9')}, "c", "m", 0, -2147483, true},
    {"seconds_with_sign_and_blanks", {"c", "m", "0", " +7 "}, "c", "m", 0, 7, false},
    // Text that is no decimal integer counts as 0 (no countdown), a "nan" as much as any word.
    {"seconds_nan_counts_zero", {"c", "m", "0", "nan"}, "c", "m", 0, 0, false},
    {"seconds_with_fraction_count_zero", {"c", "m", "0", "-1.5"}, "c", "m", 0, 0, false},
};

class DlgCommand : public ::testing::TestWithParam<DlgArgsCase> {};

TEST_P(DlgCommand, ReadsFourArguments)
{
    const DlgArgsCase& c = GetParam();
    const DlgCommandLine r = ParseDlgCommandLine(c.args);
    EXPECT_EQ(r.caption, c.caption);
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.seconds, c.seconds);
    // The note's wording is not compared here, only whether there is one; the program tests at the
    // end look at the text.
    EXPECT_EQ(!r.secondsNote.isEmpty(), c.clamped);
}

// The lambda replaces the running number by the row's name, giving for example
// MessageDialog/DlgCommand.ReadsFourArguments/negative_kind, which can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(MessageDialog, DlgCommand, ::testing::ValuesIn(kDlgArgs),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- buttons ----

struct ButtonsCase {
    const char* name;
    MsgDlgButtons set;
    // `captions` and `answers` run in parallel: element i of each describes the same button, from
    // left to right as built.
    QStringList captions;
    std::vector<int> answers;
};
void PrintTo(const ButtonsCase& c, std::ostream* os) { *os << c.name; }

// Two rows show that a dialog is never left without a way to confirm: the empty set yields one
// button, and help alone gets a "Да" put in front of it, both answering 1. In bit_order mbClose is
// named first but expected last, so the order comes from the set and not from how it was written.
const ButtonsCase kButtons[] = {
    {"empty_set_is_understood", 0, {"Понятно"}, {1}},
    {"help_alone_gets_ok", buttonBit(mbHelp), {"Да", "Помощь"}, {1, 1}},
    {"yes_no_cancel", buttonBit(mbYes) | buttonBit(mbNo) | buttonBit(mbCancel), {"Да", "Нет", "Отмена"}, {6, 7, 2}},
    {"close", buttonBit(mbClose), {"Закрыть"}, {11}},
    {"bit_order",
     buttonBit(mbClose) | buttonBit(mbAbort) | buttonBit(mbRetry) | buttonBit(mbIgnore) | buttonBit(mbAll) |
         buttonBit(mbNoToAll) | buttonBit(mbYesToAll),
     {"Прервать", "Повтор", "Игнорировать", "Все", "Общее Нет", "Общее Да", "Закрыть"},
     {3, 4, 5, 8, 9, 10, 11}},
};

class DialogButtons : public ::testing::TestWithParam<ButtonsCase> {};

TEST_P(DialogButtons, CaptionsAndAnswers)
{
    // The button list is split into two plain lists so that whole sequences are compared; a button
    // too many, too few or misplaced fails as well as a wrong caption.
    const std::vector<DialogButton> b = buttonsOfSet(GetParam().set, _ALIAS_mbYes_No_Cancel_DEFAULT());
    QStringList captions;
    std::vector<int> answers;
    for (const DialogButton& s : b) {
        captions << s.caption;
        answers.push_back(s.answer);
    }
    EXPECT_EQ(captions, GetParam().captions);
    EXPECT_EQ(answers, GetParam().answers);
}

INSTANTIATE_TEST_SUITE_P(MessageDialog, DialogButtons, ::testing::ValuesIn(kButtons),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- error codes ----

struct CodeCase {
    const char* name;
    QString message;
    // The signed code as parsed: an E prefix makes it negative, {E12} giving -12, while another
    // letter such as X leaves 5 positive.
    int code;
    QString text;
    QString shown;  // with the show-code flag
};
void PrintTo(const CodeCase& c, std::ostream* os) { *os << c.name; }

// The code line shows the number without its sign and is left out for 0. Letters where a number
// should be give -65535, shown as 65535. Without a closing brace the whole message is taken as the
// code word, so "{E7" yields -7 and an empty text, and the shown text begins with the line break.
const CodeCase kCodes[] = {
    {"error_code_negated", "{E12} Деталь не найдена ", -12, "Деталь не найдена", "Деталь не найдена\r\nКод ошибки: 12"},
    {"warning_zero_shows_no_code", "{W0}Текст", 0, "Текст", "Текст"},
    {"other_prefix_keeps_code", "{X5}Текст", 5, "Текст", "Текст\r\nКод ошибки: 5"},
    {"letters_give_65535", "{abc}Текст", -65535, "Текст", "Текст\r\nКод ошибки: 65535"},
    {"no_brace_no_code", "Просто текст", 0, "Просто текст", "Просто текст"},
    {"unclosed_word_is_whole_message", "{E7", -7, "", "\r\nКод ошибки: 7"},
    {"control_characters_trimmed", "{E1}\r\n\tT\r\n", -1, "T", "T\r\nКод ошибки: 1"},
};

class ErrorCodes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(ErrorCodes, SplitAndShow)
{
    const CodeCase& c = GetParam();
    const ErrorCodeMessage m = extractErrorCode(c.message);
    EXPECT_EQ(m.code, c.code);
    EXPECT_EQ(m.message, c.text);
    EXPECT_EQ(errorDialogText(m, true), c.shown);
    // Without the flag the text comes back alone, even for a message whose code is not 0.
    EXPECT_EQ(errorDialogText(m, false), c.text);
}

INSTANTIATE_TEST_SUITE_P(MessageDialog, ErrorCodes, ::testing::ValuesIn(kCodes),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- formatting ----

struct FormatCase {
    const char* name;
    QString format;
    std::vector<FormatArg> args;
    // The marker stands for an expectation that depends on `format` and is put together in the
    // test body.
    QString expected;  // "$ERR" for the format-error text
};
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

// In "%d: %5.2f" the real number is padded to five places, " 3.14", which with the blank of the
// format makes two blanks after the colon. A width is only a minimum: the 600 letters under "%-3s"
// come out whole. The last four rows must give the error text instead of a partly formatted
// message.
const FormatCase kFormats[] = {
    {"string", "Файл %s", {QString("a.txt")}, "Файл a.txt"},
    {"percent_percent", "100%%", {}, "100%"},
    {"integer_and_real", "%d: %5.2f", {qint64(7), 3.14159}, "7:  3.14"},
    {"padded_long_text_is_not_cut", "[%-3s]", {QString(600, QChar('x'))}, "[" + QString(600, QChar('x')) + "]"},
    {"lone_percent_at_end", "50 %", {}, "$ERR"},
    {"missing_argument", "%s", {}, "$ERR"},
    {"wrong_type", "%d", {QString("x")}, "$ERR"},
    {"unknown_conversion", "%q", {QString("x")}, "$ERR"},
};

class Formatting : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formatting, FormatsOrSaysWhy)
{
    const FormatCase& c = GetParam();
    // The error text repeats the raw format on its second line, so "50 %" must come back as the
    // error heading, a line break and "50 %".
    const QString expected = c.expected == "$ERR" ? "System Msg Format ERROR! \r\n" + c.format : c.expected;
    EXPECT_EQ(formatMessage(c.format, c.args), expected);
}

INSTANTIATE_TEST_SUITE_P(MessageDialog, Formatting, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- measuring ----

TEST(MessageDialog, LongestLineSplitsAtCrLfOnly)
{
    // Length in characters stands in for the font's pixel width, which makes the result the same
    // on every machine.
    const auto len = [](const QString& s) { return int(s.size()); };
    int count = 0;
    // "cdef" and "ghij" are equally long and the first one wins. "WW" is appended to the result,
    // and the count is the number of parts plus one: three parts give 4.
    EXPECT_EQ(_getMaxLongString_From_LineEndingMSG_kestor("ab\r\ncdef\r\nghij", len, &count), "cdefWW");
    EXPECT_EQ(count, 4);
    // A CR or LF on its own does not split, so the text is one part and the count is 2.
    EXPECT_EQ(_getMaxLongString_From_LineEndingMSG_kestor("a\rbb\ncc", len, &count), "a\rbb\nccWW");
    EXPECT_EQ(count, 2);
}

struct PadCase {
    const char* name;
    // Both lengths are bytes of UTF-8, not characters.
    int bytes;
    int padded;
};
void PrintTo(const PadCase& c, std::ostream* os) { *os << c.name; }
// The steps are 40, 60 and 100, and a length equal to a step stays. One byte more goes to the next
// step, 41 to 60 and 61 to 100, and beyond 100 nothing is added or cut.
const PadCase kPads[] = {{"short_to_40", 3, 40},
                         {"forty_stays", 40, 40},
                         {"forty_one_to_60", 41, 60},
                         {"sixty_one_to_100", 61, 100},
                         {"over_100_unchanged", 101, 101}};
class Padding : public ::testing::TestWithParam<PadCase> {};
TEST_P(Padding, ToStandardLengths)
{
    // The letter x takes one byte in UTF-8, so here the number of characters equals the number of
    // bytes.
    const QString text(GetParam().bytes, QChar('x'));
    EXPECT_EQ(_GetNormalized_StringPad_via_40_60_100_length(text).toUtf8().size(), GetParam().padded);
}
INSTANTIATE_TEST_SUITE_P(MessageDialog, Padding, ::testing::ValuesIn(kPads),
                         [](const auto& info) { return std::string(info.param.name); });

// Counting characters would see 20 and pad the text to 40 of them, so the unchanged size of 20
// proves that bytes are counted.
TEST(MessageDialog, PaddingCountsBytesNotCharacters)
{
    // 20 Cyrillic letters are 40 bytes: no blank is added.
    EXPECT_EQ(_GetNormalized_StringPad_via_40_60_100_length(QString(20, QChar(0x0416))).size(), 20);
}

TEST(MessageDialog, GrayBitmapWeighsTheChannels)
{
    // This format keeps 16 bits per channel and does not multiply the colours by alpha, so the
    // values written below are stored exactly, the nearly transparent pixel included.
    QImage img(3, 1, QImage::Format_RGBA64);
    img.setPixelColor(0, 0, QColor::fromRgba64(10000, 0, 0, 65535));
    // The low alpha must come through untouched and must not weaken the gray value.
    img.setPixelColor(1, 0, QColor::fromRgba64(0, 10000, 0, 1234));
    img.setPixelColor(2, 0, QColor::fromRgba64(65535, 65535, 65535, 65535));
    GrayBitmap(img);
    const auto* px = reinterpret_cast<const QRgba64*>(img.constScanLine(0));
    // Red counts for 0.3, so 10000 gives 3000, and green for 0.59, which gives 5900. White has to
    // stay at 65535: the weights add up to one and the sum does not overflow 16 bits.
    EXPECT_EQ(px[0].red(), 3000);
    EXPECT_EQ(px[0].blue(), 3000);
    EXPECT_EQ(px[1].green(), 5900);
    EXPECT_EQ(px[1].alpha(), 1234);
    EXPECT_EQ(px[2].red(), 65535);
}

// ---- countdown and layout ----

TEST(MessageDialog, CountdownOfThreeShowsTwoOneZeroThenExpires)
{
    PopUpCountdown c;
    c.start(3);
    ASSERT_TRUE(c.active);
    std::vector<int> shown;
    while (c.step() == PopUpCountdown::Step::showCount) shown.push_back(c.remainingSeconds());
    // A count of n takes n + 1 steps: 2, 1 and 0 are shown, and the fourth step expires without
    // showing anything. The timing tests below rely on this extra step.
    EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
    EXPECT_FALSE(c.active);
}

TEST(MessageDialog, FrozenCountdownDoesNothingAndHugeSecondsAreClamped)
{
    PopUpCountdown c;
    c.start(5);
    // While frozen, a step neither counts nor expires, so the 5 seconds stay.
    c.STOP_TIMER = true;
    EXPECT_EQ(c.step(), PopUpCountdown::Step::none);
    EXPECT_EQ(c.remainingSeconds(), 5);
    // The smallest 32-bit value has no positive counterpart, so simply negating it would overflow;
    // the result must still be the positive bound in milliseconds.
    c.start(std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(c.SETTIMERINTERVAL_MILLISECOND, kMaxPopUpSec * 1000);
    // Zero means no countdown at all, not one that expires at once.
    c.start(0);
    EXPECT_FALSE(c.active);
}

TEST(MessageDialog, ThreeLinesMoveTheButtonsDownByOneLine)
{
    DialogLayoutInput in;
    in.buttonHeight = 26;
    in.buttonCaptionWidths = {40, 40};
    in.messageWidth = 300;
    in.lineHeight = 17;
    // The count is the number of parts plus one, as the measuring function returns it, so 3 stands
    // for two lines.
    in.lineCount = 3;  // two lines
    const DialogLayout two = computeDialogLayout(in);
    in.lineCount = 4;  // three lines
    const DialogLayout three = computeDialogLayout(in);
    ASSERT_EQ(two.buttons.size(), 2u);
    EXPECT_EQ(two.buttons[0].top(), 64);
    // Up to two lines the buttons stand at 64. The third adds one line height, 64 + 17 = 81, and
    // the dialog grows by the same 17.
    EXPECT_EQ(three.buttons[0].top(), 64 + 17);
    EXPECT_EQ(three.height, two.height + 17);
    // The row moves right: wide message, the last button ends one third of the first before the edge.
    EXPECT_EQ(two.width, 66 + 300 + 10);
    // QRect::right() is the last pixel inside, hence the + 1; the 5 is the gap after a button.
    // Here the row's end lies one third of the first button's width before the edge at 376.
    EXPECT_EQ(two.buttons[1].right() + 1 + 5, two.width - two.buttons[0].width() / 3);
}

TEST(MessageDialog, LinesBrokenByLoneCrDoNotMoveTheButtonsByTheRuleButNeverCoverTheMessage)
{
    DialogLayoutInput in;
    in.buttonHeight = 26;
    in.buttonCaptionWidths = {40};
    in.lineHeight = 17;
    in.lineCount = 2;           // "a\rb\rc\rd" is one part for the rule
    in.messageHeight = 4 * 17;  // but four lines on screen
    const DialogLayout l = computeDialogLayout(in);
    // Four lines take 4 × 17 = 68 pixels, already more than 64 before iconTop is added, so the
    // place given by the line rule would cover the text.
    EXPECT_GE(l.buttons[0].top(), in.iconTop + in.messageHeight);
    in.messageHeight = 2 * 17;  // two lines: the rule's place stands
    EXPECT_EQ(computeDialogLayout(in).buttons[0].top(), 64);
}

TEST(MessageDialog, ThousandsOfLinesStayWithinTheScreenWithTheButtonsInside)
{
    DialogLayoutInput in;
    in.buttonHeight = 26;
    in.buttonCaptionWidths = {40, 40};
    in.lineHeight = 17;
    // 40000 lines and the extra one; at 17 pixels each the message would be 680000 pixels high,
    // far beyond the 1024 of the screen given below.
    in.lineCount = 40001;
    in.messageHeight = 40000 * 17;
    in.messageWidth = 5000;
    in.screenWidth = 1280;
    in.screenHeight = 1024;
    const DialogLayout l = computeDialogLayout(in);
    EXPECT_LE(l.height, 1024);
    EXPECT_LE(l.width, 1280);
    for (const QRect& b : l.buttons) {
        EXPECT_GE(b.top(), in.iconTop);
        EXPECT_LE(b.bottom(), l.height);
        EXPECT_LE(b.right(), l.width);
    }
    // The message must keep some visible height and end above the button row, so it is the text
    // that gives way and not the buttons.
    EXPECT_GT(l.messageMaxHeight, 0);
    EXPECT_LE(in.iconTop + l.messageMaxHeight, l.buttons.front().top());
}

TEST(MessageDialog, ProgramWithThousandsOfLineBreaksShowsAWindowNoLargerThanTheScreen)
{
    // Widgets need a living application object, so this comes before the container.
    tvl::testing::qtApp();
    Tfrm_Dialogs_Container container;
    QString text = QStringLiteral("Строка");
    // Every "#" becomes a carriage return, which the line rule does not count as a break, so only
    // the measured height of the message can keep the window in bounds.
    for (int i = 0; i < 5000; ++i) text += QStringLiteral("#x");
    QSize shown;
    // The handler is set up first because runMessageDialogProgram returns only when the dialog has
    // been answered; the click inside the handler is what lets it return.
    tvl::testing::answerNextDialog<TLazMessageDialog>([&](TLazMessageDialog* d) {
        shown = d->size();
        QTest::mouseClick(d->btnList[0], Qt::LeftButton);
    });
    EXPECT_EQ(runMessageDialogProgram({"c", text}, container), 1);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A default QSize is -1 by -1 and would pass the two upper limits, so this line proves that a
    // size was really taken.
    EXPECT_GT(shown.height(), 0);
    EXPECT_LE(shown.height(), screen.height());
    EXPECT_LE(shown.width(), screen.width());
}

// ---- dialogs driven by Qt Test ----

// What the test does to the dialog once it is on screen.
enum class Act { click, esc, closeButton, clickMessageThenButton, none };

struct ExitCase {
    const char* name;
    QStringList args;
    Act act;
    // Left empty for the acts that do not press a button.
    QString button;  // caption of the button to click
    int exitCode;
};
void PrintTo(const ExitCase& c, std::ostream* os) { *os << c.name; }

// Kind 0 warns, 1 reports an error, and the other numbers tried, 2, 7 and -1, ask with yes, no and
// cancel. Esc gives 2 with or without a countdown, while closing the window gives 2 without one
// and 0 during one. Negative seconds answer 6 with no user at all, except in the error dialog,
// which ignores seconds and waits for its button.
const ExitCase kExits[] = {
    {"warning_button", {"c", "m", "0"}, Act::click, "Понятно", 1},
    {"error_button", {"c", "m", "1"}, Act::click, "Закрыть", 11},
    {"yes", {"c", "m", "2"}, Act::click, "Да", 6},
    {"no", {"c", "m", "7"}, Act::click, "Нет", 7},
    {"cancel", {"c", "m", "-1"}, Act::click, "Отмена", 2},
    {"warning_esc", {"c", "m", "0"}, Act::esc, "", 2},
    {"error_esc", {"c", "m", "1"}, Act::esc, "", 2},
    {"ask_esc", {"c", "m", "2"}, Act::esc, "", 2},
    {"warning_close_button", {"c", "m", "0"}, Act::closeButton, "", 2},
    {"ask_close_button", {"c", "m", "2"}, Act::closeButton, "", 2},
    {"warning_close_button_during_countdown", {"c", "m", "0", "30"}, Act::closeButton, "", 0},
    {"ask_close_button_during_countdown", {"c", "m", "2", "30"}, Act::closeButton, "", 0},
    {"warning_button_during_countdown", {"c", "m", "0", "30"}, Act::click, "Понятно", 1},
    {"no_during_countdown", {"c", "m", "2", "30"}, Act::click, "Нет", 7},
    {"esc_during_countdown", {"c", "m", "2", "30"}, Act::esc, "", 2},
    {"frozen_countdown_waits_for_a_button", {"c", "m", "0", "30"}, Act::clickMessageThenButton, "Понятно", 1},
    {"error_ignores_seconds", {"c", "m", "1", "-1"}, Act::click, "Закрыть", 11},
    {"negative_seconds_answer_at_once", {"c", "m", "0", "-1"}, Act::none, "", 6},
};

// Only the first NumButtons entries of btnList are looked at. The dialog's captions end in one
// blank, which is added for the comparison; null when no button matches.
QPushButton* buttonWithCaption(TLazMessageDialog* d, const QString& caption)
{
    for (int i = 0; i < d->NumButtons; ++i)
        if (d->btnList[std::size_t(i)]->text() == caption + " ") return d->btnList[std::size_t(i)];
    return nullptr;
}

class DialogExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(DialogExit, AnswerBecomesTheExitCode)
{
    tvl::testing::qtApp();
    const ExitCase& c = GetParam();
    Tfrm_Dialogs_Container container;
    QString frozenTitle;
    bool acted = false;
    // The call under test blocks in the dialog's own event loop, so the user's part is played by a
    // timer that fires inside that loop.
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null as long as no dialog is up, or when the modal widget is of another type; the next
        // tick then tries again.
        auto* d = qobject_cast<TLazMessageDialog*>(QApplication::activeModalWidget());
        if (!d || acted) return;
        // Set before acting, because handling the click may run events and let the timer fire
        // again; the act must happen once only.
        acted = true;
        switch (c.act) {
        case Act::click: {
            QPushButton* b = buttonWithCaption(d, c.button);
            ASSERT_NE(b, nullptr) << c.button.toStdString();
            QTest::mouseClick(b, Qt::LeftButton);
            break;
        }
        case Act::esc: QTest::keyClick(d, Qt::Key_Escape); break;
        case Act::closeButton: d->close(); break;
        case Act::clickMessageThenButton:
            QTest::mouseClick(d->DialogMsgLabel, Qt::LeftButton);
            // Read between the two clicks: the first one stops the countdown, the second one ends
            // the dialog.
            frozenTitle = d->windowTitle();
            QTest::mouseClick(buttonWithCaption(d, c.button), Qt::LeftButton);
            break;
        case Act::none: break;
        }
    });
    poll.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runMessageDialogProgram(c.args, container), c.exitCode);
    // Ten seconds is well under the 30 of the countdown rows, so their answer came from the act
    // and not from the time running out.
    EXPECT_LT(clock.elapsed(), 10000);
    if (c.act == Act::clickMessageThenButton) {
        // The title of a stopped countdown carries no number in brackets.
        EXPECT_EQ(frozenTitle, "   Предупреждение");
    }
    // The dialog with negative seconds may be gone before the first tick of the timer, so for that
    // row nothing is required here.
    if (c.act != Act::none) {
        EXPECT_TRUE(acted);
    }
}

INSTANTIATE_TEST_SUITE_P(MessageDialog, DialogExit, ::testing::ValuesIn(kExits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MessageDialog, ErrorDialogShowsTheCodeLineAndLogsTheText)
{
    tvl::testing::qtApp();
    Tfrm_Dialogs_Container container;
    QStringList log;
    container.debugLog = [&log](const QString& l) { log << l; };
    QString shown, title;
    tvl::testing::answerNextDialog<TLazMessageDialog>([&](TLazMessageDialog* d) {
        shown = d->DialogMsgLabel->text();
        title = d->windowTitle();
        QTest::mouseClick(d->btnList[0], Qt::LeftButton);
    });
    EXPECT_EQ(runMessageDialogProgram({"c", "{E12}Деталь не найдена", "1"}, container), 11);
    // The label holds a plain line feed where the log below keeps CR LF.
    EXPECT_EQ(shown, "Деталь не найдена\nКод ошибки: 12");
    EXPECT_EQ(title, "   Ошибка");
    // One error makes two entries with the same answer: first the text with its code line, then
    // the text alone.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], "Деталь не найдена\r\nКод ошибки: 12 mrRes= 11");
    EXPECT_EQ(log[1], "Деталь не найдена mrRes= 11");
}

TEST(MessageDialog, HashLinesShowAsLinesAboveTheButtons)
{
    tvl::testing::qtApp();
    Tfrm_Dialogs_Container container;
    QString shown;
    int labelBottom = 0, buttonTop = 0;
    tvl::testing::answerNextDialog<TLazMessageDialog>([&](TLazMessageDialog* d) {
        // Text and positions are copied while the dialog is open; the click below ends it.
        shown = d->DialogMsgLabel->text();
        labelBottom = d->DialogMsgLabel->geometry().bottom();
        buttonTop = d->btnList[0]->geometry().top();
        QTest::mouseClick(d->btnList[0], Qt::LeftButton);
    });
    EXPECT_EQ(runMessageDialogProgram({"c", "Строка 1#Строка 2#Строка 3#Строка 4"}, container), 1);
    EXPECT_EQ(shown, "Строка 1\nСтрока 2\nСтрока 3\nСтрока 4");
    EXPECT_LT(labelBottom, buttonTop);
}

TEST(MessageDialog, CountdownTitleCountsDownAndTimesOutWithYes)
{
    tvl::testing::qtApp();
    Tfrm_Dialogs_Container container;
    QStringList titles;
    QTimer watch;
    // Ten looks a second are enough to catch every title, as each one stands for about a second; a
    // repeated title is not added again.
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* d = container.LazMessageDialog();
            d && d->isVisible() && (titles.isEmpty() || titles.back() != d->windowTitle()))
            titles << d->windowTitle();
    });
    watch.start();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(container.TNVX_Show_UserAsk_YES_NO_CANCEL_PopUp("Продолжить?", 2), mrYes);
    // Two seconds take three steps, showing 1, showing 0 and expiring, so about 3000 ms pass; 2500
    // leaves room for coarse timers.
    EXPECT_GE(clock.elapsed(), 2500);
    // The first title has no number, since the count appears only with the first step.
    EXPECT_EQ(titles, (QStringList{"   Подтверждение", "   Подтверждение   (1)", "   Подтверждение   (0)"}));
}

// ---- the program ----

struct ProgramRun {
    int exitCode;
    // Wall time from start to exit, so the start of the process is included; lower limits on it
    // are firm, upper ones need slack.
    qint64 ms;
    QByteArray err;
};

ProgramRun runDlg(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform draws into memory, so the program runs on a machine without a
    // display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(auxtest::binDir() + "/TIRVELO_DLG", args);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(p.waitForFinished(15000));
    return {p.exitCode(), clock.elapsed(), p.readAllStandardError()};
}

TEST(MessageDialogProgram, CountdownRunsOutWithYes)
{
    const ProgramRun r = runDlg({"Заголовок", "Строка 1#Строка 2", "0", "1"});
    EXPECT_EQ(r.exitCode, 6);
    // One second takes two steps, showing 0 and then expiring, so about 2000 ms; 1500 still rules
    // out an answer after a single step.
    EXPECT_GE(r.ms, 1500);
}

// The arguments are the program's as given, also when they look like Qt's own options: Qt takes
// none of them out (which shifted the rest: a dialog that waited, or an abort for a missing display).
struct QtLookingArguments {
    const char* name;
    QStringList args;
};
// In the first row the caption is "-stylesheet", the message the path, the kind "m", which counts
// as 0, and the seconds 2; the fifth argument is surplus. If Qt removed its option and the value,
// "-1" would move to the kind and no seconds would be left, so the dialog would wait for a user.
const QtLookingArguments kQtLooking[] = {
    {"StyleSheet", {"-stylesheet", "/etc/passwd", "m", "2", "-1"}},
    {"Platform", {"-platform", "xcb", "m", "1"}},
    {"Reverse", {"-reverse", "m", "x", "1"}},
};
void PrintTo(const QtLookingArguments& c, std::ostream* os) { *os << c.name; }
class DlgArguments : public ::testing::TestWithParam<QtLookingArguments> {};
TEST_P(DlgArguments, KeepTheirPlaces)
{
    // Caption, message, a kind that is no number (a warning) and a countdown of 1 or 2 seconds.
    const ProgramRun r = runDlg(GetParam().args);
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    // Separates a countdown that ran from an answer given at once, which would also end with 6.
    EXPECT_GE(r.ms, 800) << "the countdown of argument 4 ran";
}
INSTANTIATE_TEST_SUITE_P(MessageDialogProgram, DlgArguments, ::testing::ValuesIn(kQtLooking),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(MessageDialogProgram, NegativeSecondsAnswerYesAtOnce) { EXPECT_EQ(runDlg({"", "", "2", "-1"}).exitCode, 6); }

TEST(MessageDialogProgram, NegativeSecondsBeyond32BitsAnswerYesAtOnce)
{
    // The number fits neither 32 bits nor the bound, but its sign survives the cut to -2147483,
    // and a negative count answers at once.
    const ProgramRun r = runDlg({"c", "m", "2", "-99999999999"});
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    EXPECT_LT(r.ms, 5000) << "the dialog did not wait";
    // The message quotes the number as typed and names the bound without a sign.
    EXPECT_TRUE(r.err.contains("TIRVELO_DLG: seconds -99999999999 exceed 2147483")) << r.err.toStdString();
}

TEST(MessageDialogProgram, HugeSecondsAreClampedWithAMessage)
{
    // This one fits in 32 bits and is only past the bound, so it reaches the limit without the
    // overflow of the test above.
    const ProgramRun r = runDlg({"c", "m", "0", "-3000000"});
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_TRUE(r.err.contains("TIRVELO_DLG: seconds -3000000 exceed 2147483")) << r.err.toStdString();
}

}  // namespace
