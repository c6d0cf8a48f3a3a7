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

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QElapsedTimer>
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

#include <algorithm>
#include <limits>

namespace tvl {

// --- results page ---------------------------------------------------------------------------------
namespace {

/// A report of up to so many lines goes onto the page at once (every shipped sample's report);
/// of a longer one a screenful, the rest in slices.
constexpr int kWholeReportLines = 256;
constexpr int kFirstSliceLines = 64;
/// What one slice of a long report may take (insertion and layout), so the window answers.
constexpr qint64 kSliceBudgetNs = 3'000'000;
constexpr int kMinSliceLines = 16;
constexpr int kMaxSliceLines = 4096;

}  // namespace

TResultsPage::TResultsPage(TTVLMainForm& form, QObject* parent,
                           std::function<void(const QString& word, int dir)> followWord)
    : QObject(parent), m_form(form), m_followWord(std::move(followWord))
{
    QWidget* page = form.page(indPageREZ);
    auto* lay = qobject_cast<QVBoxLayout*>(page->layout());
    QTextEdit* view = form.resultsView();
    view->setFont(resultsReportFont());
    view->document()->setDefaultFont(resultsReportFont());
    view->setPlaceholderText(QStringLiteral("Результаты расчета отсутствуют. Выполните расчет (меню \"Расчет\")."));
    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);

    auto* buttons = new QWidget(page);
    buttons->setObjectName(QStringLiteral("pnlRezultButtons"));
    auto* bl = new QHBoxLayout(buttons);
    bl->setContentsMargins(2, 2, 2, 2);
    m_BtLoadDimMetrix = new QPushButton(QStringLiteral("Перенос метрик\nразмеров в таблицы"), buttons);
    m_BtLoadDimMetrix->setObjectName(QStringLiteral("BtLoadDimMetrix"));
    m_btnOpenSCAD = new QPushButton(QStringLiteral("3D-модель\nOpenSCAD"), buttons);
    m_btnOpenSCAD->setObjectName(QStringLiteral("btnOpenSCAD"));
    m_fillNotice = new QLabel(buttons);
    m_fillNotice->setObjectName(QStringLiteral("lblRezultFilling"));
    QFont bold = m_fillNotice->font();
    bold.setBold(true);
    m_fillNotice->setFont(bold);
    m_fillNotice->setVisible(false);
    auto* help = new QLabel(QStringLiteral("Alt+щелчок по идентификатору размера - строка таблицы \"Технология\"; "
                                           "Ctrl+F, F3, Shift+F3 - поиск"),
                            buttons);
    help->setObjectName(QStringLiteral("lblRezultHelp"));
    bl->addWidget(m_BtLoadDimMetrix);
    bl->addWidget(m_btnOpenSCAD);
    bl->addWidget(m_fillNotice);
    bl->addWidget(help, 1);
    m_BtLoadDimMetrix->setVisible(false);
    m_btnOpenSCAD->setVisible(false);

    m_pnlMemoSearch = new QWidget(page);
    m_pnlMemoSearch->setObjectName(QStringLiteral("pnlMemoSearch"));
    auto* sl = new QHBoxLayout(m_pnlMemoSearch);
    sl->setContentsMargins(2, 2, 2, 2);
    sl->addWidget(new QLabel(QStringLiteral("Поиск:"), m_pnlMemoSearch));
    m_leMemoSearch = new QLineEdit(m_pnlMemoSearch);
    m_leMemoSearch->setObjectName(QStringLiteral("leMemoSearch"));
    m_leMemoSearch->installEventFilter(this);
    sl->addWidget(m_leMemoSearch, 1);
    m_pnlMemoSearch->setVisible(false);

    if (lay) {
        lay->insertWidget(0, buttons);
        lay->addWidget(m_pnlMemoSearch);
    }

    m_fillTimer.setInterval(2);
    connect(&m_fillTimer, &QTimer::timeout, this, &TResultsPage::fillSlice);
}

TResultsPage::~TResultsPage() = default;

void TResultsPage::showResults(const TResultsView& results)
{
    stopFill();
    QTextEdit* view = m_form.resultsView();
    // The report goes into a document of its own, handed to the view while still empty: each
    // slice is laid out as it comes in, and no step lays out the whole report at once (neither
    // the hand-over of a full document nor a refill of the one the view has laid out). The
    // view's previous document is its child and goes with the hand-over.
    auto* doc = new QTextDocument(view);
    doc->setUndoRedoEnabled(false);
    auto fill = std::make_unique<TResultsDocumentFill>(*doc, results.lines);
    doc->setDefaultFont(resultsReportFont());
    view->setDocument(doc);
    m_fill = std::move(fill);
    m_fillDoc = doc;
    // Another hand on the page (a project opened, the page cleared) ends the fill: the rest of
    // this report is not added to what it put there.
    m_fillWatch = connect(doc, &QTextDocument::contentsChange, this, [this, doc] {
        if (!m_inSlice && m_fillDoc == doc) stopFill();
    });
    m_sliceLines = results.lines.size() <= std::size_t(kWholeReportLines) ? kWholeReportLines : kFirstSliceLines;
    fillSlice();
    view->moveCursor(QTextCursor::Start);
}

bool TResultsPage::isFilling() const { return m_fill != nullptr; }

void TResultsPage::fillSlice()
{
    if (!m_fill) return;
    QTextEdit* view = m_form.resultsView();
    if (!m_fillDoc || view->document() != m_fillDoc) {
        stopFill();
        return;
    }
    // A view that is shown or resized lays out anew all it holds: while the page is hidden
    // (a run ending on another page, the window not shown yet) the rest waits for it.
    const bool first = m_fill->done() == 0;
    if (!first && !view->isVisible()) {
        // The view's show event starts the slices again.
        m_fillTimer.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    m_inSlice = true;
    const bool done = m_fill->append(m_sliceLines);
    m_inSlice = false;
    // A slice is laid out within its budget: the document's own lazy layout would leave part of
    // it, and of a layout begun anew, to a later step of a size of its own.
    if (!first) m_fillDoc->documentLayout()->blockBoundingRect(m_fillDoc->lastBlock());
    if (done) {
        fillEnded();
        return;
    }
    // The next slice takes about the budget at this slice's pace (at most twice as many lines);
    // after the first, whose layout is still to come, the slices start small.
    const qint64 took = std::max<qint64>(clock.nsecsElapsed(), 1);
    m_sliceLines = first ? kMinSliceLines * 4
                         : int(std::clamp<qint64>(
                               std::min<qint64>(qint64(m_sliceLines) * kSliceBudgetNs / took, qint64(m_sliceLines) * 2),
                               kMinSliceLines, kMaxSliceLines));
    showFillProgress();
    if (!m_fillTimer.isActive()) m_fillTimer.start();
}

void TResultsPage::showFillProgress()
{
    // The count moves on a few times a second: a new text lays out and paints the panel anew.
    if (m_fillNotice->isVisible() && m_noticeClock.isValid() && m_noticeClock.elapsed() < 200) return;
    m_noticeClock.start();
    m_fillNotice->setText(
        QStringLiteral("Страница результатов заполняется: %1 из %2 строк...").arg(m_fill->done()).arg(m_fill->total()));
    m_fillNotice->setVisible(true);
}

void TResultsPage::finishFill()
{
    if (m_fill && m_fillDoc && m_form.resultsView()->document() == m_fillDoc) {
        m_inSlice = true;
        m_fill->append(std::numeric_limits<int>::max());
        m_inSlice = false;
    }
    fillEnded();
}

void TResultsPage::stopFill() { fillEnded(); }

void TResultsPage::fillEnded()
{
    m_fillTimer.stop();
    m_fill.reset();
    disconnect(m_fillWatch);
    m_fillDoc.clear();
    m_fillNotice->setVisible(false);
    m_fillNotice->clear();
    m_noticeClock.invalidate();
}

void TResultsPage::toggleSearch()
{
    m_pnlMemoSearch->setVisible(m_pnlMemoSearch->isHidden());
    if (!m_pnlMemoSearch->isHidden()) m_leMemoSearch->setFocus();
}

bool TResultsPage::search(bool backward)
{
    // The search runs over the whole report.
    finishFill();
    QTextEdit* view = m_form.resultsView();
    const QString text = m_leMemoSearch->text();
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
    if (watched == view && event->type() == QEvent::Show && m_fill && !m_fillTimer.isActive()) m_fillTimer.start();
    // The next slice comes a while after the view has painted the last one: the window answers
    // between the paint and the slice.
    if (watched == view->viewport() && event->type() == QEvent::Paint && m_fill && m_fillTimer.isActive())
        m_fillTimer.start();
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
        // The direction of a word is read from the lines after it.
        finishFill();
        const QString text = view->document()->toPlainText();
        const int p = view->cursorForPosition(me->position().toPoint()).position();
        // A blank just before the caret links nothing.
        if (p <= 0 || p > text.size() || text.at(p - 1).isSpace()) return false;
        int b = p, e = p;
        while (b > 0 && !isWordDelimiter(text.at(b - 1))) --b;
        while (e < text.size() && !isWordDelimiter(text.at(e))) ++e;
        if (m_followWord) m_followWord(text.mid(b, e - b), directionAt(text, p));
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* k = static_cast<QKeyEvent*>(event);
    if (k->key() == Qt::Key_F3) {
        Last_SearchKey = (k->modifiers() & Qt::ShiftModifier) ? 2 : 1;
        m_pnlMemoSearch->setVisible(true);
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
            m_pnlMemoSearch->setVisible(false);
            return true;
        }
    } else if (watched == m_leMemoSearch) {
        if (k->key() == Qt::Key_Escape) {
            m_pnlMemoSearch->setVisible(false);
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
    : QObject(&form), m_form(form), m_parts(parts), m_board(form.boardWindowPort())
{
    setObjectName(QStringLiteral("TCalcWindow"));
    TMainWinController& c = form.controller();
    m_results =
        new TResultsPage(form, this, [this](const QString& word, int dir) { RMRezultsLinkDIMwithGrid(word, dir); });
    // The ports first, then the run over the project's state that reports through them, then the
    // commands that take both.
    m_gridsPort = std::make_unique<TCalcGridsAdapter>(form, parts.edit, [this] { return m_running; });
    m_resultsPort = std::make_unique<TCalcResultsAdapter>(
        form, *m_results, [this] { return documents(); }, [this] { return m_running; });
    m_boardPort = std::make_unique<TCalcBoardAdapter>(c, m_board);
    m_draftingPort = std::make_unique<TCalcDraftingAdapter>(c, form.calcCadPort());
    m_chainPort = std::make_unique<TCalcChainAdapter>([this] { return documents(); });
    const TCalcCommandPorts ports{*m_gridsPort, *m_resultsPort, *m_boardPort, *m_draftingPort, *m_chainPort};
    m_run = std::make_unique<TCalcRun>(ports.run(), c.calc(), c.messages(), c.coreProcess(), c.optionsPort());
    m_commands = std::make_unique<TCalcCommands>(ports, *m_run, c.messages(), c.optionsPort(), c.plan());
    c.calc().versionText = c.publicVersion();
    m_cancel.bindProcess(c.coreProcess());
    connect(form.pageControl(), &QTabWidget::currentChanged, this, &TCalcWindow::pageChanged);
    form.messageArea()->viewport()->installEventFilter(this);
    // The message area is read, not typed in: it shows no caret.
    form.messageArea()->setCursorWidth(0);
}

void TCalcWindow::repaintMarks()
{
    // The grids show the marks anew; the cell that was selected stays selected. A grid whose cells
    // and marks are as its views last saw them is left as it is.
    for (int i = 0; i < kMainGridCount; ++i) {
        QTableView* view = m_form.gridView(i);
        const QModelIndex cur = view->currentIndex();
        const int row = cur.row(), col = cur.column();
        m_gridsPort->reloadGrid(i);
        if (row >= 0 && col >= 0) view->setCurrentIndex(view->model()->index(row, col));
    }
}

bool TCalcWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form.messageArea()->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        m_run->ShowDIMSOLVexeGridErrorsOrResults(-1, true);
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
    m_resultsPort->statusBar(QString());
    repaintMarks();
    m_running = false;
    m_form.commands().updateEnabled();
    return status;
}

void TCalcWindow::RMRezultsLinkDIMwithGrid(const QString& word, int dir)
{
    const QString id = word.trimmed();
    TWarnErrTIRVELO& e = ctl().lastWarning();
    if (!id.isEmpty() && id == QString::fromStdString(e.errCODE)) {
        m_run->ShowDIMSOLVexeGridErrorsOrResults(-1, true);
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
        m_gridsPort->ShowGridTable(indTableTTR);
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
    m_board.showBoard();
    // The board window's document command writes through the results viewer of this window.
    m_board.linkBoardDocuments();
}

TCalcWindow* calcWindowOf(TTVLMainForm& form) { return form.modules().calc; }

}  // namespace tvl
