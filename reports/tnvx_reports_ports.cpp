// reports/tnvx_reports_ports.cpp: the reports port over the common services.
#include "reports/tnvx_reports_ports.h"

#include "services/tnvx_os_utils.h"
#include "servicebase/tvl_errout.h"

#include <QDesktopServices>
#include <QUrl>

namespace tvl::reports {

// Implements the reports port by forwarding: message boxes go to the message service, the
// writability check and the rewrite error to the OS utilities, and opening a document to the
// desktop. Both services are held by reference and have to outlive this object.
void ServicesReportsUi::message(const QString& text) { m_messages.ShowMessage(text); }
void ServicesReportsUi::information(const QString& caption, const QString& text)
{
    m_messages.ShowTIRVELO_Information(caption, text);
}
void ServicesReportsUi::warning(const QString& caption, const QString& text)
{
    m_messages.ShowTIRVELO_Warning(caption, text);
}
int ServicesReportsUi::confirmation(const QString& caption, const QString& text)
{
    return m_messages.ShowTIRVELO_Confirmation(caption, text);
}
std::string ServicesReportsUi::checkFileIsWriteAble(const std::string& fileName, const QString& warnMessage)
{
    return m_os.CheckFileIsWriteAble_and_ifNot_GiveNewTmpFileName(fileName, warnMessage);
}
// Calls the free function, whose name differs from this method's only in the first letter's case.
bool ServicesReportsUi::isFileReadyToRewrite(const std::string& fileName) { return IsFileReadyToRewrite(fileName); }
void ServicesReportsUi::openDocument(const QString& fileName)
{
    // fromLocalFile is needed because a plain path such as C:/a.rtf would parse with "c" as its
    // scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

void ServicesReportsUi::fileRewriteError(const std::string& fileName) { m_os.ErrMsgRewriteFile(fileName, {}); }

}  // namespace tvl::reports
