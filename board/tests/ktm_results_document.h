// board/tests/ktm_results_document.h: the tests' maker of the results document the board window
// asks for through TKtmWindowLinks::makeResultsDocument (the program's is the main window's, in
// mainwin/tvl_calc_documents.cpp): the results RTF beside the pictures of the sketches, assembled
// into a DOCX by the results viewer in the page layout. The board window links no results viewer.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace tvl::reports {
class ReportsUiPort;
class TRezultsPageSetting;
class Tfrm_Results_view;
}  // namespace tvl::reports

namespace tvl {

class TKtmResultsDocument {
public:
    TKtmResultsDocument(reports::TRezultsPageSetting& layout, reports::ReportsUiPort& ui);
    ~TKtmResultsDocument();
    /// Writes the RTF (the first "Segoe UI Symbol" becomes "Courier New"), makes the viewer anew
    /// and assembles the DOCX beside the RTF with the pictures; in view mode the viewer shows it.
    /// The DOCX name, empty when it was not made.
    std::string make(bool viewMode, const std::string& rtf, const std::string& rtfFile,
                     const std::vector<std::string>& pictures);
    /// The page layout string (GetPageAndPicturesLayOutStr).
    QString layoutStr;
    reports::Tfrm_Results_view* viewer() const { return m_viewer.get(); }

private:
    reports::TRezultsPageSetting& m_layout;
    reports::ReportsUiPort& m_ui;
    std::unique_ptr<reports::Tfrm_Results_view> m_viewer;
};

}  // namespace tvl
