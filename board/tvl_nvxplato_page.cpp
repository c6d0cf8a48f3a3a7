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

TNvxPlatoPage::TNvxPlatoPage(TNvxPlato& plato, QWidget* parent) : QWidget(parent), m_plato(plato)
{
    setObjectName(QStringLiteral("TNvxPlatoPage"));
    auto* top = new QHBoxLayout(this);
    top->setContentsMargins(2, 2, 2, 2);
    auto* left = new QVBoxLayout;
    rgOPER = listIn(this, left, QStringLiteral("rgOPER"), QStringLiteral("Операции"), 2);
    rgCTR = listIn(this, left, QStringLiteral("rgCTR"), QStringLiteral("Контуры"), 1);
    top->addLayout(left, 0);
    pPLATONVX = new TNvxPlatoWidget(m_plato, this);
    pPLATONVX->setObjectName(QStringLiteral("pPLATONVX"));
    pPLATONVX->setMinimumSize(200, 150);
    QPalette pal = pPLATONVX->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pPLATONVX->setPalette(pal);
    top->addWidget(pPLATONVX, 1);
    auto* right = new QVBoxLayout;
    cgDIM = listIn(this, right, QStringLiteral("cgDIM"), QStringLiteral("Размеры"), 2);
    bMetrix = new QPushButton(QStringLiteral("Сменить метрику размера"), this);
    bMetrix->setObjectName(QStringLiteral("bMetrix"));
    right->addWidget(bMetrix);
    cgSURF = listIn(this, right, QStringLiteral("cgSURF"), QStringLiteral("Список всех поверхностей ДЕТАЛИ"), 2);
    top->addLayout(right, 0);
    for (QListWidget* l : {rgOPER, rgCTR, cgDIM, cgSURF}) l->setMaximumWidth(260);

    connect(rgOPER, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing) showOperation(row);
    });
    connect(rgCTR, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_syncing) contourChanged(row);
    });
    connect(cgDIM, &QListWidget::itemChanged, this, &TNvxPlatoPage::dimItemChanged);
    connect(cgSURF, &QListWidget::itemChanged, this, &TNvxPlatoPage::surfItemChanged);
    connect(bMetrix, &QPushButton::clicked, this, &TNvxPlatoPage::metrixClicked);
    connect(pPLATONVX, &TNvxPlatoWidget::showDimensionInTable, this, &TNvxPlatoPage::showDimensionInTable);
}

void TNvxPlatoPage::refresh()
{
    m_syncing = true;
    rgOPER->clear();
    for (const TPlatoCheckItem& i : m_plato.rgOPER) rgOPER->addItem(QString::fromStdString(i.text));
    rgCTR->clear();
    for (const TPlatoCheckItem& i : m_plato.rgCTR) rgCTR->addItem(QString::fromStdString(i.text));
    if (rgCTR->count() > 0) rgCTR->setCurrentRow(0);
    m_syncing = false;
    syncSurfList();
    if (rgOPER->count() > 0) {
        m_syncing = true;
        rgOPER->setCurrentRow(0);
        m_syncing = false;
        showOperation(0);
    } else {
        m_plato.Destroy_shpSURFarr();
        m_plato.Destroy_shpDIMarr();
        m_plato.cgDIM.clear();
        syncDimList();
        pPLATONVX->update();
    }
}

void TNvxPlatoPage::showOperation(int row)
{
    if (row < 0 || row >= rgOPER->count()) return;
    // The frame follows the panel as it stands now: the shapes are placed in its pixels.
    m_plato.setDisplayFrame(pPLATONVX->width(), pPLATONVX->height());
    m_shownSize = pPLATONVX->size();
    pPLATONVX->hide();
    m_plato.QQQReMakeDIMandSURFcontrolsViaOPER(rgOPER->item(row)->text().toStdString());
    syncDimList();
    syncSurfList();
    pPLATONVX->show();
    pPLATONVX->update();
}

void TNvxPlatoPage::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The page laid out for the first time (or at another size): the operation is placed anew.
    if (pPLATONVX->size() != m_shownSize && rgOPER->currentRow() >= 0) showOperation(rgOPER->currentRow());
}

void TNvxPlatoPage::syncDimList()
{
    m_syncing = true;
    cgDIM->clear();
    for (const TPlatoCheckItem& i : m_plato.cgDIM) {
        auto* item = new QListWidgetItem(QString::fromStdString(i.text), cgDIM);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        item->setCheckState(i.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_syncing = false;
}

void TNvxPlatoPage::syncSurfList()
{
    m_syncing = true;
    if (cgSURF->count() != int(m_plato.cgSURF.size())) {
        cgSURF->clear();
        for (const TPlatoCheckItem& i : m_plato.cgSURF) new QListWidgetItem(QString::fromStdString(i.text), cgSURF);
    }
    for (int k = 0; k < cgSURF->count(); ++k) {
        const TPlatoCheckItem& i = m_plato.cgSURF[std::size_t(k)];
        QListWidgetItem* item = cgSURF->item(k);
        item->setFlags(i.enabled ? (Qt::ItemIsUserCheckable | Qt::ItemIsEnabled) : Qt::ItemIsUserCheckable);
        item->setCheckState(i.checked ? Qt::Checked : Qt::Unchecked);
    }
    m_syncing = false;
}

void TNvxPlatoPage::contourChanged(int row)
{
    if (row < 0 || row >= rgCTR->count()) return;
    bool ok = false;
    const int iCTR = rgCTR->item(row)->text().toInt(&ok);
    m_plato.ModifySURFlistViaCTR(ok ? iCTR : -10000);
    syncSurfList();
}

void TNvxPlatoPage::dimItemChanged(QListWidgetItem* item)
{
    if (m_syncing) return;
    const int k = cgDIM->row(item);
    if (k < 0 || k >= int(m_plato.cgDIM.size())) return;
    m_plato.cgDIM[std::size_t(k)].checked = item->checkState() == Qt::Checked;
    m_plato.cgDIMItemClick(k);
    pPLATONVX->update();
}

void TNvxPlatoPage::surfItemChanged(QListWidgetItem* item)
{
    if (m_syncing) return;
    const int k = cgSURF->row(item);
    if (k < 0 || k >= int(m_plato.cgSURF.size())) return;
    const bool on = item->checkState() == Qt::Checked;
    m_plato.cgSURF[std::size_t(k)].checked = on;
    // The surface's shapes on the plato are selected or take their own look again.
    const int surf = item->text().toInt();
    for (TNVXShape& s : m_plato.shpSURFarr)
        if (s.Tag == surf) m_plato.Change_SHAPE_Mode(s, on);
    pPLATONVX->update();
}

void TNvxPlatoPage::metrixClicked()
{
    if (!metrixPorts) return;
    m_plato.QQQChangeMetrixByButtonClick(*metrixPorts);
    syncDimList();
    pPLATONVX->update();
}

}  // namespace tvl
