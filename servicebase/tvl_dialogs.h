// servicebase/tvl_dialogs.h: the rules of the program's one message window: what a message of each
// kind shows (caption, picture, buttons), the countdown of a timed message, the size of the text
// area, and the port through which the message services reach the window. No widget here: the
// window (tvl_dialogs_widget.h) only lays out and paints what these rules decide.
#pragma once

#include <QString>
#include <QStringList>

namespace tvl {

/// Modal results as the program's callers compare them.
namespace mr {
constexpr int None = 0, OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7;
constexpr int TimeOut = -1;  ///< mrTimeOut: a timed message ran out
}  // namespace mr

/// Message kinds (`DialogType`). 256..259 are 256 + the platform's warning, error, information
/// and confirmation type numbers.
constexpr int dtInformation255 = 255;
constexpr int dtWarning = 256;
constexpr int dtError = 257;
constexpr int dtNotice = 258;
constexpr int dtConfirmation = 259;
constexpr int iDialogYesCancel = -777;
constexpr int iDialogAbortRetryIgnore = -778;
constexpr int idNoButtons = 7;
constexpr int mrTimeOut = mr::TimeOut;

enum class DialogPicture { none, error, information, warning, confirmation };
enum class DialogButton { yes, no, cancel };

/// One of the window's check boxes: a caller shows it before a question and reads it after.
struct DialogCheckBox {
    bool visible = false;
    bool checked = false;
};

/// The check boxes of the window, kept from one message to the next.
struct DialogCheckBoxes {
    DialogCheckBox cbTransDetToZag;     ///< "Копировать параметры размеров"
    DialogCheckBox cbTKR{false, true};  ///< "Чертеж"
    DialogCheckBox cbTTR{false, true};  ///< "Технология"
    DialogCheckBox cbOpenSCADmode;      ///< "\"Прозрачное\" моделирование"
    DialogCheckBox cbTAGonly;           ///< "Только имена размеров"
};

/// Everything the window shows for one message.
struct MessagePresentation {
    QString currCaption;  ///< the caller's caption before defaults (countdown captions use it)
    QString caption;      ///< the window caption: the caller's, or the default of the kind
    QString text;         ///< the message; lines break at CR (and at LF and CR LF)
    int kind = dtNotice;
    DialogPicture picture = DialogPicture::none;
    bool yesVisible = false, noVisible = false, cancelVisible = false;
    QString yesCaption;  ///< "&Да", "Понятно  " or the button's design-time caption
    DialogButton active = DialogButton::yes;
    int msecClose = 0;  ///< life of a timed message in ms; 0: stays until answered
    int currWait = 0;   ///< seconds of the countdown (at least 1 for a timed message)
    bool modal = true;
    bool monoFont = false;  ///< text in the fixed font (aligned tables)
    DialogCheckBoxes checks;
};

/// The design-time caption of the Yes button, shown for unknown kinds.
inline const QString Old_Yes = QStringLiteral("&Да");
/// "Понятно  " with its two trailing blanks (`Yasno`).
inline const QString Yasno = QStringLiteral("Понятно  ");

/// What a message of `kind` shows: the table of kinds (default caption, picture, buttons, focus).
MessagePresentation presentMessage(const QString& dlgCaption, const QString& sMsg, int kind, int msecClose, bool modal);

/// The countdown caption: currCaption + " (" + seconds + ")".
QString timerCaption(const QString& currCaption, int seconds);

/// The caption of the Cancel button: "Отмена"; while a timed question with that button counts
/// down, its seconds follow ("Отмена (5)"). A time-out answers as Cancel does, so the seconds
/// stand on the button the user reads for that answer, not only in the window's title.
QString cancelCaption(const MessagePresentation& p, bool counting, int seconds);

/// The countdown of a timed message, one tick a second.
class MessageCountdown {
public:
    /// Starts for a presentation with msecClose > 0; returns the first caption to show.
    QString start(const MessagePresentation& p);
    struct Tick {
        QString caption;
        bool expired = false;  ///< the window closes now with mrTimeOut
    };
    Tick tick();
    /// A click on the window or its text: the countdown stops and the plain caption returns.
    QString stop();
    bool running() const { return m_running; }
    int secondsLeft() const { return m_wait; }

private:
    QString m_caption;
    int m_wait = 0;
    bool m_running = false;
};

/// Splits a message into the lines the window shows.
QStringList splitMessageLines(const QString& text);

// --- text area layout (pixels) -------------------------------------------------------------------
constexpr int kMemoMinWidth = 375, kMemoMaxWidth = 1600;
constexpr int kMemoMinHeight = 25, kMemoMaxHeight = 600;

struct MessageLayoutInput {
    int lineCount = 1;
    int lineHeight = 16;  ///< height of one text line in the text font
    int atHeight = 16;    ///< height of "@" in the window font
    int widestLine = 0;   ///< widest line measured with one "@" appended
    int currentMemoWidth = kMemoMinWidth;
    int windowTop = 0;
};
struct MessageLayout {
    int memoHeight = kMemoMinHeight;
    bool verticalScrollBar = false;
    int memoWidth = kMemoMinWidth;
    int shiftLeft = 0;  ///< move the window left by this many pixels
    int windowTop = 0;  ///< new top of the window
};
/// The show-event layout: text height capped at 600 with a scroll bar, the window raised by
/// (lines - 3) line heights for long texts (back to 100 when that leaves the top above 10),
/// the width grown to the widest line within 375..1600, the window moved left by half the growth.
MessageLayout layoutMessage(const MessageLayoutInput& in);

/// `ChangeFontHeight`: a height of 0 stands for the "@" height; returns height + step.
int ChangeFontHeight(int height, int atHeight, int step);

/// `SetMultiLinesButton`'s wrapping: the caption broken at blanks into lines of at most
/// `charsPerLine` characters, joined by CR LF; `lines` receives their number.
QString wrapButtonCaption(const QString& caption, int charsPerLine, int* lines);

/// `IsModalResult_IS_No_None_Cancel`: true for mrNo, mrNone and mrCancel.
inline bool IsModalResult_IS_No_None_Cancel(int mRes)
{
    return mRes == mr::No || mRes == mr::None || mRes == mr::Cancel;
}

/// All the message services need of the window. The program passes the Qt window; tests pass a
/// recorder. Every call belongs to the main thread.
class MessageWindowPort {
public:
    virtual ~MessageWindowPort() = default;
    /// Shows a modal message and returns its result (mrTimeOut after a countdown ran out).
    /// The window writes the states of the check boxes back into `p.checks`.
    virtual int execModal(MessagePresentation& p) = 0;
    /// Shows a message without waiting (the work-in-progress notice).
    virtual void showNonModal(const MessagePresentation& p) = 0;
    /// Hides the notice shown by showNonModal.
    virtual void closeNonModal() = 0;
    /// True while a modal message is on screen (its caller still waits for it).
    virtual bool isModalOnScreen() const = 0;
    /// Runs the event loop until the modal message on screen has been closed.
    virtual void waitUntilModalClosed() = 0;
    /// The platform's plain message box with one OK button (`TNVX_ErrorMessage`, `ShowMessage`).
    virtual void platformMessage(const QString& caption, const QString& msg) = 0;
};

}  // namespace tvl
