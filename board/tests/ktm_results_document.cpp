// board/tests/ktm_results_document.cpp: the board's results document through the results viewer.
#include "board/tests/ktm_results_document.h"

#include <QStringList>

#include "reports/tnvx_office_utils.h"
#include "reports/tnvx_results_view.h"
#include "reports/tnvx_rezultspagesetting.h"

namespace tvl {

// Saves RTF text to a file, then has a results viewer prepare the document from it and the
// pictures, and returns the docx string the viewer gives back. The viewer is held as a member, so
// a shown form outlives the call that made it.
TKtmResultsDocument::TKtmResultsDocument(reports::TRezultsPageSetting& layout, reports::ReportsUiPort& ui)
    : layoutStr(reports::_LAYOUTSTR_), m_layout(layout), m_ui(ui)
{
}

TKtmResultsDocument::~TKtmResultsDocument() = default;

std::string TKtmResultsDocument::make(bool viewMode, const std::string& rtf, const std::string& rtfFile,
                                      const std::vector<std::string>& pictures)
{
    // A failed save returns an empty string before m_viewer is replaced, so a viewer from an
    // earlier call stays alive.
    if (!reports::ChangeAndSaveRTF(QByteArray::fromStdString(rtf), QString::fromStdString(rtfFile), true, m_ui))
        return {};
    m_viewer = std::make_unique<reports::Tfrm_Results_view>(m_layout, m_ui);
    QStringList list;
    for (const auto& p : pictures) list << QString::fromStdString(p);
    const QString docx =
        m_viewer->InitMode_Names_and_Prepare_RVplato(viewMode, QString::fromStdString(rtfFile), list, layoutStr);
    if (viewMode && !docx.isEmpty()) m_viewer->FormShow();
    return docx.toStdString();
}

}  // namespace tvl
