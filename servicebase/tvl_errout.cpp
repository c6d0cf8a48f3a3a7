// servicebase/tvl_errout.cpp: the error table and the message family.
#include "servicebase/tvl_errout.h"

namespace tvl {

// Turns error codes and ready texts into user messages and passes them to the window port. Error
// codes index this table by magnitude, and the row's action picks the message kind and decides
// whether the program ends. Modal calls funnel through _ShowErrWarnMsg into _ShowTVLmsgDLG, which
// queues them behind a message already on screen; the platformMessage calls bypass that engine.
// State carried between calls includes the pending errGlobalMSG text, the check boxes and the
// stored notice. Named constants in the header fix the row order, so new rows go at the end.
const TIRVELOERRCODEMSG tvlERRlist[kErrTableLast + 1] = {
    {"Неверный код ошибки или код действия: ", errActionWARNING},
    {"Поврежден файл инициализации системы: ", errActionABORT},
    {"Ошибка чтения файла проекта A'TIRVELO:\r", errActionWARNING},
    {"Ошибка открытия файлов проекта A'TIRVELO предыдущей версии:\r", errActionWARNING},
    {"Ошибка формирования файла опций расчета:\r", errActionWARNING},
    {"При загрузке таблиц обнаружены неверные данные в ячейках.\rКоличество ошибок: ", errActionWARNING},
    {"Ошибочное значение в ячейке таблицы!", errActionWARNING},
    {"Ошибка системы при запуске модуля выполнения расчетов:\r", errActionWARNING},
    {"Ошибка формирования файла описания этапов обработки:\r", errActionWARNING},
    {"Ошибка чтения файла этапов обработки, сформированного системой:\r", errActionWARNING},
    {"Набор файлов, входящий в проект старой версии, поврежден", errActionWARNING},
    {"Ошибка при чтении опций проекта A'TIRVELO предыдущей версии: \r", errActionWARNING},
    {"Ошибка при чтении опций проекта A'TIRVELO предыдущей версии: \r", errActionWARNING},
    {"Ошибка при чтении таблиц проекта A'TIRVELO предыдущей версии: \r", errActionWARNING},
    {"Ошибка номера таблиц проекта A'TIRVELO предыдущей версии: \r", errActionWARNING},
    {"Ошибка структуры файла проекта. Не найдена секция: \r", errActionWARNING},
    {"Слишком большая таблица. Возможно файл проекта поврежден: \r", errActionWARNING},
    {"Ошибка структуры файла проекта. Неверные границы колонок: \r", errActionWARNING},
    {"Ошибка структуры файла проекта. Не найдено окончание секци: \r", errActionWARNING},
    {"Ошибка структуры данных проекта. Найдена пустая строка: \r", errActionWARNING},
    {"Неверное значение в ячейке таблицы: ", errActionCONTINUE},
    {"требуется целое число", errActionCONTINUE},
    {"требуется вещественное число", errActionCONTINUE},
    {"слишком длинная строка", errActionCONTINUE},
    {"Внутренняя ошибка системы! Неверный код таблицы форматов: ", errActionABORT},
    {"Ошибка при сохранении проекта. Возможно файл доступен \"только по чтению\"\rили произошло ложное "
     "срабатывание антивирусной программы:\r",
     errActionWARNING},
    {"Значение числа превышает допустимое", errActionCONTINUE},
    {"Таблица описания чертежа ДЕТАЛИ пуста", errActionCONTINUE},
    {"Ошибка чтения таблицы \"Этапы обработки\" в файле:\r", errActionCONTINUE},
    {"Превышен предел размера таблицы. Вставка строки не возможна", errActionCONTINUE},
    {"Неверный формат данных в файле обмена. Импорт не возможен. Файл:\r", errActionCONTINUE},
};

// The sign of iErr is dropped: 21 and -21 both select row 21. A code outside the table, such as
// -45, gives row 0's text followed by 45, and addErrMsg is not used.
QString getTIRVELO_ERRMSG(int iErr, const QString& addErrMsg)
{
    // Widened before negation, because negating the smallest int would overflow an int.
    const long long mag = iErr < 0 ? -(long long)iErr : (long long)iErr;
    if (mag > kErrTableLast) return QString::fromUtf8(tvlERRlist[0].errMsg) + QString::number(mag);
    return QString::fromUtf8(tvlERRlist[mag].errMsg) + addErrMsg;
}

// Both ports are held by reference, so they must outlive the service.
TMessageService::TMessageService(MessageWindowPort& window, ProgramExitPort& exitPort)
    : m_window(window), m_exit(exitPort)
{
}

QString TMessageService::GetAndClearErrorMsg()
{
    // Copied before the clear; after this call the next table message no longer carries the text.
    QString s = errGlobalMSG;
    errGlobalMSG.clear();
    return s;
}

void TMessageService::ShowTIRVELO_ERRMSG(int iErr, const QString& addErrMsg)
{
    const long long mag = iErr < 0 ? -(long long)iErr : (long long)iErr;
    // An unknown code takes row 0's action, a warning, so it cannot end the program.
    const int act = mag <= kErrTableLast ? tvlERRlist[mag].errAct : tvlERRlist[0].errAct;
    int kind = dtConfirmation;
    switch (act) {
    case errActionCONTINUE: kind = dtNotice; break;
    case errActionWARNING: kind = dtWarning; break;
    case errActionABORT: kind = dtError; break;
    default: break;
    }
    QString added = addErrMsg;
    // A pending text of blanks counts as none. With addErrMsg "a" and a pending " b " the addition
    // becomes "a\r <b>".
    const QString global = errGlobalMSG.trimmed();
    if (!global.isEmpty()) added += QStringLiteral("\r <") + global + QStringLiteral(">");
    _ShowErrWarnMsg(kSystemErrorCaption, getTIRVELO_ERRMSG(iErr, added), kind, 0);
    // Cleared once shown, or the next table message would repeat a text that belongs to this
    // error.
    errGlobalMSG.clear();
    if (act == errActionCONTINUE || act == errActionWARNING) return;
    if (act == errActionABORT) {
        // Modal, so the user has answered both messages before the exit port is called.
        _ShowErrWarnMsg(kSystemErrorCaption, QStringLiteral("Недопустимая ошибка!\rСистема должна завершить работу"),
                        kind, 0);
        m_exit.exitProgram(kExitAfterAbortAction);
        // Keeps the last message below from appearing if the exit port hands control back.
        return;
    }
    _ShowErrWarnMsg(
        kSystemErrorCaption,
        QString::fromUtf8(tvlERRlist[0].errMsg) + QString::number(iErr) + QStringLiteral(" ") + QString::number(act),
        dtError, 0);
}

// Converts to UTF-8 for pascalFormat and back again.
QString TMessageService::formatOrKeep(const QString& msg, const FormatArgs& args) const
{
    // A template that does not fit its arguments is our own fault; the user still sees the text.
    const FormatResult r = pascalFormat(msg.toStdString(), args);
    // On failure the partly built text is thrown away and the raw template is shown, directives
    // included.
    return r.ok ? QString::fromStdString(r.text) : msg;
}

// The dialog result is dropped here, so the caller does not learn how the warning was closed.
void TMessageService::ShowTIRVELO_Warning(const QString& WarnMsg) { _ShowErrWarnMsg({}, WarnMsg, dtWarning, 0); }
void TMessageService::ShowTIRVELO_Warning(const QString& dlgCaption, const QString& WarnMsg)
{
    _ShowErrWarnMsg(dlgCaption, WarnMsg, dtWarning, 0);
}
// Only the overloads with Args interpret "%"; here a literal percent sign is written "%%", while
// the plain overloads show their text unchanged.
void TMessageService::ShowTIRVELO_Warning(const QString& dlgCaption, const QString& WarnMsg, const FormatArgs& Args)
{
    _ShowErrWarnMsg(dlgCaption, formatOrKeep(WarnMsg, Args), dtWarning, 0);
}
void TMessageService::ShowTIRVELO_Error(const QString& ErrMsg) { _ShowErrWarnMsg({}, ErrMsg, dtError, 0); }
void TMessageService::ShowTIRVELO_Error(const QString& dlgCaption, const QString& ErrMsg)
{
    _ShowErrWarnMsg(dlgCaption, ErrMsg, dtError, 0);
}
void TMessageService::ShowTIRVELO_Information(const QString& InfoMsg) { _ShowErrWarnMsg({}, InfoMsg, dtNotice, 0); }
void TMessageService::ShowTIRVELO_Information(const QString& dlgCaption, const QString& InfoMsg)
{
    _ShowErrWarnMsg(dlgCaption, InfoMsg, dtNotice, 0);
}
// The template is formatted even when Args is empty. "Delete %d rows?" with the integer 3 asks
// "Delete 3 rows?".
int TMessageService::ShowTIRVELO_Confirmation(const QString& InfoMsg, const FormatArgs& Args)
{
    return _ShowErrWarnMsg({}, formatOrKeep(InfoMsg, Args), dtConfirmation, 0);
}
int TMessageService::ShowTIRVELO_Confirmation(const QString& dlgCaption, const QString& InfoMsg)
{
    return _ShowErrWarnMsg(dlgCaption, InfoMsg, dtConfirmation, 0);
}
int TMessageService::ShowTIRVELO_ConfirmationYesNo(const QString& dlgCaption, const QString& InfoMsg)
{
    return _ShowErrWarnMsg(dlgCaption, InfoMsg, iDialogYesCancel, 0);
}
int TMessageService::ShowTIRVELO_ConfirmationYesNo(const QString& dlgCaption, const QString& InfoMsg,
                                                   const FormatArgs& Args)
{
    return _ShowErrWarnMsg(dlgCaption, formatOrKeep(InfoMsg, Args), iDialogYesCancel, 0);
}
int TMessageService::ShowTIRVELO_PopUp(const QString& sCaption, const QString& sMsg, std::uint16_t SecondsToWait)
{
    // With pop-ups off the caller gets the same answer as an accepted message, before any window
    // call.
    if (!m_popUpsOn) return mr::Yes;
    // SecondsToWait goes on unscaled as milliseconds: 5 means 5 ms, and the 16-bit type limits the
    // wait to 65535 ms.
    return _ShowErrWarnMsg(sCaption, sMsg, dtNotice, SecondsToWait);
}
int TMessageService::ShowTIRVELO_PopUp(const QString& sCaption, const QString& sMsg, const FormatArgs& Args,
                                       std::uint16_t SecondsToWait)
{
    if (!m_popUpsOn) return mr::Yes;
    return _ShowErrWarnMsg(sCaption, formatOrKeep(sMsg, Args), dtNotice, SecondsToWait);
}
int TMessageService::ShowTIRVELO_ConfirmationYesNo_PopUp(const QString& sCaption, const QString& sMsg,
                                                         std::uint16_t SecondsToWait)
{
    // With pop-ups off the question counts as answered Yes without being seen, so use this call
    // only where silent consent is acceptable.
    if (!m_popUpsOn) return mr::Yes;
    return _ShowErrWarnMsg(sCaption, sMsg, iDialogYesCancel, SecondsToWait);
}
void TMessageService::ShowTIRVELO_NoModal(const QString& caption, const QString& msg)
{
    _ShowTVLmsgDLG(caption, msg, idNoButtons, 0, false);
}
void TMessageService::ShowTIRVELO_NoModal_Close()
{
    // A notice may be stored while a modal message keeps it hidden. The reset that follows stops
    // the engine from showing it when that message closes.
    if (m_notice) m_window.closeNonModal();
    m_notice.reset();
}

// Builds the presentation, then either stores and shows a notice or waits its turn and runs a
// modal message. The font and check boxes set beforehand on the service apply to both.
int TMessageService::_ShowTVLmsgDLG(const QString& dlgCaption, const QString& sMsg, int DialogType, int msecClose,
                                    bool flShowModal)
{
    MessagePresentation p = presentMessage(dlgCaption, sMsg, DialogType, msecClose, flShowModal);
    p.monoFont = m_monoFont;
    p.checks = m_checks;
    if (!flShowModal) {
        // A notice replaces the previous one; while a modal message is up it stays hidden and
        // appears when that message closes.
        m_notice = p;
        // Under a modal message the notice is only stored; the modal branch shows it later.
        if (!m_window.isModalOnScreen()) m_window.showNonModal(p);
        return mr::None;
    }
    // Queued: wait until the message on screen has been answered, then show this one.
    while (m_window.isModalOnScreen()) m_window.waitUntilModalClosed();
    const bool noticeUp = m_notice.has_value();
    if (noticeUp) m_window.closeNonModal();
    const int result = m_window.execModal(p);
    // Keeps the boxes as the user left them, for checkBoxes() and for the next message.
    m_checks = p.checks;
    // Tests m_notice again instead of noticeUp, since a notice may have been opened, replaced or
    // closed while the message was up. If another modal message is already on screen, restoring is
    // left to that one.
    if (m_notice && !m_window.isModalOnScreen()) m_window.showNonModal(*m_notice);
    return result;
}

// Goes straight to the platform box: no queueing, no hiding of the notice, no check boxes or font.
void TMessageService::TNVX_ErrorMessage(const QString& aCaption, const QString& aMsg)
{
    m_window.platformMessage(aCaption, aMsg);
}
void TMessageService::TNVX_ErrorMessage(const QString& aMsg)
{
    m_window.platformMessage(QStringLiteral("A'TIRVELO-Q"), aMsg);
}
void TMessageService::ShowMessage(const QString& sMsg) { m_window.platformMessage(QString(), sMsg); }

}  // namespace tvl
