// gridsvc/tnvx_helpchm.cpp: help topics opened by number.
#include "gridsvc/tnvx_helpchm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

#include <cstdlib>

namespace tvl {

bool TDesktopHelpViewer::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool _CheckHelpID(std::int64_t context)
{
    const std::int64_t m = context < 0 ? -context : context;
    return m == 205 || (m >= 410 && m <= 418) || (m >= 422 && m <= 425) || m == 450 || m == 480 || m == 620;
}

bool Tfrm_helpchm::InitHelpSystem(const QString& helpFolder, std::function<int()> activePageContext)
{
    if (!QFileInfo(helpFolder).isDir()) return false;
    m_folder = helpFolder;
    _AppPageControl = std::move(activePageContext);
    return true;
}

QUrl Tfrm_helpchm::topicUrl(int context) const
{
    return QUrl::fromLocalFile(QDir(m_folder).filePath(QString::number(context) + QStringLiteral(".html")));
}

bool Tfrm_helpchm::HelpHandler(int /*command*/, std::int64_t data, bool& callHelp)
{
    if (m_folder.isEmpty() || !_CheckHelpID(data)) return false;
    if ((data == HELP_CUI_tabs || data == -HELP_CUI_tabs) && _AppPageControl) data = _AppPageControl();
    m_LastHelpID = int(data < 0 ? -data : data);
    m_viewer.openUrl(topicUrl(m_LastHelpID));
    callHelp = false;
    return true;
}

bool Tfrm_helpchm::CallNonMainFormHelpCHMviaHelpContext(int formHelpContext, int key)
{
    if (key != kKeyF1) return false;
    bool callHelp = true;
    return HelpHandler(HELP_CONTEXT, formHelpContext, callHelp);
}

void Tfrm_helpchm::ShowBigHelpExecute()
{
    // Opened directly: the introduction is not among the topics F1 may ask for, and going
    // through the handler would refuse it and show nothing.
    if (m_folder.isEmpty()) return;
    m_viewer.openUrl(topicUrl(m_LastHelpID > 0 ? m_LastHelpID : HELP_Intro));
}

}  // namespace tvl
