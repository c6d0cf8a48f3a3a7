// drafting/tvl_zorora_host.h: the board's host over the program's message service. The main
// window's parts (contour descriptions, tables, options) are reached through hooks it sets; a hook
// not set yet stops the step with a clear message rather than doing nothing.
#pragma once

#include "drafting/tvl_zorora.h"
#include "servicebase/tvl_errout.h"

#include <functional>

namespace tvl {

inline const QString kZororaStepNotAvailable =
    QStringLiteral("Передача данных Чертилки в главное окно пока недоступна: ");

class TZororaMessageHost : public ZororaHost {
public:
    explicit TZororaMessageHost(TMessageService& messages) : m_messages(messages) {}

    std::function<TContourSeqs()> contourDescriptionsHook;
    std::function<void(bool, bool, const std::vector<int>&, const std::vector<int>&)> tablesHook;
    std::function<void(int, std::string_view)> contourHook;
    std::function<void(bool)> detailTypeHook;
    /// Clears the calculation's exchange files after a build handed its model over.
    std::function<void()> clearTmpFilesHook;
    std::function<void()> closeMainWindowHook;
    std::function<void(std::string_view)> boardWarningHook;
    std::function<std::string()> zagTextHook;
    std::function<void(std::string_view)> setZagTextHook;
    /// The main window's radio group of the blank plan, and its project-edited flag.
    std::function<void(int)> planUseZagHook;
    std::function<void()> markEditedHook;

    void warning(std::string_view caption, std::string_view text) override;
    void error(std::string_view caption, std::string_view text) override;
    bool okCancel(std::string_view caption, std::string_view text) override;
    void information(std::string_view caption, std::string_view text) override;
    void plainMessage(std::string_view caption, std::string_view text) override;
    void closeMainWindow() override;
    TContourSeqs contourDescriptions() override;
    void showBoardWarning(std::string_view text) override;
    void setRootsAndSurfListToSURFandTKR(bool clearTable, bool surfsOnly, const std::vector<int>& mainCTR,
                                         const std::vector<int>& subCTRs) override;
    int confirmation(std::string_view caption, std::string_view text) override;
    int confirmationYesNoPopUp(std::string_view caption, std::string_view text, int msec) override;
    void setContourToParameters_Norlith_VX(int k, std::string_view text) override;
    void DownLoad_opt_DETAIL_3D_TYPE(bool rotation) override;
    void ClearTIRVELOTmpFiles() override;
    std::string zagSurfacesText() override;
    void setZagSurfacesText(std::string_view text) override;
    void setPlanUseZag(int itemIndex) override;
    void markProjectEdited() override;

private:
    void notAvailable(const char* step);
    TMessageService& m_messages;
};

}  // namespace tvl
