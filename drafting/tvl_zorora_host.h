// drafting/tvl_zorora_host.h: the board's host over the program's message service. What the board
// asks of the main window (contour descriptions, tables, options, its work folder) goes through the
// window's port, given when the host is made.
#pragma once

#include "drafting/tvl_zorora.h"
#include "servicebase/tvl_errout.h"

namespace tvl {

/// The main window's part of the board's host: the window that owns the board implements it.
class TZororaWindowPort {
public:
    virtual ~TZororaWindowPort() = default;
    /// The contour rows of the options.
    virtual TContourSeqs contourDescriptions() = 0;
    /// The board's export table into the surfaces (and, unless surfsOnly, drawing) table.
    virtual void boardToTables(bool clearTable, bool surfsOnly, const std::vector<int>& mainCTR,
                               const std::vector<int>& subCTRs) = 0;
    /// A contour description (0 main, 1..4 sub-contours) into the options.
    virtual void contourToOptions(int k, std::string_view text) = 0;
    /// The part's 3-D type option.
    virtual void detailTypeToOptions(bool rotation) = 0;
    /// The project's main axis or flat bottom (option MAIN_DETAIL_AXE_OR_FLAT_SURF); -11111 for none.
    virtual int mainSurfaceOption() = 0;
    /// Clears the calculation's exchange files of the last run in the project's work folder.
    virtual void clearWorkFiles() = 0;
    virtual void closeMainWindow() = 0;
    /// The board window's warning label (an empty text clears it).
    virtual void boardWarning(std::string_view text) = 0;
    /// The blank-surface list of the options, and writing it back.
    virtual std::string zagSurfacesText() = 0;
    virtual void setZagSurfacesText(std::string_view text) = 0;
    /// The blank plan's start: 1 with a blank, else 0.
    virtual void planUseZag(int itemIndex) = 0;
    /// The project's modified flag.
    virtual void markProjectEdited() = 0;
};

class TZororaMessageHost : public ZororaHost {
public:
    TZororaMessageHost(TMessageService& messages, TZororaWindowPort& window) : m_messages(messages), m_window(window) {}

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
    int mainSurfaceOption() override;
    void ClearTIRVELOTmpFiles() override;
    std::string zagSurfacesText() override;
    void setZagSurfacesText(std::string_view text) override;
    void setPlanUseZag(int itemIndex) override;
    void markProjectEdited() override;

private:
    TMessageService& m_messages;
    TZororaWindowPort& m_window;
};

}  // namespace tvl
