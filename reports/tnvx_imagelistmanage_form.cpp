// reports/tnvx_imagelistmanage_form.cpp: the icon-size form: trying a size on sample controls and applying it to all windows.
#include "reports/tnvx_imagelistmanage_form.h"

#include "reports/tnvx_rve_docx.h"
#include "reports/tnvx_office_utils.h"
#include "reports/tvl_docio.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include "reports/reports_widgets_common.h"

namespace tvl::reports {

// Builds a dialog where a click on a size tries it on the dialog itself and a button carries it to
// all top-level windows. The size and its rules live in the TIconSizeManager passed in, which is
// kept by reference and so must outlive the dialog. A click runs RadioClick and then SampleWidth,
// whose answer resizes the dialog's own controls and whose caption refreshInfo shows. Showing the
// dialog records the starting index, and closing selects the button that FormCloseRadioIndex
// names.
Tfrm_ImageListManage::Tfrm_ImageListManage(TIconSizeManager& sizes, QWidget* parent) : QDialog(parent), m_sizes(sizes)
{
    setWindowTitle(QStringLiteral("Настройка размеров иконок"));
    auto* lay = new QVBoxLayout(this);
    m_sample = new QToolBar(this);
    auto* sample = static_cast<QToolBar*>(m_sample);
    for (int k = 1; k <= 4; ++k)
        sample->addAction(style()->standardIcon(QStyle::SP_FileIcon), QStringLiteral("Действие %1").arg(k));
    lay->addWidget(m_sample);
    auto* box = new QGroupBox(QStringLiteral("Размер иконок"), this);
    auto* bl = new QHBoxLayout(box);
    RadioGroup1 = new QButtonGroup(this);
    const char* items[] = {"Auto", "20", "24", "32", "40", "48"};
    // The button ids are positions in _RES_, so the labels must keep that table's order and
    // length: id 2 is "24", and RadioClick(2) takes 24.
    for (int k = 0; k < 6; ++k) {
        auto* r = new QRadioButton(QString::fromLatin1(items[k]), box);
        RadioGroup1->addButton(r, k);
        bl->addWidget(r);
    }
    RadioGroup1->button(TIconSizeManager::Get_RGindex_via_IconsSize(m_sizes.Get_TIRVELO_System_IconsSize()))
        ->setChecked(true);
    // idClicked comes from user clicks, so the setChecked calls here and in closeEvent start no
    // trial.
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this](int id) {
        m_sizes.RadioClick(id);
        // RadioClick must come first, since SampleWidth reads the size and flag it sets; the
        // style's metric counts only for Auto.
        _RegenOneFormComponents(this, m_sizes.SampleWidth(style()->pixelMetric(QStyle::PM_ToolBarIconSize)));
        refreshInfo();
    });
    lay->addWidget(box);
    m_info = new QLabel(this);
    lay->addWidget(m_info);
    auto* bbSetToTirvelo = new QPushButton(QStringLiteral("Установить размер для всей системы"), this);
    connect(bbSetToTirvelo, &QPushButton::clicked, this, &Tfrm_ImageListManage::SetNewIconsSizeTo_TIRVELO_System);
    lay->addWidget(bbSetToTirvelo);
}

void Tfrm_ImageListManage::refreshInfo() { m_info->setText(m_sizes.sButtonCaption()); }

void Tfrm_ImageListManage::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    m_sizes.FormShow();
    refreshInfo();
}

void Tfrm_ImageListManage::SetNewIconsSizeTo_TIRVELO_System()
{
    // This must precede close, because closeEvent asks for the index and after a trial would
    // otherwise select the old one.
    m_sizes.ApplyToSystem(RadioGroup1->checkedId());
    _RegenAllImageListComponents(m_sizes.Get_TIRVELO_System_IconsSize());
    close();
}

void Tfrm_ImageListManage::closeEvent(QCloseEvent* e)
{
    if (QAbstractButton* b = RadioGroup1->button(m_sizes.FormCloseRadioIndex(RadioGroup1->checkedId())))
        b->setChecked(true);
    QDialog::closeEvent(e);
}

}  // namespace tvl::reports
