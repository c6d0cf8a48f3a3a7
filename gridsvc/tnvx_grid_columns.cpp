// gridsvc/tnvx_grid_columns.cpp: the column-visibility choice of a grid.
#include "gridsvc/tnvx_grid_columns.h"

#include "servicebase/tvl_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace tvl {

// Hides and shows grid columns by setting their widths, a hidden column being one of width 0.
// Change_Grid_ColsVisible drives the order: prepare reads the grid into the logic's lists, rebuild
// makes one check box per entry, and exec waits for a button. Both buttons call syncToLogic first,
// because the logic applies its own ticks and never looks at the boxes. Lists and boxes share one
// index, where entry i stands for grid column i + 1, since column 0 is left out of the choice.
void TGridColumnsLogic::prepare(GridGeometryPort& grid)
{
    _TargetGrid = &grid;
    exit_via_ESC = false;
    titles.clear();
    checked.clear();
    arrWideCols.clear();
    arrWideTitleCols.clear();
    for (int c = 1; c < grid.colCount(); ++c) {
        const QString title = grid.title(c);
        const int w = grid.colWidth(c);
        titles << title;
        checked.push_back(w > 0);
        arrWideCols.push_back(w);
        // Trimming comes first so that a leading blank is not taken for the end of the first word:
        // " 5 Dia" becomes "5 Dia", then "Dia", and "DiaW" is measured. A title of one word is
        // measured whole.
        QString t = title.trimmed();
        const int blank = t.indexOf(QLatin1Char(' '));
        if (blank >= 0) t = t.mid(blank + 1);
        arrWideTitleCols.push_back(grid.textWidth(t + QLatin1Char('W')));
    }
}

void TGridColumnsLogic::MakeChangesAndFormClose()
{
    if (exit_via_ESC || !_TargetGrid) return;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const int c = int(i) + 1;
        // The grid may have lost columns since it was read; the entries left over then have no
        // column to go to.
        if (c >= _TargetGrid->colCount()) break;
        // With a remembered width of 80 and a title width of 45, a ticked column gets 80. Had it
        // been hidden at the start, with width 0, ticking it gives 45.
        const int w = !checked[i] ? 0 : (arrWideCols[i] != 0 ? arrWideCols[i] : arrWideTitleCols[i]);
        _TargetGrid->setColWidth(c, w);
    }
}

void TGridColumnsLogic::sbHeaderClick()
{
    MakeChangesAndFormClose();
    if (_TargetGrid) _TargetGrid->releaseTitleRow();
}

// --- the dialog --------------------------------------------------------------------------------

Tfrm_grid_columns::Tfrm_grid_columns(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* top = new QVBoxLayout(this);
    cgColsVisible = new QGroupBox(QStringLiteral("Видимость колонок"), this);
    cgColsVisible->setLayout(new QGridLayout);
    top->addWidget(cgColsVisible);
    auto* buttons = new QHBoxLayout;
    auto* bbOK = new QPushButton(QStringLiteral("OK"), this);
    auto* sbHeader = new QPushButton(QStringLiteral("Высота заголовка"), this);
    sbHeader->setToolTip(QStringLiteral(
        "Измените высоту заголовка текущей таблицы установив курсор мыши \r\nв левую вернюю ячейку на ее нижней границе."));
    buttons->addWidget(bbOK);
    buttons->addWidget(sbHeader);
    top->addLayout(buttons);
    m_sbHeader = sbHeader;
    // A button has no signal for the mouse leaving it, so the dialog watches its events.
    sbHeader->installEventFilter(this);
    connect(bbOK, &QPushButton::clicked, this, &Tfrm_grid_columns::bbOKClick);
    connect(sbHeader, &QPushButton::clicked, this, &Tfrm_grid_columns::sbHeaderClick);
}

void Tfrm_grid_columns::bbOKClick()
{
    syncToLogic();
    m_logic.MakeChangesAndFormClose();
    if (m_logic._TargetGrid) m_logic._TargetGrid->repaint();
    done(mr::OK);
}

void Tfrm_grid_columns::sbHeaderClick()
{
    syncToLogic();
    m_logic.sbHeaderClick();
    done(mr::OK);
}

void Tfrm_grid_columns::sbHeaderMouseLeave()
{
    if (m_logic._TargetGrid) m_logic._TargetGrid->repaint();
}

bool Tfrm_grid_columns::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_sbHeader && e->type() == QEvent::Leave) sbHeaderMouseLeave();
    return QDialog::eventFilter(watched, e);
}

void Tfrm_grid_columns::rebuild()
{
    // Deleting a check box also takes it out of its parent and layout, so a second run on another
    // grid starts with an empty layout.
    for (QCheckBox* b : m_boxes) delete b;
    m_boxes.clear();
    auto* grid = static_cast<QGridLayout*>(cgColsVisible->layout());
    constexpr int kRowsPerColumn = 15;
    for (int i = 0; i < m_logic.titles.size(); ++i) {
        auto* b = new QCheckBox(m_logic.titles[i], cgColsVisible);
        b->setChecked(m_logic.checked[std::size_t(i)]);
        // Boxes fill downwards, 15 to a column: entry 17 lands in row 2 of the second column.
        grid->addWidget(b, i % kRowsPerColumn, i / kRowsPerColumn);
        m_boxes.push_back(b);
    }
}

void Tfrm_grid_columns::syncToLogic()
{
    for (std::size_t i = 0; i < m_boxes.size() && i < m_logic.checked.size(); ++i)
        m_logic.checked[i] = m_boxes[i]->isChecked();
}

int Tfrm_grid_columns::Change_Grid_ColsVisible(GridGeometryPort& grid)
{
    m_logic.prepare(grid);
    rebuild();
    return exec();
}

void Tfrm_grid_columns::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // Esc is taken before QDialog sees it, because its own handling would close the dialog
        // without setting this flag.
        m_logic.exit_via_ESC = true;
        done(mr::Cancel);
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace tvl
