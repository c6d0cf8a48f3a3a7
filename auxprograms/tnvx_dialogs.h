// tnvx_dialogs.h: the system's own message dialogs, built at run time: an icon for the dialog
// type, the message, a row of image buttons with Russian captions and an optional countdown
// after which the dialog answers by itself. The rules (buttons, error codes, message
// formatting, line measuring, countdown steps, layout) are plain functions and classes tested
// without a display; TLazMessageDialog and Tfrm_Dialogs_Container are the Qt side.
//
// Answers (modal results) are 0 to 11 and TIRVELO_DLG returns them as its exit status, which
// is 8-bit: every answer reaches the caller unchanged.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QLabel;
class QPushButton;

namespace aux {

/// \name Numbers shared with callers
/// Dialog types.
enum MsgDlgType : int { mtWarning = 0, mtError = 1, mtInformation = 2, mtConfirmation = 3, mtCustom = 4 };
/// Answers (modal results).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
    mrClose = 11,
};
/// Dialog buttons; a button set holds them as bits 0 to 11 in this order.
enum MsgDlgBtn : int {
    mbYes = 0,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose,
};
using MsgDlgButtons = std::uint32_t;
constexpr MsgDlgButtons buttonBit(MsgDlgBtn b) { return MsgDlgButtons(1) << int(b); }

/// Image-button kinds; the number is the glyph index in the glyph lists (custom: glyph 0).
enum BitBtnKind : int {
    bkOK = 0,
    bkCancel = 1,
    bkHelp = 2,
    bkYes = 3,
    bkNo = 4,
    bkClose = 5,
    bkAbort = 6,
    bkRetry = 7,
    bkIgnore = 8,
    bkAll = 9,
    bkNoToAll = 10,
    bkYesToAll = 11,
    bkCustom = 12,
};

/// Largest countdown in seconds: the remaining time is kept in signed 32-bit milliseconds.
inline constexpr std::int32_t kMaxPopUpSec = 2147483;

/// Default title of TIRVELO_DLG.
QString defaultDlgCaption();
/// Title of a dialog type ("   Предупреждение" ...); custom gives the application's name.
QString dialogTypeTitle(int type);

/// One button as the builder makes it.
struct DialogButton {
    BitBtnKind kind;
    QString caption;  ///< without the trailing blank the button shows
    int glyph;        ///< index in the glyph list in use
    int answer;
};

/// The builder's captions of Yes, No and Cancel and their glyph indexes in the external glyph
/// list (negative: the current list serves); callers of the unit may change them.
struct YesNoCancelAliases {
    std::array<QString, 3> captions;
    std::array<int, 3> externalGlyphs;
};
const YesNoCancelAliases& _ALIAS_mbYes_No_Cancel_DEFAULT();  ///< "Да", "Нет", "Отмена"; -5, -6, -3

/// Width of a button glyph, answered for every screen resolution.
inline constexpr int _SIZE_via_ImageList_SCALE_ = 20;

BitBtnKind get_BitBtnKind_via_MsgDlgBtn(MsgDlgBtn button);
int get_BitBtnModalResult_via_MsgDlgBtn(MsgDlgBtn button);
/// Caption and glyph of a kind, Yes/No/Cancel captions from `aliases`.
DialogButton dialogButtonOfKind(BitBtnKind kind, const YesNoCancelAliases& aliases);
/// The buttons of a set, in bit order; Help alone gets OK added; an empty set gives the single
/// default button "Понятно" answering 1.
std::vector<DialogButton> buttonsOfSet(MsgDlgButtons set, const YesNoCancelAliases& aliases);

/// \name Message texts
/// One argument of a format text.
using FormatArg = std::variant<QString, qint64, double>;
/// Formats "%s", "%d", "%u", "%x", "%f", "%g", "%e" (with optional "-", width and precision)
/// and "%%". A format that does not match its arguments gives "System Msg Format ERROR! ",
/// CR LF and the unformatted text.
QString formatMessage(const QString& format, const std::vector<FormatArg>& args);

/// An error-code prefix "{E12}" or "{W3}" split off a message.
struct ErrorCodeMessage {
    int code = 0;     ///< negated for "{E"; -65535 when the word holds no number
    QString message;  ///< the text after the word, trimmed
};
ErrorCodeMessage extractErrorCode(const QString& message);
/// The error dialog's text: the message, and with `showCode` and a code, CR LF,
/// "Код ошибки: " and the code's absolute value.
QString errorDialogText(const ErrorCodeMessage& m, bool showCode);

/// Longest line of a message split at CR LF pairs (a lone CR or LF does not split), followed
/// by "WW"; `lineCount` receives the number of parts plus one.
QString _getMaxLongString_From_LineEndingMSG_kestor(const QString& message,
                                                    const std::function<int(const QString&)>& width, int* lineCount);
/// Pads with blanks to 40, 60 or 100 bytes (UTF-8) by the text's length; longer stays.
QString _GetNormalized_StringPad_via_40_60_100_length(const QString& text);

/// Grey picture: every pixel's red, green, blue := R·w1 + G·w2 + B·w3 (16-bit channels,
/// rounded half to even); alpha stays.
void GrayBitmap(QImage& image, float w1 = 0.3f, float w2 = 0.59f, float w3 = 0.11f);

/// The assertion handler: writes the message (at most 255 bytes) as one debug-log line and
/// returns, so a failed check does not stop the program. File, line and address are not
/// written.
void ASS(const QString& message, const char* file, int line, const void* address);

/// \name Layout of a dialog (pixel arithmetic, no widgets)
struct DialogLayoutInput {
    int iconLeft = 10, iconTop = 16, iconWidth = 48, iconHeight = 48;
    int buttonHeight = 0;
    std::vector<int> buttonCaptionWidths;  ///< drawn width of each caption with its blank
    int glyphWidth = 20;
    int messageWidth = 0;  ///< drawn width of the padded longest line
    int lineHeight = 0;
    int lineCount = 0;                      ///< as returned by the longest-line routine (parts + 1)
    int titleWidth = 0;                     ///< drawn width of the title followed by "WWW"
    int messageHeight = 0;                  ///< drawn height of the whole message as shown
    int screenWidth = 0, screenHeight = 0;  ///< the screen's free area; 0: no limit
};
struct DialogLayout {
    std::vector<QRect> buttons;
    int width = 0, height = 0;
    int messageLeft = 0;
    /// The message's box when the window had to be cut to the screen (else 0: as drawn).
    int messageMaxWidth = 0, messageMaxHeight = 0;
};
DialogLayout computeDialogLayout(const DialogLayoutInput& in);

/// \name Countdown
/// The countdown of a dialog, stepped once a second.
struct PopUpCountdown {
    std::int32_t SETTIMERINTERVAL_MILLISECOND = 0;
    bool STOP_TIMER = false;
    bool active = false;  ///< the timer runs

    /// Starts for `popUpSec` (0: off); |popUpSec| is clamped to kMaxPopUpSec.
    void start(std::int32_t popUpSec);
    enum class Step { none, showCount, expire };
    /// One tick: nothing while frozen; a count to show while time remains; expire at the end
    /// (the timer is then off).
    Step step();
    int remainingSeconds() const { return SETTIMERINTERVAL_MILLISECOND / 1000; }
};

/// \name The TIRVELO_DLG command line
struct DlgCommandLine {
    QString caption;
    QString message;  ///< "#" replaced by CR
    int kind = 0;
    std::int32_t seconds = 0;
    QString secondsNote;  ///< set when the seconds were clamped: said on standard error
};
DlgCommandLine ParseDlgCommandLine(const QStringList& args);

/// \name Qt side
class Tfrm_Dialogs_Container;

/// The dialog window built for one message.
class TLazMessageDialog : public QDialog {
    Q_OBJECT
public:
    TLazMessageDialog(Tfrm_Dialogs_Container& container, QWidget* owner);
    /// A new dialog with its icon, message label and twelve hidden buttons.
    static TLazMessageDialog* CreateDialogForm(Tfrm_Dialogs_Container& container, QWidget* owner);

    QLabel* DialogImage = nullptr;
    QLabel* DialogMsgLabel = nullptr;
    std::array<QPushButton*, 12> btnList{};
    int NumButtons = 0;
    int answer = mrNone;  ///< the dialog's current answer

    /// Ends the modal display with `result` as answer, without the close-button rule.
    void finish(int result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void DialogForm_Warning_KeyPress(QChar key);
    Tfrm_Dialogs_Container& m_container;
};

/// What the error dialog needs of the system's warning beep. Linux desktops have no such
/// setting, so the program's default keeps the order of the calls and changes nothing.
class BeepSetting {
public:
    virtual ~BeepSetting() = default;
    virtual bool get() { return true; }
    virtual void set(bool /*on*/) {}
};

/// Holds the glyph lists, the countdown timer and the state shared by all dialogs; never
/// shown. One per program (tests make their own).
class Tfrm_Dialogs_Container : public QObject {
    Q_OBJECT
public:
    explicit Tfrm_Dialogs_Container(QObject* parent = nullptr);
    ~Tfrm_Dialogs_Container() override;

    void FormCreate();
    void Set_CURRENT_img_BitBtns_COLOR(bool color);
    bool CURRENT_img_BitBtns_is_color = false;
    int img_BitBtns_GetWidthForPPI() const { return _SIZE_via_ImageList_SCALE_; }
    /// The glyph at `index` of the list in use (black-and-white unless colour was chosen).
    QIcon glyph(int index) const;
    /// Sets the button's caption (followed by one blank) and glyph by kind; answers the caption.
    QString Set_BitBtn_RUSSIAN_caption_and_image_via_Kind(QPushButton* button, BitBtnKind kind);

    /// \name Showing
    /// `PopUpSec`: 0 no countdown, > 0 seconds until the dialog answers by itself, < 0 shown
    /// without waiting (answers Default_TNVX_ModalResult at once).
    int LazMessageDlg(const QString& caption, const QString& message, int type, MsgDlgButtons buttons,
                      std::int32_t PopUpSec);
    int _TNVX_Show_UserAsk_ANY_SET(const QString& format, const std::vector<FormatArg>& args, int type,
                                   MsgDlgButtons buttons, std::int32_t PopUpSec);
    int _TNVX_Show_UserAsk_ANY_SET(const QString& message, int type, MsgDlgButtons buttons, std::int32_t PopUpSec);
    int TNVX_Show_UserWarinig_PopUp(const QString& message, std::int32_t PopUpSec);
    int TNVX_Show_UserAsk_YES_NO_CANCEL_PopUp(const QString& message, std::int32_t PopUpSec);
    int TNVX_ShowError(const QString& format, const std::vector<FormatArg>& args, bool showCode);
    int TNVX_ShowError(const QString& format, bool showCode) { return TNVX_ShowError(format, {}, showCode); }
    void TNVX_Hide_UserPopUp();

    /// \name Handlers
    void PopUpTimerTimer();
    void PopUpTimerStopTimer();
    void DialogForm_Freeze_PopUpMode();

    /// \name Unit state
    int Last_TNVX_ModalResult = mrNone;
    int Default_TNVX_ModalResult = mrYes;
    YesNoCancelAliases _ALIAS_mbYes_No_Cancel = _ALIAS_mbYes_No_Cancel_DEFAULT();
    QString DEFAULT_TNVX_SHOW_CAPTION;
    QString CURRENT_TNVX_SHOW_CAPTION;
    PopUpCountdown countdown;
    QTimer PopUpTimer;
    TLazMessageDialog* LazMessageDialog() const { return m_dialog; }
    std::function<void(const QString&)> debugLog;  ///< defaults to qDebug
    BeepSetting* beep = nullptr;                   ///< defaults to a no-op setting

    /// \name Glyph lists (twelve glyphs each; the external one is an optional third source)
    std::vector<QIcon> img_BitBtns_BW;
    std::vector<QIcon> img_BitBtns_COLOR;
    std::vector<QIcon> img_BitBtns_EXTERNAL;
    const std::vector<QIcon>* CURRENT_img_BitBtns = &img_BitBtns_BW;

private:
    QPointer<TLazMessageDialog> m_dialog;
    BeepSetting m_noBeep;
};

/// The TIRVELO_DLG program after its application object exists and `frm_Dialogs_Container` was
/// created: shows the dialog of the
/// command line and returns the exit code (the answer; 0 answered becomes the last answer).
int runMessageDialogProgram(const QStringList& args, Tfrm_Dialogs_Container& frm_Dialogs_Container);

}  // namespace aux
