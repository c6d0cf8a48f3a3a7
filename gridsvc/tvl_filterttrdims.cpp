// gridsvc/tvl_filterttrdims.cpp: the technology row filter and optional-column choice.
#include "gridsvc/tvl_filterttrdims.h"

#include "servicebase/tvl_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tvl {

// Hides rows and optional columns of a grid by giving them height or width 0. The logic object
// holds the ticks and sizes, and the dialog copies them to its check boxes with syncFromLogic and
// back with syncToLogic. Setting the filter only saves the ticks and closes with a result code;
// the heights change in ApplyOperFilter, which needs the operation of each row from its caller.
// Column widths are read from the grid when the dialog is shown and written back when the column
// button is pressed with its panel open.
const QStringList& TFilterTTRdimsLogic::columnItems()
{
    static const QStringList items{QStringLiteral("Квалитет"), QStringLiteral("Припуск"), QStringLiteral("Метрика"),
                                   QStringLiteral("Тег"), QStringLiteral("CAD-инфо")};
    return items;
}

void TFilterTTRdimsLogic::setOperations(const QStringList& operations)
{
    opers = operations;
    // Ticks belong to operations by index, so old ones would mark the wrong entries of a new list.
    operChecked.assign(std::size_t(opers.size()), false);
}

void TFilterTTRdimsLogic::HideTTRrowsViaFilter(GridGeometryPort& grid)
{
    // Row 0 is the header and is left alone. The array ends at index 1600, so a grid of 10 rows is
    // handled up to row 9 and one of 2000 rows up to row 1600.
    const int last = std::min(grid.rowCount() - 1, int(arrSelectOpers.size()) - 1);
    for (int i = 1; i <= last; ++i) grid.setRowHeight(i, arrSelectOpers[std::size_t(i)]);
}

void TFilterTTRdimsLogic::ShowAllTTRrows(GridGeometryPort& grid)
{
    const int last = std::min(grid.rowCount() - 1, int(arrSelectOpers.size()) - 1);
    for (int i = 1; i <= last; ++i) arrSelectOpers[std::size_t(i)] = _RowTTRHeight_;
    HideTTRrowsViaFilter(grid);
    // With all rows visible again, no operation may remain ticked as excluded.
    std::fill(operChecked.begin(), operChecked.end(), false);
}

void TFilterTTRdimsLogic::SetOperFilterSelectOnOff(bool on)
{
    std::fill(operChecked.begin(), operChecked.end(), on);
    // Selecting all changes only the ticks and this array; the grid keeps its row heights until
    // they are applied. Clearing goes on to restore the normal height and applies it at once.
    arrSelectOpers.fill(0);
    if (!on && GridTTR) ShowAllTTRrows(*GridTTR);
}

void TFilterTTRdimsLogic::ApplyOperFilter(const QStringList& rowOperations)
{
    // The list counts from 0 and grid rows from 1, so three operations cover rows 1 to 3.
    const int last = std::min(int(rowOperations.size()), int(arrSelectOpers.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        // An operation missing from the list gives -1 and its row stays visible. With operations A
        // and B, B ticked, rows A, B, C get the normal height, 0 and the normal height.
        const int k = opers.indexOf(rowOperations[i - 1]);
        const bool excluded = k >= 0 && operChecked[std::size_t(k)];
        arrSelectOpers[std::size_t(i)] = excluded ? 0 : _RowTTRHeight_;
    }
    if (GridTTR) HideTTRrowsViaFilter(*GridTTR);
}

void TFilterTTRdimsLogic::SetGridTTR_ColsWide()
{
    if (!GridTTR) return;
    for (int c = kFirstOptCol; c <= kLastOptCol && c < GridTTR->colCount(); ++c)
        GridTTR->setColWidth(c, _COLS_WIDE_[std::size_t(c - kFirstOptCol)]);
}

void TFilterTTRdimsLogic::LoadGridTTR_CurrentColsWide()
{
    if (!GridTTR) return;
    for (int c = kFirstOptCol; c <= kLastOptCol && c < GridTTR->colCount(); ++c) {
        // A width of 2 counts as hidden: 0 is stored and the preset stays, so the column can later
        // return at its last usable width. A width of 55 goes into both arrays.
        int w = GridTTR->colWidth(c);
        if (w < _MIN_COL_WIDE_)
            w = 0;
        else
            _COLS_WIDE_PRESET_[std::size_t(c - kFirstOptCol)] = w;
        _COLS_WIDE_[std::size_t(c - kFirstOptCol)] = w;
        const std::size_t item = std::size_t(c - kFirstOptCol);
        // Items 0 to 4 meet columns 10 to 14 here, so the last tick, which stands for columns 14
        // to 17, is taken from column 14 alone.
        if (item < columnChecked.size()) columnChecked[item] = w > _MIN_COL_WIDE_;
    }
}

int TFilterTTRdimsLogic::usableWidth(int col) const
{
    const std::size_t k = std::size_t(col - kFirstOptCol);
    // A column hidden until now has width 0 and falls back to its preset. The index is not
    // checked, so col must lie in 10..17.
    return _COLS_WIDE_[k] > _MIN_COL_WIDE_ ? _COLS_WIDE_[k] : _COLS_WIDE_PRESET_[k];
}

bool TFilterTTRdimsLogic::bbTTRcolumnsClick()
{
    // The first press only opens the panel; the next one closes it and applies the ticks.
    if (!columnPanelVisible) {
        columnPanelVisible = true;
        return false;
    }
    columnPanelVisible = false;
    const std::size_t n = columnChecked.size();
    // The last tick is left out because it covers a group. With five ticks the loop handles
    // columns 10 to 13. Adding 1 to i, rather than subtracting from the unsigned n, keeps an empty
    // list from wrapping round.
    for (std::size_t i = 0; i + 1 < n && kFirstOptCol + int(i) < kCadFirstCol; ++i) {
        const int c = kFirstOptCol + int(i);
        _COLS_WIDE_[i] = columnChecked[i] ? usableWidth(c) : 0;
    }
    if (n > 0) {
        const bool cad = columnChecked[n - 1];
        // One tick rules four columns, yet each gets its own width: ticked after being hidden,
        // they return to their four presets; unticked, all become 0.
        std::array<std::int32_t, 4> w{};
        for (int c = kCadFirstCol; c <= kLastOptCol; ++c) w[std::size_t(c - kCadFirstCol)] = cad ? usableWidth(c) : 0;
        for (int c = kCadFirstCol; c <= kLastOptCol; ++c)
            _COLS_WIDE_[std::size_t(c - kFirstOptCol)] = w[std::size_t(c - kCadFirstCol)];
    }
    SetGridTTR_ColsWide();
    return true;
}

void TFilterTTRdimsLogic::FormShow()
{
    columnPanelVisible = false;
    LoadGridTTR_CurrentColsWide();
}

// --- the dialog --------------------------------------------------------------------------------

TFilterForTTRdims::TFilterForTTRdims(TFilterTTRdimsLogic& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    setWindowTitle(QStringLiteral("Фильтр отображения технологических размеров в таблице <Технология>"));
    auto* top = new QVBoxLayout(this);
    cgSelectOpers = new QGroupBox(QStringLiteral("Список исключаемых из просмотра операций "), this);
    cgSelectOpers->setLayout(new QGridLayout);
    top->addWidget(cgSelectOpers);
    cgTTRcolumns = new QGroupBox(QStringLiteral("Колонки"), this);
    auto* colLayout = new QHBoxLayout(cgTTRcolumns);
    for (const QString& item : TFilterTTRdimsLogic::columnItems()) {
        auto* box = new QCheckBox(item, cgTTRcolumns);
        colLayout->addWidget(box);
        m_colBoxes.push_back(box);
    }
    top->addWidget(cgTTRcolumns);

    auto* buttons = new QHBoxLayout;
    auto add = [&](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // Keeps Enter from pressing one of these buttons by default.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* bbSetFilter = add(QStringLiteral("Установить фильтр"));
    QPushButton* bbNormal = add(QStringLiteral("Обычный режим"));
    QPushButton* bbClearFilter = add(QStringLiteral("Сброс фильтра"));
    QPushButton* bbSelectAllOpers = add(QStringLiteral("Выбрать все"));
    QPushButton* bbTTRcolumns = add(QStringLiteral("Колонки"));
    bbTTRcolumns->setToolTip(QStringLiteral("Управление видимостью колонок"));
    top->addLayout(buttons);

    connect(bbSetFilter, &QPushButton::clicked, this, [this] {
        syncToLogic();
        // The result code tells the caller which button closed the dialog.
        done(mr::Yes);
    });
    connect(bbNormal, &QPushButton::clicked, this, [this] {
        syncToLogic();
        done(mr::Ignore);
    });
    connect(bbClearFilter, &QPushButton::clicked, this, &TFilterForTTRdims::bbClearFilterClick);
    connect(bbSelectAllOpers, &QPushButton::clicked, this, &TFilterForTTRdims::bbSelectAllOpersClick);
    connect(bbTTRcolumns, &QPushButton::clicked, this, &TFilterForTTRdims::bbTTRcolumnsClick);
    syncFromLogic();
}

void TFilterForTTRdims::bbSelectAllOpersClick()
{
    m_logic.SetOperFilterSelectOnOff(true);
    syncFromLogic();
}

void TFilterForTTRdims::bbClearFilterClick()
{
    m_logic.SetOperFilterSelectOnOff(false);
    syncFromLogic();
}

void TFilterForTTRdims::bbTTRcolumnsClick()
{
    // The ticks must reach the logic before it computes widths from them; the sync afterwards
    // shows or hides the panel.
    syncToLogic();
    const bool close = m_logic.bbTTRcolumnsClick();
    syncFromLogic();
    if (close) done(mr::None);
}

void TFilterForTTRdims::syncFromLogic()
{
    auto* grid = static_cast<QGridLayout*>(cgSelectOpers->layout());
    if (int(m_operBoxes.size()) != m_logic.opers.size()) {
        for (QCheckBox* b : m_operBoxes) delete b;
        m_operBoxes.clear();
        constexpr int kColumns = 7;
        for (int i = 0; i < m_logic.opers.size(); ++i) {
            auto* b = new QCheckBox(m_logic.opers[i], cgSelectOpers);
            // Boxes run across, 7 to a row: item 9 lands in row 1, column 2.
            grid->addWidget(b, i / kColumns, i % kColumns);
            m_operBoxes.push_back(b);
        }
    }
    for (std::size_t i = 0; i < m_operBoxes.size() && i < m_logic.operChecked.size(); ++i)
        m_operBoxes[i]->setChecked(m_logic.operChecked[i]);
    for (std::size_t i = 0; i < m_colBoxes.size() && i < m_logic.columnChecked.size(); ++i)
        m_colBoxes[i]->setChecked(m_logic.columnChecked[i]);
    cgTTRcolumns->setVisible(m_logic.columnPanelVisible);
}

void TFilterForTTRdims::syncToLogic()
{
    for (std::size_t i = 0; i < m_operBoxes.size() && i < m_logic.operChecked.size(); ++i)
        m_logic.operChecked[i] = m_operBoxes[i]->isChecked();
    for (std::size_t i = 0; i < m_colBoxes.size() && i < m_logic.columnChecked.size(); ++i)
        m_logic.columnChecked[i] = m_colBoxes[i]->isChecked();
}

void TFilterForTTRdims::showEvent(QShowEvent* e)
{
    // The widths are read before the boxes are filled, and both before the base class handles the
    // event, so the column ticks match the grid as it is now.
    m_logic.FormShow();
    syncFromLogic();
    QDialog::showEvent(e);
}

void TFilterForTTRdims::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Ticks made by hand since the last sync are not saved, and the next show fills the boxes
        // from the logic again.
        done(mr::Cancel);
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace tvl
