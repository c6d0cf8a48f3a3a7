// reports/tnvx_preview.cpp: the print preview form: page navigation and zoom over QPrintPreviewWidget.
#include "reports/tnvx_preview.h"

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

Tfrm_Preview::Tfrm_Preview(QPrinter* printer, const QTextDocument* doc, ReportsUiPort& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* top = new QWidget(this);
    auto* row = new QHBoxLayout(top);
    m_cmb = new QComboBox(top);
    m_cmb->setEditable(true);
    m_cmb->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                     QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%"), QStringLiteral("Page width"),
                     QStringLiteral("Full page")});
    m_cmb->setMaxVisibleItems(20);
    m_cmb->installEventFilter(this);
    row->addWidget(m_cmb);
    const char* captions[] = {"Первый", "Предыдущий", "Следующий", "Последний"};
    std::array<void (Tfrm_Preview::*)(), 4> actions = {&Tfrm_Preview::Button1Click, &Tfrm_Preview::Button2Click,
                                                       &Tfrm_Preview::Button3Click, &Tfrm_Preview::Button4Click};
    for (int k = 0; k < 4; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(captions[k]), top);
        connect(b, &QPushButton::clicked, this, actions[std::size_t(k)]);
        row->addWidget(b);
    }
    m_label = new QLabel(QStringLiteral("Label1"), top);
    row->addWidget(m_label);
    row->addStretch();
    m_rvpp = new QPrintPreviewWidget(printer, this);
    connect(m_rvpp, &QPrintPreviewWidget::paintRequested, this, [doc](QPrinter* pr) {
        if (doc)
            PrintDocument(*doc, *pr);
    });
    connect(m_rvpp, &QPrintPreviewWidget::previewChanged, this, [this] {
        m_cmb->setEditText(QString::number(qRound(m_rvpp->zoomFactor() * 100)) + QLatin1Char('%'));
    });
    connect(m_cmb, &QComboBox::activated, this, [this] { UpdateZoom(); });
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(m_rvpp, 1);
    resize(900, 700);
    m_rvpp->updatePreview();
}

void Tfrm_Preview::showPosition()
{
    m_label->setText(QString::asprintf("%d of %d", m_rvpp->currentPage(), m_rvpp->pageCount()));
}

void Tfrm_Preview::Button1Click() { m_rvpp->setCurrentPage(1); showPosition(); }
void Tfrm_Preview::Button2Click() { m_rvpp->setCurrentPage(std::max(1, m_rvpp->currentPage() - 1)); showPosition(); }
void Tfrm_Preview::Button3Click()
{
    m_rvpp->setCurrentPage(std::min(m_rvpp->pageCount(), m_rvpp->currentPage() + 1));
    showPosition();
}
void Tfrm_Preview::Button4Click() { m_rvpp->setCurrentPage(m_rvpp->pageCount()); showPosition(); }

void Tfrm_Preview::UpdateZoom()
{
    const TZoomChoice z = ParseZoomText(m_cmb->currentText());
    switch (z.mode) {
    case TZoomChoice::Mode::PageWidth: m_rvpp->fitToWidth(); break;
    case TZoomChoice::Mode::FullPage: m_rvpp->fitInView(); break;
    case TZoomChoice::Mode::Percent:
        m_rvpp->setZoomMode(QPrintPreviewWidget::CustomZoom);
        m_rvpp->setZoomFactor(z.percent / 100.0);
        break;
    case TZoomChoice::Mode::Invalid:
        m_ui.message(QStringLiteral("Please enter number from 10 to 500"));
        break;
    }
}

bool Tfrm_Preview::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_cmb && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            UpdateZoom();
            return true;
        }
    }
    if (o == m_cmb && e->type() == QEvent::FocusOut)
        UpdateZoom();
    return QDialog::eventFilter(o, e);
}

}  // namespace tvl::reports
