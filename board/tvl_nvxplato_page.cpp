// board/tvl_nvxplato_page.cpp: the plato page of the main window.
#include "board/tvl_nvxplato_page.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "board/tvl_nvxplato_widget.h"
#include "model/tvl_const.h"

namespace tvl {

namespace {

// Builds a titled box holding one list and adds it to the column. The list belongs to the box and
// the box to the parent, so Qt frees them with the page.
QListWidget* listIn(QWidget* parent, QVBoxLayout* column, const QString& name, const QString& title, int stretch)
{
    auto* box = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(4, 4, 4, 4);
    auto* list = new QListWidget(box);
    list->setObjectName(name);
    l->addWidget(list);
    column->addWidget(box, stretch);
    return list;
}

}  // namespace

// The page keeps only a reference to the plato, so the plato must outlive it. The lists are views
// of the plato's own item vectors, and user changes travel back through the slots connected at the
// end.
TNvxPlatoPage::TNvxPlatoPage(TNvxPlato& plato, QWidget* parent) : QWidget(parent), m_plato(plato)
{
    setObjectName(QStringLiteral("TNvxPlatoPage"));
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    auto* left = new QVBoxLayout;
    m_ui.rgOPER = listIn(this, left, QStringLiteral("rgOPER"), QStringLiteral("Операции"), 2);
    m_ui.rgCTR = listIn(this, left, QStringLiteral("rgCTR"), QStringLiteral("Контуры"), 1);
    top->addLayout(left, 0);
    m_ui.pPLATONVX = new TNvxPlatoWidget(m_plato, this);
    m_ui.pPLATONVX->setObjectName(QStringLiteral("pPLATONVX"));
    m_ui.pPLATONVX->setMinimumSize(200, 150);
    QPalette pal = m_ui.pPLATONVX->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_ui.pPLATONVX->setPalette(pal);
    // The panel takes all spare width, since the side columns have stretch 0 and their lists are
    // capped at 260 pixels.
    top->addWidget(m_ui.pPLATONVX, 1);
    auto* right = new QVBoxLayout;
    m_ui.cgDIM = listIn(this, right, QStringLiteral("cgDIM"), QStringLiteral("Размеры"), 2);
    m_ui.bMetrix = new QPushButton(QStringLiteral("Сменить метрику размера"), this);
    m_ui.bMetrix->setObjectName(QStringLiteral("bMetrix"));
    right->addWidget(m_ui.bMetrix);
    m_ui.cgSURF = listIn(this, right, QStringLiteral("cgSURF"), QStringLiteral("Список всех поверхностей ДЕТАЛИ"), 2);
    top->addLayout(right, 0);
    for (QListWidget* l : {m_ui.rgOPER, m_ui.rgCTR, m_ui.cgDIM, m_ui.cgSURF}) l->setMaximumWidth(260);

    // Clearing or filling a list also changes its current row, so the flag keeps such changes from
    // being handled as a user's choice.
    connect(m_ui.rgOPER, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing) showOperation(row);
    });
    connect(m_ui.rgCTR, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing) contourChanged(row);
    });
    connect(m_ui.cgDIM, &QListWidget::itemChanged, this, &TNvxPlatoPage::dimItemChanged);
    connect(m_ui.cgSURF, &QListWidget::itemChanged, this, &TNvxPlatoPage::surfItemChanged);
    connect(m_ui.bMetrix, &QPushButton::clicked, this, &TNvxPlatoPage::metrixClicked);
    connect(m_ui.pPLATONVX, &TNvxPlatoWidget::showDimensionInTable, this, &TNvxPlatoPage::showDimensionInTable);
}

// Reloads all lists from the plato and shows the first operation. The contour row is selected with
// the flag set, so this selection does not run contourChanged and the surface list appears as the
// plato holds it.
void TNvxPlatoPage::refresh()
{
    m_syncing = true;
    m_ui.rgOPER->clear();
    for (const TPlatoCheckItem& i : m_plato.rgOPER) m_ui.rgOPER->addItem(QString::fromStdString(i.text));
    m_ui.rgCTR->clear();
    for (const TPlatoCheckItem& i : m_plato.rgCTR) m_ui.rgCTR->addItem(QString::fromStdString(i.text));
    if (m_ui.rgCTR->count() > 0) m_ui.rgCTR->setCurrentRow(0);
    m_syncing = false;
    syncSurfList();
    if (m_ui.rgOPER->count() > 0) {
        m_syncing = true;
        // The row is set silently and the operation shown by a direct call, so it is built exactly
        // once, even if row 0 was already current.
        m_ui.rgOPER->setCurrentRow(0);
        m_syncing = false;
        showOperation(0);
    } else {
        // Without operations the shapes and dimension items of the previous load are dropped, so
        // the panel and the list do not go on showing them.
        m_plato.Destroy_shpSURFarr();
        m_plato.Destroy_shpDIMarr();
        m_plato.cgDIM.clear();
        syncDimList();
        m_ui.pPLATONVX->update();
    }
}

// Rebuilds the plato's shapes for the operation, then copies its dimension and surface items into
// the lists. A row of -1, which Qt reports when nothing is current, is ignored.
void TNvxPlatoPage::showOperation(int row)
{
    if (row < 0 || row >= m_ui.rgOPER->count()) return;
    // The frame follows the panel as it stands now: the shapes are placed in its pixels.
    m_plato.setDisplayFrame(m_ui.pPLATONVX->width(), m_ui.pPLATONVX->height());
    // Remembered so that showEvent can tell whether the shapes were placed for another panel size.
    m_shownSize = m_ui.pPLATONVX->size();
    m_ui.pPLATONVX->hide();
    // The operation is passed by its list text, so that text must stay as the plato supplied it.
    m_plato.QQQReMakeDIMandSURFcontrolsViaOPER(m_ui.rgOPER->item(row)->text().toStdString());
    syncDimList();
    syncSurfList();
    m_ui.pPLATONVX->show();
    m_ui.pPLATONVX->update();
}

// A page filled while hidden may have been placed for a provisional size. At an unchanged size
// nothing is rebuilt.
void TNvxPlatoPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The page laid out for the first time (or at another size): the operation is placed anew.
    if (m_ui.pPLATONVX->size() != m_shownSize && m_ui.rgOPER->currentRow() >= 0)
        showOperation(m_ui.rgOPER->currentRow());
}

// Refills the list so that row k matches cgDIM[k], which dimItemChanged relies on. Setting flags
// and check states emits itemChanged, so the flag must stay set until the loop ends.
void TNvxPlatoPage::syncDimList()
{
    m_syncing = true;
    m_ui.cgDIM->clear();
    for (const TPlatoCheckItem& i : m_plato.cgDIM) {
        auto* item = new QListWidgetItem(QString::fromStdString(i.text), m_ui.cgDIM);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(i.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_syncing = false;
}

void TNvxPlatoPage::syncSurfList()
{
    m_syncing = true;
    // After this step both counts agree, so the loop below can index cgSURF by list row.
    if (m_ui.cgSURF->count() != int(m_plato.cgSURF.size())) {
        m_ui.cgSURF->clear();
        for (const TPlatoCheckItem& i : m_plato.cgSURF)
            new QListWidgetItem(QString::fromStdString(i.text), m_ui.cgSURF);
    }
    for (int k = 0; k < m_ui.cgSURF->count(); ++k) {
        const TPlatoCheckItem& i = m_plato.cgSURF[std::size_t(k)];
        QListWidgetItem* item = m_ui.cgSURF->item(k);
        // A surface that is not enabled still shows its check box, but the user cannot toggle it.
        item->setFlags(i.enabled ? (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled) : Qt::ItemIsUserCheckable);
        item->setCheckState(i.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_syncing = false;
}

void TNvxPlatoPage::contourChanged(int row)
{
    if (row < 0 || row >= m_ui.rgCTR->count()) return;
    bool ok = false;
    const int iCTR = m_ui.rgCTR->item(row)->text().toInt(&ok);
    // The contour number is read from the item's text: "3" gives 3, while a text that is not a
    // whole number gives -10000.
    m_plato.ModifySURFlistViaCTR(ok ? iCTR : -10000);
    syncSurfList();
}

void TNvxPlatoPage::dimItemChanged(QListWidgetItem* item)
{
    if (m_syncing) return;
    const int k = m_ui.cgDIM->row(item);
    if (k < 0 || k >= int(m_plato.cgDIM.size())) return;
    // The new state is stored first because cgDIMItemClick receives only the index.
    m_plato.cgDIM[std::size_t(k)].checked = item->checkState() == Qt::Checked;
    m_plato.cgDIMItemClick(k);
    m_ui.pPLATONVX->update();
}

void TNvxPlatoPage::surfItemChanged(QListWidgetItem* item)
{
    if (m_syncing) return;
    const int k = m_ui.cgSURF->row(item);
    if (k < 0 || k >= int(m_plato.cgSURF.size())) return;
    const bool on = item->checkState() == Qt::Checked;
    m_plato.cgSURF[std::size_t(k)].checked = on;
    // The surface's shapes on the plato are selected or take their own look again.
    const int surf = item->text().toInt();
    // A surface can have several shapes, so the loop runs through them all instead of stopping at
    // the first match.
    for (TNVXShape& s : m_plato.shpSURFarr)
        if (s.Tag == surf) m_plato.Change_SHAPE_Mode(s, on);
    m_ui.pPLATONVX->update();
}

void TNvxPlatoPage::metrixClicked()
{
    // Until metrixPorts is set the button does nothing.
    if (!metrixPorts) return;
    m_plato.QQQChangeMetrixByButtonClick(*metrixPorts);
    syncDimList();
    m_ui.pPLATONVX->update();
}

}  // namespace tvl
