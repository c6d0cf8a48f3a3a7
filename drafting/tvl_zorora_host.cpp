// drafting/tvl_zorora_host.cpp: the board's host over the message service.
#include "drafting/tvl_zorora_host.h"
#include "servicebase/tvl_qstr.h"

namespace tvl {

// Forwards the board's requests to two places: messages and questions go to the message service,
// while everything about contours, tables, options and work files goes to the main window's port.
// Both are held by reference and must outlive the host. Captions and texts pass through q on the
// way to the service, whereas the port receives them unchanged. No state is kept between calls.
void TZororaMessageHost::warning(std::string_view c, std::string_view t) { m_messages.ShowTIRVELO_Warning(q(c), q(t)); }
void TZororaMessageHost::error(std::string_view c, std::string_view t) { m_messages.ShowTIRVELO_Error(q(c), q(t)); }
// Asks a yes/no question and reduces the reply to a bool: any result other than Yes counts as a
// refusal.
bool TZororaMessageHost::okCancel(std::string_view c, std::string_view t)
{
    return m_messages.ShowTIRVELO_ConfirmationYesNo(q(c), q(t)) == mr::Yes;
}
void TZororaMessageHost::information(std::string_view c, std::string_view t)
{
    m_messages.ShowTIRVELO_Information(q(c), q(t));
}
void TZororaMessageHost::plainMessage(std::string_view c, std::string_view t)
{
    m_messages.TNVX_ErrorMessage(q(c), q(t));
}

void TZororaMessageHost::closeMainWindow() { m_window.closeMainWindow(); }
TContourSeqs TZororaMessageHost::contourDescriptions() { return m_window.contourDescriptions(); }
void TZororaMessageHost::showBoardWarning(std::string_view text) { m_window.boardWarning(text); }

void TZororaMessageHost::setRootsAndSurfListToSURFandTKR(bool clearTable, bool surfsOnly,
                                                         const std::vector<int>& mainCTR,
                                                         const std::vector<int>& subCTRs)
{
    m_window.boardToTables(clearTable, surfsOnly, mainCTR, subCTRs);
}

// Unlike okCancel, this hands back the service's own result code, so the caller has to compare it
// itself.
int TZororaMessageHost::confirmation(std::string_view c, std::string_view t)
{
    return m_messages.ShowTIRVELO_Confirmation(q(c), q(t));
}

int TZororaMessageHost::confirmationYesNoPopUp(std::string_view c, std::string_view t, int msec)
{
    // The service takes the time as 16 bits, so msec has to lie within 0 to 65535 to arrive
    // unchanged.
    return m_messages.ShowTIRVELO_ConfirmationYesNo_PopUp(q(c), q(t), static_cast<std::uint16_t>(msec));
}

void TZororaMessageHost::setContourToParameters_Norlith_VX(int k, std::string_view text)
{
    m_window.contourToOptions(k, text);
}

void TZororaMessageHost::DownLoad_opt_DETAIL_3D_TYPE(bool rotation) { m_window.detailTypeToOptions(rotation); }
int TZororaMessageHost::mainSurfaceOption() { return m_window.mainSurfaceOption(); }
void TZororaMessageHost::ClearTIRVELOTmpFiles() { m_window.clearWorkFiles(); }
std::string TZororaMessageHost::zagSurfacesText() { return m_window.zagSurfacesText(); }
void TZororaMessageHost::setZagSurfacesText(std::string_view text) { m_window.setZagSurfacesText(text); }
void TZororaMessageHost::setPlanUseZag(int itemIndex) { m_window.planUseZag(itemIndex); }
void TZororaMessageHost::markProjectEdited() { m_window.markProjectEdited(); }

}  // namespace tvl
