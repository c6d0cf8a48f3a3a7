// tnvx_dialogs.cpp: message dialogs built at run time, their countdown and their rules.
#include "auxprograms/tnvx_dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QCloseEvent>
#include <QDebug>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace aux {

namespace {

// Width allowance of each button and extra dialog height.
constexpr int kMargin = 30;
// Border spacing around each button.
constexpr int kButtonSpacing = 5;
constexpr int kButtonMinWidth = 75;
constexpr int kGlyphSize = _SIZE_via_ImageList_SCALE_;
constexpr int kIconSize = 48;
// Width of the hidden icon of a custom dialog.
constexpr int kHiddenIconWidth = 8;
// The timer fires at this interval and PopUpCountdown::step takes the same amount off the
// remaining time, so the count follows real seconds only while both use this constant.
constexpr int kTimerIntervalMs = 1000;
/// Room kept for the window's frame while it is not known yet: two borders and a caption.
constexpr int kFrameReserveWidth = 16;
constexpr int kFrameReserveHeight = 40;
// Longest assertion message written to the debug log, in bytes.
constexpr int kMaxAssertionBytes = 255;

const QString kFormatError = QStringLiteral("System Msg Format ERROR! ");

// The glyph lists hold twelve glyphs in this order: OK, Cancel, Help, Yes, No, Close, Abort,
// Retry, Ignore, All, No to all, Yes to all.
const std::array<QStyle::StandardPixmap, 12> kGlyphPixmaps = {
    QStyle::SP_DialogOkButton,      QStyle::SP_DialogCancelButton,  QStyle::SP_DialogHelpButton,
    QStyle::SP_DialogYesButton,     QStyle::SP_DialogNoButton,      QStyle::SP_DialogCloseButton,
    QStyle::SP_DialogAbortButton,   QStyle::SP_DialogRetryButton,   QStyle::SP_DialogIgnoreButton,
    QStyle::SP_DialogSaveAllButton, QStyle::SP_DialogNoToAllButton, QStyle::SP_DialogYesToAllButton,
};

// Lone CR and CR LF both end a line on screen; the message itself keeps its bytes.
QString displayText(QString s)
{
    // The pair has to go first. If lone CRs were replaced before it, each CR LF would turn into
    // two line feeds and show an empty line.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QChar('\r'), QChar('\n'));
    return s;
}

// Blanks and control characters off both ends.
QString trimControls(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 0x20) ++b;
    while (e > b && s[e - 1].unicode() <= 0x20) --e;
    return s.mid(b, e - b);
}

}  // namespace

// Captions and glyph numbers stand in the order Yes, No, Cancel. A negative glyph number means no
// external picture, so Set_BitBtn_RUSSIAN_caption_and_image_via_Kind keeps the standard glyph for
// that button.
const YesNoCancelAliases& _ALIAS_mbYes_No_Cancel_DEFAULT()
{
    static const YesNoCancelAliases kDefault{{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")},
                                             {-5, -6, -3}};
    return kDefault;
}

QString defaultDlgCaption() { return QStringLiteral("«A'TIRVELO-Норлит ВХ»"); }

// LazMessageDlg uses this title only when its caller gives an empty caption. A type outside the
// four cases gets the application's name.
QString dialogTypeTitle(int type)
{
    switch (type) {
    case mtWarning: return QStringLiteral("   Предупреждение");
    case mtError: return QStringLiteral("   Ошибка");
    case mtInformation: return QStringLiteral("   К сведению");
    case mtConfirmation: return QStringLiteral("   Подтверждение");
    default: return QCoreApplication::applicationName();
    }
}

BitBtnKind get_BitBtnKind_via_MsgDlgBtn(MsgDlgBtn b)
{
    switch (b) {
    case mbYes: return bkYes;
    case mbNo: return bkNo;
    case mbOK: return bkOK;
    case mbCancel: return bkCancel;
    case mbAbort: return bkAbort;
    case mbRetry: return bkRetry;
    case mbIgnore: return bkIgnore;
    case mbAll: return bkAll;
    case mbNoToAll: return bkNoToAll;
    case mbYesToAll: return bkYesToAll;
    case mbHelp: return bkHelp;
    case mbClose: return bkClose;
    }
    return bkCustom;
}

int get_BitBtnModalResult_via_MsgDlgBtn(MsgDlgBtn b)
{
    switch (b) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbHelp: return mrOk;  // Help answers as OK does
    case mbClose: return mrClose;
    }
    return mrNone;
}

// One table gives caption, glyph index and answer for a kind. The kind's own number serves as the
// glyph index, so renumbering the kinds also changes which picture each button gets. Only the Yes,
// No and Cancel captions come from the aliases.
DialogButton dialogButtonOfKind(BitBtnKind kind, const YesNoCancelAliases& a)
{
    switch (kind) {
    case bkYes: return {kind, a.captions[0], bkYes, mrYes};
    case bkNo: return {kind, a.captions[1], bkNo, mrNo};
    case bkOK: return {kind, QStringLiteral("Да"), bkOK, mrOk};
    case bkCancel: return {kind, a.captions[2], bkCancel, mrCancel};
    case bkAbort: return {kind, QStringLiteral("Прервать"), bkAbort, mrAbort};
    case bkRetry: return {kind, QStringLiteral("Повтор"), bkRetry, mrRetry};
    case bkIgnore: return {kind, QStringLiteral("Игнорировать"), bkIgnore, mrIgnore};
    case bkAll: return {kind, QStringLiteral("Все"), bkAll, mrAll};
    case bkNoToAll: return {kind, QStringLiteral("Общее Нет"), bkNoToAll, mrNoToAll};
    case bkYesToAll: return {kind, QStringLiteral("Общее Да"), bkYesToAll, mrYesToAll};
    case bkHelp: return {kind, QStringLiteral("Помощь"), bkHelp, mrOk};
    case bkClose: return {kind, QStringLiteral("Закрыть"), bkClose, mrClose};
    case bkCustom: break;
    }
    // The custom button borrows glyph 0, the OK picture at the head of the glyph lists, and
    // answers mrOk.
    return {bkCustom, QStringLiteral("Понятно"), 0, mrOk};
}

// Turns a bit set into a row of buttons, ordered by bit number and not by the order in which the
// caller combined the bits. Up to twelve can come out, and LazMessageDlg takes one btnList entry
// for each, so that array must hold at least twelve.
std::vector<DialogButton> buttonsOfSet(MsgDlgButtons set, const YesNoCancelAliases& aliases)
{
    // Bits above the twelve known buttons are dropped here, so a set made only of unknown bits
    // counts as empty below.
    set &= 0xFFFu;
    // A dialog with Help alone gets an OK button beside it; both answer mrOk.
    if (set == buttonBit(mbHelp)) set |= buttonBit(mbOK);
    std::vector<DialogButton> out;
    // An empty set still gives one button, so the user can always answer.
    // TNVX_Show_UserWarinig_PopUp relies on this by passing 0.
    if (set == 0) {
        out.push_back(dialogButtonOfKind(bkCustom, aliases));
        return out;
    }
    for (int bit = 0; bit < 12; ++bit) {
        if (!(set & (MsgDlgButtons(1) << bit))) continue;
        const auto b = MsgDlgBtn(bit);
        DialogButton s = dialogButtonOfKind(get_BitBtnKind_via_MsgDlgBtn(b), aliases);
        s.answer = get_BitBtnModalResult_via_MsgDlgBtn(b);
        out.push_back(s);
    }
    return out;
}

// Walks the format once, copying plain text and rebuilding each conversion as a printf
// specification for snprintf. Accepted are %%, an optional '-', a width, a precision and the
// letters s, d, u, x, f, g, e in either case. With "%5.2f" and 3.14159 the specification is
// "%5.2f" and the result " 3.14". Arguments are used in order, and surplus ones are ignored.
QString formatMessage(const QString& format, const std::vector<FormatArg>& args)
{
    // Every failure drops the text built so far and returns the error prefix with the raw format
    // on the next line, so the user still sees what was meant to be said. Nothing is thrown.
    const auto failed = [&format] { return kFormatError + "\r\n" + format; };
    QString out;
    std::size_t next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // Steps over the percent sign; a format that ends right after it is an error.
        if (++i >= n) return failed();
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        std::string conversion = "%";
        if (format[i] == '-') {
            conversion += '-';
            if (++i >= n) return failed();
        }
        while (i < n && format[i].isDigit()) conversion += char(format[i++].unicode());
        if (i < n && format[i] == '.') {
            conversion += '.';
            ++i;
            while (i < n && format[i].isDigit()) conversion += char(format[i++].unicode());
        }
        // Two errors meet here: the format ended before its type letter, or there are fewer
        // arguments than conversions. The check also guards the two reads that follow.
        if (i >= n || next >= args.size()) return failed();
        const char type = char(format[i].toLower().unicode());
        const FormatArg& arg = args[next++];
        // snprintf into a buffer sized by a first, measuring call: no text is ever cut.
        const auto print = [](const std::string& f, auto value, QString* into) {
            // The length is measured without the final zero, so the buffer needs one byte more,
            // while only n bytes are appended to the text.
            const int n = std::snprintf(nullptr, 0, f.c_str(), value);
            if (n < 0) return false;
            std::string buf(std::size_t(n) + 1, '\0');
            std::snprintf(buf.data(), buf.size(), f.c_str(), value);
            *into += QString::fromUtf8(buf.data(), n);
            return true;
        };
        switch (type) {
        case 's': {
            // The argument's stored type must match the letter exactly. An integer given to %s or
            // %f is an error and is not converted.
            if (!std::holds_alternative<QString>(arg)) return failed();
            const QByteArray utf8 = std::get<QString>(arg).toUtf8();
            // A bare %s is appended directly, without a trip through a C string. With a width or
            // precision snprintf counts UTF-8 bytes, so "%5s" with the four-byte "Да" adds one
            // blank, not three.
            if (conversion == "%") {
                out += std::get<QString>(arg);
            } else if (!print(conversion + "s", utf8.constData(), &out)) {
                return failed();
            }
            break;
        }
        case 'd':
        case 'u':
        case 'x': {
            if (!std::holds_alternative<qint64>(arg)) return failed();
            // The ll length modifier has to match the long long handed to snprintf. Hexadecimal
            // comes out in capitals, so 255 gives FF.
            const std::string f = conversion + (type == 'd' ? "lld" : type == 'u' ? "llu" : "llX");
            if (!print(f, static_cast<long long>(std::get<qint64>(arg)), &out)) return failed();
            break;
        }
        case 'f':
        case 'g':
        case 'e': {
            if (!std::holds_alternative<double>(arg)) return failed();
            if (!print(conversion + type, std::get<double>(arg), &out)) return failed();
            break;
        }
        default: return failed();
        }
    }
    return out;
}

// Splits a leading "{E123} text" into code and text. The first two characters form the prefix and
// the rest up to the brace is the number, so this example gives code -123 and message "text". A
// message that does not begin with a brace is returned whole, and its code is not set here.
ErrorCodeMessage extractErrorCode(const QString& message)
{
    ErrorCodeMessage r;
    if (!message.startsWith('{')) {
        r.message = message;
        return r;
    }
    const qsizetype close = message.indexOf('}');
    const QString word = close < 0 ? message : message.left(close);
    const QString prefix = word.left(2);
    bool ok = false;
    const int value = word.mid(2).toInt(&ok, 10);
    // A number that cannot be read becomes -65535, and the "{E" prefix then turns it positive.
    // "{Eabc} text" therefore yields 65535, which errorDialogText shows as an error code.
    qint64 code = ok ? value : -65535;
    // Without a closing brace the whole message was taken as the code word, so no text is left
    // over.
    r.message = close < 0 ? QString() : trimControls(message.mid(close + 1));
    if (prefix == QStringLiteral("{E")) code = -code;
    // The code is shown without its sign; keep it in range of the answer's integer type.
    r.code = int(std::clamp<qint64>(code, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    return r;
}

// Code 0 means there is nothing to show. Taking the absolute value is well defined because
// extractErrorCode limits codes to plus or minus the largest int, which keeps out the one negative
// value that has no positive partner.
QString errorDialogText(const ErrorCodeMessage& m, bool showCode)
{
    if (m.code == 0 || !showCode) return m.message;
    return m.message + "\r\n" + QStringLiteral("Код ошибки: ") + QString::number(std::abs(m.code));
}

// Finds the widest line with the caller's measuring function; among equal widths the first wins.
// The added "WW" leaves some room at the right. The count reported is one more than the number of
// lines, so "a\r\nbbb" gives 3, and computeDialogLayout takes that one off again.
QString _getMaxLongString_From_LineEndingMSG_kestor(const QString& message,
                                                    const std::function<int(const QString&)>& width, int* lineCount)
{
    const QStringList parts = message.split(QStringLiteral("\r\n"));
    QString longest;
    // Starting below zero lets even an empty line of width 0 be chosen.
    int best = -1;
    for (const QString& p : parts) {
        const int w = width(p);
        if (w > best) {
            best = w;
            longest = p;
        }
    }
    if (lineCount) *lineCount = int(parts.size()) + 1;
    return longest + "WW";
}

// Pads with blanks to 40, 60 or 100 bytes; text over 100 bytes stays as it is. Sizes are UTF-8
// bytes, so 15 Cyrillic letters count as 30 and receive 10 blanks. LazMessageDlg only measures the
// result, which gives short messages a minimum width and makes windows grow in steps.
QString _GetNormalized_StringPad_via_40_60_100_length(const QString& text)
{
    const int bytes = int(text.toUtf8().size());
    int target = bytes;
    if (bytes <= 40)
        target = 40;
    else if (bytes <= 60)
        target = 60;
    else if (bytes <= 100)
        target = 100;
    return text + QString(target - bytes, QChar(' '));
}

// Replaces each pixel by the weighted sum of its red, green and blue and keeps its alpha. The work
// is done in 16 bits per channel with colours not multiplied by alpha, and then the image returns
// to its former format. A null image is left alone.
void GrayBitmap(QImage& image, float w1, float w2, float w3)
{
    if (image.isNull()) return;
    const QImage::Format original = image.format();
    QImage wide = image.convertToFormat(QImage::Format_RGBA64);
    for (int y = 0; y < wide.height(); ++y) {
        auto* row = reinterpret_cast<QRgba64*>(wide.scanLine(y));
        for (int x = 0; x < wide.width(); ++x) {
            const QRgba64 p = row[x];
            // Rounded to nearest, halves to even (the default rounding mode).
            const double g = std::nearbyint(double(p.red()) * double(w1) + double(p.green()) * double(w2) +
                                            double(p.blue()) * double(w3));
            // Weights that add up to more than 1, or negative ones, could leave the 16-bit range,
            // so the sum is limited before the narrowing cast.
            const auto v = quint16(std::clamp(g, 0.0, 65535.0));
            row[x] = QRgba64::fromRgba64(v, v, v, p.alpha());
        }
    }
    image = wide.convertToFormat(original == QImage::Format_Invalid ? QImage::Format_ARGB32 : original);
}

// Only writes the message to the debug log and returns; the program goes on. Long text is cut to
// at most 255 bytes without splitting a character: for 200 Cyrillic letters byte 255 is the second
// half of a letter, so the cut moves back to 254 and 127 letters remain.
void ASS(const QString& message, const char* /*file*/, int /*line*/, const void* /*address*/)
{
    QByteArray utf8 = message.toUtf8();
    if (utf8.size() > kMaxAssertionBytes) {
        // Cut on a character boundary.
        qsizetype cut = kMaxAssertionBytes;
        while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
        utf8.truncate(cut);
    }
    qDebug().noquote() << QString::fromUtf8(utf8);
}

// Pure arithmetic on measured sizes, with no widgets involved. Buttons are first placed in a row
// under the icon, then moved down below the text, then right, and at last the whole is fitted to
// the screen. The order matters, since each step starts from the positions the one before left.
DialogLayout computeDialogLayout(const DialogLayoutInput& in)
{
    DialogLayout out;
    out.messageLeft = in.iconLeft + in.iconWidth + 8;
    int x = in.iconLeft;
    const int top = in.iconTop + in.iconHeight;
    for (const int captionWidth : in.buttonCaptionWidths) {
        // A caption 30 wide with a glyph of 16 gives 30 + 16 + 60 + 10 = 116, above the minimum of
        // 75. From x = 10 the next button then starts at 131.
        const int w = std::max(kButtonMinWidth, captionWidth + in.glyphWidth + 2 * kMargin + 10);
        out.buttons.emplace_back(x, top, w, in.buttonHeight);
        x += w + kButtonSpacing;
    }
    // At this point x is the end of the button row including one spacing, so the widest of text,
    // buttons and title decides the width.
    out.width = std::max({out.messageLeft + in.messageWidth, x, in.titleWidth}) + 10;
    // Takes off the extra one that the line counter adds. Two lines fit beside the icon; each
    // further line pushes the row down by one line height, so five lines move it by three.
    const int lines = in.lineCount - 1;
    if (lines > 2)
        for (QRect& r : out.buttons) r.translate(0, (lines - 2) * in.lineHeight);
    // Lines are counted at CR LF only, but a lone CR ("#" on the dialog program's command line)
    // breaks the line on screen too; the row of buttons never covers the message.
    if (!out.buttons.empty()) {
        // With the icon at 16 and 48 high the row starts at 64. A text 100 high then gives 16 +
        // 100 + 5 - 64 = 57, and the buttons move down to 121.
        const int below = in.iconTop + in.messageHeight + kButtonSpacing - out.buttons.front().top();
        if (below > 0)
            for (QRect& r : out.buttons) r.translate(0, below);
    }
    // A copy taken after the downward moves, so its top gives the final height. The later shifts
    // do not change it. With no buttons an empty rectangle at the end of the row stands in.
    const QRect first = out.buttons.empty() ? QRect(x, top, 0, in.buttonHeight) : out.buttons.front();
    out.height = first.top() + first.height() + 10;
    // Moves the row towards the right edge but leaves a third of the first button's width free.
    // With width 500, x at 131 and a first button of 116 the shift is 500 - 131 - 38 = 331. A gap
    // of 10 or less is not worth a move.
    const int gap = out.width - x - first.width() / 3;
    if (gap > 10)
        for (QRect& r : out.buttons) r.translate(gap, 0);
    out.height += kMargin / 2;
    // A message of thousands of lines would ask for a window larger than any screen (and memory):
    // the window is held to the screen, the buttons stay inside it and the message is cut above them.
    if (in.screenHeight > 0 && out.height > in.screenHeight) {
        const int shift = out.height - in.screenHeight;
        for (QRect& r : out.buttons) r.translate(0, -shift);
        out.height = in.screenHeight;
        const int bottom = out.buttons.empty() ? out.height - kMargin : out.buttons.front().top() - kButtonSpacing;
        out.messageMaxHeight = std::max(0, bottom - in.iconTop);
    }
    // A screen width of 0 or less switches this limit off, as it does for the height above. The
    // message loses what does not fit, and buttons past the right border are pulled back inside
    // it.
    if (in.screenWidth > 0 && out.width > in.screenWidth) {
        out.width = in.screenWidth;
        out.messageMaxWidth = std::max(0, out.width - out.messageLeft - 10);
        for (QRect& r : out.buttons)
            if (r.right() > out.width - 10) r.moveLeft(std::max(0, out.width - 10 - r.width()));
    }
    return out;
}

// Only the size of the number sets the time; its sign matters to LazMessageDlg, which waits for
// positive values and returns at once for negative ones. So -5 gives 5000 milliseconds and an
// active countdown, and 0 gives none. The limit is applied in 64 bits, before the product is
// narrowed to 32.
void PopUpCountdown::start(std::int32_t popUpSec)
{
    const std::int64_t sec = std::min<std::int64_t>(std::llabs(popUpSec), kMaxPopUpSec);
    SETTIMERINTERVAL_MILLISECOND = std::int32_t(sec * 1000);
    active = popUpSec != 0;
    if (active) STOP_TIMER = false;
}

// One timer tick. A frozen countdown changes nothing. The tick that finds no time left is the one
// that expires, so start(3) gives three showCount steps and expires on the fourth.
PopUpCountdown::Step PopUpCountdown::step()
{
    if (STOP_TIMER) return Step::none;
    if (SETTIMERINTERVAL_MILLISECOND > 0) {
        SETTIMERINTERVAL_MILLISECOND -= kTimerIntervalMs;
        return Step::showCount;
    }
    active = false;
    return Step::expire;
}

// Arguments are read by position: caption, message, kind, seconds. The program's own name must not
// be among them. A missing argument reads as an empty string and gets the same default as an empty
// one.
DlgCommandLine ParseDlgCommandLine(const QStringList& args)
{
    DlgCommandLine c;
    c.caption = args.value(0);
    if (c.caption.isEmpty() || c.caption == QStringLiteral("#")) c.caption = defaultDlgCaption();
    const QString message = args.value(1);
    if (!message.isEmpty()) {
        c.message = message;
        c.message.replace(QChar('#'), QChar('\r'));
    } else {
        // An empty message repeats the caption, which by now is already the default one if none
        // was given, so the dialog is not blank.
        c.message = c.caption;
    }
    bool ok = false;
    c.kind = args.value(2).toInt(&ok, 10);
    if (!ok) c.kind = 0;
    // A decimal integer of any length keeps its sign: one beyond int (which toInt refuses) is no
    // less a countdown or a "do not wait" than a short one. Any other text counts as 0.
    const QString secondsText = args.value(3).trimmed();
    static const QRegularExpression kDecimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (kDecimal.match(secondsText).hasMatch()) {
        // The pattern has already ruled out everything but digits with a sign, so a failure here
        // can only mean overflow. Then the sign alone decides which bound is used.
        const qlonglong v = secondsText.toLongLong(&ok, 10);
        const bool negative = secondsText.startsWith(QLatin1Char('-'));
        const qlonglong most = qlonglong(kMaxPopUpSec) + 1;  // any beyond the bound is cut below
        const qlonglong bounded = ok ? std::clamp(v, -most, most) : (negative ? -most : most);
        if (bounded > kMaxPopUpSec || bounded < -kMaxPopUpSec) {
            // The countdown is kept in signed 32-bit milliseconds; a longer one is cut to the
            // largest that fits (about 24 days) instead of wrapping to a nonsense time.
            c.seconds = bounded > 0 ? kMaxPopUpSec : -kMaxPopUpSec;
            c.secondsNote = QStringLiteral("TIRVELO_DLG: seconds %1 exceed %2; the countdown uses %3")
                                .arg(secondsText)
                                .arg(kMaxPopUpSec)
                                .arg(c.seconds);
        } else {
            c.seconds = int(bounded);
        }
    }
    return c;
}

// ---- dialog window ----

TLazMessageDialog::TLazMessageDialog(Tfrm_Dialogs_Container& container, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowStaysOnTopHint), m_container(container)
{
    // Position and size set here are the starting values of the layout: LazMessageDlg reads them
    // back as icon and button measures. The label text and the window size are placeholders until
    // then.
    DialogImage = new QLabel(this);
    DialogImage->setGeometry(10, 16, kIconSize, kIconSize);
    DialogMsgLabel = new QLabel(QStringLiteral("DialogMsgLabel"), this);
    DialogMsgLabel->move(DialogImage->x() + DialogImage->width() + 10, DialogImage->y());
    DialogMsgLabel->adjustSize();
    resize(DialogImage->width() + DialogMsgLabel->width() + 20, DialogImage->height() + 20);
    const int textHeight = QFontMetrics(font()).height();
    const int buttonHeight = std::max(textHeight, kGlyphSize) + 6;
    // All buttons are created once and hidden; LazMessageDlg fills and shows as many as the set
    // needs.
    for (QPushButton*& b : btnList) {
        b = new QPushButton(this);
        b->setMinimumSize(kButtonMinWidth, buttonHeight);
        b->resize(kButtonMinWidth, buttonHeight);
        b->setIconSize(QSize(kGlyphSize, kGlyphSize));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one.
        b->setAutoDefault(false);
        b->hide();
    }
    // A click on the picture or the text freezes the countdown just as a click on the empty area
    // does.
    DialogImage->installEventFilter(this);
    DialogMsgLabel->installEventFilter(this);
}

// The caller becomes responsible for the dialog when no owner is given. The container passes none,
// keeps the dialog in m_dialog and deletes it itself.
TLazMessageDialog* TLazMessageDialog::CreateDialogForm(Tfrm_Dialogs_Container& container, QWidget* owner)
{
    return new TLazMessageDialog(container, owner);
}

// Records the answer first, because the container reads it from the dialog later. A dialog that is
// already closed only takes the new answer. A button click during a countdown gets here twice,
// once through the expiry path and once directly, and the second call finds the window hidden.
void TLazMessageDialog::finish(int result)
{
    answer = result;
    if (isVisible()) done(result);
}

void TLazMessageDialog::DialogForm_Warning_KeyPress(QChar key)
{
    if (key.unicode() != 27) return;
    // Needed while a countdown dialog is awaited: LazMessageDlg then returns this field and not
    // the result of exec.
    m_container.Last_TNVX_ModalResult = mrCancel;
    finish(mrCancel);
}

void TLazMessageDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape is taken before QDialog can handle it, since its own rejection would not set the
    // container's last answer.
    if (event->key() == Qt::Key_Escape) {
        DialogForm_Warning_KeyPress(QChar(27));
        return;
    }
    QDialog::keyPressEvent(event);
}

void TLazMessageDialog::closeEvent(QCloseEvent* event)
{
    // The window's own close button answers Cancel; a running countdown makes the caller
    // take the last answer instead.
    answer = mrCancel;
    done(mrCancel);
    event->accept();
}

void TLazMessageDialog::mousePressEvent(QMouseEvent* event)
{
    m_container.DialogForm_Freeze_PopUpMode();
    QDialog::mousePressEvent(event);
}

bool TLazMessageDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == DialogImage || watched == DialogMsgLabel) && event->type() == QEvent::MouseButtonPress)
        m_container.DialogForm_Freeze_PopUpMode();
    return QDialog::eventFilter(watched, event);
}

// ---- container ----

Tfrm_Dialogs_Container::Tfrm_Dialogs_Container(QObject* parent) : QObject(parent)
{
    // A QApplication must exist already, for the style and the pixmaps. Each glyph is stored in
    // colour and in gray at the same index, so either list can serve the same glyph number.
    QStyle* style = QApplication::style();
    for (const QStyle::StandardPixmap sp : kGlyphPixmaps) {
        const QIcon color = style->standardIcon(sp);
        QImage gray = color.pixmap(kGlyphSize, kGlyphSize).toImage();
        GrayBitmap(gray);
        img_BitBtns_COLOR.push_back(color);
        // An empty icon takes the place of a picture the style lacks, so the positions of the
        // following glyphs do not shift.
        img_BitBtns_BW.push_back(gray.isNull() ? QIcon() : QIcon(QPixmap::fromImage(gray)));
    }
    connect(&PopUpTimer, &QTimer::timeout, this, [this] { PopUpTimerTimer(); });
    // Gives the beep pointer a valid target from the start, because TNVX_ShowError uses it without
    // a check.
    beep = &m_noBeep;
    debugLog = [](const QString& line) { qDebug().noquote() << line; };
    FormCreate();
}

Tfrm_Dialogs_Container::~Tfrm_Dialogs_Container() { delete m_dialog.data(); }

// Starts with gray glyphs and an empty default caption. The empty caption makes LazMessageDlg fall
// back to the title of the message type.
void Tfrm_Dialogs_Container::FormCreate()
{
    Set_CURRENT_img_BitBtns_COLOR(false);
    DEFAULT_TNVX_SHOW_CAPTION.clear();
    countdown.SETTIMERINTERVAL_MILLISECOND = 0;
    countdown.STOP_TIMER = false;
}

// The pointer and the flag must change together: the pointer picks the button glyphs, the flag
// decides whether the large type icon is turned gray.
void Tfrm_Dialogs_Container::Set_CURRENT_img_BitBtns_COLOR(bool color)
{
    CURRENT_img_BitBtns = color ? &img_BitBtns_COLOR : &img_BitBtns_BW;
    CURRENT_img_BitBtns_is_color = color;
}

QIcon Tfrm_Dialogs_Container::glyph(int index) const
{
    const auto& list = *CURRENT_img_BitBtns;
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : QIcon();
}

// Sets caption and picture from the kind. For Yes, No and Cancel an external glyph replaces the
// standard one if its number lies within the external list. The caption is returned without the
// blank that the button text carries at its end.
QString Tfrm_Dialogs_Container::Set_BitBtn_RUSSIAN_caption_and_image_via_Kind(QPushButton* button, BitBtnKind kind)
{
    const DialogButton s = dialogButtonOfKind(kind, _ALIAS_mbYes_No_Cancel);
    QIcon icon = glyph(s.glyph);
    const int slot = kind == bkYes ? 0 : kind == bkNo ? 1 : kind == bkCancel ? 2 : -1;
    if (slot >= 0) {
        const int external = _ALIAS_mbYes_No_Cancel.externalGlyphs[std::size_t(slot)];
        if (external >= 0 && external < int(img_BitBtns_EXTERNAL.size()))
            icon = img_BitBtns_EXTERNAL[std::size_t(external)];
    }
    button->setText(s.caption + " ");
    button->setIcon(icon);
    return s.caption;
}

int Tfrm_Dialogs_Container::LazMessageDlg(const QString& caption, const QString& message, int type,
                                          MsgDlgButtons buttons, std::int32_t PopUpSec)
{
    // A new message closes one whose countdown is still running, with the answer it holds so far.
    // The old window is released through the event loop and not at once, so one of its handlers
    // may still be on the call stack.
    if (PopUpTimer.isActive() && m_dialog) m_dialog->finish(m_dialog->answer);
    if (m_dialog) m_dialog->deleteLater();
    auto* dlg = TLazMessageDialog::CreateDialogForm(*this, nullptr);
    m_dialog = dlg;

    PopUpTimer.stop();
    // Has to follow the stop of the timer, so that no tick of the previous countdown is mixed with
    // the new time. With 0 seconds the timer stays off.
    countdown.start(PopUpSec);
    PopUpTimer.setInterval(kTimerIntervalMs);
    if (countdown.active) PopUpTimer.start();

    // Text, title and icon of the dialog type.
    dlg->DialogMsgLabel->setText(displayText(message));
    dlg->DialogMsgLabel->adjustSize();
    QString title = dialogTypeTitle(type);
    static const std::array<QStyle::StandardPixmap, 4> kIcons = {
        QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical, QStyle::SP_MessageBoxInformation,
        QStyle::SP_MessageBoxQuestion};
    // The type number is the index into the icon array, so the order of those four icons must
    // follow the order of the type constants.
    if (type >= mtWarning && type <= mtConfirmation) {
        QImage icon =
            QApplication::style()->standardIcon(kIcons[std::size_t(type)]).pixmap(kIconSize, kIconSize).toImage();
        if (!CURRENT_img_BitBtns_is_color) GrayBitmap(icon);
        dlg->DialogImage->setPixmap(QPixmap::fromImage(icon));
    } else {
        // Besides hiding the icon this narrows it, and the layout then starts the message at 10 +
        // 8 + 8 = 26 instead of 66.
        dlg->DialogImage->hide();
        dlg->DialogImage->resize(kHiddenIconWidth, dlg->DialogImage->height());
    }
    if (!caption.isEmpty()) title = caption;
    dlg->setWindowTitle(title);

    // Buttons.
    const QFontMetrics fm(dlg->font());
    const std::vector<DialogButton> rowButtons = buttonsOfSet(buttons, _ALIAS_mbYes_No_Cancel);
    DialogLayoutInput in;
    in.iconLeft = dlg->DialogImage->x();
    in.iconTop = dlg->DialogImage->y();
    in.iconWidth = dlg->DialogImage->width();
    in.iconHeight = dlg->DialogImage->height();
    in.buttonHeight = dlg->btnList[0]->height();
    dlg->NumButtons = 0;
    for (const DialogButton& s : rowButtons) {
        QPushButton* b = dlg->btnList[std::size_t(dlg->NumButtons++)];
        Set_BitBtn_RUSSIAN_caption_and_image_via_Kind(b, s.kind);
        const int answer = s.answer;
        const bool stopsTimer = PopUpSec != 0;
        QObject::connect(b, &QPushButton::clicked, dlg, [this, dlg, answer, stopsTimer] {
            // The answer has to be stored before the countdown is stopped. Stopping runs the
            // expiry path, which copies the dialog's answer into Last_TNVX_ModalResult; in the
            // other order the caller would receive the old one.
            dlg->answer = answer;
            if (stopsTimer) PopUpTimerStopTimer();
            dlg->finish(answer);
        });
        in.buttonCaptionWidths.push_back(fm.horizontalAdvance(s.caption + " "));
    }
    int lineCount = 0;
    // The original message is measured, not the text of the label, because the line search splits
    // at CR LF and the label no longer contains any.
    const QString longest = _getMaxLongString_From_LineEndingMSG_kestor(
        message, [&fm](const QString& s) { return fm.horizontalAdvance(s); }, &lineCount);
    const QString padded = _GetNormalized_StringPad_via_40_60_100_length(longest);
    in.messageWidth = fm.horizontalAdvance(padded);
    in.lineHeight = fm.height();
    in.lineCount = lineCount;
    in.titleWidth = fm.horizontalAdvance(title + "WWW");
    in.messageHeight = dlg->DialogMsgLabel->height();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window's frame (caption and borders) goes onto the screen too: the dialog's own area
        // is what is left of the available area. Before the window is first mapped its frame may
        // be unknown; a caption's height and two borders are kept free then.
        dlg->winId();
        const QMargins frame = dlg->windowHandle() ? dlg->windowHandle()->frameMargins() : QMargins();
        const int frameW = std::max(frame.left() + frame.right(), kFrameReserveWidth);
        const int frameH = std::max(frame.top() + frame.bottom(), kFrameReserveHeight);
        in.screenWidth = screen->availableGeometry().width() - frameW;
        in.screenHeight = screen->availableGeometry().height() - frameH;
    }
    const DialogLayout layout = computeDialogLayout(in);
    dlg->DialogMsgLabel->move(layout.messageLeft, in.iconTop);
    // The label is only ever made smaller here. A limit of 0 counts as no limit.
    if (layout.messageMaxWidth > 0 || layout.messageMaxHeight > 0)
        dlg->DialogMsgLabel->resize(
            layout.messageMaxWidth > 0 ? std::min(layout.messageMaxWidth, dlg->DialogMsgLabel->width())
                                       : dlg->DialogMsgLabel->width(),
            layout.messageMaxHeight > 0 ? std::min(layout.messageMaxHeight, dlg->DialogMsgLabel->height())
                                        : dlg->DialogMsgLabel->height());
    for (int i = 0; i < dlg->NumButtons; ++i) {
        dlg->btnList[std::size_t(i)]->setGeometry(layout.buttons[std::size_t(i)]);
        dlg->btnList[std::size_t(i)]->show();
    }
    dlg->setFixedSize(layout.width, layout.height);
    // Kept without the seconds: each tick appends the count to this text, and freezing puts it
    // back unchanged.
    CURRENT_TNVX_SHOW_CAPTION = title;
    if (dlg->NumButtons > 0) dlg->btnList[0]->setFocus();

    if (PopUpSec > 0) {
        countdown.STOP_TIMER = false;
        // The result of exec is ignored on purpose of the countdown: on expiry the timer handler
        // may still replace mrNone by the default answer after closing the dialog, and only the
        // field holds that value.
        dlg->exec();
        return Last_TNVX_ModalResult;
    }
    // A negative time does not wait. The caller gets the default answer at once while the window
    // stays open and the timer closes it later.
    if (PopUpSec < 0) {
        countdown.STOP_TIMER = false;
        dlg->show();
        return Default_TNVX_ModalResult;
    }
    return dlg->exec();
}

int Tfrm_Dialogs_Container::_TNVX_Show_UserAsk_ANY_SET(const QString& format, const std::vector<FormatArg>& args,
                                                       int type, MsgDlgButtons buttons, std::int32_t PopUpSec)
{
    return _TNVX_Show_UserAsk_ANY_SET(formatMessage(format, args), type, buttons, PopUpSec);
}

// The common path of the message functions: shows the dialog, stores the answer and logs it.
// Handling pending events before returning lets a window that was just closed or just opened be
// brought up to date on screen.
int Tfrm_Dialogs_Container::_TNVX_Show_UserAsk_ANY_SET(const QString& message, int type, MsgDlgButtons buttons,
                                                       std::int32_t PopUpSec)
{
    const int answer = LazMessageDlg(DEFAULT_TNVX_SHOW_CAPTION, message, type, buttons, PopUpSec);
    Last_TNVX_ModalResult = answer;
    debugLog(message + " mrRes= " + QString::number(answer));
    QCoreApplication::processEvents();
    return answer;
}

int Tfrm_Dialogs_Container::TNVX_Show_UserWarinig_PopUp(const QString& message, std::int32_t PopUpSec)
{
    // The message travels as an argument of %s and not as the format, so percent signs in it are
    // shown as they are.
    return _TNVX_Show_UserAsk_ANY_SET(QStringLiteral("%s"), {message}, mtWarning, 0, PopUpSec);
}

int Tfrm_Dialogs_Container::TNVX_Show_UserAsk_YES_NO_CANCEL_PopUp(const QString& message, std::int32_t PopUpSec)
{
    return _TNVX_Show_UserAsk_ANY_SET(QStringLiteral("%s"), {message}, mtConfirmation,
                                      buttonBit(mbYes) | buttonBit(mbNo) | buttonBit(mbCancel), PopUpSec);
}

// Takes the error code out of the formatted text, shows an error dialog with a Close button and
// waits without a countdown. The second log line carries the text without the code, after the one
// the common path writes.
int Tfrm_Dialogs_Container::TNVX_ShowError(const QString& format, const std::vector<FormatArg>& args, bool showCode)
{
    Last_TNVX_ModalResult = mrNone;
    const ErrorCodeMessage m = extractErrorCode(formatMessage(format, args));
    const QString text = errorDialogText(m, showCode);
    // The beep is switched on only while the dialog is open, and the caller's setting is put back
    // afterwards.
    const bool beepWas = beep->get();
    beep->set(true);
    _TNVX_Show_UserAsk_ANY_SET(QStringLiteral("%s"), {text}, mtError, buttonBit(mbClose), 0);
    beep->set(beepWas);
    debugLog(m.message + " mrRes= " + QString::number(Last_TNVX_ModalResult));
    return Last_TNVX_ModalResult;
}

// Ends a countdown at once by clearing both the time and the freeze, so the handler called next is
// sure to take the expiry path. This works for a frozen dialog too.
void Tfrm_Dialogs_Container::TNVX_Hide_UserPopUp()
{
    countdown.SETTIMERINTERVAL_MILLISECOND = 0;
    countdown.STOP_TIMER = false;
    PopUpTimerTimer();
}

// Called by the timer and directly by TNVX_Hide_UserPopUp. While the countdown is frozen the timer
// keeps ticking without effect.
void Tfrm_Dialogs_Container::PopUpTimerTimer()
{
    switch (countdown.step()) {
    case PopUpCountdown::Step::none: return;
    case PopUpCountdown::Step::showCount:
        if (m_dialog)
            m_dialog->setWindowTitle(CURRENT_TNVX_SHOW_CAPTION + "   (" +
                                     QString::number(countdown.remainingSeconds()) + ")");
        return;
    case PopUpCountdown::Step::expire:
        PopUpTimer.stop();
        if (m_dialog) {
            Last_TNVX_ModalResult = m_dialog->answer;
            m_dialog->finish(Last_TNVX_ModalResult);
            // Done after the dialog was finished with its own answer. A countdown that ran out
            // with no choice made then reports the default answer to the waiting caller.
            if (Last_TNVX_ModalResult == mrNone) Last_TNVX_ModalResult = Default_TNVX_ModalResult;
        }
        return;
    }
}

void Tfrm_Dialogs_Container::PopUpTimerStopTimer() { TNVX_Hide_UserPopUp(); }

// From here the dialog waits for the user as long as it takes. Only a new countdown or
// TNVX_Hide_UserPopUp clears the freeze.
void Tfrm_Dialogs_Container::DialogForm_Freeze_PopUpMode()
{
    countdown.STOP_TIMER = true;
    if (m_dialog) m_dialog->setWindowTitle(CURRENT_TNVX_SHOW_CAPTION);
}

// Kind 0 shows a warning, 1 an error, and any other number asks Yes, No or Cancel. The seconds
// have no effect on an error. If the dialog gives mrNone, the container's last answer is returned
// in its place.
int runMessageDialogProgram(const QStringList& args, Tfrm_Dialogs_Container& frm_Dialogs_Container)
{
    Tfrm_Dialogs_Container& container = frm_Dialogs_Container;
    const DlgCommandLine c = ParseDlgCommandLine(args);
    if (!c.secondsNote.isEmpty()) std::fprintf(stderr, "%s\n", c.secondsNote.toUtf8().constData());
    int answer = mrNone;
    if (c.kind == 0)
        answer = container.TNVX_Show_UserWarinig_PopUp(c.message, c.seconds);
    else if (c.kind == 1)
        answer = container.TNVX_ShowError(c.message, true);
    else
        answer = container.TNVX_Show_UserAsk_YES_NO_CANCEL_PopUp(c.message, c.seconds);
    if (answer == mrNone) answer = container.Last_TNVX_ModalResult;
    return answer;
}

}  // namespace aux
