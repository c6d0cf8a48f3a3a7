// mainwin/tvl_mainform_edit.h: the editing side of the main window: the grid commands with their
// tool buttons, menu entries and pop-up menu, the grids' mouse, key and header events, undo and
// redo with the suppression of double-triggered actions, the two parameter pages and the
// model-configuration dialog.
#pragma once

#include "mainwin/tvl_board_window_port.h"
#include "mainwin/tvl_gridcommands.h"
#include "gridsvc/tvl_stringgrid_view.h"

#include <QObject>
#include <QPointer>

#include <array>

#include <cstdint>
#include <functional>
#include <memory>

class QMenu;
class QTableView;
class QTextEdit;
class QToolButton;
class QWidget;

namespace tvl {

class TTVLMainForm;
class TOptionPages;
class Tfrm_ModelConfig;
class TFilterForTTRdims;
class TFilterTTRdimsLogic;
class TStringGridView;
class Tfrm_calcmodeselect;

/// What the edit module uses of the rest of the window, given when it is made. It is the first
/// module made: what it asks of the modules made after it goes through its ports (`findOnBoard`,
/// `showBoard`, `blankSurfacesChanged`), which those modules set when they are installed.
struct TEditModuleParts {
    /// The containers of the two parameter pages that the option pages fill (the calculation's
    /// and the CAD link's parameters). Both are needed.
    QWidget* optionsPage = nullptr;
    QWidget* cadOptionsPage = nullptr;
    /// The report on the results page: an Alt+click on a row number that the board does not find
    /// seeks the row's dimension there and selects the line found (none: nothing is found).
    QTextEdit* results = nullptr;
};

class TEditModule : public QObject {
    Q_OBJECT
public:
    TEditModule(TTVLMainForm& form, const TEditModuleParts& parts);
    ~TEditModule() override;

    TTVLMainForm& form;
    TGridCommands cmds;
    TActionDebounce debounce;
    /// Milliseconds of the clock the debounce reads (tests replace it).
    std::function<std::uint32_t()> clock;
    /// Runs `fn` after `ms` milliseconds (tests replace it).
    std::function<void(int ms, std::function<void()> fn)> defer;
    TOptionPages* pages = nullptr;
    Tfrm_ModelConfig* modelConfig = nullptr;
    QMenu* PopupMenuGridEdit = nullptr;
    /// Runs the model-configuration dialog modally (tests replace it).
    std::function<int(Tfrm_ModelConfig&)> execModelConfig;

    TStringGridView* view(int gridIndex) const;

    /// The Alt key was down at the last key press on the form (false at creation).
    bool Alt_Status = false;
    /// `FormKeyDown`: a key pressed anywhere on the form. Remembers the Alt state; Delete on a grid
    /// page empties a selection of more than one cell in one history step and drops the selection.
    /// True when the key was used up (the single cell is left to the grid's own Delete).
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    /// `Show_Grid`: the grid's page becomes the active page, the page-change handlers run (also
    /// when the page was active already), the grid becomes the current one and is repainted.
    void Show_Grid(int gridIndex);
    void ShowSURF() { Show_Grid(indTableSURF); }
    void ShowTKR() { Show_Grid(indTableTKR); }
    void ShowTTR() { Show_Grid(indTableTTR); }
    void ShowPLN() { Show_Grid(indTablePLN); }
    /// `SelectAndShowGridByIndTable`: shows the grid page of table 0..3 (other values show
    /// nothing); the page-change handlers always run.
    void SelectAndShowGridByIndTable(int iTABLE);
    /// A row dragged by its number cell from `fromRow` and dropped on `toRow` (grid rows, 1 for
    /// the first data row): the row moves there (`GridColRowMoved`).
    bool GridRowDragged(int gridIndex, int fromRow, int toRow);
    /// `PopupMenuGridEditPopup`: the sort entry only over column 1 of the technology grid.
    void PopupMenuGridEditPopup(int gridIndex, int column);
    /// `TVLActionListExecute` for a command the user triggered: true when it may run now. An undo
    /// or redo that comes too soon is not lost: it runs when the pause is over.
    bool guard(const QString& name);
    /// Undo and redo clicks kept until the pause is over.
    int pendingUndo = 0, pendingRedo = 0;
    /// `ModelConfigExecute`.
    void ModelConfigExecute();
    /// The filter of the technology rows (`FilterForGTTR`); `exec` runs the dialog modally.
    void FilterForGTTR();
    /// Row heights from the ticked operations (`MakeFilterViaSelectOperList`); the hidden rows.
    int MakeFilterViaSelectOperList();
    /// The filter button's look: yellow while rows are hidden.
    void ChangeFilterButtonColor(bool SetYellow);
    bool filterButtonYellow() const { return m_filterYellow; }
    std::function<int(TFilterForTTRdims&)> execFilter;
    TFilterTTRdimsLogic& filterLogic();

    /// Alt+click on a row number (`GTKR_GTTR_MouseDown` without a board): the dimension of the
    /// row is sought in the results text; the line found is selected on the results page.
    /// Answers the line, or -1.
    int AltClickRow(int gridIndex, int row);
    /// The last mouse press on a row number was an Alt+click that went to the board, or a
    /// Ctrl+click that switched the comment; both are cleared when the button is released.
    bool _ALT_MOUSE_DOWN_ = false, _CTRL_MOUSE_DOWN_ = false;

    /// `bbSelectCalcModeClick`: the calculation modes per operation; `execCalcMode` runs the
    /// dialog modally (tests replace it).
    void bbSelectCalcModeClick();
    std::function<int(Tfrm_calcmodeselect&)> execCalcMode;
    /// `ClearSelectCalcModeViaOpers`: a project was read, the selection is dropped.
    void ClearSelectCalcModeViaOpers();

    // What the controller asks of the option controls and the grids, through the window's ports.
    /// The options table into the option pages (a project was read).
    void optionsToControls();
    void contourSeq0Field(const QString& text);
    void surfListField(const QString& text);
    void saveCalcModes(TIniFile& ini);
    /// The grids' content changes as a whole: before the views reload, and after.
    void gridsReloading();
    void gridsReloaded();

    /// The technology grid's runout columns 2 and 3: the widths remembered at first show with
    /// runouts, width 0 without (`ShowOrHide_TKR_tpov_dir_and_TTR_biens_columns`).
    void ShowOrHide_TKR_tpov_dir_and_TTR_biens_columns(bool WithBien);
    int width_GTTR_bienBases = 0, width_GTTR_bienValues = 0;

    /// `bTransDetToZagClick`: the blank built from the part drawing into the technology grid.
    void bTransDetToZagClick();
    /// `EsurfListClick`: the surface list into the clipboard, with a short pop-up.
    void EsurfListClick();
    /// `EzagSURFACESEditingDone`: a changed blank-surface list goes to the drafting board and
    /// marks the project modified; the edit is then unmodified.
    void EzagSURFACESEditingDone();

    /// `LoadMetrixToTablesExecute`: the metrics of the model's dimension file (tag 1000, the
    /// results page) or of the board's metric file (2000 and -2000, the board; a -2000 button then
    /// carries 2000) into the drawing and technology grids. `tag` is the starting component's.
    void LoadMetrixToTablesExecute(int& tag);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TEditModuleParts m_parts;
    /// The board window and the drafting board (the window's, made after this module).
    TEditBoardPort& m_board;
    void addCommands();
    void fillDrawingTypes();
    void hatchDisabledButtons();
    QObject* m_hatch = nullptr;
    void wireViews();
    /// The grid keys of undo, redo, inserting and deleting rows.
    QList<TStringGridView::KeyCommand> gridKeyCommands();
    void syncCurrentView();
    void refreshView(int gridIndex);
    void runPending();
    void placeZmin();
    std::array<QPointer<TStringGridView>, kMainGridCount> m_views{};
    std::unique_ptr<TFilterTTRdimsLogic> m_filterLogic;
    std::unique_ptr<class GridGeometryPort> m_ttrGeometry;
    QToolButton* m_filterButton = nullptr;
    std::unique_ptr<class ActionPort> m_undoPort, m_redoPort;
    std::uint64_t m_deferGeneration = 0;
    bool m_filterYellow = false;
    /// The number cell a row drag started on: grid and row, or -1.
    int m_dragGrid = -1, m_dragRow = -1;
    void runPageChangeHandlers();
};

/// The editing module of a window made by `installEditCommands`: for the window and tests; the
/// modules use the parts they were given.
TEditModule* editModule(TTVLMainForm& form);

}  // namespace tvl
