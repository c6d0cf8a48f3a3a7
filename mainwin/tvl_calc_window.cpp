// mainwin/tvl_calc_window.cpp: the calculation area of the main window (see the header).
#include "mainwin/tvl_calc_window.h"

#include "cadlink/tnvx_check_detail_topology.h"
#include "cadlink/tvl_ctr_dim_files.h"
#include "cadlink/tvl_nvx.h"
#include "cadlink/tvl_load_expcad_file.h"
#include "exchange/tvl_core_input.h"
#include "exchange/tvl_results_document.h"
#include "exchange/tvl_trans_ttp_dialog.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_grid_itemmodel.h"
#include "model/tvl_data.h"
#include "model/tvl_oper.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"

#include <QCheckBox>
#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QWheelEvent>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <limits>

namespace tvl {

namespace {

/// The fixed-pitch font of the report: its columns line up only in such a font.
QFont reportFont()
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    return f;
}

}  // namespace

// --- results page ---------------------------------------------------------------------------------
TResultsPage::TResultsPage(TTVLMainForm& form, QObject* parent) : QObject(parent), m_form(form)
{
    QWidget* page = form.page(indPageREZ);
    auto* lay = qobject_cast<QVBoxLayout*>(page->layout());
    QTextEdit* view = form.resultsView();
    view->setFont(reportFont());
    view->document()->setDefaultFont(reportFont());
    view->setPlaceholderText(QStringLiteral("Результаты расчета отсутствуют. Выполните расчет (меню \"Расчет\")."));
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);

    auto* buttons = new QWidget(page);
    buttons->setObjectName(QStringLiteral("pnlRezultButtons"));
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 2, 2, 2);
    BtLoadDimMetrix = new QPushButton(QStringLiteral("Перенос метрик\nразмеров в таблицы"), buttons);
    BtLoadDimMetrix->setObjectName(QStringLiteral("BtLoadDimMetrix"));
    btnOpenSCAD = new QPushButton(QStringLiteral("3D-модель\nOpenSCAD"), buttons);
    btnOpenSCAD->setObjectName(QStringLiteral("btnOpenSCAD"));
    auto* help = new QLabel(QStringLiteral("Alt+щелчок по идентификатору размера - строка таблицы \"Технология\"; "
                                           "Ctrl+F, F3, Shift+F3 - поиск"),
                            buttons);
    help->setObjectName(QStringLiteral("lblRezultHelp"));
    bl->addWidget(BtLoadDimMetrix);
    bl->addWidget(btnOpenSCAD);
    bl->addWidget(help, 1);
    BtLoadDimMetrix->setVisible(false);
    btnOpenSCAD->setVisible(false);

    pnlMemoSearch = new QWidget(page);
    pnlMemoSearch->setObjectName(QStringLiteral("pnlMemoSearch"));
    auto* sl = new QHBoxLayout(pnlMemoSearch);
    sl->setContentsMargins(2, 2, 2, 2);
    sl->addWidget(new QLabel(QStringLiteral("Поиск:"), pnlMemoSearch));
    leMemoSearch = new QLineEdit(pnlMemoSearch);
    leMemoSearch->setObjectName(QStringLiteral("leMemoSearch"));
    leMemoSearch->installEventFilter(this);
    sl->addWidget(leMemoSearch, 1);
    pnlMemoSearch->setVisible(false);

    if (lay) {
        lay->insertWidget(0, buttons);
        lay->addWidget(pnlMemoSearch);
    }
}

void TResultsPage::toggleSearch()
{
    pnlMemoSearch->setVisible(pnlMemoSearch->isHidden());
    if (!pnlMemoSearch->isHidden()) leMemoSearch->setFocus();
}

bool TResultsPage::search(bool backward)
{
    QTextEdit* view = m_form.resultsView();
    const QString text = leMemoSearch->text();
    if (text != SearchStr) {
        SearchStr = text;
        SearchStart = 0;
    }
    if (SearchStr.isEmpty()) return false;
    // `SearchStart` is the position of the last match counted from 1 (0: none), so a search in
    // either direction moves on from that match and never finds it again.
    QTextDocument* doc = view->document();
    const QTextCursor found = backward
                                  ? doc->find(SearchStr, SearchStart <= 0 ? doc->characterCount() : SearchStart - 1,
                                              QTextDocument::FindBackward)
                                  : doc->find(SearchStr, SearchStart);
    if (found.isNull()) {
        SearchStart = 0;
        return false;
    }
    view->setTextCursor(found);
    view->ensureCursorVisible();
    view->setFocus();
    SearchStart = found.selectionStart() + 1;
    return true;
}

namespace {

/// The characters that end a word of the report.
bool isWordDelimiter(QChar c)
{
    return QStringLiteral(" ,.!?()[]{}+-\n\t").contains(c) || c == QChar::ParagraphSeparator;
}

/// The coordinate direction of the block that holds a position: the number after the block's end
/// marker that follows it (0 when there is none).
int directionAt(const QString& text, int pos)
{
    static const QString marker = QStringLiteral("***************** Конец расчета по направлению");
    static const QRegularExpression coreEnd(
        QStringLiteral("Расчет по координатному направлению\\s+(\\d+)\\s+завершен"));
    const int m = int(text.indexOf(marker, pos));
    const QRegularExpressionMatch e = coreEnd.match(text, pos);
    if (m >= 0 && (!e.hasMatch() || m < e.capturedStart())) return text.mid(m + marker.size(), 3).trimmed().toInt();
    if (e.hasMatch()) return e.captured(1).toInt();
    return 0;
}

}  // namespace

bool TResultsPage::eventFilter(QObject* watched, QEvent* event)
{
    QTextEdit* view = m_form.resultsView();
    if (watched == view->viewport() && event->type() == QEvent::Wheel) {
        // The wheel moves the report by half its delta.
        const auto* we = static_cast<QWheelEvent*>(event);
        QScrollBar* bar = view->verticalScrollBar();
        bar->setValue(bar->value() - we->angleDelta().y() / 2);
        return true;
    }
    if (watched == view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (!(me->modifiers() & Qt::AltModifier)) return false;
        const QString text = view->document()->toPlainText();
        const int p = view->cursorForPosition(me->position().toPoint()).position();
        // A blank just before the caret links nothing.
        if (p <= 0 || p > text.size() || text.at(p - 1).isSpace()) return false;
        int b = p, e = p;
        while (b > 0 && !isWordDelimiter(text.at(b - 1))) --b;
        while (e < text.size() && !isWordDelimiter(text.at(e))) ++e;
        if (followWord) followWord(text.mid(b, e - b), directionAt(text, p));
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_F3) {
        Last_SearchKey = (k->modifiers() & Qt::ShiftModifier) ? 2 : 1;
        pnlMemoSearch->setVisible(true);
        search(Last_SearchKey == 2);
        return true;
    }
    if (watched == m_form.resultsView()) {
        // Any other key in the report ends the F3 direction: Enter in the field searches forward.
        Last_SearchKey = 0;
        if (k->key() == Qt::Key_F && (k->modifiers() & Qt::ControlModifier)) {
            toggleSearch();
            return true;
        }
        if (k->key() == Qt::Key_Escape) {
            pnlMemoSearch->setVisible(false);
            return true;
        }
    } else if (watched == leMemoSearch) {
        if (k->key() == Qt::Key_Escape) {
            pnlMemoSearch->setVisible(false);
            m_form.resultsView()->setFocus();
            return true;
        }
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            search(Last_SearchKey == 2);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

// --- calculation area ---------------------------------------------------------------------------
TCalcWindow::TCalcWindow(TTVLMainForm& form, const TCalcWindowParts& parts)
    : QObject(&form),
      board(form.boardWindowPort()),
      m_form(form),
      m_parts(parts),
      m_cad(form.calcCadPort()),
      m_plan(form.controller().plan())
{
    setObjectName(QStringLiteral("TCalcWindow"));
    TMainWinController& c = form.controller();
    m_commands = std::make_unique<TCalcCommands>(ports(), c.calc(), c.messages(), c.optionsPort(), m_plan);
    m_plan.marks = &c.model().errors().CheckGRIDsCellsArr();
    m_results = new TResultsPage(form, this);
    m_results->followWord = [this](const QString& word, int dir) { RMRezultsLinkDIMwithGrid(word, dir); };
    // The project's runs report to this window.
    c.calc().attach(ports().run());
    c.calc().versionText = c.publicVersion();
    m_cancel.bindProcess(c.coreProcess());
    connect(form.pageControl(), &QTabWidget::currentChanged, this, &TCalcWindow::pageChanged);
    form.messageArea()->viewport()->installEventFilter(this);
    // The message area is read, not typed in: it shows no caret.
    form.messageArea()->setCursorWidth(0);
}

void TCalcWindow::DestroyTirveloKTMplato()
{
    // Asked before the classic command runs the core and again by the run itself (the run's mode
    // is known by then): no board of an earlier run stays on the screen.
    if (ctl().options().calcSwitch(TCalcSwitch::NotShowKTMafterCLASSIC) &&
        ctl().calc().Last_TVL_CALC_MODE == NVX_TIRVELO_CLASSIC)
        board.dropBoard();
}

bool TCalcWindow::IsUseProjectXYcoordLOCK() { return ctl().locks().IsUseProjectXYcoordLOCK(); }

void TCalcWindow::repaintMarks()
{
    // The grids show the marks anew; the cell that was selected stays selected.
    for (int i = 0; i < kMainGridCount; ++i) {
        QTableView* view = m_form.gridView(i);
        const QModelIndex cur = view->currentIndex();
        const int row = cur.row(), col = cur.column();
        m_form.gridModel(i)->reload();
        if (row >= 0 && col >= 0) view->setCurrentIndex(view->model()->index(row, col));
    }
}

bool TCalcWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form.messageArea()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        ctl().calc().ShowDIMSOLVexeGridErrorsOrResults(-1, true);
        repaintMarks();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

TCalcWindow::~TCalcWindow() = default;

TMainWinController& TCalcWindow::ctl() { return m_form.controller(); }

const std::vector<TRootSurface>& TCalcWindow::roots() const { return m_form.controller().calc().roots; }

int TCalcWindow::runCommand(const std::function<int()>& command)
{
    if (m_running) return dimsolvRetNOT_RUN;
    m_running = true;
    m_cancel.reset();
    TMainWinController& c = ctl();
    c.calc().systemDir = c.names().systemDir();
    c.calc().projectDir = c.names().folder();
    c.calc().projectFile = c.names().file();
    // The notice shows while the core runs: the window's event loop turns meanwhile, and the
    // notice, modal, keeps the user from starting other work. Its button ends the core's process.
    c.coreProcess().setStartedHook([this] {
        if (m_progress) return;
        m_progress = new QProgressDialog(QStringLiteral("Идет расчет размерной структуры и моделей..."),
                                         QStringLiteral("Прервать расчет"), 0, 0, &m_form);
        m_progress->setObjectName(QStringLiteral("CalcProgress"));
        m_progress->setWindowTitle(kTvlShortCaption);
        m_progress->setWindowModality(Qt::ApplicationModal);
        m_progress->setMinimumDuration(0);
        m_progress->setAutoClose(false);
        m_progress->setAutoReset(false);
        connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel.requestCancel(); });
        m_progress->show();
    });
    // The notice goes as soon as the core has ended: the questions after the run stand alone.
    auto closeNotice = [this] {
        if (!m_progress) return;
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    };
    c.coreProcess().setFinishedHook(closeNotice);
    // A notice reset by a call rather than its button (no `canceled` then) is seen on the checks.
    c.coreProcess().setCancelCheck([this] {
        if (m_progress && m_progress->wasCanceled()) m_cancel.requestCancel();
        return m_cancel.cancelRequested();
    });
    const int status = command();
    c.coreProcess().setStartedHook({});
    c.coreProcess().setFinishedHook({});
    c.coreProcess().setCancelCheck([this] { return m_cancel.cancelRequested(); });
    closeNotice();
    statusBar(QString());
    repaintMarks();
    m_running = false;
    m_form.commands().updateEnabled();
    return status;
}

// --- CalcGridsPort and CalcResultsPort ----------------------------------------------------------
void TCalcWindow::DownLoad_All_Options()
{
    // The option controls' values are in the options table already; the options kept of other
    // modules' states (the drafting board's drawing, the board's colours ...) join them.
    ctl().ports().optionControls.controlsToOptions();
}

bool TCalcWindow::checkModelForCalculation()
{
    TMainWinController& c = ctl();
    TTvlModel& m = c.model();
    m_lastModelErrorTable = -1;
    m.errors().CheckGRIDsCellsArr().ClearGridsCellsErrors(0);
    // Each check starts from nothing: the model errors of an earlier failed check are not this
    // one's, and a failed check gives the drawing grid back as it was (its hidden type and
    // direction columns included).
    m.errors().ClearErrors();
    const TStringGridModel tkrBefore = c.gridCells(indTableTKR);
    struct RestoreOnFailure {
        TStringGridModel& grid;
        const TStringGridModel& before;
        bool ok = false;
        ~RestoreOnFailure()
        {
            if (!ok) grid = before;
        }
    } restore{c.gridCells(indTableTKR), tkrBefore};
    DownLoadGRIDtoTABLE(c.gridCells(indTableSURF), m.aSURF(), -1);
    m.surfaces().CopyGridSURFtosurfsPARAMarr(c.gridCells(indTableSURF));
    m.surfaces().CheckSurfsIDforTIRVELO();
    if (!m.surfaces().CheckAndLoadSurfsDirsFromSurfPARAMarr(true)) {
        m_lastModelErrorTable = indTableSURF;
        c.messages().ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Направление поверхности вне диапазона 0..9."));
        return false;
    }
    const int surfFaults = m.surfaces().TransfertSURFdataToGridTKR(c.gridCells(indTableTKR), true);
    // A runout row (its nominal carries the runout sign) is no link of the dimension tree, as the
    // core reads it too: its type is the runout literal of its two surfaces, whatever the grid's
    // hidden type column showed for its end surface.
    {
        TStringGridModel& g = c.gridCells(indTableTKR);
        for (int r = 1; r <= g.lastRow(); ++r)
            if (TrimTVL(g.cell(0, r)) != "*" && IsItBien_SIGN_in_DIM_NOM(g.cell(iTKR_NOM, r)))
                g.setCell(iTKR_TPov_HIDEGRID, r,
                          m.codePage().FromModelCodePageToUTF8(m.surfaces().Get_BienLiteralTypeVia2surfs(
                              StrToIntDefTVL(TrimTVL(g.cell(iTKR_KH, r)), 0),
                              StrToIntDefTVL(TrimTVL(g.cell(iTKR_KK, r)), 0))));
    }
    m.dimensions().CopyGridTKRtodimsPARAMarr(c.gridCells(indTableTKR));
    // A surface the surfaces table lacks has been named on its cell: the tree check would only
    // add the rows it cuts off.
    if (surfFaults != 0) {
        m_lastModelErrorTable = indTableTKR;
        return false;
    }
    std::int32_t errCode = 0;
    const TIntArr badRows = m.dimensions().HorizontalSortDimNR_KRforTIRVELO(errCode);
    if (!badRows.empty()) {
        m_lastModelErrorTable = indTableTKR;
        if (errCode == -1 || errCode == -4)
            c.messages().ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Дерево размеров детали не связано.\rДобавьте "
                                                                         "недостающий размер в таблицу \"Чертеж\"."));
        else if (errCode == -2)
            c.messages().ShowTIRVELO_Warning(kTvlCaption,
                                             QStringLiteral("Дерево размеров детали содержит цикл.\rУдалите "
                                                            "лишний размер в таблице \"Чертеж\"."));
        else if (errCode > 0)
            c.messages().TNVX_ErrorMessage(QStringLiteral("ERROR Swap DETAIL TREE Total: ") + QString::number(errCode));
        return false;
    }
    m.dimensions().CopydimsPARAMarrToGridTKR(c.gridCells(indTableTKR));
    if (m.errors().IsNeedPrepareAndShowModelErrors(true, true)) {
        m_lastModelErrorTable = indTableTKR;
        return false;
    }
    // The roots of the dimension trees, one per direction, go to the core before the rows.
    std::vector<TRootSurface> roots;
    for (std::int32_t r : m.dimensions().chkRoots_from_tvl_model()) {
        if (r == 0) continue;
        roots.push_back({int(r), m.codePage().FromModelCodePageToUTF8(m.surfaces().GetSurfType(r)),
                         int(m.surfaces().GetSurfDIRint(r))});
    }
    c.calc().roots = std::move(roots);
    // The nominal column marks a design chain's links: its closing link ("@") is left out of the
    // core's drawing table and the compensating link's "#" is dropped from its nominal.
    DownLoadGRIDtoTABLE(c.gridCells(indTableTKR), m.aTKR(), iTKR_NOM);
    DownLoadGRIDtoTABLE(c.gridCells(indTableTTR), m.aTTR(), -1);
    FILL_BLANK_OPERNUMs_in_TABLE_aTTR(m.aTTR());
    if (!checkBlankDimensionTree()) return false;
    m_plan.DownloadGridPLNtoArrPLN(planGrid());
    restore.ok = true;
    return true;
}

bool TCalcWindow::checkBlankDimensionTree()
{
    // The calculation and the sketches of the operations need the blank's dimensions as one tree
    // per direction read away from its root; the part's sketch and the stage runs do not use them.
    TMainWinController& c = ctl();
    const int mode = c.calc().Last_TVL_CALC_MODE;
    if (mode != NVX_TIRVELO_CLASSIC && mode != NVX_MAKE_DETAIL_AND_TECHNOLOGY_CONTOUR) return true;
    TTvlModel& m = c.model();
    const int result = m.technology().Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(c.gridCells(indTableTTR), m.aTTR());
    // Turned rows changed the grid's cells under its view.
    m_form.gridModel(indTableTTR)->reload();
    if (result >= 0) return true;
    m.errors().setLastErrorTable(indTableTTR);
    m_lastModelErrorTable = indTableTTR;
    if (TEditModule* e = m_parts.edit)
        e->ShowTTR();
    else
        ShowGridTable(indTableTTR);
    // A tree cut in two is reported like a dimension joining two directions: in both cases a
    // dimension of the blank is missing from the tree (a silent stop would leave the user guessing).
    if (result == -int(_gerr_CYCLE_))
        c.messages().ShowTIRVELO_Warning(kTvlCaption,
                                         QStringLiteral("Дерево размеров заготовки содержит цикл.\rУдалите "
                                                        "лишний размер в таблице \"Технология\"."));
    else
        c.messages().ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Дерево размеров заготовки не связано.\rДобавьте "
                                                                     "недостающий размер в таблицу \"Технология\"."));
    return false;
}

bool TCalcWindow::DownLoadGridsAndOptionsToTIRVELOx()
{
    DownLoad_All_Options();
    const bool ok = checkModelForCalculation();
    m_form.gridModel(indTableTKR)->reload();
    return ok;
}

bool TCalcWindow::isResultsPageShown() { return m_form.pageControl()->currentIndex() == indPageREZ; }
void TCalcWindow::ShowTKR() { ShowGridTable(indTableTKR); }

void TCalcWindow::ShowGridTable(int indTable)
{
    // One path selects a grid page: the edit module's, which also makes the grid the current one.
    if (indTable < indTableSURF || indTable > indTablePLN) return;
    if (TEditModule* e = m_parts.edit)
        e->SelectAndShowGridByIndTable(indTable);
    else
        m_form.pageControl()->setCurrentIndex(indTable);
}

void TCalcWindow::selectCell(int col, int row)
{
    const int page = m_form.pageControl()->currentIndex();
    if (page < 0 || page >= kMainGridCount) return;
    QTableView* view = m_form.gridView(page);
    QAbstractItemModel* model = view->model();
    if (row > 0 && col > 0) {
        const QModelIndex i = model->index(row - 1, col);
        view->setCurrentIndex(i);
        view->scrollTo(i);
    } else if (row > 0) {
        view->selectRow(row - 1);
    } else if (col > 0) {
        view->selectColumn(col);
    }
}

void TCalcWindow::statusBar(const QString& text)
{
    if (text.isEmpty())
        m_form.statusBar()->clearMessage();
    else
        m_form.statusBar()->showMessage(text);
}

void TCalcWindow::bringToFront()
{
    m_form.raise();
    m_form.activateWindow();
}

void TCalcWindow::ClearTVLMessage() { m_form.ClearTVLMessage(); }

void TCalcWindow::appendMessage(const QString& line, bool red)
{
    QPlainTextEdit* area = m_form.messageArea();
    QTextCursor cur(area->document());
    cur.movePosition(QTextCursor::End);
    if (!area->document()->isEmpty()) cur.insertBlock();
    QTextCharFormat f;
    if (red) f.setForeground(QColor(255, 0, 0));
    cur.insertText(line, f);
    area->setEnabled(true);
    area->ensureCursorVisible();
}

void TCalcWindow::clearResultsView() { m_form.resultsView()->clear(); }

void TCalcWindow::resultsViewChanged()
{
    QTextEdit* view = m_form.resultsView();
    // The report is built in a document of its own and then handed to the view: filling the
    // document the view has shown before would lay out the whole report at once. The view's
    // previous document is its child and goes with the hand-over.
    auto* doc = new QTextDocument(view);
    doc->setUndoRedoEnabled(false);
    FillResultsDocument(ctl().calc().results, *doc);
    doc->setDefaultFont(reportFont());
    view->setDocument(doc);
    view->moveCursor(QTextCursor::Start);
}

void TCalcWindow::setResultButtonsVisible(bool openScad, bool metrics)
{
    m_results->btnOpenSCAD->setVisible(openScad);
    m_results->BtLoadDimMetrix->setVisible(metrics);
}

void TCalcWindow::enableCompareRezults()
{
    m_compareEnabled = true;
    m_form.commands().updateEnabled();
}

void TCalcWindow::ShowRezultsOrPlatoNVX(int /*mode*/)
{
    // The board page never stays in front (its tab opens the board window): the results page.
    m_form.pageControl()->setCurrentIndex(indPageREZ);
}

void TCalcWindow::showResultsPage() { m_form.pageControl()->setCurrentIndex(indPageREZ); }

void TCalcWindow::ErasePreviosRezultMSWord97_2003file()
{
    const std::string root = ctl().names().rootName();
    if (!root.empty()) QFile::remove(q(root + ".DOC"));
}

void TCalcWindow::letWindowAnswer()
{
    // Only while a command runs: its notice or its own steps keep the user's input for later.
    if (m_running) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- CalcBoardPort, the grids of the commands and CalcChainPort ------------------------------------
bool TCalcWindow::LoadAllModelsAndMakePlatoKTM(bool /*withContour*/, TKtmMode mode)
{
    // The board of the run is built from its contour and dimension files: at once when the board
    // window is open, else when the window is opened next (a board of an earlier run is dropped).
    if (!IsTirveloKTMplatoExists()) return false;
    // The stage board is built by the command that asked for the stages.
    if (board.boardShown() && mode != TKtmMode::ktm_ETAPS_MODE_RW) {
        board.showBoard();
        linkBoardDocuments();
        return board.holdsBoard();
    }
    if (board.holdsBoard()) board.dropBoard();
    return true;
}

void TCalcWindow::linkBoardDocuments()
{
    // The board window's document command writes through the results viewer of this window.
    board.linkBoardDocuments();
}

void TCalcWindow::markProjectEdited() { ctl().setGRIDEDITFLAG_ON(); }

namespace {

/// The dimension file of a calculation as the naming of the technology rows reads it.
class CalcDimFile : public TDimFileSource {
public:
    std::vector<TDimNameRecord> Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(const std::string& DIMfilename) override
    {
        // The name, direction, runout base, end surface and table row of every dimension and
        // runout of the operations (the part drawing's lines are left out).
        static const std::vector<int> cols{iTTR_TAG, iTTR_DIR_HIDEGRID, iTTR_TBase, iTTR_TK, ind_IDTTRRAW};
        const TGridValues rows = cad::Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(
            DIMfilename, cols, cad::TLoad_DIM_file_mode::_dim_and_bien_);
        std::vector<TDimNameRecord> out;
        out.reserve(rows.size());
        for (const TRowValues& row : rows) {
            TDimNameRecord r;
            for (const TColValue& v : row) {
                if (v.col == iTTR_NOP) r.oper = v.value;
                if (v.col == iTTR_TAG) r.DNAME = v.value;
                if (v.col == iTTR_DIR_HIDEGRID) r.DIR = v.value;
                if (v.col == iTTR_TBase) r.BIENBASE = v.value;
                if (v.col == iTTR_TK) r.KR = v.value;
                if (v.col == ind_IDTTRRAW) r.IDTTRRAW = v.value;
            }
            out.push_back(std::move(r));
        }
        return out;
    }
    int GetAbsoluteGridLineViaDimsolvDataSet(const TTKR_TTR& aTTR, int raw) override
    {
        return tvl::GetAbsoluteGridLineViaDimsolvDataSet(aTTR, raw, false);
    }
};

}  // namespace

void TCalcWindow::LoadDIMnamesIn0columnGTTR(const std::string& dimFile)
{
    TMainWinController& c = ctl();
    CalcDimFile source;
    tvl::LoadDIMnamesIn0columnGTTR(c.gridCells(indTableTTR), dimFile, c.model().aTTR(), &source, &c.messages());
    m_form.gridModel(indTableTTR)->reload();
}

void TCalcWindow::tagsToColumn0()
{
    // Each row's name without its direction digit, rows commented out left as they are.
    TStringGridModel& g = ctl().gridCells(indTableTTR);
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.cell(0, r).find('*') == std::string::npos) g.setCell(0, r, ClearDirinDimName(g.cell(iTTR_TAG, r)));
    m_form.gridModel(indTableTTR)->reload();
}

void TCalcWindow::RefreshUndoRedo_GTTR()
{
    if (TEditModule* e = m_parts.edit) e->cmds.RefreshUndoRedo(indTableTTR);
}

void TCalcWindow::loadTechnologyGrid()
{
    ctl().LoadTABLEtoGrid(ctl().grid(indTableTTR), ctl().model().aTTR(), true);
    m_form.gridModel(indTableTTR)->reload();
    ShowGridTable(indTableTTR);
}

TPlanGrid& TCalcWindow::planGrid()
{
    const TStringGridModel& g = ctl().gridCells(indTablePLN);
    m_planGrid.assign(std::size_t(g.rowCount()), std::vector<std::string>(std::size_t(g.colCount())));
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) m_planGrid[std::size_t(r)][std::size_t(c)] = g.cell(c, r);
    return m_planGrid;
}

void TCalcWindow::planGridChanged()
{
    // The loaded plan makes no steps of the grid's history: the history starts anew with it as its
    // first point, so an undo never brings back a plan of before the load.
    TMainWinController& c = ctl();
    c.undo().setOffUndoRedoSystemViaIndex(indTablePLN);
    TStringGridModel& g = c.gridCells(indTablePLN);
    g.setRowCount(std::max<int>(2, int(m_planGrid.size())));
    for (int r = 0; r < int(m_planGrid.size()); ++r)
        for (int col = 0; col < g.colCount() && col < int(m_planGrid[std::size_t(r)].size()); ++col)
            g.setCell(col, r, m_planGrid[std::size_t(r)][std::size_t(col)]);
    c.addUndoHistory(indTablePLN);
    m_form.gridModel(indTablePLN)->reload();
}

void TCalcWindow::showPlanPage() { ShowGridTable(indTablePLN); }

// The plan is filled into a copy of the grid: the grid's history starts anew when the copy is
// taken into the grid (planGridChanged), not while the copy is filled.
PlanGridUndoPort* TCalcWindow::planGridUndo() { return nullptr; }

void TCalcWindow::showStageTemplateError(const QString& text)
{
    // The stage template is edited in a window of the CAD module: its error goes to the message
    // area, where the user sees it.
    appendMessage(text, true);
}

// The command table decides the CAD drawing command's enablement from the run's files.
void TCalcWindow::enableMakeDWG() { m_form.commands().updateEnabled(); }

// The board window builds its board afresh from the run's files; no arrays are kept here.
void TCalcWindow::ClearAllArrays_PLATONVX() { board.clearPlato(); }

// --- CalcDraftingPort -------------------------------------------------------------------------------
// The drawing normaliser, the drafting board and the stage template are the CAD module's: the
// commands reach them through the window (GeomModel_Scale, LoadETTtablefromETPString above).

void TCalcWindow::PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords()
{
    // The surfaces to which the table gives a segment (the run has just taken the grid into it); a
    // surface without one (its cells not numbers, or empty, which read as a point) leaves its
    // segments as the core wrote them.
    TMainWinController& c = ctl();
    TTvlModel& m = c.model();
    m.surfaces().MakeSurfCoordXYarr(false);
    const cad::SurfCoordLookup lookup = [&m](std::int32_t sID, float& x1, float& y1, float& x2, float& y2) {
        return m.surfaces().GetSurfCoordXY(sID, x1, y1, x2, y2) && x1 != iNO_COORD && y1 != iNO_COORD &&
               x2 != iNO_COORD && y2 != iNO_COORD && !(x1 == x2 && y1 == y2);
    };
    const std::string file = c.calc().TVLxProjectDir() + "TIRVELO.CTR";
    const cad::CtrReadStatus st =
        cad::PreProcess_CTR_for_replace_NO_CONTOUR_surf_with_NO_COORDxy_on_xy_from_GSURF_coords(file, lookup);
    if (!st.ok()) c.messages().ShowTIRVELO_Warning(kTvlCaption, q(cad::CtrReadErrorText(st, file)));
}

namespace {

/// The topology check over the surfaces' table coordinates of the model.
cad::TTopologyCheck topologyCheck(const TTvlModel& m)
{
    return cad::TTopologyCheck([&m](std::int32_t sID, float& x1, float& y1, float& x2, float& y2) {
        return m.surfaces().GetSurfCoordXY(sID, x1, y1, x2, y2);
    });
}

}  // namespace

int TCalcWindow::Check_Detail_Topology(bool withContour, bool withCoords, QString& err)
{
    // The contour file of the check's run: its segments must neither cross nor lie outside their
    // directions, and with the table's coordinates they must keep to them.
    TMainWinController& c = ctl();
    cad::TTopologyCheck check = topologyCheck(c.model());
    const std::string file =
        cad::getCTRorLTRmodelFileName(c.names().folder(), c.calc().Last_TVL_CALC_MODE, withContour);
    const int r = check.Check_Detail_Topology(file, withContour, withCoords);
    if (r != 0) err = q(check.ERROR_Check_Detail_Topology.MSG);
    return r;
}

int TCalcWindow::Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM()
{
    // The sign of each drawing dimension's nominal against the surfaces' table coordinates: the
    // core's row of the first wrong one, 0 when all agree, -1 when there is nothing to compare.
    TMainWinController& c = ctl();
    cad::TTopologyCheck check = topologyCheck(c.model());
    const std::string dir = c.names().folder();
    const int r = check.Check_Detail_Topology_via_SURFs_ELEVATION_in_DIM(
        cad::getCTRorLTRmodelFileName(dir, c.calc().Last_TVL_CALC_MODE, c.options().value(iCONTOUR_MAKE) != "0"),
        cad::getDIMmodelFileName(dir),
        [&c](const std::string& text) { c.messages().ShowTIRVELO_Warning(kTvlShortCaption, q(text)); });
    return r < 0 ? -1 : r;
}

TTPTransferChoice TCalcWindow::askTTPTransfer(const QString& caption, const QString& question,
                                              const QStringList& choices)
{
    return askTransTTP(&m_form, caption, question, choices);
}

void TCalcWindow::RefreshAndCompareRezults()
{
    if (TCalcDocuments* d = documents()) d->RefreshAndCompareRezults();
}

void TCalcWindow::Save_SURF_TKR_Grids_To_TVLq(const std::string& fileName)
{
    if (TCalcDocuments* d = documents()) d->Save_SURF_TKR_Grids_To_TVLq(fileName);
}

int TCalcWindow::MakeDimsChainTIRVELO_TVLQ(const std::string& fileName, QString& text)
{
    if (TCalcDocuments* d = documents()) return d->MakeDimsChainTIRVELO_TVLQ(fileName, text);
    // Without the documents the chain is not calculated: the run fails and says so.
    text = QStringLiteral("Расчет конструкторских цепей недоступен: документы расчета не подключены.");
    return std::numeric_limits<int>::min();
}

void TCalcWindow::MakeDimsChainTIRVELO_ERRORs_File(const std::string& fileName)
{
    if (TCalcDocuments* d = documents()) d->MakeDimsChainTIRVELO_ERRORs_File(fileName);
}

QString TCalcWindow::Get_TIRVELO_DIMSOLV_ERROUT_CODE()
{
    TCalcDocuments* d = documents();
    return d ? d->Get_TIRVELO_DIMSOLV_ERROUT_CODE() : QString();
}

QString TCalcWindow::getLAST_ERR_LIST()
{
    TCalcDocuments* d = documents();
    return d ? d->getLAST_ERR_LIST() : QString();
}

void TCalcWindow::MakeDimsChainTIRVELO_REZULTs_File(const std::string& fileName, const QString& text)
{
    if (TCalcDocuments* d = documents()) d->MakeDimsChainTIRVELO_REZULTs_File(fileName, text);
}

int TCalcWindow::MakeSurfCoordXYarr()
{
    TMainWinController& c = ctl();
    DownLoadGRIDtoTABLE(c.gridCells(indTableSURF), c.model().aSURF(), -1);
    c.model().surfaces().CopyGridSURFtosurfsPARAMarr(c.gridCells(indTableSURF));
    return c.model().surfaces().MakeSurfCoordXYarr(true);
}

void TCalcWindow::RMRezultsLinkDIMwithGrid(const QString& word, int dir)
{
    const QString id = word.trimmed();
    TWarnErrTIRVELO& e = ctl().lastWarning();
    if (!id.isEmpty() && id == QString::fromStdString(e.errCODE)) {
        ctl().calc().ShowDIMSOLVexeGridErrorsOrResults(-1, true);
        repaintMarks();
        return;
    }
    if (!id.isEmpty() && id == QString::fromStdString(CP866ToUTF8(e.warn_errMSG)).left(4)) return;
    static const QString letters = QStringLiteral("BCDLPRTb");
    if (id.isEmpty() || !letters.contains(id.at(0))) {
        ctl().messages().ShowTIRVELO_PopUp(
            kTvlShortCaption,
            QStringLiteral("Не найден идентификатор размера (L1, D3,..) или биения (b2) под курсором мыши."),
            std::uint16_t(popUp_period / 2));
        return;
    }
    const TStringGridModel& g = ctl().gridCells(indTableTTR);
    const std::string key = id.toStdString();
    for (int r = 1; r < g.rowCount(); ++r) {
        const auto tag = g.object(r);
        if (!tag) continue;
        const bool hit = id.at(0) == QLatin1Char('b') ? tag->bienID == key : (tag->dimID == key && tag->dimDIR == dir);
        if (!hit) continue;
        ShowGridTable(indTableTTR);
        QTableView* view = m_form.gridView(indTableTTR);
        view->selectRow(r - 1);
        view->scrollTo(view->model()->index(r - 1, 0));
        return;
    }
}

// --- board tab ------------------------------------------------------------------------------------
void TCalcWindow::pageChanged(int index)
{
    if (m_inPageChange) return;
    m_prevPage = index;
    if (index == indPageREZ) m_form.resultsView()->setFocus();
    if (index != indPagePlato) return;
    // The plato page stays in front: entering it runs the board's load sequence, which reads the
    // model files that changed, fills the page's lists, builds the board and shows its window
    // (or says why there is none).
    board.showBoard();
    linkBoardDocuments();
}

TCalcWindow* calcWindowOf(TTVLMainForm& form) { return form.modules().calc; }

}  // namespace tvl
