// board/tvl_ktm_form_commands.cpp: the board window's command table.
#include "board/tvl_ktm_form_commands.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <utility>

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_form_edit.h"
#include "board/tvl_ktm_operlist.h"
#include "services/tvl_commands.h"

namespace tvl {

// Builds the board window's command table from one list of rows and later answers which commands
// are enabled. The constructor registers the tool bars and pop-up menus by name, then turns each
// row into one or two table commands and stores the resulting actions and buttons in m_actions. A
// command that is run calls back into the window, its editor or its operation list, and is told
// which field it concerns. Enablement rules are small predicates over the window's current state;
// the static functions at the end hold the ones that several rows share or that need more than one
// test.
TKtmCommands::TKtmCommands(Ttvl_KTMplatoForm& form, const TKtmToolBars& bars)
{
    // Every tool button and pop-up menu entry of the window is one command of the table: the tool
    // bars and pop-up menus are the window's own, registered by name.
    TKtmActions& A = m_actions;
    // The three menus are children of the window, so Qt deletes them with it. They start empty and
    // get their entries only from the rows below that name them.
    A.puSurfEditMenu = new QMenu(&form);
    A.puDimEditMenu = new QMenu(&form);
    A.puOpersMenu = new QMenu(&form);
    m_table = new TCommandTable(&form);
    TCommandTable& t = *m_table;
    // Done before the first command is added, so that all rows are added with the folder already
    // set. An empty folder is not passed on, which leaves the table's own folder in force.
    if (!form.links().iconFolder.isEmpty()) t.setIconFolder(form.links().iconFolder);
    // The names given here are the keys by which the rows choose their place: the strings in the
    // toolBar and menu columns must match them letter for letter. The three bars must exist
    // already, since their buttons are looked up further down without a null check.
    t.registerToolBar(QStringLiteral("tbarKTMright"), bars.tbarKTMright);
    t.registerToolBar(QStringLiteral("tbarSurfAndDims"), bars.tbarSurfAndDims);
    t.registerToolBar(QStringLiteral("tbOpersTools"), bars.tbOpersTools);
    t.registerMenu(QStringLiteral("puSurfEditMenu"), A.puSurfEditMenu);
    t.registerMenu(QStringLiteral("puDimEditMenu"), A.puDimEditMenu);
    t.registerMenu(QStringLiteral("puOpersMenu"), A.puOpersMenu);
    // The commands, one row each, in the order of their tool bars and menus. A field command works
    // on the window's active field when it comes from a tool button or is triggered by name, and on
    // the field its menu was opened on when it comes from its pop-up menu entry: that entry is a
    // command of its own (`menuItem`, "mi..."), and the row's menu is the entry's.
    using Form = Ttvl_KTMplatoForm;
    // Rows are filled by position, so the order of these fields is part of the table: a new field
    // goes at the end with a default, or every row has to change. The text fields without a
    // default must not be null, because they are read unchecked; an empty string in toolBar or
    // menu means the command has no place there.
    struct CommandRow {
        const char* name;
        const char* icon;  ///< of the program's icon folder; "": the table's own choice
        const char* caption;
        const char* hint;
        const char* toolBar;
        const char* menu;
        // A plain function pointer, so the lambdas in the rows cannot capture anything; they
        // receive the window and the sender as arguments instead.
        void (*run)(Form&, const TKtmSender&);
        bool (*enabled)(Form&);                       ///< nullptr: always
        // Required in every row, since the loop writes through it without a test. As a pointer to
        // member it lets the row say which field of TKtmActions receives the action.
        QAction* TKtmActions::*action;                ///< the command's action
        // Looked up on tbarKTMright only, so it makes sense just for rows placed on that bar.
        // Other rows leave it out, or write nullptr when they need to reach menuItem behind it.
        QToolButton* TKtmActions::*button = nullptr;  ///< its button on the board's tool bar
        // When set, the row yields two commands with the same caption, hint, handler and
        // enablement rule, differing in name, place and the field they act on.
        const char* menuItem = nullptr;               ///< a field command's pop-up menu entry
    };
    // What the board's state allows.
    const auto onOperation = [](Form& f) { return operationSketchShown(f); };
    // The negation of onOperation, so it holds for the sketch with index 0 and also while no board
    // is shown.
    const auto onDrawing = [](Form& f) { return !operationSketchShown(f); };
    // Dimension commands are switched off on a stage board only; without a board this rule holds
    // as well.
    const auto dimsEditable = [](Form& f) { return !stageBoardShown(f); };
    const char* const right = "tbarKTMright";
    const char* const surfAndDims = "tbarSurfAndDims";
    const char* const opers = "tbOpersTools";
    // To add a command, add a row here and a matching QAction pointer in TKtmActions. The loop
    // goes through the rows from top to bottom, so a row's position is also the order in which it
    // reaches its bar and menu.
    const CommandRow rows[] = {
        // tool bar of the board, in its order
        {"actKTMPrintRez", "document-print", "Печать", "Печать результатов расчета и графических эскизов.", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMPrintRezExecute(); }, nullptr, &TKtmActions::actKTMPrintRez},
        {"actKTMMakeOfficeFile", "x-office-document", "Документ",
         "Загрузить результаты расчета и графические эскизы в текстовый редактор.", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMMakeOfficeFileExecute(); }, nullptr,
         &TKtmActions::actKTMMakeOfficeFile},
        {"actScalePlus", "zoom-in", "+", "Изменение масштаба эскиза", right, "",
         [](Form& f, const TKtmSender&) { f.ScaleClick(1); }, nullptr, &TKtmActions::actScalePlus},
        {"actScaleMinus", "zoom-out", "-", "Изменение масштаба эскиза", right, "",
         [](Form& f, const TKtmSender&) { f.ScaleClick(-1); }, nullptr, &TKtmActions::actScaleMinus},
        {"actShowHideSurfID", "view-list-bullet", "ID", "Скрыть/показать номера поверхностей", right, "",
         [](Form& f, const TKtmSender&) { f.actShowHideSurfIDExecute(); }, nullptr, &TKtmActions::actShowHideSurfID},
        {"actSetCurrentScaleToAll", "zoom-original", "Масштаб всем", "Изменение масштаба всех эскизов, как у текущего",
         right, "", [](Form& f, const TKtmSender&) { f.actSetCurrentScaleToAllExecute(); }, nullptr,
         &TKtmActions::actSetCurrentScaleToAll},
        {"actOnOffDimsPanel", "sidebar-show", "Панель",
         "Включить/выключить панель показа номиналов и отклонений размеров", right, "",
         [](Form& f, const TKtmSender&) { f.actOnOffDimsPanelExecute(); }, nullptr, &TKtmActions::actOnOffDimsPanel,
         &TKtmActions::sbOnOffDimsPanel},
        {"actSwitchToMainApp", "go-home", "Главная", "Показать главную форму \"A'TIRVELO-Норлит ВХ\"", right, "",
         [](Form& f, const TKtmSender&) { f.ports().mainWindow.switchToMainApp(); }, nullptr,
         &TKtmActions::actSwitchToMainApp},
        // The break-band views are always offered: without them the band dialog could not be reached.
        {"actGapBandHorizontal", "object-flip-horizontal", "Полоса Г",
         "Просмотр параметров горизонтальной полосы разрыва эскиза.", right, "",
         [](Form& f, const TKtmSender&) { f.actGapBandExecute(_GapBand_Horizontal_); }, nullptr,
         &TKtmActions::actGapBandHorizontal, &TKtmActions::sbGapBandHorizontal},
        {"actGapBandVertical", "object-flip-vertical", "Полоса В",
         "Просмотр параметров вертикальной полосы разрыва эскиза.", right, "",
         [](Form& f, const TKtmSender&) { f.actGapBandExecute(_GapBand_VertiCal_); }, nullptr,
         &TKtmActions::actGapBandVertical, &TKtmActions::sbGapBandVertical},
        // The quality of the drawing's dimensions is shown on the drawing only.
        {"actQualitySign", "dialog-warning", "Качество",
         "Индикация чертежных размеров, параметры которых не в полной мере", right, "",
         [](Form& f, const TKtmSender&) { f.actQualitySignExecute(); },
         [](Form& f) { return f.TvlKTM() && f.TvlKTM()->ActiveOperIndex == 0; }, &TKtmActions::actQualitySign,
         &TKtmActions::sbQualitySign},
        {"act3DOpenSCAD", "object-rotate-right", "3D", "Вызов открытой системы OpenSCAD для просмотра 3D-облика", right,
         "", [](Form& f, const TKtmSender&) { f.act3DOpenSCADExecute(); }, [](Form& f) { return openSCADOffered(f); },
         &TKtmActions::act3DOpenSCAD, &TKtmActions::sbOpenScad},
        {"actSetMETRIX", "send-to", "Метрики",
         "Перенос значений метрик размеро и координат расположения размерного текста", right, "",
         [](Form& f, const TKtmSender&) { f.actSetMETRIXExecute(); }, nullptr, &TKtmActions::actSetMETRIX,
         &TKtmActions::sbMetrixLoadToTables},
        {"actKTMconfig", "preferences-other", "Конфигурация", "Конфигурация визуальных элментов КТМ", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMconfigExecute(); }, nullptr, &TKtmActions::actKTMconfig},
        {"actKTMScaleToFrameClick", "zoom-fit-best", "F9", "Вписать эскиз в текущую рамку - F9", right, "",
         [](Form& f, const TKtmSender&) { f.actKTMScaleToFrameClickExecute(); }, nullptr,
         &TKtmActions::actKTMScaleToFrameClick},
        {"actShowHideREDSurfID", "view-conceal", "ID красн.",
         "Скрыть/показать номера поверхностей еще не полученных обработкой", right, "",
         [](Form& f, const TKtmSender&) { f.actShowHideREDSurfIDExecute(); }, nullptr,
         &TKtmActions::actShowHideREDSurfID},
        // surfaces and dimensions: the field commands, each with its pop-up menu entry
        {"actAddMACHINING", "", "Ввести обработку", "Ввести обработку поверхности", "", "puSurfEditMenu",
         [](Form& f, const TKtmSender& s) { f.editor().actAddMACHININGExecute(s); }, onOperation,
         &TKtmActions::actAddMACHINING, nullptr, "miAddMACHINING"},
        {"actRemoveMACHINING", "", "Убрать обработку", "Убрать обработку поверхности", "", "puSurfEditMenu",
         [](Form& f, const TKtmSender& s) { f.editor().actRemoveMACHININGExecute(s); }, onOperation,
         &TKtmActions::actRemoveMACHINING, nullptr, "miRemoveMACHINING"},
        {"actEditSurf", "", "Редактировать поверхность", "Редактировать поверхность", "", "puSurfEditMenu",
         [](Form& f, const TKtmSender& s) { f.editor().actEditSurfExecute(s); }, nullptr, &TKtmActions::actEditSurf,
         nullptr, "miEditSurf"},
        {"actAddRealSurf", "", "Установить поверхность", "Сделать поверхность существующей на данном этапе/операции",
         "", "puSurfEditMenu", [](Form& f, const TKtmSender& s) { f.editor().actAddRealSurfExecute(s); }, nullptr,
         &TKtmActions::actAddRealSurf, nullptr, "miSetSurfReal"},
        {"actRemoveRealSurf", "", "Удалить поверхность", "Удалить поверхность из состава операции/этапа", "",
         "puSurfEditMenu", [](Form& f, const TKtmSender& s) { f.editor().actRemoveRealSurfExecute(s); }, nullptr,
         &TKtmActions::actRemoveRealSurf, nullptr, "miRemoveRealSurf"},
        {"actMakeNewDim", "insert-text", "Проставить размер", "Добавить новый размер к выбранной поверхности",
         surfAndDims, "puSurfEditMenu", [](Form& f, const TKtmSender& s) { f.editor().actMakeNewDimExecute(s); },
         dimsEditable, &TKtmActions::actMakeNewDim, nullptr, "miAddNewDim"},
        {"actRemoveDim", "", "Удалить размер", "Удалить размер", "", "puDimEditMenu",
         [](Form& f, const TKtmSender& s) { f.editor().actRemoveDimExecute(s); }, dimsEditable,
         &TKtmActions::actRemoveDim, nullptr, "miRemoveSelectedDim"},
        {"actEditDim", "", "Редактировать размер", "Редактировать размер", "", "puDimEditMenu",
         [](Form& f, const TKtmSender& s) { f.editor().actEditDimExecute(s); }, dimsEditable, &TKtmActions::actEditDim,
         nullptr, "miEditDim"},
        // the rest of the surfaces and dimensions tool bar
        {"actMakeNewDims", "edit-select-all", "Проставить несколько размеров", "Проставить несколько размеров",
         surfAndDims, "", [](Form& f, const TKtmSender&) { f.editor().actMakeNewDimsExecute(); }, dimsEditable,
         &TKtmActions::actMakeNewDims},
        {"actMakeNewSurf", "document-edit", "Нарисовать поверхность",
         "Нарисовать на dariz AZO поверхность, задать ее атрибуты \nс возможностью ее "
         "экспорта в таблицу \"Технология\"",
         surfAndDims, "", [](Form& f, const TKtmSender&) { f.editor().actMakeNewSurfExecute(); }, onDrawing,
         &TKtmActions::actMakeNewSurf},
        {"actMakeXTO_COAT", "color-select", "Создать ХТО или ПОКРЫТИЕ",
         "Добавить размер ХТО или ПОКРЫТИЯ на выбранную поверхность", surfAndDims, "",
         [](Form& f, const TKtmSender& s) { f.editor().actMakeXTO_COATExecute(s); }, nullptr,
         &TKtmActions::actMakeXTO_COAT},
        // operation list: its tool bar and the pop-up menu of the list
        {"actAddEmptyOper", "list-add", "Вставить операцию", "Вставить пустую операцию.", opers, "puOpersMenu",
         [](Form& f, const TKtmSender&) { f.rgOpers().actAddOper(); }, nullptr, &TKtmActions::actAddEmptyOper},
        {"actRemoveCurrentOper", "edit-delete", "Удалить операцию", "Удалить текущую операцию.", opers, "puOpersMenu",
         [](Form& f, const TKtmSender&) { f.rgOpers().actRemoveOper(); }, nullptr, &TKtmActions::actRemoveCurrentOper},
        {"actCopyCurrentOper", "edit-copy", "Скопировать операцию", "Скопировать текущую операцию в новую.", opers,
         "puOpersMenu", [](Form& f, const TKtmSender&) { f.rgOpers().actCopyOper(); }, nullptr,
         &TKtmActions::actCopyCurrentOper},
        {"actRenameCurrentOper", "insert-text", "Переименовать операцию", "Переименовать операцию.", opers,
         "puOpersMenu", [](Form& f, const TKtmSender&) { f.rgOpers().actRenameOper(); }, nullptr,
         &TKtmActions::actRenameCurrentOper},
    };
    // Makes one table command from a row. Name, icon, places and sender kind are separate
    // parameters because a field command's two entries differ in exactly these; everything else
    // comes from the row.
    auto add = [&form, &t](const CommandRow& r, const char* name, const char* icon, const char* toolBar,
                           const char* menu, TKtmSender::Kind from) {
        TCommand c;
        c.name = QString::fromLatin1(name);
        // Left unset for an empty string, so that the table makes its own choice. Menu entries
        // made from a menuItem come through here with an empty icon every time.
        if (*icon) c.icon = QString::fromLatin1(icon);
        // Captions and hints hold Cyrillic text and need the UTF-8 conversion; names, icons and
        // places are plain ASCII, for which Latin-1 is enough.
        c.caption = QString::fromUtf8(r.caption);
        c.hint = QString::fromUtf8(r.hint);
        c.toolBar = QString::fromLatin1(toolBar);
        c.menu = QString::fromLatin1(menu);
        // The handler pointer is copied into the closure because the rows are local to the
        // constructor and are gone when a command runs. The window is held by reference and must
        // outlive the table's commands.
        c.run = [&form, run = r.run, from] {
            // The editor's state is read when the command runs, not when it is registered, so the
            // label is the one remembered at that moment. It also means the editor has to exist by
            // the first run, but not yet while the table is being built.
            const TKtmEditState& s = form.editor().state();
            run(form, TKtmSender{from, from == TKtmSender::menu ? s.popupLabel : s.activeLabel});
        };
        // Copied for the same reason as the handler. Without a rule c.enabled stays empty.
        if (r.enabled) c.enabled = [&form, enabled = r.enabled] { return enabled(form); };
        return t.add(c);
    };
    // For example, actMakeNewDim is added first to tbarSurfAndDims with no menu and acts on
    // activeLabel; then miAddNewDim is added to puSurfEditMenu with no bar and no icon and acts on
    // popupLabel.
    for (const CommandRow& r : rows) {
        QAction* a = nullptr;
        if (r.menuItem) {
            a = add(r, r.name, r.icon, r.toolBar, "", TKtmSender::toolButton);
            add(r, r.menuItem, "", "", r.menu, TKtmSender::menu);
        } else {
            // One action serves both the bar and the menu here, as for the operation list rows, so
            // its sender kind is toolButton even when it is picked from the menu. Those handlers
            // ignore the sender.
            a = add(r, r.name, r.icon, r.toolBar, r.menu, TKtmSender::toolButton);
        }
        // For a field command this is the tool-button action; the action of its "mi..." entry is
        // not kept in m_actions.
        A.*r.action = a;
        // The tool bar creates the button itself when the action is put on it, so it can be
        // fetched only after add. If the action has no widget there or the widget is not a
        // QToolButton, the pointer becomes null.
        if (r.button) A.*r.button = qobject_cast<QToolButton*>(bars.tbarKTMright->widgetForAction(a));
    }
    // Has to follow the loop, which fills this pointer. The command stays in the table, but its
    // button does not show on the bar.
    A.actKTMPrintRez->setVisible(false);
    // The window sees Ctrl on the break-band and metric buttons.
    for (QToolButton* b : {A.sbGapBandHorizontal, A.sbGapBandVertical, A.sbMetrixLoadToTables})
        if (b) b->installEventFilter(&form);
    // The object names let these buttons be found as children of the window by name. The pairs
    // copy the action pointers, so they too must be built after the loop.
    const std::pair<QAction*, const char*> surfButtons[] = {{A.actMakeNewDim, "sbMakeNewDim"},
                                                            {A.actMakeNewDims, "sbMakeNewDims"},
                                                            {A.actMakeNewSurf, "sbMakeNewSurf"},
                                                            {A.actMakeXTO_COAT, "sbMakeXTO_COAT"}};
    for (const auto& [a, name] : surfButtons)
        if (QWidget* b = bars.tbarSurfAndDims->widgetForAction(a)) b->setObjectName(QString::fromLatin1(name));

    // The images of the program-wide list GridImageList48: 0, 1, 2 and 10.
    const std::pair<QAction*, const char*> operButtons[] = {{A.actAddEmptyOper, "sbAddOper"},
                                                            {A.actRemoveCurrentOper, "sbRemoveOper"},
                                                            {A.actCopyCurrentOper, "sbCopyOper"},
                                                            {A.actRenameCurrentOper, "sbRenameOper"}};
    for (const auto& [a, name] : operButtons)
        if (QWidget* b = bars.tbOpersTools->widgetForAction(a)) b->setObjectName(QString::fromLatin1(name));
}

// Nothing is cached here: the predicates stored with the commands read the window's state anew.
void TKtmCommands::update() { m_table->updateEnabled(); }

// Index 0 is the drawing, and any other index counts as an operation sketch. Without a board the
// answer is false, which disables the commands for adding and removing machining.
bool TKtmCommands::operationSketchShown(const Ttvl_KTMplatoForm& f)
{
    return f.TvlKTM() && f.TvlKTM()->ActiveOperIndex != 0;
}

// True only in the read-write stage mode; any other edit mode, or no board, gives false.
bool TKtmCommands::stageBoardShown(const Ttvl_KTMplatoForm& f)
{
    return f.TvlKTM() && f.TvlKTM()->KTM_ETAPS_mode == TKTM_EDIT_MODE::ktm_ETAPS_MODE_RW;
}

// Takes the window non-const because links() and boardSettings() have no const form. The answer
// does not depend on a board being shown: the mode is kept in the window's settings, not in the
// board.
bool TKtmCommands::openSCADOffered(Ttvl_KTMplatoForm& f)
{
    if (!f.links().view3D) return false;
    // By the last calculation's mode: never after modes 0, 3 and 4; after mode 5 only when the
    // contour is made (option CONTOUR_MAKE).
    switch (f.boardSettings().lastCalcMode) {
    case 0:
    case 3:
    case 4: return false;
    // The option is compared as text, so only the exact value "1" offers the view. It is read on
    // each call, and a changed option takes effect at the next update of the commands.
    case 5: return f.ports().mainWindow.option("CONTOUR_MAKE") == "1";
    // Modes 1 and 2, for instance, end here. A mode added later is offered the view as well unless
    // it gets a case of its own.
    default: return true;
    }
}

}  // namespace tvl
