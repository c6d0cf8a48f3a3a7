// mainwin/tvl_mainform_edit.cpp: Grid editing, option pages and option controls: the main window's
// commands and pages of this area.
#include "mainwin/tvl_mainform_edit.h"

#include "cadlink/tvl_nvx.h"
#include "chains/tnvx_calcmodeselect_form.h"
#include "exchange/tvl_core_input.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_griddelegate.h"
#include "model/tvl_data.h"
#include "model/tvl_xto_coat.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_modelconfig_form.h"
#include "mainwin/tvl_optionpages.h"
#include "gridsvc/componentscommfunc_widgets.h"
#include "gridsvc/tnvx_grid_columns.h"
#include "servicebase/tvl_errout.h"
#include "gridsvc/tvl_filterttrdims.h"
#include "servicebase/tvl_codepage.h"
#include "gridsvc/tvl_gridgeometry.h"
#include "servicebase/tvl_utils.h"
#include "gridsvc/tvl_stringgrid_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QPainter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

namespace tvl {
using namespace gridcolor;

namespace {

/// The undo and redo actions follow the history through the command table's one enablement pass.
class TEnablementPort : public ActionPort {
public:
    // The port keeps a reference, so the command table has to outlive it. The module makes two of
    // these, one for undo and one for redo, and both do the same thing.
    explicit TEnablementPort(TCommandTable& t) : m_table(t) {}
    // The flag passed in is dropped on purpose: the pass asks the conditions given in addCommands,
    // cmds.canUndo() and cmds.canRedo(), so the state has one source.
    void setEnabled(bool) override { m_table.updateEnabled(); }

private:
    TCommandTable& m_table;
};

// Milliseconds on a clock that changes of the system time do not move. The value is cut to 32 bits
// and so wraps after about 49.7 days; compare two readings by unsigned subtraction, not by size.
std::uint32_t monotonicMs()
{
    // Started once, on the first call. That call therefore returns about 100000 and later ones
    // count up from there.
    static QElapsedTimer t = [] {
        QElapsedTimer e;
        e.start();
        return e;
    }();
    // The tick count starts above 0, as the system's does, so the first action never looks repeated.
    return std::uint32_t(t.elapsed() + 100000);
}

/// The look of a disabled sketch, undo or redo button (`SB_PaintViaActionEnable`): its face is
/// hatched in grey, so a command that cannot run now is told apart at a glance.
class THatchWhenDisabled : public QObject {
public:
    explicit THatchWhenDisabled(QObject* parent) : QObject(parent) {}

protected:
    // Paints in two steps: the paint event is sent to the button again so that it draws its normal
    // face, then the hatch is laid over it. Events other than paint, and the paint of an enabled
    // button, pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || event->type() != QEvent::Paint || w->isEnabled() || m_painting) return false;
        // The resent event comes back through this same filter. The flag lets it pass to the
        // button; without it the filter would call itself without end.
        m_painting = true;
        QApplication::sendEvent(w, event);
        m_painting = false;
        QPainter p(w);
        // The hatch leaves a border of one pixel: on a 24 by 24 button it covers 22 by 22,
        // starting at (1, 1).
        p.fillRect(w->rect().adjusted(1, 1, -1, -1), QBrush(colorFromBGR(clGray), Qt::DiagCrossPattern));
        // The button has drawn itself already. Passing the event on would make it draw again, over
        // the hatch.
        return true;
    }

private:
    // One flag serves all the watched buttons, since the resent event is handled before sendEvent
    // returns.
    bool m_painting = false;
};

/// Commands of the grid action list: they repeat freely (a row inserted twice is two rows).
bool isGridListCommand(const QString& n)
{
    // Built once and matched by the exact action name, so a command renamed in addCommands has to
    // be renamed here too, or guard() starts to hold back its repeats.
    static const QStringList grid{QStringLiteral("Grid_Insert"),       QStringLiteral("Grid_Delete"),
                                  QStringLiteral("Grid_CopyInsertUp"), QStringLiteral("Grid_Clear"),
                                  QStringLiteral("Grid_Comment"),      QStringLiteral("ActionGirdTTR_NopSort")};
    return grid.contains(n);
}

}  // namespace

// Sets the module up in an order that matters: the runout widths are read before the columns are
// first hidden, the pages exist before wireViews places the check box, and the commands exist
// before wireViews and hatchDisabledButtons look them up by name. The debounce is built before the
// clock is set; its lambda reads the clock at each call and gives 0 while there is none.
TEditModule::TEditModule(TTVLMainForm& f, const TEditModuleParts& parts)
    : QObject(&f),
      form(f),
      cmds(f.controller(), f.gridState()),
      debounce([this] { return clock ? clock() : 0u; }),
      m_parts(parts),
      m_board(f.editBoardPort())
{
    setObjectName(QStringLiteral("TEditModule"));
    // The clock, like defer below, is a replaceable function: the debounce and runPending read
    // whatever is set at the time of the call.
    clock = monotonicMs;
    // The module is the timer's context object, so a delayed call is dropped if the module is
    // destroyed before it is due.
    defer = [this](int ms, std::function<void()> fn) { QTimer::singleShot(ms, this, std::move(fn)); };
    m_filterLogic = std::make_unique<TFilterTTRdimsLogic>();
    TMainWinController& ctl = form.controller();
    m_undoPort = std::make_unique<TEnablementPort>(form.commands());
    m_redoPort = std::make_unique<TEnablementPort>(form.commands());
    // The controller is handed plain pointers; the module stays the owner of both ports.
    ctl.setUndoActions(m_undoPort.get(), m_redoPort.get());

    {
        // The runout columns' widths at first show; a width of 0 takes that of column 4.
        QTableView* v = form.gridView(indTableTTR);
        // A hidden column counts as 0 wide, which selects the fallback below.
        const auto width = [v](int c) { return v->isColumnHidden(c) ? 0 : v->columnWidth(c); };
        // With column 2 hidden and column 4 at 60 pixels, the stored width is 60. Both widths are
        // taken once, here, and ShowOrHide_TKR_tpov_dir_and_TTR_biens_columns applies them
        // whenever it shows the columns.
        width_GTTR_bienBases = width(2) > 0 ? width(2) : width(4);
        width_GTTR_bienValues = width(3) > 0 ? width(3) : width(4);
    }
    // The pages with what they ask of the window, set as they are made.
    TOptionPagesHooks hooks;
    // The hooks let the pages act on the window and the board without knowing this module. They
    // capture the module itself, so they may be called only while it lives.
    hooks.modified = [this] { form.commands().updateEnabled(); };
    hooks.runoutColumns = [this](bool on) { ShowOrHide_TKR_tpov_dir_and_TTR_biens_columns(on); };
    hooks.sketchCommandsEnabled = [this](bool on) {
        // The actions are looked up at each call, not here: they belong to a module installed
        // later, and a missing one is skipped.
        for (const char* n : {"MakeCalc_1", "MakeCalc_2"})
            if (QAction* a = form.commands().action(QString::fromLatin1(n))) a->setEnabled(on);
    };
    hooks.notesWheel = [this](QTextEdit& notes, int delta, Qt::KeyboardModifiers modifiers) {
        return form.mNotesMouseWheel(notes, delta, modifiers);
    };
    hooks.SET_DETAIL_3D_TYPE = [this](bool rotation) { m_board.setDraftingBoardDetailType(rotation); };
    hooks.draftingBoard = [this] { return m_board.draftingBoardModel(); };
    hooks.repaintBoard = [this] { m_board.repaintDraftingBoard(); };
    pages = new TOptionPages(ctl, m_parts.optionsPage, m_parts.cadOptionsPage,
                             form.gridView(indTableTTR)->horizontalHeader(), std::move(hooks));
    // Brings the columns in line with the stored option at start; later changes arrive through the
    // runoutColumns hook.
    ShowOrHide_TKR_tpov_dir_and_TTR_biens_columns(ctl.options().value(iPRINBIEN) == "1");
    cmds.ensureHistories();
    // The commands work on the grid cells and know nothing of the views; this callback is how a
    // changed grid reaches the screen.
    cmds.gridChanged = [this](int i) { refreshView(i); };
    // The cell error takes over the whole message area, in red. The old message is cleared first,
    // and clearCellError ends the error the same way.
    cmds.messagesArea.showCellError = [this](const QString& text) {
        form.ClearTVLMessage();
        form.messageArea()->setStyleSheet(QStringLiteral("color: red;"));
        form.messageArea()->setPlainText(text);
    };
    cmds.messagesArea.clearCellError = [this] { form.ClearTVLMessage(); };

    connect(pages, &TOptionPages::transDetToZagWanted, this, [this] { bTransDetToZagClick(); });
    connect(pages, &TOptionPages::selectCalcModeWanted, this, [this] { bbSelectCalcModeClick(); });
    connect(pages, &TOptionPages::surfListDoubleClicked, this, [this] { EsurfListClick(); });
    connect(pages, &TOptionPages::zagSurfacesEditingDone, this, [this] { EzagSURFACESEditingDone(); });
    // The window itself is watched for key presses, so that FormKeyDown also sees keys that reach
    // the window outside the grids.
    form.installEventFilter(this);
    modelConfig = new Tfrm_ModelConfig(ctl.locks(), &form);
    modelConfig->showHelp = [&ctl](const QString& text) { ctl.messages().ShowTIRVELO_Information(kTvlCaption, text); };

    // Has to come before the two calls below: the key commands and the hatching find their actions
    // by name.
    addCommands();
    wireViews();
    hatchDisabledButtons();
    // The sketch commands come from the calculation module, installed after this one.
    QTimer::singleShot(0, this, [this] { hatchDisabledButtons(); });
    // Moves cmds.current to the new page before the enablement pass, because most conditions in
    // addCommands ask for the current grid.
    connect(form.pageControl(), &QTabWidget::currentChanged, this, [this](int i) {
        cmds.pageChanged(i);
        form.commands().updateEnabled();
    });
    // The tab widget sends no signal for the page that is already open, so the first page is
    // reported by hand.
    cmds.pageChanged(form.pageControl()->currentIndex());
}

// --- what the controller asks of the option controls, through the window -------------------------
void TEditModule::optionsToControls()
{
    // The choices of the previous project go first, so that none of them is left over if the new
    // project's file holds no such settings.
    ClearSelectCalcModeViaOpers();
    cmds.calcModeSelect.set_calcmodeselect_firsttimeload_from_ini(form.controller().names().file());
    pages->UpLoad_All_Options();
}

// The controls' values are in the options already: a save adds the states of other modules.

// The model's contour list shows in the contour-0 row and in the surface-list field.
void TEditModule::contourSeq0Field(const QString& text) { pages->setContourSeq0Text(text); }
void TEditModule::surfListField(const QString& text) { pages->setSurfListText(text); }

// The calculation modes chosen per operation are saved with the project.
void TEditModule::saveCalcModes(TIniFile& ini) { cmds.calcModeSelect.save_calcmodeselect_to_ini(ini); }

// The placeholder cells are filled before gridsReloaded makes sure of the histories and refreshes
// the commands.
void TEditModule::gridsReloading() { fillDrawingTypes(); }

void TEditModule::gridsReloaded()
{
    cmds.ensureHistories();
    form.commands().updateEnabled();
}

TEditModule::~TEditModule() = default;

// Gives null for an index outside the main grids, for instance the -1 of a page without a grid,
// and for a grid whose view is not a TStringGridView. Callers have to check. The list is filled at
// the start of wireViews; before that the result is null as well.
TStringGridView* TEditModule::view(int gridIndex) const
{
    return gridIndex >= 0 && gridIndex < kMainGridCount ? m_views[std::size_t(gridIndex)].data() : nullptr;
}

TFilterTTRdimsLogic& TEditModule::filterLogic() { return *m_filterLogic; }

// Carries the view's state into the grid model. Commands read and change the model, so this has to
// run before them; refreshView goes the other way afterwards. Does nothing on a page without a
// grid.
void TEditModule::syncCurrentView()
{
    if (cmds.current >= 0)
        if (TStringGridView* v = view(cmds.current)) v->syncToGrid();
}

void TEditModule::refreshView(int gridIndex)
{
    // A bad index ends the whole call, the enablement pass included; a missing view skips just the
    // redraw.
    if (gridIndex < 0 || gridIndex >= kMainGridCount) return;
    if (TStringGridView* v = view(gridIndex)) v->syncFromGrid();
    form.commands().updateEnabled();
}

void TEditModule::fillDrawingTypes()
{
    // A project read from its file leaves the drawing grid's type and direction columns to the
    // relink ("?"); they show the surfaces' values at once, and the loaded content stays the first
    // point of the grid's history.
    TMainWinController& ctl = form.controller();
    TStringGridModel& g = ctl.gridCells(indTableTKR);
    bool placeholder = false;
    // Row 0 holds the titles, so the search starts at 1. It stops at the first "?", since one is
    // enough to call for the fill.
    for (int r = 1; r < g.rowCount() && !placeholder; ++r) placeholder = g.cell(iTKR_TPov_HIDEGRID, r) == "?";
    // Without a placeholder the grid is left as it was loaded. With an empty surfaces table there
    // is nothing to take the values from, and the "?" stays.
    if (!placeholder || ctl.model().aSURF().maxRow == 0) return;
    ctl.model().surfaces().TransfertSURFdataToGridTKR(g, false);
    // Rows the relink leaves alone (commented ones, runouts, unknown surfaces) show their end
    // surface's type when the surfaces table has it, else nothing.
    const TTKR_TTR& surf = ctl.model().aSURF();
    for (int r = 1; r < g.rowCount(); ++r) {
        if (g.cell(iTKR_TPov_HIDEGRID, r) != "?") continue;
        std::string type;
        // The end surface is compared as trimmed text, so " 12 " finds the surface "12".
        const std::string kr = TrimTVL(g.cell(iTKR_KK, r));
        // A row without an end surface skips the search. Its type stays empty, and the "?" is
        // replaced by a blank cell.
        for (int s = 1; s <= surf.maxRow && !kr.empty(); ++s)
            if (TrimTVL(surf.at(iSURF_ID, s)) == kr) {
                // The tables hold CP866 text and the grid UTF-8, so the type is converted on the
                // way.
                type = CP866ToUTF8(surf.at(iSURF_TYPE, s));
                break;
            }
        g.setCell(iTKR_TPov_HIDEGRID, r, TrimTVL(type));
    }
    // The history starts anew from the filled grid; otherwise the first undo could bring the
    // placeholders back.
    if (TGridUndoRedo* h = ctl.undo().getUndoRedoSystemContainer(indTableTKR)) h->InitGridUndoRedoSystem();
}

// Fills the command table with the grid commands and builds the context menu from the same
// actions. Each entry carries a name, a title, what to run and the condition that enables it; an
// empty condition stands for none. Other code finds the commands by name, so the names are part of
// the interface.
void TEditModule::addCommands()
{
    TCommandTable& t = form.commands();
    const QString menu = QStringLiteral("Таблицы");
    const QString bar = QStringLiteral("TVLToolBar");
    // Shared condition of the row commands: the open page has to hold a grid, as set by
    // cmds.pageChanged.
    const auto onGrid = [this] { return cmds.current >= 0; };
    // Wraps a method of TGridCommands so that the view's state is in the model before the method
    // runs. A command added without this wrapper has to call syncCurrentView itself, as undo and
    // redo do below.
    const auto run = [this](void (TGridCommands::*m)()) {
        return [this, m] {
            syncCurrentView();
            (cmds.*m)();
        };
    };
    // The separator goes to the toolbar alone: the menu name is left empty.
    t.addSeparator({}, bar);
    t.add({QStringLiteral("Grid_Insert"),
           QStringLiteral("Вставить пустую строку"),
           run(&TGridCommands::Grid_InsertExecute),
           onGrid,
           menu,
           bar,
           {},
           QStringLiteral("Вставить пустую строку")});
    t.add({QStringLiteral("Grid_Delete"),
           QStringLiteral("Удалить текущую строку"),
           run(&TGridCommands::Grid_DeleteExecute),
           onGrid,
           menu,
           bar,
           {},
           QStringLiteral("Удалить текущую строку")});
    t.add({QStringLiteral("Grid_CopyInsertUp"),
           QStringLiteral("Скопировать и вставить \"под\""),
           run(&TGridCommands::Grid_CopyInsertUpExecute),
           onGrid,
           menu,
           bar,
           {},
           QStringLiteral("Скопировать и вставить \"под\"")});
    t.add({QStringLiteral("Grid_Clear"),
           QStringLiteral("Очистить текущую строку"),
           run(&TGridCommands::Grid_ClearExecute),
           onGrid,
           menu,
           bar,
           {},
           QStringLiteral("Очистить текущую строку")});
    t.add({QStringLiteral("Grid_Comment"),
           QStringLiteral("Поставить/снять комментарий на строку"),
           run(&TGridCommands::Grid_CommentExecute),
           onGrid,
           menu,
           bar,
           {},
           QStringLiteral("Поставить/снять комментарий на строку")});
    t.addSeparator(menu, bar);
    t.add({QStringLiteral("Grid_Undo"),
           QStringLiteral("Отменить"),
           [this] {
               // Cells typed in the view have to reach the model first, or the step would be taken
               // from an older state of the grid.
               syncCurrentView();
               cmds.Grid_UndoExecute();
           },
           [this] { return cmds.canUndo(); },
           menu,
           bar,
           {},
           QStringLiteral("Отменить")});
    t.add({QStringLiteral("Grid_Redo"),
           QStringLiteral("Вернуть"),
           [this] {
               syncCurrentView();
               cmds.Grid_RedoExecute();
           },
           [this] { return cmds.canRedo(); },
           menu,
           bar,
           {},
           QStringLiteral("Вернуть")});
    t.add({QStringLiteral("Grid_Columns"),
           QStringLiteral("Видимость колонок"),
           [this] {
               // The condition covers menu and toolbar; this check protects the dereference below
               // if the command is triggered another way, since -1 names no view.
               if (cmds.current < 0) return;
               Tfrm_grid_columns dlg(&form);
               // An adapter that lets the dialog read and change the columns of the view directly.
               // It is needed just while the dialog runs.
               TTableViewGeometry geo(*form.gridView(cmds.current));
               dlg.Change_Grid_ColsVisible(geo);
               // Columns that have come into view may be narrower than their titles, so the titles
               // are fitted again.
               if (auto* h = qobject_cast<TGridHeaderView*>(form.gridView(cmds.current)->horizontalHeader()))
                   h->fitTitles();
           },
           onGrid,
           menu,
           bar,
           {},
           QStringLiteral("Видимость колонок")});
    t.addSeparator(menu);
    t.add({QStringLiteral("ActionCopyGridRow"), QStringLiteral("Скопировать текущую строку"),
           run(&TGridCommands::ActionCopyGridRowExecute), onGrid});
    // Asks its own condition instead of onGrid.
    t.add({QStringLiteral("ActionInsertCopyedRow"), QStringLiteral("Вставить скопированную строку"),
           run(&TGridCommands::ActionInsertCopyedRowExecute), [this] { return cmds.ActionInsertCopyedRowUpdate(); }});
    // The sort carries no condition of its own; PopupMenuGridEditPopup shows it just where it
    // applies, and a double click on the column's header runs it too.
    t.add({QStringLiteral("ActionGirdTTR_NopSort"),
           QStringLiteral("Отсортировать по операциям"),
           run(&TGridCommands::ActionGirdTTR_NopSortExecute),
           {}});
    t.add({QStringLiteral("ActionGirdSURF_GroupSort"),
           QStringLiteral("Отсортировать по группам"),
           run(&TGridCommands::ActionGirdSURF_GroupSortExecute),
           {}});
    // One method serves three commands, told apart by the tag: 0 clears the selected cells, 1
    // comments them out and 2 takes the comment away.
    const auto selection = [this](int tag) {
        return [this, tag] {
            syncCurrentView();
            cmds.ActionClearSelectionExecute(tag);
        };
    };
    t.add({QStringLiteral("ActionClearSelection"),
           QStringLiteral("Очистить выделенные ячейки                             Del"), selection(0), onGrid});
    t.add({QStringLiteral("ActionCommentSelection"), QStringLiteral("Закомментировать выделенные ячейки"), selection(1),
           onGrid});
    t.add({QStringLiteral("ActionUnCommentSelection"), QStringLiteral("Раскомментировать выделенное"), selection(2),
           onGrid});
    t.add({QStringLiteral("LoadMetrixToTables"),
           QStringLiteral("Перенос метрик размеров в таблицы"),
           [this] {
               // The method takes the tag by reference and may rewrite it, so it gets a variable.
               // 1000 selects the metrics file already on disk instead of one written from the
               // board.
               int tag = 1000;
               LoadMetrixToTablesExecute(tag);
           },
           {},
           QStringLiteral("Результаты"),
           {},
           {},
           QStringLiteral("Перенос метрик размеров в таблицы")});
    t.add({QStringLiteral("ModelConfig"),
           QStringLiteral("Конфигурация модели интеграции размерного каркаса"),
           [this] { ModelConfigExecute(); },
           [] { return TTvlModel::IsItTavrikMode(); },
           QStringLiteral("Конфигурация"),
           bar,
           {},
           QStringLiteral("Конфигурация модели интеграции размерного каркаса")});

    // The menu shares its actions with the main menu and the toolbar, so their enablement follows
    // by itself. It also means that hiding an action for the popup hides it wherever else it
    // stands.
    PopupMenuGridEdit = new QMenu(&form);
    PopupMenuGridEdit->setObjectName(QStringLiteral("PopupMenuGridEdit"));
    for (const char* n :
         {"ActionCopyGridRow", "ActionInsertCopyedRow", "", "Grid_Insert", "Grid_Delete", "Grid_CopyInsertUp",
          "Grid_Clear", "Grid_Comment", "", "ActionGirdTTR_NopSort", "ActionGirdSURF_GroupSort", "",
          "ActionClearSelection", "ActionCommentSelection", "ActionUnCommentSelection"}) {
        // An empty name in the list stands for a separator.
        if (!*n)
            PopupMenuGridEdit->addSeparator();
        else
            PopupMenuGridEdit->addAction(t.action(QString::fromLatin1(n)));
    }
}

// Columns 2 and 3 of the technology grid hold the runouts. When shown they return at the widths
// kept by the constructor, not at a width the user has dragged since, and the header then fits the
// titles.
void TEditModule::ShowOrHide_TKR_tpov_dir_and_TTR_biens_columns(bool WithBien)
{
    QTableView* v = form.gridView(indTableTTR);
    v->setColumnHidden(2, !WithBien);
    v->setColumnHidden(3, !WithBien);
    if (WithBien) {
        v->setColumnWidth(2, width_GTTR_bienBases);
        v->setColumnWidth(3, width_GTTR_bienValues);
    }
    if (auto* h = qobject_cast<TGridHeaderView*>(v->horizontalHeader())) h->fitTitles();
}

// Runs twice at start, the second time from the event loop, when the calculation commands exist. A
// command or button that is not there yet is skipped, so the first run covers undo and redo even
// if the others are missing.
void TEditModule::hatchDisabledButtons()
{
    QToolBar* bar = form.commands().toolBar(QStringLiteral("TVLToolBar"));
    // One filter object serves all the buttons and is made once, however often this runs.
    if (!m_hatch) m_hatch = new THatchWhenDisabled(this);
    for (const char* n : {"MakeCalc_1", "MakeCalc_2", "Grid_Undo", "Grid_Redo"}) {
        QAction* a = form.commands().action(QString::fromLatin1(n));
        QWidget* b = a && bar ? bar->widgetForAction(a) : nullptr;
        if (b) {
            // Taken off first, so that a second run leaves the filter installed once on the
            // button.
            b->removeEventFilter(m_hatch);
            b->installEventFilter(m_hatch);
        }
    }
}

// Decides by the place of the click which sorts the menu offers. A click to the right of the last
// column gives column -1, which hides the operation sort.
void TEditModule::PopupMenuGridEditPopup(int gridIndex, int column)
{
    QAction* sort = form.commands().action(QStringLiteral("ActionGirdTTR_NopSort"));
    sort->setVisible(gridIndex == indTableTTR && column == iTTR_NOP);
    // The group sort belongs to the surfaces grid (its header's group column runs it too).
    form.commands().action(QStringLiteral("ActionGirdSURF_GroupSort"))->setVisible(gridIndex == indTableSURF);
}

// Connects each grid view with the commands, the history and the edit flag, and adds the two
// controls that lie on the technology grid. Runs once, after addCommands and after the pages are
// made: it needs the actions for the keys and the pages for the check box.
void TEditModule::wireViews()
{
    TMainWinController& ctl = form.controller();
    // All views are stored before the loop below, since view() and the handlers read this list.
    for (int i = 0; i < kMainGridCount; ++i) m_views[std::size_t(i)] = qobject_cast<TStringGridView*>(form.gridView(i));
    for (int i = 0; i < kMainGridCount; ++i) {
        TStringGridView* v = view(i);
        if (!v) continue;
        // Three objects are watched per grid, and eventFilter tells them apart: the view receives
        // the keys, its viewport the mouse over the cells, and the header's viewport the mouse
        // over the titles.
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        v->horizontalHeader()->viewport()->installEventFilter(this);
        v->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(v, &QWidget::customContextMenuRequested, this, [this, i, v](const QPoint& p) {
            // Brings the selection and the edited cells into the model, so that the conditions
            // asked below judge what the user sees.
            v->syncToGrid();
            PopupMenuGridEditPopup(i, v->columnAt(p.x()));
            form.commands().updateEnabled();
            // The request of a scroll area gives the point in viewport coordinates, so the
            // viewport maps it to the screen.
            PopupMenuGridEdit->popup(v->viewport()->mapToGlobal(p));
        });
        // The filter needs the grid and the leftmost column of the paste, because the columns of
        // each grid accept different text.
        v->pasteFilter = [i](int leftCol, const QString& text) { return FilterGridBlockText(i, leftCol, text); };
        v->keyCommands = gridKeyCommands();
        // An edit is recorded in the history before the enablement pass, so that undo is available
        // at once.
        connect(v, &TStringGridView::cellsChanged, this, [this, i, &ctl] {
            cmds.RefreshUndoRedo(i);
            ctl.setGRIDEDITFLAG_ON();
            form.commands().updateEnabled();
        });
        if (auto* d = qobject_cast<TGridCellDelegate*>(v->itemDelegate())) {
            // The texts before and after travel through fields of cmds, so they have to be set
            // before GRIDEditingDone is called.
            d->editingDone = [this, i](int col, int row, const QString& before, const QString& after) {
                cmds.ValueBefore = before;
                cmds.ValueAfter = after;
                cmds.GRIDEditingDone(i, col, row);
            };
        }
        connect(v->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this, i](int section) {
            // A double click on a title is a short way to the sort. It goes through the command
            // table, like the menu entry, so the view is synced first.
            if (i == indTableTTR && section == 1) form.commands().trigger(QStringLiteral("ActionGirdTTR_NopSort"));
            if (i == indTableSURF && section == 4) form.commands().trigger(QStringLiteral("ActionGirdSURF_GroupSort"));
        });
        connect(v->horizontalHeader(), &QHeaderView::sectionResized, this, [this, &ctl, v] {
            // A column the header widens to its values or title is no change the user made.
            auto* th = qobject_cast<TGridHeaderView*>(v->horizontalHeader());
            if (!th || !th->fitting()) ctl.setGRIDEDITFLAG_ON();
            // A resized column moves the ones to its right, so the check box over column 11 has to
            // follow.
            placeZmin();
        });
    }
    QTableView* ttr = form.gridView(indTableTTR);
    // Scrolling sideways moves the title but not the check box, which is placed in header
    // coordinates.
    connect(ttr->horizontalScrollBar(), &QAbstractSlider::valueChanged, this, [this] { placeZmin(); });
    placeZmin();

    // The row filter's button sits on the technology grid's corner.
    m_filterButton = new QToolButton(ttr);
    m_filterButton->setObjectName(QStringLiteral("bb_FilterForGTTR"));
    m_filterButton->setText(QStringLiteral("▼"));
    m_filterButton->setToolTip(
        QStringLiteral("Фильтрация видимости строк технологических операциий,\rуправление "
                       "видимостью колонок таблицы \"Технология\""));
    m_filterButton->setGeometry(0, 0, ttr->columnWidth(0), ttr->horizontalHeader()->height());
    connect(m_filterButton, &QToolButton::clicked, this, [this] { FilterForGTTR(); });
    // The filter logic keeps a plain pointer to this adapter, so the module owns it and has to
    // keep it as long as the logic is in use.
    m_ttrGeometry = std::make_unique<TTableViewGeometry>(*ttr);
    m_filterLogic->GridTTR = m_ttrGeometry.get();
    // The normal row height, needed by the filter to give a hidden row its size back.
    m_filterLogic->_RowTTRHeight_ = ttr->verticalHeader()->defaultSectionSize();
}

QList<TStringGridView::KeyCommand> TEditModule::gridKeyCommands()
{
    // The desktop's keys of the row commands and of undo and redo; the menus show them.
    const std::pair<const char*, QList<QKeySequence>> keys[] = {
        {"Grid_Undo", QKeySequence::keyBindings(QKeySequence::Undo)},
        {"Grid_Redo", QKeySequence::keyBindings(QKeySequence::Redo) << QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"Grid_Insert", {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}},
        {"Grid_Delete", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}}};
    // Built anew for each view, while the shortcuts set on the shared actions are the same each
    // time, so repeating it changes nothing.
    QList<TStringGridView::KeyCommand> out;
    for (const auto& [name, seqs] : keys) {
        const QString n = QString::fromLatin1(name);
        if (QAction* a = form.commands().action(n)) {
            a->setShortcuts(seqs);
            // Shown in the menus; the grid runs them itself, so the cell editor keeps its own keys.
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        // The name is copied into the lambda, since the loop variable is gone when the key is
        // pressed. The key runs the command through the table, the same way as the menu.
        out.append({seqs, [this, n] { form.commands().trigger(n); }});
    }
    return out;
}

// Puts the check box over the title of column 11 and the filter button over the corner. Has to be
// called after whatever moves or hides columns: a resize, a scroll or the filter dialog.
void TEditModule::placeZmin()
{
    QTableView* ttr = form.gridView(indTableTTR);
    QHeaderView* h = ttr->horizontalHeader();
    // The check box stands at the left of the column's title, which is written beside it.
    if (auto* th = qobject_cast<TGridHeaderView*>(h)) th->reserveLeft(11, pages->zminBoxWidth() + 3);
    // A hidden column gives a width of 0, which leaves no room for the box.
    const int w = ttr->isColumnHidden(11) ? 0 : h->sectionSize(11);
    // The viewport position already takes the scrolling into account, so it becomes negative when
    // the column has moved out at the left.
    pages->placeZminBox(h->sectionViewportPosition(11), 0, w);
    // The first call from wireViews comes before the button is made. The button keeps at least 16
    // pixels: a column 10 wide still gets a button of 16.
    if (m_filterButton) m_filterButton->setGeometry(0, 0, std::max(ttr->columnWidth(0), 16), h->height());
}

// Tells whether the named command may run now. Grid list commands pass at once, others when the
// debounce accepts them. A refused undo or redo is counted and run later by runPending; any other
// refused command is dropped.
bool TEditModule::guard(const QString& name)
{
    if (isGridListCommand(name)) return true;
    if (debounce.TVLActionListExecute(name)) return true;
    // Undo and redo clicked again within the pause are kept and run once the clicks stop, so no
    // step the user asked for is lost.
    if (name == QStringLiteral("Grid_Undo") || name == QStringLiteral("Grid_Redo")) {
        (name == QStringLiteral("Grid_Undo") ? pendingUndo : pendingRedo) += 1;
        // Each refused click starts its own timer, but just the last one still matches the counter
        // when it fires. Four quick undo clicks run one step at once and count three; the timers
        // of the second and third click do nothing, and that of the fourth runs the three steps
        // together.
        const std::uint64_t gen = ++m_deferGeneration;
        defer(int(TActionDebounce::kPauseMs), [this, gen] {
            if (gen == m_deferGeneration) runPending();
        });
    }
    return false;
}

void TEditModule::runPending()
{
    // Undo steps come before redo steps, whatever the order of the clicks. Each counter goes down
    // to 0, so nothing is left for a later timer.
    TCommandTable& t = form.commands();
    for (; pendingUndo > 0; --pendingUndo) t.trigger(QStringLiteral("Grid_Undo"));
    for (; pendingRedo > 0; --pendingRedo) t.trigger(QStringLiteral("Grid_Redo"));
    // The delayed steps count as the last action, so the next click starts a new pause.
    debounce.LastActionTickCount = clock ? clock() : 0;
}

void TEditModule::ModelConfigExecute()
{
    TMainWinController& ctl = form.controller();
    // A function set in execModelConfig stands in for the modal dialog and returns the same kind
    // of result code.
    const int r = execModelConfig ? execModelConfig(*modelConfig) : modelConfig->exec();
    if (r == 1) {
        // The form's values are taken over before they are saved; the other order would write the
        // old configuration. Any result but 1 changes nothing.
        modelConfig->LoadModelConfigFromUI();
        ctl.locks().SaveModelConfigToTVLOPT();
        ctl.setGRIDEDITFLAG_ON();
    }
}

void TEditModule::FilterForGTTR()
{
    TMainWinController& ctl = form.controller();
    cmds.techOps.GetTTR_NOPlist(ctl.gridCells(indTableTTR), true, true);
    QStringList opers;
    // The list of operations counts from 1 and its entry 0 is skipped: a size of 3 means entries
    // 1, 2 and 3. The second test keeps the index inside the vector if the count says more than it
    // holds.
    for (int i = 1; i <= cmds.techOps.asNOPunicSize && i < int(cmds.techOps.asNOPunic.size()); ++i)
        opers << QString::fromStdString(cmds.techOps.asNOPunic[std::size_t(i)]);
    m_filterLogic->setOperations(opers);
    TFilterForTTRdims dlg(*m_filterLogic, &form);
    const int r = execFilter ? execFilter(dlg) : dlg.exec();
    // Result 6 applies the chosen operations and 5 shows all rows again; any other result leaves
    // the filter and the button's colour as they were.
    if (r == 6) {
        // Yellow tells that at least one row is hidden; a choice that covers all rows leaves the
        // button plain.
        ChangeFilterButtonColor(MakeFilterViaSelectOperList() > 0);
    } else if (r == 5) {
        m_filterLogic->ShowAllTTRrows(*m_ttrGeometry);
        ChangeFilterButtonColor(false);
    }
    // The dialog can also change which columns are visible, so the controls over the header are
    // placed again.
    placeZmin();
}

// Applies the chosen operations to the rows and returns how many rows the filter leaves out, 0
// meaning that all are shown.
int TEditModule::MakeFilterViaSelectOperList()
{
    // Each row's operation, a blank cell repeating the operation above.
    const TStringGridModel& g = form.controller().gridCells(indTableTTR);
    QStringList rows;
    QString last;
    for (int i = 1; i < g.rowCount(); ++i) {
        const QString op = QString::fromStdString(TrimTVL(g.cell(iTTR_NOP, i)));
        // The cells "005", "", "010" give the rows "005", "005", "010". Rows above the first named
        // operation get an empty text.
        if (!op.isEmpty()) last = op;
        rows << last;
    }
    m_filterLogic->ApplyOperFilter(rows);
    int hidden = 0;
    // Entry i of the marks belongs to grid row i, counted from 1, and 0 marks a row that is left
    // out.
    for (int i = 1; i <= rows.size() && i < int(m_filterLogic->arrSelectOpers.size()); ++i)
        hidden += m_filterLogic->arrSelectOpers[std::size_t(i)] == 0;
    return hidden;
}

void TEditModule::ChangeFilterButtonColor(bool SetYellow)
{
    // The state is kept even when there is no button yet to show it.
    m_filterYellow = SetYellow;
    if (m_filterButton) m_filterButton->setStyleSheet(SetYellow ? QStringLiteral("background: yellow;") : QString());
}

// Looks up the dimension of a grid row, on the board if there is one, else in the report. Returns
// the line found in the report, counted from 0, or -1; the search on the board also returns -1, so
// the result does not tell whether the click was handled.
int TEditModule::AltClickRow(int gridIndex, int row)
{
    TMainWinController& ctl = form.controller();
    const TStringGridModel& g = ctl.gridCells(gridIndex);
    // The header row (row 0) counts too: with a board it brings the board window up.
    if (row < 0 || row >= g.rowCount()) return -1;
    if (m_board.holdsBoard()) {
        // With a board the row is sought there only, whether the board holds its dimension or
        // not; the board window comes up when the button is released. The row key counts the
        // rows as the core does: commented and empty rows above are left out.
        const TTKR_TTR& table = gridIndex == indTableTKR ? ctl.model().aTKR() : ctl.model().aTTR();
        // With row 5 and two commented or empty rows above it the key is 3. The board gets -3 for
        // the drawing grid and 3 for the technology grid, so the sign keeps the two tables apart.
        const int key = row - HowManyCommentsAndEmptyLinesAboveCurrentLine(table, row);
        m_board.findGridRowOnBoard(gridIndex, gridIndex == indTableTKR ? -key : key);
        // Read by eventFilter when the button is released, to raise the board window. Raised on
        // the press, the window could lose its place to the one being clicked.
        _ALT_MOUSE_DOWN_ = true;
        return -1;
    }
    QTextEdit* results = m_parts.results;
    // Without a board the title row has nothing to look for, so row 0 ends here.
    if (!results || row < 1) return -1;
    // The report is sought whole: a report still filled in slices is filled to its end first.
    if (TCalcWindow* calc = calcWindowOf(form)) calc->resultsPage().finishFill();
    const QStringList lines = results->toPlainText().split(QLatin1Char('\n'));
    int line = -1;
    if (gridIndex == indTableTKR) {
        QString type;
        // The report line is sought by surface type and the two surfaces. A runout dimension has
        // no type to look up and is sought with a single blank instead.
        if (!IsItBien_SIGN_in_DIM_NOM(g.cell(iTKR_NOM, row))) {
            // Text that is not a number counts as surface 0. A derived surface number is first
            // turned into that of its native surface, since the type is looked up under that
            // number.
            std::int32_t kr = StrToIntDefTVL(TrimTVL(g.cell(iTKR_KK, row)), 0);
            if (IsSurfIsXTOorCOATviaDelta(kr)) kr = GetNativeSurfIDfromXTOorCOAT(kr);
            const TTKR_TTR& surf = ctl.model().aSURF();
            for (int s = 1; s <= surf.maxRow; ++s)
                if (TrimTVL(surf.at(iSURF_ID, s)) == std::to_string(kr)) {
                    type = QString::fromStdString(TrimTVL(CP866ToUTF8(surf.at(iSURF_TYPE, s))));
                    break;
                }
        } else {
            type = QStringLiteral(" ");
        }
        line = FindTKRDimLineInResults(lines, type, QString::fromStdString(g.cell(iTKR_KH, row)),
                                       QString::fromStdString(g.cell(iTKR_KK, row)));
    } else if (gridIndex == indTableTTR) {
        if (const auto obj = g.object(row)) {
            // The page is opened before the search here, because the search selects the line in
            // the report itself; the common end of the method is therefore not needed.
            form.pageControl()->setCurrentIndex(indPageREZ);
            line = FindStrInRichMemoAndSelectRetLineNumber(*results, QString::fromStdString(obj->dimID), 1);
            return line;
        }
        return -1;
    }
    // For the drawing grid the page changes just when a line was found, so a miss leaves the user
    // in the table.
    if (line >= 0) {
        form.pageControl()->setCurrentIndex(indPageREZ);
        SelectLineNumberInMemo(*results, line);
    }
    return line;
}

void TEditModule::bbSelectCalcModeClick()
{
    TMainWinController& ctl = form.controller();
    TCalcModeSelect& sel = cmds.calcModeSelect;
    // The operations are read from the grid each time, so the dialog offers those now in the
    // table.
    cmds.techOps.GetTTR_NOPlist(ctl.gridCells(indTableTTR), false, false);
    cmds.techOps.Make_SelectOperList_groupBoxes(sel.cgSelectOpers);
    Tfrm_calcmodeselect dlg(sel, &form);
    const int r = execCalcMode ? execCalcMode(dlg) : dlg.exec();
    // Result 5 drops the selection and 6 takes it over. Any other result returns before the edit
    // flag is set, so a cancelled dialog does not mark the project as changed.
    if (r == 5) {
        cmds.techOps.asNOPunicSize = 0;
        cmds.techOps.CalcModeFunctionAddr = {};
        pages->clearCalcModeSelection();
    } else if (r == 6) {
        // The boxes are read into the status and messages first, as the pages show these texts two
        // lines below.
        cmds.techOps.Read_SelectCalcMode_groupBoxes(sel.cgSelectOpers, sel.calcmodeselect_STATUS);
        cmds.techOps.UseCalcModeFunction();
        pages->setCalcModeSelection(sel.cbErrorOff, sel.calcmodeselect_OPERS_msg, sel.calcmodeselect_STATUS_msg);
    } else {
        return;
    }
    ctl.setGRIDEDITFLAG_ON();
}

void TEditModule::ClearSelectCalcModeViaOpers()
{
    // A size of 0 empties the operation list for its readers, which go by this count and not by
    // the vector's length.
    cmds.techOps.asNOPunicSize = 0;
    // The row filter's marks belong to the rows of the technology table they were chosen on: kept
    // over the reading of another project they would mark its rows, unasked, for the core.
    cmds.techOps.CalcModeFunctionAddr = {};
    cmds.calcModeSelect.cgSelectOpers.clear();
}

void TEditModule::bTransDetToZagClick()
{
    TMainWinController& ctl = form.controller();
    TMessageService& msg = ctl.messages();
    // The message service is shared, so the extra check box is switched on for this one question.
    msg.SetCheckBoxTransDetToZagVisible(true);
    const int answer = msg.ShowTIRVELO_ConfirmationYesNo(
        kTvlCaption,
        QStringLiteral(
            "Будет произведено копирование модели размерной структуры детали из таблицы <Чертеж>\rв таблицу "
            "<Технология> и формирование модели ЗАГОТОВКИ, полностью повторяющей деталь.\rОтклонения "
            "расположения не переносятся. Для переноса номинальных значений и отклонений\rразмеров установите "
            "\"галочку\". Все текущие данные в таблице <Технология> будут сброшены."));
    // Read while the box belongs to this question and hidden again before the answer is tested, so
    // that a refusal does not leave it on later messages.
    const bool TransDetToZagMode = msg.checkBoxes().cbTransDetToZag.checked;
    msg.SetCheckBoxTransDetToZagVisible(false);
    if (answer != kAnswerYes) return;
    // The transfer works on the tables, so the drawing and the surfaces are first taken from the
    // grids with their latest edits.
    DownLoadGRIDtoTABLE(ctl.gridCells(indTableTKR), ctl.model().aTKR(), -1);
    ctl.model().surfaces().CopyGridSURFtosurfsPARAMarr(ctl.gridCells(indTableSURF));
    // The technology grid is recorded here, before it is overwritten, and again after the
    // transfer, so that undo can return to the state before it.
    cmds.RefreshUndoRedo(indTableTTR);
    const TStringGridModel& surf = ctl.gridCells(indTableSURF);
    const TransferResult r = MakeTransferDetToZag(gridTexts(ctl.gridCells(indTableTKR)), ctl.model().aTKR(),
                                                  ctl.model().aTTR(), TransDetToZagMode, [&surf](int id) {
                                                      // Looks the surface up in the grid by number. An
                                                      // unknown one gives an empty type, which
                                                      // MakeTransferDetToZag receives as it is.
                                                      for (int row = 1; row < surf.rowCount(); ++row)
                                                          if (TrimTVL(surf.cell(iSURF_ID, row)) == std::to_string(id))
                                                              return TrimTVL(surf.cell(iSURF_TYPE, row));
                                                      return std::string();
                                                  });
    ctl.LoadTABLEtoGrid(ctl.grid(indTableTTR), ctl.model().aTTR(), true);
    // The transfer yields the list of blank surfaces, and it has to be stored with the new table
    // it belongs to.
    ctl.options().setValue(izagSURFACES, r.surfaces);
    cmds.RefreshUndoRedo(indTableTTR);
    ctl.setGRIDEDITFLAG_ON();
    refreshView(indTableTTR);
    msg.ShowTIRVELO_PopUp(
        kTvlCaption,
        QStringLiteral("Произведено копирование модели размерной структуры детали из таблицы\r<Чертеж> в "
                       "таблицу <Технология> и формирование модели ЗАГОТОВКИ."),
        popUp_period);
    form.ShowGridTable(indTableTTR);
}

void TEditModule::EsurfListClick()
{
    // The field's text is also selected, so the user sees what went to the clipboard.
    const QString text = pages->selectSurfList();
    QApplication::clipboard()->setText(text);
    form.controller().messages().ShowTIRVELO_PopUp(
        kTvlCaption, QStringLiteral("Содержимое поля скопировано в буфер обмена:\r") + text, popUp_period / 2);
}

void TEditModule::EzagSURFACESEditingDone()
{
    // Leaving the field ends the editing even when nothing was typed; without this test a mere
    // visit would mark the project as changed.
    if (pages->takeZagSurfacesEdited()) {
        m_board.blankSurfacesChanged();
        form.controller().setGRIDEDITFLAG_ON();
    }
}

// Imports dimension metrics from a file into the drawing and technology grids. The tag selects the
// source: 1000 takes the file on disk, 2000 and -2000 first have the board write one. The last
// calculation mode and the user's answer decide which grids are filled.
void TEditModule::LoadMetrixToTablesExecute(int& tag)
{
    TMainWinController& ctl = form.controller();
    TMessageService& msg = ctl.messages();
    const int kind = std::abs(tag);
    // The tag is rewritten below, but its sign is still needed for the question and the choice of
    // grids.
    const int origTag = tag;
    std::string file;
    int n = 0;
    if (kind == 1000) {
        file = cad::getDIMmodelFileName(ctl.names().folder(), true);
    } else if (kind == 2000) {
        // The caller's variable is changed as well: -2000 holds for one run, and the next one with
        // the same variable is a plain 2000.
        if (tag == -2000) tag = 2000;
        n = m_board.writeBoardMetrixFile(origTag == -2000 ? -65535 : 0);
        // A negative count ends the command without a message; 0 is valid and leads to the import
        // into the drawing grid alone.
        if (n < 0) return;
        file = cad::getDIMmodelFileName(ctl.names().folder(), false);
    } else {
        msg.ShowTIRVELO_Error(kTvlCaption,
                              QStringLiteral("Ошибка значения Tag при обработке МЕТРИК:") + QString::number(tag));
        return;
    }
    // Checked before any question is asked, so the user does not confirm an import that cannot
    // take place.
    if (!std::filesystem::exists(file)) {
        msg.ShowTIRVELO_Warning(
            kTvlCaption, QStringLiteral("Ошибка загрузки файла описания размеров, сгенерированного системой:\r") +
                             QString::fromStdString(file));
        return;
    }
    const int mode = ctl.calc().Last_TVL_CALC_MODE;
    bool toTKR = false, toTTR = false;
    // Starts as "no", so a path that asks nothing could not change the grids.
    int answer = kAnswerNo;
    const QString drawingOnly = QStringLiteral(
        "Будет произведен импорт метрик размеров в таблицу описания детали <Чертеж>.\rДля загрузки измененных метрик нажмите \"Да\".");
    if ((mode == 0 || mode == 2) && kind == 1000) {
        msg.SetCheckBoxTKRandTTRVisible();
        answer = msg.ShowTIRVELO_ConfirmationYesNo(
            kTvlCaption,
            QStringLiteral(
                "Будет произведен перенос метрик размеров в таблицы <Чертеж> и <Технология>.\rПри необходимости "
                "частичного импорта снимите/установите соответствующие \"галочки\".\rДля загрузки измененных "
                "метрик нажмите \"Да\"."));
        // The boxes are read before they are hidden. Both may be off, in which case neither grid
        // is selected for the import.
        toTKR = msg.checkBoxes().cbTKR.checked;
        toTTR = msg.checkBoxes().cbTTR.checked;
        msg.SetCheckBoxTKRandTTRNonVisible();
    } else if (mode == 0 || mode == 2) {
        // The question has to name the same grids that are chosen below, so a change to one of the
        // two places needs the other as well.
        if (n == 0)
            answer = msg.ShowTIRVELO_ConfirmationYesNo(kTvlCaption, drawingOnly);
        else if (origTag == -2000)
            answer = msg.ShowTIRVELO_ConfirmationYesNo(
                kTvlCaption,
                QStringLiteral("Будет произведен перенос метрик размеров в таблицы <Чертеж> и <Технология>.\rДля "
                               "загрузки измененных метрик и координат размерного текста нажмите \"Да\"."));
        else
            answer = msg.ShowTIRVELO_Confirmation(
                kTvlCaption,
                QStringLiteral("Будет произведен перенос метрик размеров в таблицу <Технология>.\rДля загрузки "
                               "измененных метрик нажмите \"Да\"."));
        // With a count of 7, tag 2000 fills the technology grid alone and -2000 fills both. With a
        // count of 0 either tag fills the drawing grid alone.
        toTKR = n == 0 || origTag == -2000;
        toTTR = n != 0;
    } else if (mode == 1 || mode == 101) {
        // In these modes the drawing grid is the only target, whatever the source of the file.
        answer = msg.ShowTIRVELO_ConfirmationYesNo(kTvlCaption, drawingOnly);
        toTKR = true;
    } else {
        return;
    }
    if (answer != kAnswerYes) return;
    cad::TMetrix metrix;
    const std::string missing =
        metrix.LoadMetrixFromDIM(file, toTKR, toTTR, &ctl.gridCells(indTableTKR), &ctl.gridCells(indTableTTR));
    // Both grids are recorded and redrawn, even if just one was chosen for the import.
    cmds.RefreshUndoRedo(indTableTKR);
    cmds.RefreshUndoRedo(indTableTTR);
    ctl.setGRIDEDITFLAG_ON();
    refreshView(indTableTKR);
    refreshView(indTableTTR);
    if (!missing.empty()) {
        // The list of missing dimensions is laid out in columns, so the message gets its own font
        // for this one call and the usual one back afterwards.
        msg.SetToTVLDLGMomoTxtFont();
        msg.ShowTIRVELO_Warning(
            kTvlCaption, QStringLiteral("При импорте метрик не все размеры в таблицах были найдены.\rЧерт-/Опер.   "
                                        "Начало   Конец   Метрика\r") +
                             QString::fromStdString(missing));
        msg.RestoreTVLDLGnativeFont();
    }
}

// Handles the keys of the window and the grids, Alt and Ctrl clicks on row numbers, and the
// dragging of rows. Returning true keeps the event from the widget; what is not used goes on, so
// normal selection and editing still work. A drag needs a press and a release on the same grid,
// joined by m_dragGrid and m_dragRow.
bool TEditModule::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every event of all the watched widgets, painting and mouse moves included,
    // so the rest is left at once.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonPress &&
        event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    if (watched == &form && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(k->key(), k->modifiers())) return true;
        return QObject::eventFilter(watched, event);
    }
    for (int i = 0; i < kMainGridCount; ++i) {
        TStringGridView* v = view(i);
        if (!v) continue;
        if (watched == v && event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // Rows are added at the end: Down on a last row that holds data appends an empty one.
            if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier && cmds.current == i) {
                TStringGrid& g = form.controller().grid(i);
                const QModelIndex cur = v->currentIndex();
                // View rows count from 0 without the title row, grid rows from 1: view row 11 is
                // grid row 12. An empty last row stops the append, so holding Down does not pile
                // up blank rows.
                if (cur.isValid() && cur.row() + 1 == g.cells.lastRow() && !IsGridRowEmpty(g, g.cells.lastRow())) {
                    // The insert acts on the model's current row, so the view's position has to be
                    // there first.
                    v->syncToGrid();
                    cmds.Grid_InsertExecute();
                    return true;
                }
            }
            if (FormKeyDown(k->key(), k->modifiers())) return true;
        }
        // The header row is the view's horizontal header: an Alt+click on the title of column 0
        // is the Alt+click on the number cell of row 0, and its release brings the board up.
        if (watched == v->horizontalHeader()->viewport() && (i == indTableTKR || i == indTableTTR)) {
            auto* m = static_cast<QMouseEvent*>(event);
            if (event->type() == QEvent::MouseButtonPress) {
                // Cleared on each press, so a release missed earlier cannot raise the board now.
                _ALT_MOUSE_DOWN_ = _CTRL_MOUSE_DOWN_ = false;
                if ((m->modifiers() & Qt::AltModifier) &&
                    v->horizontalHeader()->logicalIndexAt(m->position().toPoint()) == 0) {
                    AltClickRow(i, 0);
                    // The press is consumed so that the header does not also select or resize the
                    // column.
                    return true;
                }
            } else if (event->type() == QEvent::MouseButtonRelease && _ALT_MOUSE_DOWN_) {
                _ALT_MOUSE_DOWN_ = _CTRL_MOUSE_DOWN_ = false;
                m_board.raiseBoardWindow();
                return true;
            }
        }
        if (watched == v->viewport() && event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            const QModelIndex idx = v->indexAt(m->position().toPoint());
            _ALT_MOUSE_DOWN_ = _CTRL_MOUSE_DOWN_ = false;
            // Ctrl comes first: Ctrl+Alt on a row number switches the row's comment.
            if ((m->modifiers() & Qt::ControlModifier) && idx.isValid() && idx.column() == 0) {
                // The view row is turned into a grid row by adding 1 for the titles.
                cmds._SwithComment(form.controller().grid(i), 0, idx.row() + 1);
                form.controller().setGRIDEDITFLAG_ON();
                refreshView(i);
                // Set after the clearing above, and it lasts until the next press or release.
                _CTRL_MOUSE_DOWN_ = true;
                return true;
            }
            if ((m->modifiers() & Qt::AltModifier) && idx.isValid() && idx.column() == 0 &&
                (i == indTableTKR || i == indTableTTR)) {
                AltClickRow(i, idx.row() + 1);
                return true;
            }
            // A plain press on a row's number cell may start dragging the row.
            const bool plain = m->button() == Qt::LeftButton && m->modifiers() == Qt::NoModifier;
            // The press is just noted and still goes on to the view, so a click without a drag
            // selects as usual. Any other press sets -1 and ends a drag left open.
            m_dragGrid = plain && idx.isValid() && idx.column() == 0 ? i : -1;
            m_dragRow = m_dragGrid >= 0 ? idx.row() + 1 : -1;
        }
        if (watched == v->viewport() && event->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(event);
            // The row found on the board: its window comes up when the button is released.
            const bool toBoard = _ALT_MOUSE_DOWN_;
            // Copied and cleared first, so the flag is down on each way out of this branch.
            _ALT_MOUSE_DOWN_ = _CTRL_MOUSE_DOWN_ = false;
            if (toBoard) {
                m_dragGrid = m_dragRow = -1;
                m_board.raiseBoardWindow();
                return true;
            }
            // Counts just when the left button is released over the grid where the drag began;
            // otherwise -1 rules the move out below.
            const int from = m_dragGrid == i && m->button() == Qt::LeftButton ? m_dragRow : -1;
            m_dragGrid = m_dragRow = -1;
            const QModelIndex idx = v->indexAt(m->position().toPoint());
            // Pressed on row 3 and released over row 6, this moves 3 to 6. A release on the same
            // row or outside the rows moves nothing. The target may be any column, not just the
            // number cell.
            if (from >= 1 && idx.isValid() && idx.row() + 1 != from) GridRowDragged(i, from, idx.row() + 1);
        }
    }
    return QObject::eventFilter(watched, event);
}

// Notes the Alt state on each key and clears a selected block on Del. Returns true when the key
// was used; false lets it go on to the widget that has it.
bool TEditModule::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // The press of the Alt key itself comes with the modifiers as they were before it (X11 and
    // Wayland): without the key test a lone Alt would read as "Alt up".
    Alt_Status = modifiers.testFlag(Qt::AltModifier) || key == Qt::Key_Alt;
    if (key != Qt::Key_Delete || getCurrentGridViaPageControl(form.pageControl()->currentIndex()) < 0) return false;
    TStringGridView* v = view(cmds.current);
    if (!v) return false;
    // The selection is read from the model below, so the view's selection has to be carried there
    // first.
    v->syncToGrid();
    TStringGrid& g = form.controller().grid(cmds.current);
    const TGridRect r = g.selection();
    // A single cell is left to the view, so Del there keeps its usual meaning.
    if (r.left == r.right && r.top == r.bottom) return false;
    cmds.ActionClearSelectionExecute(0);
    // The selection is dropped in both the model and the view; left in one of them, a second Del
    // would act on the old block again.
    g.setSelection({0, 0, 0, 0});
    v->clearSelection();
    return true;
}

// Sends the page signal by hand, for the case where the page stays the same and the tab widget
// would send none.
void TEditModule::runPageChangeHandlers()
{
    QTabWidget* pc = form.pageControl();
    emit pc->currentChanged(pc->currentIndex());
}

void TEditModule::Show_Grid(int gridIndex)
{
    // Page and grid indexes are the same in this range, which is why one number is used for both
    // below.
    if (gridIndex < indTableSURF || gridIndex > indTablePLN) return;
    cmds.LastActivePageIndex = gridIndex;
    QTabWidget* pc = form.pageControl();
    // Either way the page handlers run once: through the signal of a real change, or by hand when
    // the page is already open.
    if (pc->currentIndex() != gridIndex)
        pc->setCurrentIndex(gridIndex);
    else
        runPageChangeHandlers();
    cmds.pageChanged(gridIndex);
    if (TStringGridView* v = view(gridIndex)) v->viewport()->update();
}

void TEditModule::SelectAndShowGridByIndTable(int iTABLE)
{
    // Showing a grid page runs the handlers already; any other value still runs them once.
    if (iTABLE >= indTableSURF && iTABLE <= indTablePLN)
        Show_Grid(iTABLE);
    else
        runPageChangeHandlers();
}

// Moves a row after a drag; both rows are grid rows counted from 1. The view is synced so that
// pending edits move with their row, and the histories have to exist before the move is made.
// Returns false if the grid has no view, else what MoveGridRow reports.
bool TEditModule::GridRowDragged(int gridIndex, int fromRow, int toRow)
{
    TStringGridView* v = view(gridIndex);
    if (!v) return false;
    v->syncToGrid();
    cmds.ensureHistories();
    return cmds.MoveGridRow(gridIndex, fromRow, toRow);
}

// Makes the module with the pages and the report view it works on. The window becomes its parent
// and so destroys it. The result is not stored in form.modules() here, which is where editModule
// reads it.
TEditModule* installEditCommands(TTVLMainForm& form)
{
    TEditModuleParts parts;
    parts.optionsPage = form.page(indPageTVLOptions);
    parts.cadOptionsPage = form.page(indPageNVXOptions);
    parts.results = form.resultsView();
    return new TEditModule(form, parts);
}

TEditModule* editModule(TTVLMainForm& form) { return form.modules().edit; }

}  // namespace tvl
