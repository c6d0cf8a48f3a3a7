// reports/tnvx_tablevariants_form.cpp: the repository window: compartments of the three tables, saved results and notes.
#include "reports/tnvx_tablevariants_form.h"

#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tvl_docio.h"
#include "services/tvl_dialogs_widget.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
namespace tvl::reports {

namespace {

// Shows a grid in a table widget. The fixed row and column become headers, so grid cell (c, r)
// lands at (c - fixedCols, r - fixedRows). A title from columnTitles wins over the cell in row 0,
// which is blank in a cleared compartment.
void fillView(QTableWidget* v, const TRepositGrid& g)
{
    const QColor background = g.background.isValid() ? g.background : QColor(Qt::white);
    v->clear();
    v->setRowCount(std::max(0, g.grid.rowCount() - g.fixedRows));
    v->setColumnCount(std::max(0, g.grid.colCount() - g.fixedCols));
    QStringList heads;
    for (int c = g.fixedCols; c < g.grid.colCount(); ++c) {
        const std::size_t d = std::size_t(c - g.fixedCols);
        if (d < g.columnTitles.size())
            heads << QString::fromStdString(g.columnTitles[d]);
        else
            heads << (g.fixedRows > 0 ? QString::fromStdString(g.grid.cell(c, 0)) : QString());
    }
    v->setHorizontalHeaderLabels(heads);
    for (int c = g.fixedCols; c < g.grid.colCount(); ++c) {
        const std::size_t d = std::size_t(c - g.fixedCols);
        // Sets the state for shown columns as well as hidden ones, since the widget keeps a column
        // hidden from an earlier fill until told otherwise.
        v->setColumnHidden(c - g.fixedCols, d < g.columnVisible.size() && !g.columnVisible[d]);
    }
    QStringList rows;
    for (int r = g.fixedRows; r < g.grid.rowCount(); ++r)
        rows << (g.fixedCols > 0 ? QString::fromStdString(g.grid.cell(0, r)) : QString());
    v->setVerticalHeaderLabels(rows);
    for (int r = g.fixedRows; r < g.grid.rowCount(); ++r)
        for (int c = g.fixedCols; c < g.grid.colCount(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(g.grid.cell(c, r)));
            const std::size_t d = std::size_t(c - g.fixedCols);
            // The index is checked before the colour is read, as columnColors may be shorter than
            // the grid or empty. A missing or invalid colour falls back to the background.
            item->setBackground(d < g.columnColors.size() && g.columnColors[d].isValid() ? g.columnColors[d]
                                                                                         : background);
            // The table takes ownership of the item.
            v->setItem(r - g.fixedRows, c - g.fixedCols, item);
        }
}

}  // namespace
// Builds the pages, panels and buttons, and only at the end calls pcTablesChange, which reaches
// through refresh() into almost all of them. A widget used there must be created before that call.
// The compare window may be null.
Tfrm_TableVariants::Tfrm_TableVariants(TTableVariants& repo, Tfrm_RezultsDiff* compareWindow, ReportsUiPort& ui,
                                       QWidget* parent)
    : QDialog(parent), m_repo(repo), m_compare(compareWindow), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Сохраненные варианты таблиц (репозиторий) и результат расчета"));
    pcTables = new QTabWidget(this);
    const char* captions[] = {"Чертеж", "Технология", "Этапы обработки"};
    for (int k = 0; k < 3; ++k) {
        auto* page = new QWidget(pcTables);
        auto* h = new QHBoxLayout(page);
        for (int i = 0; i < 3; ++i) {
            auto* v = new QTableWidget(page);
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
            // Views are stored from index 0, while the repository counts kinds and items from 1.
            m_views[std::size_t(k)][std::size_t(i)] = v;
            h->addWidget(v);
        }
        pcTables->addTab(page, QString::fromUtf8(captions[k]));
    }
    rmSavedRezult = new QTextEdit(pcTables);
    rmSavedRezult->setReadOnly(true);
    rmSavedRezult->setLineWrapMode(QTextEdit::NoWrap);
    // Wheel events of a scrolling widget arrive at its viewport, so the filter is installed there
    // and not on the editor itself.
    rmSavedRezult->viewport()->installEventFilter(this);
    // Must stay the fourth page: its index has to equal tabREZULTS, and the three before it match
    // kinds 1 to 3.
    pcTables->addTab(rmSavedRezult, QStringLiteral("Сохраненные результаты"));
    // Connected after the pages are added, because adding the first page already changes the
    // current index, and the handler would then use panels and buttons that don't exist yet.
    connect(pcTables, &QTabWidget::currentChanged, this, [this] { pcTablesChange(); });

    pnlLeft = new QWidget(this);
    auto* lv = new QVBoxLayout(pnlLeft);
    auto* rg = new QGroupBox(pnlLeft);
    rg->setToolTip(QStringLiteral("Выбор отсека хранимых таблиц репозитория "));
    auto* rgl = new QVBoxLayout(rg);
    rgSelectTables = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::number(i + 1), rg);
        // The ids 0 to 2 stand for items 1 to 3; the group reports -1 when no button is checked.
        rgSelectTables->addButton(r, i);
        rgl->addWidget(r);
    }
    connect(rgSelectTables, &QButtonGroup::idClicked, this, [this] { rgSelectTablesSelectionChanged(); });
    lv->addWidget(rg);
    struct B {
        const char* caption;
        const char* hint;
    };
    // The position in this list is the number passed to command(), so the order must match its
    // switch: exchange, load, unload, clear.
    const B buttons[] = {{"Обменять", "Обменять таблицы из проекта и выбранного отсека репозитория"},
                         {"Загрузить  ", "Загрузить таблицу из проекта в выбранный отсек репозитория"},
                         {"Выгрузить  ", "Выгрузить таблицу из выбранного отсека репозитория в проект"},
                         {"Очистить ", "Очистить таблицу выбранного отсека репозитория"}};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[k].caption), pnlLeft);
        b->setToolTip(QString::fromUtf8(buttons[k].hint));
        // k is captured by value, as the loop variable is gone by the time the button is clicked.
        connect(b, &QPushButton::clicked, this, [this, k] { command(k); });
        m_buttons[std::size_t(k)] = b;
        lv->addWidget(b);
    }
    lv->addStretch();

    pnlBottom = new QWidget(this);
    auto* bh = new QHBoxLayout(pnlBottom);
    // Capturing by reference is enough here, since the helper is called only inside the
    // constructor; the handler f is copied into the connection.
    auto addBottom = [&](const QString& caption, const QString& hint, std::function<void()> f) {
        auto* b = new QPushButton(caption, pnlBottom);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, f);
        bh->addWidget(b);
    };
    addBottom(QStringLiteral("Загрузить текущие результаты"),
              QStringLiteral("Загрузить результаты текущего расчета в репозиторий"), [this] {
                  m_repo.bbLoadRezultClick();
                  refresh();
              });
    addBottom(QStringLiteral("Очистить"), QStringLiteral("Очистить отсек репозитория сохраненных результатов"), [this] {
        m_repo.bbClearRezultClick();
        refresh();
        if (m_compare) m_compare->refresh();
    });
    addBottom(QStringLiteral("Сравнить с расчетом "),
              QStringLiteral("Сравнить сохраненные в репозитории результаты с текущим расчетом"),
              [this] { bbCompareRezultsClick(); });
    addBottom(QStringLiteral("Загрузить из RTF-файла"),
              QStringLiteral("Загрузить ранее сохраненные в RTF-файл результаты другого расчета в репозиторий"),
              [this] { bbLoadFromRTFClick(); });
    // The file dialog sits in a replaceable function that returns the chosen name, or an empty
    // string when the user cancels.
    openRtfFile = [this] {
        QFileDialog dlg(this, QStringLiteral("Открыть RTF-файл результатов расчета"), QString(),
                        QStringLiteral("RTF-файлы (*.rtf *.RTF)"));
        dlg.setDefaultSuffix(QStringLiteral("RTF"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                 : QString();
    };
    // Running the notes dialog can be replaced in the same way.
    execNotes = [](QDialog& d) { d.exec(); };

    auto* notes = new QPushButton(QStringLiteral("Заметки"), this);
    notes->setObjectName(QStringLiteral("bbRepositNotes"));
    notes->setToolTip(QStringLiteral("Заметки к репозиторию проекта (сохраняемые)"));
    connect(notes, &QPushButton::clicked, this, [this] { bbRepositNotesClick(); });
    mRepositNotes = new QPlainTextEdit(this);
    mRepositNotes->setObjectName(QStringLiteral("mRepositNotes"));
    mRepositNotes->setReadOnly(true);
    mRepositNotes->setPlaceholderText(QStringLiteral("Заметки к репозитарию проекта:"));
    mRepositNotes->setMaximumHeight(60);
    auto* close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setToolTip(QStringLiteral("Закрыть панель управления репозиторием"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* mid = new QHBoxLayout;
    mid->addWidget(pnlLeft);
    mid->addWidget(pcTables, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(notes);
    foot->addWidget(mRepositNotes, 1);
    foot->addStretch();
    foot->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(mid, 1);
    lay->addWidget(pnlBottom);
    lay->addLayout(foot);
    resize(1100, 600);
    // Sets the first state by hand, since the signal was connected too late to do so: no
    // compartment chosen, command buttons disabled, and only the panel that fits the current page
    // visible.
    pcTablesChange();
}

// An empty name means cancelled and changes nothing. The window is refreshed even when loading
// fails, because a file that opens but isn't readable RTF leaves the saved result empty.
void Tfrm_TableVariants::bbLoadFromRTFClick()
{
    const QString f = openRtfFile ? openRtfFile() : QString();
    if (f.isEmpty()) return;
    m_repo.LoadSavedRezultFromRtf(f);
    refresh();
}

void Tfrm_TableVariants::bbRepositNotesClick()
{
    // The program's fixed-font text window, editable, under the notes' own caption; the notes
    // take its text however it was closed (its button, Esc or the window's close box).
    Tfrm_MemoFixFont dlg(this, notesHelp);
    dlg.setWindowTitle(QStringLiteral("Заметки к репозиторию проекта"));
    dlg.SetNewSourceMemo(m_repo.notes(), false);
    if (execNotes) execNotes(dlg);
    // Splitting an empty text gives a list with one empty line, not an empty list.
    m_repo.notes() = dlg.mMessageFixFont()->toPlainText().split(QLatin1Char('\n'));
    refresh();
}

// Rebuilds the whole display from the repository: notes, all nine compartment views and the saved
// result. Nothing is edited in these views, so no input is lost.
void Tfrm_TableVariants::refresh()
{
    mRepositNotes->setPlainText(m_repo.notes().join(QLatin1Char('\n')));
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i) fillView(compartmentView(k, i), m_repo.compartment(k, i));
    QTextDocument doc;
    if (ReadRtfIntoDocument(m_repo.savedRezult().rtf, doc))
        rmSavedRezult->setDocument(doc.clone(rmSavedRezult));
    else
        rmSavedRezult->setPlainText(m_repo.savedRezult().lines.join(QLatin1Char('\n')));
}

void Tfrm_TableVariants::rgSelectTablesSelectionChanged()
{
    // With no button checked the id is -1, which gives item 0, the repository's value for no
    // choice.
    const int item = rgSelectTables->checkedId() + 1;
    // On the results page the index 3 gives kind 4, which the repository never counts as chosen,
    // so the command buttons are disabled there.
    m_repo.choose(pcTables->currentIndex() + 1, item);
    for (QPushButton* b : m_buttons) b->setEnabled(m_repo.chosen());
    refresh();
}

// Drops the choice of compartment whenever the page changes, so a command can't act on a choice
// made for another table.
void Tfrm_TableVariants::pcTablesChange()
{
    // An exclusive group doesn't let its checked button be unchecked, so the rule is lifted while
    // the buttons are reset.
    rgSelectTables->setExclusive(false);
    for (QAbstractButton* b : rgSelectTables->buttons()) b->setChecked(false);
    rgSelectTables->setExclusive(true);
    // Called directly because setChecked doesn't raise idClicked; without it the repository would
    // keep the old choice.
    rgSelectTablesSelectionChanged();
    const bool results = pcTables->currentIndex() == tabREZULTS;
    pnlLeft->setVisible(!results);
    pnlBottom->setVisible(results);
}

// The page caption completes the question the repository asks before it copies. The command's
// result isn't needed, as the refresh simply shows whatever the repository holds, also after a
// refusal.
void Tfrm_TableVariants::command(int which)
{
    const QString page = pcTables->tabText(pcTables->currentIndex());
    switch (which) {
    case 0: m_repo.ExchangeCompartment(page); break;
    case 1: m_repo.LoadCompartment(page); break;
    case 2: m_repo.UnloadCompartment(page); break;
    default: m_repo.ClearCompartment(); break;
    }
    refresh();
}

// Works as a switch: a hidden or minimised compare window is shown and refreshed, a visible one is
// closed. Without a compare window the button does nothing.
void Tfrm_TableVariants::bbCompareRezultsClick()
{
    if (!m_compare) return;
    if (m_compare->isHidden() || m_compare->isMinimized()) {
        m_compare->show();
        m_compare->refresh();
    } else {
        m_compare->close();
    }
}

bool Tfrm_TableVariants::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rmSavedRezult->viewport() && event->type() == QEvent::Wheel) {
        // The wheel moves the saved results by half its delta.
        QScrollBar* bar = rmSavedRezult->verticalScrollBar();
        // A usual wheel step of 120 moves the bar by 60: turned away from the user at position
        // 200, it goes to 140. The scroll bar keeps the value within its range.
        bar->setValue(bar->value() - static_cast<QWheelEvent*>(event)->angleDelta().y() / 2);
        // Reports the event as handled; otherwise the editor would add its own scrolling to this
        // movement.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Prepares the repository if that hasn't happened yet and leaves an existing one as it is. The
// page is then set up again without a choice, which also brings in what was loaded or changed
// while the window was hidden.
void Tfrm_TableVariants::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_repo.ReInitRepositTablesAndRezult(false);
    pcTablesChange();
}

}  // namespace tvl::reports
