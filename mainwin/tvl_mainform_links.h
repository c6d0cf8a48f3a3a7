// mainwin/tvl_mainform_links.h: the main window's ports into its modules. A module made early (the
// CAD area, the calculation area, the grid editing) reaches a module made after it (the board
// window, the CAD module) through one of these; each forwards to the module once the window has
// made it and says, or answers "none", while it has not.
#pragma once

#include "mainwin/tvl_board_window_port.h"
#include "mainwin/tvl_cad_area.h"
#include "mainwin/tvl_calc_cad_port.h"
#include "mainwin/tvl_mainwin.h"

#include <string>

namespace tvl {

class TTVLMainForm;

/// The board window's module as the CAD area, the calculation area with its documents and the grid
/// editing see it; the drafting board's part of the grid editing goes to the CAD module.
class TBoardWindowLinks final : public TCadBoardPort, public TBoardWindowPort, public TEditBoardPort {
public:
    explicit TBoardWindowLinks(TTVLMainForm& form) : m_form(form) {}

    /// A project was read: the board window's board is no longer its work.
    void projectChanged();

    // --- the calculation area and its documents --------------------------------------------------
    bool boardFilesExist() override;
    void showBoard() override;
    bool boardShown() override;
    bool holdsBoard() override;
    bool boardHoldsUsersWork() override;
    void dropBoard() override;
    void clearPlato() override;
    void linkBoardDocuments() override;
    void makeBoardDocument() override;
    bool showStageBoard() override;
    // --- the grid editing ------------------------------------------------------------------------
    bool findGridRowOnBoard(int gridIndex, int rowKey) override;
    void raiseBoardWindow() override;
    int writeBoardMetrixFile(int oper) override;
    void blankSurfacesChanged() override;
    void setDraftingBoardDetailType(bool rotation) override;
    TZororaModel* draftingBoardModel() override;
    void repaintDraftingBoard() override;
    // --- the CAD area ----------------------------------------------------------------------------
    bool boardHoldsData() override;
    bool loadBoard(const std::string& contourFile, const std::string& dimFile) override;
    int runStagesBoard() override;

private:
    TTVLMainForm& m_form;
};

/// The CAD module as the project's controller (its drawing files) and the calculation area (the
/// normaliser and the stage template) see it.
class TCadModuleLinks final : public TCadFilesPort, public TCalcCadPort {
public:
    explicit TCadModuleLinks(TTVLMainForm& form) : m_form(form) {}

    void tidyDrawingBackup() override;
    bool cadRunning() override;
    int copyProjectCADfiles(const std::string& oldRoot, const std::string& newRoot) override;
    int GeomModel_Scale(const std::string& fileName) override;
    void LoadETTtablefromETPString() override;

private:
    TTVLMainForm& m_form;
};

/// The option controls of the window's pages as the project's controller sees them: the grid
/// editing module once it was made (before it, nothing to show or check).
class TOptionControlsLinks final : public TOptionControlsPort {
public:
    explicit TOptionControlsLinks(TTVLMainForm& form) : m_form(form) {}

    void optionsToControls() override;
    bool checkBeforeSave() override;
    void modelConfig() override;
    void contourSeq0Field(const QString& text) override;
    void surfListField(const QString& text) override;

private:
    TTVLMainForm& m_form;
};

}  // namespace tvl
