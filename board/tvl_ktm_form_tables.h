// board/tvl_ktm_form_tables.h: what the board window writes: the sketch shown into the main
// window's tables (the button "Сохранить": the drawing into "Поверхности" and "Чертеж", an operation
// into "Технология", a stage into "Этапы обработки"), the pictures of the sketches and the results
// document with them.
#pragma once

#include <string>
#include <vector>

namespace tvl {

class Ttvl_KTMplatoForm;

class TKtmBoardExport {
public:
    explicit TKtmBoardExport(Ttvl_KTMplatoForm& form) : m_form(form) {}
    TKtmBoardExport(const TKtmBoardExport&) = delete;
    TKtmBoardExport& operator=(const TKtmBoardExport&) = delete;

    // --- into the tables ------------------------------------------------------------------------
    void btExport_From_PLATO_To_Table_Click();
    void Export_DETAIL_FROM_PLATO_to_SURF_TABLE();
    int Export_DETAIL_FROM_PLATO_to_TKR_TABLE(bool integration);
    int Export_OPER_FROM_PLATO_to_TTR_TABLE();
    bool Export_ETAP_FROM_PLATO_to_ETAPS_TABLE();

    // --- pictures and the results document ------------------------------------------------------
    void ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles();
    void ExportKTMplatoViaOfficeAutomation(const std::string& sRtf, const std::string& sFileName);
    /// The results document with the pictures; false when the system-office document was not
    /// written or (own viewer) its file does not exist.
    bool _MakeTIRVELO_Rezult_DOCx_FileWith_Or_WithOutDrawings(int officeKind, const std::string& Rtf,
                                                              const std::string& name,
                                                              const std::vector<std::string>& pictures);

private:
    Ttvl_KTMplatoForm& m_form;
};

}  // namespace tvl
