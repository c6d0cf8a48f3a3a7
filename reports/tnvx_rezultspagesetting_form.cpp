// reports/tnvx_rezultspagesetting_form.cpp: the page-setting form: eight layout sketches and the paper size.
#include "reports/tnvx_rezultspagesetting_form.h"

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

namespace {

/// A page with its sketch grid, drawn for the page-setting panels.
QIcon layoutPicture(bool portrait, int cols, int rows)
{
    // The pixmap is two pixels larger than the sheet because the outline that drawRect draws
    // reaches one pixel past the given width and height.
    const int w = portrait ? 42 : 60, h = portrait ? 60 : 42;
    QPixmap pm(w + 2, h + 2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, w, h);
    // Integer division after a 3-pixel border on each side: a landscape sheet with 3 columns and 2
    // rows gives cells of (60 - 6) / 3 = 18 by (42 - 6) / 2 = 18 pixels.
    const int cw = (w - 6) / cols, ch = (h - 6) / rows;
    p.setBrush(QColor(200, 200, 200));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) p.drawRect(3 + c * cw + 1, 3 + r * ch + 1, cw - 2, ch - 2);
    return QIcon(pm);
}

}  // namespace

// The layout is held by reference and changed at once on every click, so it must outlive the
// dialog, and closing the dialog without OK does not undo the choices.
Tfrm_RezultsPageSetting::Tfrm_RezultsPageSetting(TRezultsPageSetting& layout, QWidget* parent)
    : QDialog(parent), m_layout(layout)
{
    setWindowTitle(QStringLiteral("Выбор ориентации бумаги и размещения эскизов в протоколе расчета"));
    auto* lay = new QVBoxLayout(this);
    struct P {
        int tag;
        const char* hint;
    };
    // The tag encodes the layout: the leading digit is the orientation (1 portrait, 2 landscape),
    // the tens digit the columns and the units digit the rows. 10023 is thus portrait, 2 columns
    // by 3 rows, six sketches.
    const P portrait[] = {{10011, "A4-портрет 1 эскиз на лист"},
                          {10012, "A4-портрет 2 эскиза на лист"},
                          {10022, "A4-портрет 4 эскиза на лист"},
                          {10023, "A4-портрет 6 эскизов на лист"}};
    const P landscape[] = {{20011, "A4-альбом 1 эскиз на лист"},
                           {20021, "A4-альбом 2 эскиза на лист"},
                           {20022, "A4-альбом 4 эскиза на лист"},
                           {20032, "A4-альбом 6 эскизов на лист"}};
    // The arrays decay to pointers here, which lets the body tell them apart by comparing with
    // portrait. Their length is lost, so both must keep the four entries the inner loop counts on.
    for (const auto* set : {portrait, landscape}) {
        auto* row = new QFrame(this);
        row->setFrameStyle(QFrame::Panel | QFrame::Raised);
        row->setObjectName(set == portrait ? QStringLiteral("pA4_Portrait") : QStringLiteral("pA4_LandScape"));
        (set == portrait ? pA4_Portrait : pA4_LandScape) = row;
        auto* h = new QHBoxLayout(row);
        for (int k = 0; k < 4; ++k) {
            const int tag = set[k].tag;
            const bool isPortrait = tag < 20000;
            auto* b = new QToolButton(row);
            b->setIcon(layoutPicture(isPortrait, (tag % 10000) / 10, tag % 10));
            b->setIconSize(QSize(64, 64));
            b->setToolTip(QString::fromUtf8(set[k].hint));
            b->setAutoRaise(true);
            // The tag is captured by value because the loop variable is gone by the time of the
            // click. The paper group is created further down, but is read only when a button is
            // clicked. With no button checked its id is -1, which counts as A4.
            connect(b, &QToolButton::clicked, this, [this, tag] {
                m_layout.ApplyPanelTag(tag, m_rgA4_A3->checkedId() > 0 ? 1 : 0);
                RefreshPageSettingFormData();
            });
            // The map only looks buttons up by tag; their parent row owns them.
            m_panels[tag] = b;
            h->addWidget(b);
        }
        lay->addWidget(row);
    }
    auto* rg = new QGroupBox(QStringLiteral("Размер страницы протокола"), this);
    auto* rh = new QHBoxLayout(rg);
    // The ids 0 for A4 and 1 for A3 are passed on as the paper index, so they must match what the
    // sketch buttons send.
    m_rgA4_A3 = new QButtonGroup(this);
    auto* a4 = new QRadioButton(QStringLiteral("A4"), rg);
    auto* a3 = new QRadioButton(QStringLiteral("A3"), rg);
    m_rgA4_A3->addButton(a4, 0);
    m_rgA4_A3->addButton(a3, 1);
    (m_layout.GetValidPaperName_A4_A3() == QLatin1String("A3") ? a3 : a4)->setChecked(true);
    rh->addWidget(a4);
    rh->addWidget(a3);
    // idClicked comes only from a user's click, so checking the initial button above does not
    // write to the layout.
    connect(m_rgA4_A3, &QButtonGroup::idClicked, this, [this](int id) {
        m_layout.ApplyPaperIndex(id);
        RefreshPageSettingFormData();
    });
    lay->addWidget(rg);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("lblPaperRezults"));
    Label1->setAutoFillBackground(true);
    setBackground(Label1, kSkyBlue);
    QFont f = Label1->font();
    f.setPointSize(14);
    Label1->setFont(f);
    lay->addWidget(Label1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    lay->addWidget(ok);
    // This comes last because the refresh uses both rows, the sketch buttons and the label.
    RefreshPageSettingFormData();
}

QToolButton* Tfrm_RezultsPageSetting::GetPanelViaTag(int tag) const
{
    const auto it = m_panels.find(tag);
    return it == m_panels.end() ? nullptr : it->second;
}

bool Tfrm_RezultsPageSetting::RefreshPageSettingFormData()
{
    // The previous choice is not remembered, so every highlight is reset before the current one is
    // set.
    for (auto& [tag, b] : m_panels) {
        setBackground(b, QColor());
        b->setAutoRaise(true);
    }
    setBackground(pA4_Portrait, QColor());
    setBackground(pA4_LandScape, QColor());
    QString caption;
    // On failure the highlights are already cleared, while the label keeps its former text.
    if (!m_layout.LayoutCaption(caption)) return false;
    // The orientation's panel in grey, the layout's sketch in sky blue.
    setBackground(m_layout.CurrentPanelTag() < 20000 ? pA4_Portrait : pA4_LandScape, kGrey);
    // A tag without a sketch button leaves just its orientation row coloured.
    if (QToolButton* b = GetPanelViaTag(m_layout.CurrentPanelTag())) {
        setBackground(b, kSkyBlue);
        b->setAutoRaise(false);
    }
    Label1->setText(caption);
    return true;
}

}  // namespace tvl::reports
