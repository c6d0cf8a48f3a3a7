// chains/tnvx_calcmodeselect_form.cpp: the window of the per-operation calculation-mode settings.
#include "chains/tnvx_calcmodeselect_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tvl {
namespace {

// Shows the calculation-mode settings held by a TCalcModeSelect and carries the user's changes
// back to it. showState copies the logic into the controls, takeState copies the controls into the
// logic, and SG_PrepareCanvas sets colours and editing rights from the logic's answers. Handlers
// therefore call takeState first, then change or query the logic, then refresh the view. m_filling
// marks the time when code, not the user, is changing the controls, so that their signals do not
// write half-loaded values back.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);
const QColor kSilver(0xC0, 0xC0, 0xC0);

/// Edits of the substitute values keep to the forms "9.99" (Zmin) and "99" (IT).
class MaskDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
        // The base class picks the editor, so the cast skips any that is not a line edit. The mask
        // is in place before the view loads the cell's text into the editor.
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setInputMask(Tfrm_calcmodeselect::sgSelectOpersGetEditMask(i.column()));
        return w;
    }
};

}  // namespace

Tfrm_calcmodeselect::Tfrm_calcmodeselect(TCalcModeSelect& logic, QWidget* parent) : QDialog(parent), m_logic(logic)
{
    setWindowTitle(QStringLiteral("Управление режимом проектного расчета"));
    setMinimumSize(749, 380);
    auto* top = new QVBoxLayout(this);
    lbIgnore = new QLabel(QStringLiteral("Включить режим игнорирования следующих параметров расчета"), this);
    top->addWidget(lbIgnore);
    auto* boxes = new QHBoxLayout;
    cbNomFree = new QCheckBox(QString::fromUtf8(TCalcModeSelect::kBoxCaptions[0]), this);
    cbNomFree->setToolTip(QStringLiteral("Значение номинала игнорируется; префиксы D, R и = номинала учитываются"));
    cbTolFree = new QCheckBox(QString::fromUtf8(TCalcModeSelect::kBoxCaptions[1]), this);
    cbZminFree = new QCheckBox(QString::fromUtf8(TCalcModeSelect::kBoxCaptions[2]), this);
    cbITfree = new QCheckBox(QString::fromUtf8(TCalcModeSelect::kBoxCaptions[3]), this);
    for (QCheckBox* b : {cbNomFree, cbTolFree, cbZminFree, cbITfree}) boxes->addWidget(b);
    top->addLayout(boxes);

    auto* middle = new QHBoxLayout;
    cgSelectOpers = new QGroupBox(QStringLiteral("Выбор операций для применения режима расчета"), this);
    // Stays empty here; showState fills it with one box per operation.
    m_operLayout = new QGridLayout(cgSelectOpers);
    middle->addWidget(cgSelectOpers, 2);
    sgSelectOpers = new QTableWidget(this);
    sgSelectOpers->setColumnCount(3);
    sgSelectOpers->setHorizontalHeaderLabels({QString::fromUtf8(TCalcModeSelect::kGridTitles[0]),
                                              QString::fromUtf8(TCalcModeSelect::kGridTitles[1]),
                                              QString::fromUtf8(TCalcModeSelect::kGridTitles[2])});
    sgSelectOpers->setColumnWidth(0, 80);
    sgSelectOpers->setColumnWidth(1, 48);
    sgSelectOpers->setColumnWidth(2, 80);
    sgSelectOpers->verticalHeader()->hide();
    // A view does not own its delegate, so the grid is made its parent to have it deleted with the
    // grid.
    sgSelectOpers->setItemDelegate(new MaskDelegate(sgSelectOpers));
    middle->addWidget(sgSelectOpers, 1);
    top->addLayout(middle);

    auto* bottom = new QHBoxLayout;
    cbErrorOff = new QCheckBox(QStringLiteral("Игнорировать ошибки"), this);
    bottom->addWidget(cbErrorOff);
    bottom->addStretch();
    bbSelectAllOpers = new QPushButton(QStringLiteral("Выбрать все"), this);
    bbClearCalcModeSet = new QPushButton(QStringLiteral("Сбросить"), this);
    bbSetCalcMode = new QPushButton(QStringLiteral("Установить "), this);
    for (QPushButton* b : {bbSelectAllOpers, bbClearCalcModeSet, bbSetCalcMode}) bottom->addWidget(b);
    top->addLayout(bottom);

    // Goes through the overridden done, so this button saves the state the same way as closing the
    // window does.
    connect(bbSetCalcMode, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(bbClearCalcModeSet, &QPushButton::clicked, this, &Tfrm_calcmodeselect::bbClearCalcModeSetClick);
    connect(bbSelectAllOpers, &QPushButton::clicked, this, &Tfrm_calcmodeselect::bbSelectAllOpersClick);
    // These two boxes refresh the grid at once. cbNomFree, cbTolFree and cbErrorOff have no
    // handler, and the next takeState picks them up.
    for (QCheckBox* b : {cbZminFree, cbITfree})
        connect(b, &QCheckBox::toggled, this, &Tfrm_calcmodeselect::cbZmin_or_IT_FreeClick);
}

void Tfrm_calcmodeselect::cbZmin_or_IT_FreeClick()
{
    // setChecked in showState also emits toggled. Without this return SG_PrepareCanvas would run
    // in mid-fill and reset m_filling to false before showState had finished.
    if (m_filling) return;
    takeState();
    SG_PrepareCanvas();
}

// A ticked operation changes its row's colour, so the logic must take the tick before the grid is
// repainted, which is the order the shared handler keeps.
void Tfrm_calcmodeselect::cgSelectOpersItemClick() { cbZmin_or_IT_FreeClick(); }

void Tfrm_calcmodeselect::bbClearCalcModeSetClick()
{
    // showState below overwrites the controls from the logic, so edits not taken over first would
    // be lost.
    takeState();
    m_logic.SetSelectOnOff(false);
    showState();
}

void Tfrm_calcmodeselect::bbSelectAllOpersClick()
{
    takeState();
    m_logic.SetSelectOnOff(true);
    showState();
}

void Tfrm_calcmodeselect::showEvent(QShowEvent* e)
{
    // The logic holds the state between showings (the main window sets the operations and the
    // boxes before it shows the window); the controls only reflect it.
    m_logic.FormShow();
    // Must follow FormShow, so that whatever it leaves in the logic is what the controls show.
    showState();
    QDialog::showEvent(e);
}

void Tfrm_calcmodeselect::done(int r)
{
    // Runs before FormClose so that it works on the final values. A rejected dialog keeps the
    // edits too, since r goes only to the base class.
    takeState();
    m_logic.FormClose();  // on every close, whatever the answer
    QDialog::done(r);
}

void Tfrm_calcmodeselect::showState()
{
    // Held until the controls are loaded, because the setChecked calls below emit toggled.
    m_filling = true;
    cbNomFree->setChecked(m_logic.cbNomFree);
    cbTolFree->setChecked(m_logic.cbTolFree);
    cbZminFree->setChecked(m_logic.cbZminFree);
    cbITfree->setChecked(m_logic.cbITfree);
    cbErrorOff->setChecked(m_logic.cbErrorOff);
    // Deleting a box also takes it out of the layout and the group. The callers are the show event
    // and two push buttons, so no operation box is deleted inside its own signal. The vector is
    // cleared next because takeState reads through its pointers.
    for (QCheckBox* b : m_operBoxes) delete b;
    m_operBoxes.clear();
    const int n = int(m_logic.cgSelectOpers.size());
    // Rounds up: 7 operations give (7 + 2) / 3 = 3 per column, so number 4 (from 0) lands in row 1
    // of column 1 and number 6 at the top of column 2. Four operations give 2 per column and fill
    // two columns.
    const int perColumn = (n + 2) / 3;  // three columns filled column by column
    for (int i = 0; i < n; ++i) {
        auto* b = new QCheckBox(QString::fromStdString(m_logic.cgSelectOpers[std::size_t(i)].text), cgSelectOpers);
        // Set before the connect, so the initial tick does not reach the handler.
        b->setChecked(m_logic.cgSelectOpers[std::size_t(i)].checked);
        connect(b, &QCheckBox::toggled, this, &Tfrm_calcmodeselect::cgSelectOpersItemClick);
        m_operLayout->addWidget(b, i % std::max(perColumn, 1), i / std::max(perColumn, 1));
        m_operBoxes.push_back(b);
    }
    // Row 0 of the logic's table is not shown, so grid row r is logic row r + 1 here, in takeState
    // and in SG_PrepareCanvas.
    sgSelectOpers->setRowCount(int(m_logic.sgSelectOpers.size()) - 1);
    for (std::size_t r = 1; r < m_logic.sgSelectOpers.size(); ++r)
        for (int c = 0; c < 3; ++c) {
            const auto& row = m_logic.sgSelectOpers[r];
            auto* item =
                new QTableWidgetItem(QString::fromStdString(row.size() > std::size_t(c) ? row[std::size_t(c)] : ""));
            if (c > 0) item->setTextAlignment(Qt::AlignCenter);
            sgSelectOpers->setItem(int(r) - 1, c, item);
        }
    m_filling = false;
    SG_PrepareCanvas();
}

void Tfrm_calcmodeselect::takeState()
{
    // While showState is filling, some controls still hold old values, which would overwrite the
    // logic.
    if (m_filling) return;
    m_logic.cbNomFree = cbNomFree->isChecked();
    m_logic.cbTolFree = cbTolFree->isChecked();
    m_logic.cbZminFree = cbZminFree->isChecked();
    m_logic.cbITfree = cbITfree->isChecked();
    m_logic.cbErrorOff = cbErrorOff->isChecked();
    // Boxes and operations are paired by index, and the double bound stops at the shorter list.
    for (std::size_t i = 0; i < m_operBoxes.size() && i < m_logic.cgSelectOpers.size(); ++i)
        m_logic.cgSelectOpers[i].checked = m_operBoxes[i]->isChecked();
    // Columns 1 and 2 are read back; column 0 is left as the logic has it.
    for (int r = 0; r < sgSelectOpers->rowCount() && std::size_t(r) + 1 < m_logic.sgSelectOpers.size(); ++r)
        for (int c = 1; c < 3; ++c)
            if (const QTableWidgetItem* it = sgSelectOpers->item(r, c))
                m_logic.sgSelectOpers[std::size_t(r) + 1][std::size_t(c)] = it->text().toStdString();
}

void Tfrm_calcmodeselect::SG_PrepareCanvas()
{
    // The flag is false on return whatever it was on entry, so this must not be called in the
    // middle of a fill. showState calls it last for that reason.
    m_filling = true;
    sgSelectOpers->setEnabled(m_logic.gridEnabled());
    for (int c = 1; c < 3; ++c) {
        // Just the editable bit changes, so a read-only cell can still be selected. An editable
        // column gets a green title, and an empty brush brings back the default one.
        const bool ro = m_logic.columnReadOnly(c);
        for (int r = 0; r < sgSelectOpers->rowCount(); ++r)
            if (QTableWidgetItem* it = sgSelectOpers->item(r, c))
                it->setFlags(ro ? (it->flags() & ~Qt::ItemIsEditable) : (it->flags() | Qt::ItemIsEditable));
        if (QTableWidgetItem* h = sgSelectOpers->horizontalHeaderItem(c))
            h->setBackground(ro ? QBrush() : QBrush(kMoneyGreen));
    }
    for (int r = 0; r < sgSelectOpers->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (QTableWidgetItem* it = sgSelectOpers->item(r, c))
                it->setBackground(m_logic.rowTicked(r + 1) ? QBrush(Qt::white) : QBrush(kSilver));
    m_filling = false;
}

}  // namespace tvl
