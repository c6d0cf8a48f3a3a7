// mainwin/tvl_board_window_port.h: the board window as the calculation area, its documents and the
// grid editing see it.
#pragma once

namespace tvl {

class TZororaModel;

/// What the calculation area and its documents ask of the board window. The main window implements
/// it and hands it in when it makes them; its board window's module is made after them, and while
/// there is none no board is built, shown or asked.
class TBoardWindowPort {
public:
    virtual ~TBoardWindowPort() = default;
    /// The last run left the files a board is built from (`IsTirveloKTMplatoExists`).
    virtual bool boardFilesExist() = 0;
    /// Builds the board of the last run and shows the window; says itself why when it cannot.
    virtual void showBoard() = 0;
    /// The window is open on the screen.
    virtual bool boardShown() = 0;
    /// The window holds a built board.
    virtual bool holdsBoard() = 0;
    /// The window holds a board of this project that the user has edited since it was built or
    /// last saved into the tables.
    virtual bool boardHoldsUsersWork() = 0;
    /// The board the window holds is dropped: the next opening builds the board of the new run.
    virtual void dropBoard() = 0;
    /// The plato of the main window and the model it shares with the board are emptied (before a
    /// calculation run); the next load reads the files again.
    virtual void clearPlato() = 0;
    /// The window's document command writes through the results viewer of the window's
    /// documents (see TCalcDocuments::linkBoardDocuments).
    virtual void linkBoardDocuments() = 0;
    /// The window's document command in its view mode (`actKTMMakeOfficeFileExecute`).
    virtual void makeBoardDocument() = 0;
    /// Builds the stage board of the last run (calculation mode 5) and shows its stage pictures.
    virtual bool showStageBoard() = 0;
};

/// What the grid editing asks of the board window and the drafting board (the main window
/// implements it; both are made after the editing).
class TEditBoardPort {
public:
    virtual ~TEditBoardPort() = default;
    /// The window holds a built board (the same question as the calculation area's).
    virtual bool holdsBoard() = 0;
    /// The board's search of a dimension by the row key (`FindOperFrameAndDimViaIDTTRRAW`); false
    /// while the window holds no board.
    virtual bool findGridRowOnBoard(int gridIndex, int rowKey) = 0;
    /// Brings the board window up (an Alt+click found the row there).
    virtual void raiseBoardWindow() = 0;
    /// The board writes its metric file for the operation argument: the count n, or a negative
    /// value when it could not (`MakeMETRIX_KDM_fileForLoadToTables`; it says why).
    virtual int writeBoardMetrixFile(int oper) = 0;
    /// The drafting board takes the blank-surface list of the options anew.
    virtual void blankSurfacesChanged() = 0;
    /// The drafting board takes the part's type, true for a body of revolution
    /// (`SET_DETAIL_3D_TYPE`).
    virtual void setDraftingBoardDetailType(bool rotation) = 0;
    /// The drafting board's model, none while the CAD module is not made.
    virtual TZororaModel* draftingBoardModel() = 0;
    /// The drafting board shows its model anew (after the options loaded one into it).
    virtual void repaintDraftingBoard() = 0;
};

}  // namespace tvl
