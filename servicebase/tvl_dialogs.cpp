// servicebase/tvl_dialogs.cpp: the rules of the message window.
#include "servicebase/tvl_dialogs.h"

#include <QRegularExpression>

namespace tvl {

// Decides what a message window shows and how it behaves, without touching a widget.
// presentMessage turns a message kind into captions, picture, buttons and focus; a
// MessageCountdown started with that result then supplies the title second by second until it
// expires or is stopped. Line splitting, layout and button wrapping are pure calculations on their
// arguments. The countdown is the only state kept between calls, so start must come before tick or
// stop.
MessagePresentation presentMessage(const QString& dlgCaption, const QString& sMsg, int kind, int msecClose, bool modal)
{
    MessagePresentation p;
    p.currCaption = dlgCaption;
    p.text = sMsg;
    p.kind = kind;
    p.msecClose = msecClose;
    p.modal = modal;
    // These defaults stand unless a kind overrides them, so an unknown kind still gets a Yes
    // button to close it.
    p.yesCaption = Old_Yes;
    p.yesVisible = true;
    p.active = DialogButton::yes;

    QString def;
    switch (kind) {
    case dtWarning:
        def = QStringLiteral("Предупреждение");
        p.picture = DialogPicture::warning;
        p.yesCaption = Yasno;
        break;
    case dtError:
        def = QStringLiteral("Ошибка");
        p.picture = DialogPicture::error;
        p.yesVisible = false;
        p.cancelVisible = true;
        // Yes is hidden for an error, so the focus must move to Cancel, the one button left.
        p.active = DialogButton::cancel;
        break;
    case dtNotice:
        def = QStringLiteral("К сведению");
        p.picture = DialogPicture::information;
        p.yesCaption = Yasno;
        break;
    case dtConfirmation:
        def = QStringLiteral("Подтверждение");
        p.picture = DialogPicture::confirmation;
        p.noVisible = p.cancelVisible = true;
        break;
    case dtInformation255:
        def = QStringLiteral("Информация");
        p.picture = DialogPicture::information;
        p.yesCaption = Yasno;
        break;
    case iDialogYesCancel:
        def = QStringLiteral("Сообщение");
        p.picture = DialogPicture::information;
        p.cancelVisible = true;
        break;
    case iDialogAbortRetryIgnore:
        def = QStringLiteral("Неудача");
        p.picture = DialogPicture::information;
        p.noVisible = p.cancelVisible = true;
        break;
    case idNoButtons:
        def = QStringLiteral("Идет выполнение");
        p.picture = DialogPicture::information;
        p.yesVisible = false;
        break;
    default:
        def = QStringLiteral("???");
        p.picture = DialogPicture::none;
        break;
    }
    p.caption = dlgCaption.isEmpty() ? def : dlgCaption;
    // Division drops the part of a second: 2500 ms counts from 2. The next line lifts 400 ms from
    // 0 to 1, so a timed message starts with at least one second.
    p.currWait = msecClose / 1000;
    if (msecClose > 0 && p.currWait == 0) p.currWait = 1;
    return p;
}

QString timerCaption(const QString& currCaption, int seconds)
{
    return currCaption + QStringLiteral(" (") + QString::number(seconds) + QStringLiteral(")");
}

QString cancelCaption(const MessagePresentation& p, bool counting, int seconds)
{
    const QString plain = QStringLiteral("Отмена");
    if (!counting || !p.cancelVisible || p.msecClose <= 0) return plain;
    return timerCaption(plain, seconds);
}

QString MessageCountdown::start(const MessagePresentation& p)
{
    m_caption = p.currCaption;
    m_wait = p.currWait;
    m_running = p.msecClose > 0;
    return m_running ? timerCaption(m_caption, m_wait) : p.caption;
}

// From 2 seconds, the first tick shows "(1)" and the second reaches 0, returns the plain caption
// and reports expiry. Expiry is reported once, since later ticks find the countdown not running.
MessageCountdown::Tick MessageCountdown::tick()
{
    Tick t;
    if (!m_running) {
        t.caption = m_caption;
        return t;
    }
    --m_wait;
    t.caption = timerCaption(m_caption, m_wait);
    if (m_wait < 1) {
        t.caption = m_caption;
        t.expired = true;
        m_running = false;
    }
    return t;
}

// The remaining seconds are kept, so secondsLeft still answers after a stop, while further ticks
// neither count nor expire.
QString MessageCountdown::stop()
{
    m_running = false;
    return m_caption;
}

QStringList splitMessageLines(const QString& text)
{
    // CR LF stands first in the pattern so that the pair counts as one break; otherwise it would
    // add an empty line. Empty parts are kept, so blank lines survive.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return text.split(breaks);
}

MessageLayout layoutMessage(const MessageLayoutInput& in)
{
    MessageLayout out;
    const int lines = std::max(1, in.lineCount);
    const int h = in.lineHeight * lines;
    out.memoHeight = std::clamp(h, kMemoMinHeight, kMemoMaxHeight);
    // The bar depends on the height before clamping: 40 lines of 16 need 640, which is cut to 600
    // and scrolled, while exactly 600 needs no bar.
    out.verticalScrollBar = h > kMemoMaxHeight;
    out.windowTop = in.windowTop;
    if (lines > 3) {
        // With 10 lines and an "@" height of 16 the window rises by 112: a top of 300 becomes 188,
        // while 100 would become -12 and is set to 100.
        out.windowTop -= (lines - 3) * in.atHeight;
        if (out.windowTop < 10) out.windowTop = 100;
    }
    const int w = in.widestLine;
    // Half the growth goes to the left, which keeps the centre in place: from 375 to 575 the shift
    // is 100. A narrower text moves nothing.
    if (w > in.currentMemoWidth) out.shiftLeft = (w - in.currentMemoWidth) / 2;
    out.memoWidth = std::clamp(w, kMemoMinWidth, kMemoMaxWidth);
    return out;
}

int ChangeFontHeight(int height, int atHeight, int step)
{
    // Zero must be replaced before the step is added: 0 with an "@" height of 16 and step 2 gives
    // 18, not 2.
    if (height == 0) height = atHeight;
    return height + step;
}

QString wrapButtonCaption(const QString& caption, int charsPerLine, int* lines)
{
    const QStringList words = caption.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList out;
    QString cur;
    for (const QString& w : words) {
        if (cur.isEmpty()) {
            // The 1 is the joining blank: with 5 characters a line, "aa bb cc" gives "aa bb" and
            // "cc". A word longer than the limit is not broken and takes a line of its own.
            cur = w;
        } else if (cur.size() + 1 + w.size() <= charsPerLine) {
            cur += QLatin1Char(' ') + w;
        } else {
            out << cur;
            cur = w;
        }
    }
    // An empty or all-blank caption still yields one empty line, so the reported number is at
    // least 1.
    if (!cur.isEmpty() || out.isEmpty()) out << cur;
    if (lines) *lines = int(out.size());
    return out.join(QStringLiteral("\r\n"));
}

}  // namespace tvl
