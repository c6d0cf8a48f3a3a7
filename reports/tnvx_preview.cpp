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
#include <QLineEdit>
#include <QFrame>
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

// Builds a print preview dialog whose pages come from a text document, with buttons for paging and
// an editable combo for zoom. Paint requests render the document onto the printer object the
// preview hands over. Combo text goes through UpdateZoom to the preview, and preview changes write
// the current percentage back into the combo. The printer, document and message port are held
// without ownership, so they have to outlive the dialog.
Tfrm_Preview::Tfrm_Preview(QPrinter* printer, const QTextDocument* doc, ReportsUiPort& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui)
{
    setWindowTitle(QStringLiteral("Print Preview"));
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("Panel1"));
    top->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* row = new QHBoxLayout(top);
    cmb_ = new QComboBox(top);
    cmb_->setObjectName(QStringLiteral("cmb"));
    // Has to precede the lineEdit() call below, which returns null for a combo that is not
    // editable.
    cmb_->setEditable(true);
    cmb_->addItems({QStringLiteral("200%"), QStringLiteral("150%"), QStringLiteral("100%"), QStringLiteral("75%"),
                    QStringLiteral("50%"), QStringLiteral("25%"), QStringLiteral("10%"), QStringLiteral("Page width"),
                    QStringLiteral("Full page")});
    cmb_->setMaxVisibleItems(20);
    cmb_->installEventFilter(this);
    cmb_->lineEdit()->installEventFilter(this);
    row->addWidget(cmb_);
    const char* captions[] = {"Первый", "Предыдущий", "Следующий", "Последний"};
    std::array<void (Tfrm_Preview::*)(), 4> actions = {&Tfrm_Preview::Button1Click, &Tfrm_Preview::Button2Click,
                                                       &Tfrm_Preview::Button3Click, &Tfrm_Preview::Button4Click};
    // Captions and actions are paired by index, so both arrays have to keep the same order.
    for (int k = 0; k < 4; ++k) {
        auto* b = new QPushButton(QString::fromUtf8(captions[k]), top);
        b->setObjectName(QStringLiteral("Button%1").arg(k + 1));
        connect(b, &QPushButton::clicked, this, actions[std::size_t(k)]);
        row->addWidget(b);
    }
    Label1 = new QLabel(QStringLiteral("Label1"), top);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Label1);
    row->addStretch();
    rvpp_ = new QPrintPreviewWidget(printer, this);
    rvpp_->setObjectName(QStringLiteral("rvpp"));
    connect(rvpp_, &QPrintPreviewWidget::paintRequested, this, [doc](QPrinter* pr) {
        if (doc) PrintDocument(*doc, *pr);
    });
    connect(rvpp_, &QPrintPreviewWidget::previewChanged, this, &Tfrm_Preview::rvppZoomChanged);
    // Emitted for a user's choice, not for setEditText, so the text written by rvppZoomChanged
    // does not start another zoom.
    connect(cmb_, &QComboBox::activated, this, &Tfrm_Preview::cmbExit);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(top);
    lay->addWidget(rvpp_, 1);
    resize(900, 700);
    // Makes the preview emit paintRequested, so the handler above must already be connected.
    rvpp_->updatePreview();
}

void Tfrm_Preview::showPosition()
{
    Label1->setText(QString::asprintf("%d of %d", rvpp_->currentPage(), rvpp_->pageCount()));
}

void Tfrm_Preview::Button1Click()
{
    rvpp_->setCurrentPage(1);
    showPosition();
}
void Tfrm_Preview::Button2Click()
{
    // Page numbers start at 1: on page 1, max(1, 0) stays there.
    rvpp_->setCurrentPage(std::max(1, rvpp_->currentPage() - 1));
    showPosition();
}
void Tfrm_Preview::Button3Click()
{
    // On page 5 of 5, min(5, 6) stays on the last page.
    rvpp_->setCurrentPage(std::min(rvpp_->pageCount(), rvpp_->currentPage() + 1));
    showPosition();
}
void Tfrm_Preview::Button4Click()
{
    rvpp_->setCurrentPage(rvpp_->pageCount());
    showPosition();
}

void Tfrm_Preview::rvppZoomChanged()
{
    // Rounds to a whole percent: a factor of 0.754 is shown as 75%.
    cmb_->setEditText(QString::number(qRound(rvpp_->zoomFactor() * 100)) + QLatin1Char('%'));
}

void Tfrm_Preview::UpdateZoom()
{
    const TZoomChoice z = ParseZoomText(cmb_->currentText());
    switch (z.mode) {
    case TZoomChoice::Mode::PageWidth: rvpp_->fitToWidth(); break;
    case TZoomChoice::Mode::FullPage: rvpp_->fitInView(); break;
    case TZoomChoice::Mode::Percent:
        // Leaves any fit mode, in which the preview would rescale itself on a resize; 150 percent
        // then becomes the factor 1.5.
        rvpp_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        rvpp_->setZoomFactor(z.percent / 100.0);
        break;
    case TZoomChoice::Mode::Invalid:
        m_ui.warning(QStringLiteral("Scale"), QStringLiteral("Please enter number from 10 to 500"));
        break;
    }
}

bool Tfrm_Preview::cmbKeyDown(int key)
{
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    UpdateZoom();
    return true;
}

bool Tfrm_Preview::eventFilter(QObject* o, QEvent* e)
{
    // The type test precedes the cast, since only key events may be cast to QKeyEvent. Returning
    // true stops Enter here; passed on, it could press a default button of the dialog.
    if ((o == cmb_ || o == cmb_->lineEdit()) && e->type() == QEvent::KeyPress &&
        cmbKeyDown(static_cast<QKeyEvent*>(e)->key()))
        return true;
    // Applies text typed without Enter; the event still goes on, so the combo handles its own
    // focus loss.
    if (o == cmb_ && e->type() == QEvent::FocusOut) cmbExit();
    return QDialog::eventFilter(o, e);
}

}  // namespace tvl::reports
