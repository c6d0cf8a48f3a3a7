// servicebase/tvl_errout.h: the program's error table and its family of message calls (warning,
// error, notice, question, timed pop-up, work-in-progress notice), over the message window port.
//
// A message asked for while another modal message is on screen waits for it to close and is
// then shown and answered; it is never dropped. A modal message asked for while the
// work-in-progress notice is up hides the notice for its time and shows it again afterwards.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "servicebase/tvl_format.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tvl {

/// Actions of the error table.
constexpr int errActionCONTINUE = 0;
constexpr int errActionWARNING = 10;
constexpr int errActionABORT = 100;

/// Named codes of the error table; a code and its negative select the same row.
constexpr int ierrNoErrs = 0, ierrBadTIRVELO_INI = 1, ierrBadTIRVELO_TVLx = 2, ierrBadTIRVELO_OLD = 3,
              ierrBadTIRVELO_OPT = 4, ierrWarnAboutLoadValues = 5, ierrBadGridValuse = 6, ierrBadTIRVELO_CALC = 7,
              ierrBadTIRVELO_PLN = 8, ierrBadTIRVELO_TTP = 9;
constexpr int badFileSetTVL = -10, badOptTKR = -11, badOptTTR = -12, badTABLEHeader = -13, badTABLENum = -14,
              badTABLEsection = -15, badTABLEmaxrows = -16, badTABLEerrMargins = -17, badTABLEendsec = -18,
              badTABLErowLine = -19, badCellVal = -20, badINT = -21, badREAL = -22, badString = -23,
              badFMTtableInd = -24, badSaveTIRVELO_TVLx = -25, badTooBigValue = -26, badTableEmpty = -27,
              badTIRVELO_TVLx_PLN = -28, badTableIsTooBig = -29, badCTRfileData = -30;
constexpr int goodCellVal = 0;
constexpr int CommentInCellVal = 1000;

struct TIRVELOERRCODEMSG {
    const char* errMsg;  ///< UTF-8
    int errAct;
};
constexpr int kErrTableLast = 30;
/// The error table, rows 0..30.
extern const TIRVELOERRCODEMSG tvlERRlist[kErrTableLast + 1];

/// The standard life of a pop-up in milliseconds.
constexpr std::uint16_t popUp_period = 3333;

/// The exit status after an error-table message whose action ends the program: not 0, so that
/// whoever started the program sees the failure.
constexpr int kExitAfterAbortAction = 100;

/// How the program ends itself; the program passes one that leaves the process at once.
class ProgramExitPort {
public:
    virtual ~ProgramExitPort() = default;
    virtual void exitProgram(int exitCode) = 0;
};

/// The caption of the error-table messages.
inline const QString kSystemErrorCaption = QStringLiteral("A'TIRVELO: Системная ошибка");

/// The table text of row |iErr| followed by addErrMsg; beyond row 30, row 0's text and the code.
QString getTIRVELO_ERRMSG(int iErr, const QString& addErrMsg);

/// The message services of one application (`tvl_errout` and `tvl_dialogs` state).
class TMessageService {
public:
    TMessageService(MessageWindowPort& window, ProgramExitPort& exitPort);

    // --- error table ---------------------------------------------------------------------------
    /// Shows the table message with the kind of its action; action 100 shows a second message and
    /// ends the program with kExitAfterAbortAction. A text left by SetErrorMsg is added and cleared.
    void ShowTIRVELO_ERRMSG(int iErr, const QString& addErrMsg);
    void SetErrorMsg(const QString& smsg) { errGlobalMSG = smsg; }
    QString GetAndClearErrorMsg();
    /// Bad cells met while the project tables were read.
    int checkTVLxTablesLoadRes = 0;

    // --- message family (modal unless said otherwise) ---------------------------------------------
    void ShowTIRVELO_Warning(const QString& WarnMsg);
    void ShowTIRVELO_Warning(const QString& dlgCaption, const QString& WarnMsg);
    void ShowTIRVELO_Warning(const QString& dlgCaption, const QString& WarnMsg, const FormatArgs& Args);
    void ShowTIRVELO_Error(const QString& ErrMsg);
    void ShowTIRVELO_Error(const QString& dlgCaption, const QString& ErrMsg);
    void ShowTIRVELO_Information(const QString& InfoMsg);
    void ShowTIRVELO_Information(const QString& dlgCaption, const QString& InfoMsg);
    /// Result mr::Yes, mr::No or mr::Cancel.
    int ShowTIRVELO_Confirmation(const QString& InfoMsg, const FormatArgs& Args);
    int ShowTIRVELO_Confirmation(const QString& dlgCaption, const QString& InfoMsg);
    /// Result mr::Yes or mr::Cancel.
    int ShowTIRVELO_ConfirmationYesNo(const QString& dlgCaption, const QString& InfoMsg);
    int ShowTIRVELO_ConfirmationYesNo(const QString& dlgCaption, const QString& InfoMsg, const FormatArgs& Args);
    /// A timed notice living SecondsToWait milliseconds; mr::Yes at once, showing nothing, while
    /// pop-ups are off; mr::TimeOut when it ran out.
    int ShowTIRVELO_PopUp(const QString& sCaption, const QString& sMsg, std::uint16_t SecondsToWait);
    int ShowTIRVELO_PopUp(const QString& sCaption, const QString& sMsg, const FormatArgs& Args,
                          std::uint16_t SecondsToWait);
    int ShowTIRVELO_ConfirmationYesNo_PopUp(const QString& sCaption, const QString& sMsg, std::uint16_t SecondsToWait);
    /// The work-in-progress notice: shows and returns at once.
    void ShowTIRVELO_NoModal(const QString& caption, const QString& msg);
    void ShowTIRVELO_NoModal_Close();
    void SetTIRVELO_PopUp_ON_OFF(bool ON_OFF) { m_popUpsOn = ON_OFF; }
    /// Whether timed pop-ups are shown.
    bool TIRVELO_PopUp_ON_OFF_MODE() const { return m_popUpsOn; }

    // --- window level ---------------------------------------------------------------------------
    /// The one engine: shows a message of `DialogType` and returns its modal result (0 for a
    /// non-modal message).
    int _ShowTVLmsgDLG(const QString& dlgCaption, const QString& sMsg, int DialogType, int msecClose, bool flShowModal);
    int _ShowErrWarnMsg(const QString& caption, const QString& msg, int kind, int msecClose)
    {
        return _ShowTVLmsgDLG(caption, msg, kind, msecClose, true);
    }
    void _ShowTVLmsgDLG_NoModal_Close() { ShowTIRVELO_NoModal_Close(); }
    void SetToTVLDLGMomoTxtFont() { m_monoFont = true; }
    void RestoreTVLDLGnativeFont() { m_monoFont = false; }
    void SetCheckBoxTKRandTTRVisible() { m_checks.cbTKR.visible = m_checks.cbTTR.visible = true; }
    void SetCheckBoxTKRandTTRNonVisible() { m_checks.cbTKR.visible = m_checks.cbTTR.visible = false; }
    void SetCheckBoxOpenSCADmodeVisible(bool visi) { m_checks.cbOpenSCADmode.visible = visi; }
    void SetCheckBoxTransDetToZagVisible(bool visi) { m_checks.cbTransDetToZag.visible = visi; }
    void SetCheckBoxTAGonlyVisible(bool visi) { m_checks.cbTAGonly.visible = visi; }
    /// The check boxes as the last message left them (callers read them after a question).
    DialogCheckBoxes& checkBoxes() { return m_checks; }
    /// The platform's message box with OK; the second form uses the caption "A'TIRVELO-Q".
    void TNVX_ErrorMessage(const QString& aCaption, const QString& aMsg);
    void TNVX_ErrorMessage(const QString& aMsg);
    void ShowMessage(const QString& sMsg);

private:
    QString formatOrKeep(const QString& msg, const FormatArgs& args) const;

    MessageWindowPort& m_window;
    ProgramExitPort& m_exit;
    QString errGlobalMSG;  ///< the extra text of the next table message
    bool m_popUpsOn = true;
    bool m_monoFont = false;
    DialogCheckBoxes m_checks;
    std::optional<MessagePresentation> m_notice;  ///< the work-in-progress notice, while up
};

}  // namespace tvl
