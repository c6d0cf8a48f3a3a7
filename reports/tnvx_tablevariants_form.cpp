// reports/tnvx_tablevariants_form.cpp: the repository window: compartments of the three tables, saved results and notes.
#include "reports/tnvx_tablevariants_form.h"

#include "reports/tnvx_rezultsdiff_form.h"
#include "reports/tvl_docio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
namespace tvl::reports {


namespace {

void fillView(QTableWidget* v, const TRepositGrid& g, const QColor& background)
{
    v->clear();
    v->setRowCount(std::max(0, g.grid.rowCount() - g.fixedRows));
    v->setColumnCount(std::max(0, g.grid.colCount() - g.fixedCols));
    QStringList heads;
    for (int c = g.fixedCols; c < g.grid.colCount(); ++c)
        heads << (g.fixedRows > 0 ? QString::fromStdString(g.grid.cell(c, 0)) : QString());
    v->setHorizontalHeaderLabels(heads);
    QStringList rows;
    for (int r = g.fixedRows; r < g.grid.rowCount(); ++r)
        rows << (g.fixedCols > 0 ? QString::fromStdString(g.grid.cell(0, r)) : QString());
    v->setVerticalHeaderLabels(rows);
    for (int r = g.fixedRows; r < g.grid.rowCount(); ++r)
        for (int c = g.fixedCols; c < g.grid.colCount(); ++c) {
            auto* item = new QTableWidgetItem(QString::fromStdString(g.grid.cell(c, r)));
            item->setBackground(background);
            v->setItem(r - g.fixedRows, c - g.fixedCols, item);
        }
}

}  // namespace
Tfrm_TableVariants::Tfrm_TableVariants(TTableVariants& repo, Tfrm_RezultsDiff* compareWindow, ReportsUiPort& ui,
                                       QWidget* parent)
    : QDialog(parent), m_repo(repo), m_compare(compareWindow), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Сохраненные варианты таблиц (репозиторий) и результат расчета"));
    m_pages = new QTabWidget(this);
    const char* captions[] = {"Чертеж", "Технология", "Этапы обработки"};
    for (int k = 0; k < 3; ++k) {
        auto* page = new QWidget(m_pages);
        auto* h = new QHBoxLayout(page);
        for (int i = 0; i < 3; ++i) {
            auto* v = new QTableWidget(page);
            v->setEditTriggers(QAbstractItemView::NoEditTriggers);
            m_views[std::size_t(k)][std::size_t(i)] = v;
            h->addWidget(v);
        }
        m_pages->addTab(page, QString::fromUtf8(captions[k]));
    }
    m_saved = new QTextEdit(m_pages);
    m_saved->setReadOnly(true);
    m_saved->setLineWrapMode(QTextEdit::NoWrap);
    m_pages->addTab(m_saved, QStringLiteral("Сохраненные результаты"));
    connect(m_pages, &QTabWidget::currentChanged, this, [this] { pcTablesChange(); });

    m_left = new QWidget(this);
    auto* lv = new QVBoxLayout(m_left);
    auto* rg = new QGroupBox(m_left);
    rg->setToolTip(QStringLiteral("Выбор отсека хранимых таблиц репозитория "));
    auto* rgl = new QVBoxLayout(rg);
    m_choice = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::number(i + 1), rg);
        m_choice->addButton(r, i);
        rgl->addWidget(r);
    }
    connect(m_choice, &QButtonGroup::idClicked, this, [this] { rgSelectTablesSelectionChanged(); });
    lv->addWidget(rg);
    struct B { const char* caption; const char* hint; };
    const B buttons[] = {{"Обменять", "Обменять таблицы из проекта и выбранного отсека репозитория"},
                         {"Загрузить  ", "Загрузить таблицу из проекта в выбранный отсек репозитория"},
                         {"Выгрузить  ", "Выгрузить таблицу из выбранного отсека репозитория в проект"},
                         {"Очистить ", "Очистить таблицу выбранного отсека репозитория"}};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(buttons[k].caption), m_left);
        b->setToolTip(QString::fromUtf8(buttons[k].hint));
        connect(b, &QPushButton::clicked, this, [this, k] { command(k); });
        m_buttons[std::size_t(k)] = b;
        lv->addWidget(b);
    }
    lv->addStretch();

    m_bottom = new QWidget(this);
    auto* bh = new QHBoxLayout(m_bottom);
    auto addBottom = [&](const QString& caption, const QString& hint, std::function<void()> f) {
        auto* b = new QPushButton(caption, m_bottom);
        b->setToolTip(hint);
        connect(b, &QPushButton::clicked, this, f);
        bh->addWidget(b);
    };
    addBottom(QStringLiteral("Загрузить текущие результаты"), QStringLiteral("Загрузить результаты текущего расчета в репозиторий"),
              [this] { m_repo.bbLoadRezultClick(); refresh(); });
    addBottom(QStringLiteral("Очистить"), QStringLiteral("Очистить отсек репозитория сохраненных результатов"), [this] {
        m_repo.bbClearRezultClick();
        refresh();
        if (m_compare) m_compare->refresh();
    });
    addBottom(QStringLiteral("Сравнить с расчетом "), QStringLiteral("Сравнить сохраненные в репозитории результаты с текущим расчетом"),
              [this] { bbCompareRezultsClick(); });
    addBottom(QStringLiteral("Загрузить из RTF-файла"), QStringLiteral("Загрузить ранее сохраненные в RTF-файл результаты другого расчета в репозиторий"), [this] {
        const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("Открыть RTF-файл результатов расчета"), QString(),
                                                       QStringLiteral("RTF-файлы (*.rtf *.RTF)"));
        if (!f.isEmpty()) {
            m_repo.LoadSavedRezultFromRtf(f);
            refresh();
        }
    });

    auto* notes = new QPushButton(QStringLiteral("Заметки"), this);
    notes->setToolTip(QStringLiteral("Заметки к репозиторию проекта (сохраняемые)"));
    connect(notes, &QPushButton::clicked, this, [this] {
        QDialog dlg(this);
        dlg.setWindowTitle(QStringLiteral("Заметки к репозиторию проекта"));
        auto* edit = new QPlainTextEdit(&dlg);
        edit->setPlainText(m_repo.notes().join(QLatin1Char('\n')));
        auto* l = new QVBoxLayout(&dlg);
        l->addWidget(edit);
        dlg.resize(600, 400);
        dlg.exec();
        m_repo.notes() = edit->toPlainText().split(QLatin1Char('\n'));
    });
    auto* close = new QPushButton(QStringLiteral("&Закрыть"), this);
    close->setToolTip(QStringLiteral("Закрыть панель управления репозиторием"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* mid = new QHBoxLayout;
    mid->addWidget(m_left);
    mid->addWidget(m_pages, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(notes);
    foot->addStretch();
    foot->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(mid, 1);
    lay->addWidget(m_bottom);
    lay->addLayout(foot);
    resize(1100, 600);
    pcTablesChange();
}

void Tfrm_TableVariants::refresh()
{
    for (int k = 1; k <= 3; ++k)
        for (int i = 1; i <= 3; ++i) {
            const bool chosen = m_repo.chosen() && m_pages->currentIndex() + 1 == k && m_choice->checkedId() + 1 == i;
            fillView(compartmentView(k, i), m_repo.compartment(k, i), chosen ? SelectionRepositTableColor : QColor(Qt::white));
        }
    QTextDocument doc;
    if (ReadRtfIntoDocument(m_repo.savedRezult().rtf, doc))
        m_saved->setDocument(doc.clone(m_saved));
    else
        m_saved->setPlainText(m_repo.savedRezult().lines.join(QLatin1Char('\n')));
}

void Tfrm_TableVariants::rgSelectTablesSelectionChanged()
{
    const int item = m_choice->checkedId() + 1;
    m_repo.choose(m_pages->currentIndex() + 1, item);
    for (QPushButton* b : m_buttons)
        b->setEnabled(m_repo.chosen());
    refresh();
}

void Tfrm_TableVariants::pcTablesChange()
{
    m_choice->setExclusive(false);
    for (QAbstractButton* b : m_choice->buttons())
        b->setChecked(false);
    m_choice->setExclusive(true);
    rgSelectTablesSelectionChanged();
    const bool results = m_pages->currentIndex() == tabREZULTS;
    m_left->setVisible(!results);
    m_bottom->setVisible(results);
}

void Tfrm_TableVariants::command(int which)
{
    const QString page = m_pages->tabText(m_pages->currentIndex());
    switch (which) {
    case 0: m_repo.ExchangeCompartment(page); break;
    case 1: m_repo.LoadCompartment(page); break;
    case 2: m_repo.UnloadCompartment(page); break;
    default: m_repo.ClearCompartment(); break;
    }
    refresh();
}

void Tfrm_TableVariants::bbCompareRezultsClick()
{
    if (!m_compare)
        return;
    if (m_compare->isHidden() || m_compare->isMinimized()) {
        m_compare->show();
        m_compare->refresh();
    } else {
        m_compare->close();
    }
}

void Tfrm_TableVariants::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_repo.ReInitRepositTablesAndRezult(false);
    pcTablesChange();
}

}  // namespace tvl::reports
