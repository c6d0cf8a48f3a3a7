// drafting/tvl_zorora_host.cpp: the board's host over the message service.
#include "drafting/tvl_zorora_host.h"
#include "servicebase/tvl_qstr.h"

namespace tvl {

void TZororaMessageHost::notAvailable(const char* step)
{
    m_messages.ShowTIRVELO_Error(q(kZororaCaption), kZororaStepNotAvailable + QString::fromUtf8(step));
}

void TZororaMessageHost::warning(std::string_view c, std::string_view t) { m_messages.ShowTIRVELO_Warning(q(c), q(t)); }
void TZororaMessageHost::error(std::string_view c, std::string_view t) { m_messages.ShowTIRVELO_Error(q(c), q(t)); }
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

void TZororaMessageHost::closeMainWindow()
{
    if (!closeMainWindowHook) return notAvailable("closeMainWindow");
    closeMainWindowHook();
}

TContourSeqs TZororaMessageHost::contourDescriptions()
{
    return contourDescriptionsHook ? contourDescriptionsHook() : TContourSeqs{};
}

void TZororaMessageHost::showBoardWarning(std::string_view text)
{
    if (boardWarningHook) boardWarningHook(text);
}

void TZororaMessageHost::setRootsAndSurfListToSURFandTKR(bool clearTable, bool surfsOnly,
                                                         const std::vector<int>& mainCTR,
                                                         const std::vector<int>& subCTRs)
{
    if (!tablesHook) return notAvailable("setRootsAndSurfListToSURFandTKR");
    tablesHook(clearTable, surfsOnly, mainCTR, subCTRs);
}

int TZororaMessageHost::confirmation(std::string_view c, std::string_view t)
{
    return m_messages.ShowTIRVELO_Confirmation(q(c), q(t));
}

int TZororaMessageHost::confirmationYesNoPopUp(std::string_view c, std::string_view t, int msec)
{
    return m_messages.ShowTIRVELO_ConfirmationYesNo_PopUp(q(c), q(t), static_cast<std::uint16_t>(msec));
}

void TZororaMessageHost::setContourToParameters_Norlith_VX(int k, std::string_view text)
{
    if (!contourHook) return notAvailable("setContourToParameters_Norlith_VX");
    contourHook(k, text);
}

void TZororaMessageHost::DownLoad_opt_DETAIL_3D_TYPE(bool rotation)
{
    if (!detailTypeHook) return notAvailable("DownLoad_opt_DETAIL_3D_TYPE");
    detailTypeHook(rotation);
}

void TZororaMessageHost::ClearTIRVELOTmpFiles()
{
    // The main window hands the clearing of its work folder over when it makes the host; a window
    // without a work folder has no exchange files to clear.
    if (clearTmpFilesHook) clearTmpFilesHook();
}

std::string TZororaMessageHost::zagSurfacesText() { return zagTextHook ? zagTextHook() : std::string(); }

void TZororaMessageHost::setZagSurfacesText(std::string_view text)
{
    if (setZagTextHook) setZagTextHook(text);
}

void TZororaMessageHost::setPlanUseZag(int itemIndex)
{
    if (planUseZagHook) planUseZagHook(itemIndex);
}

void TZororaMessageHost::markProjectEdited()
{
    if (markEditedHook) markEditedHook();
}

}  // namespace tvl
