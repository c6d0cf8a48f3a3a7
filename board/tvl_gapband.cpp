// board/tvl_gapband.cpp: the on-screen break band and its settings dialog.
#include "board/tvl_gapband.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "board/tvl_plato_canvas.h"
#include "servicebase/tvl_utils.h"

namespace tvl {

// --- shape ------------------------------------------------------------------------------------

TShapeGap::TShapeGap(QWidget* parent, TGapBandView* band) : QWidget(parent), m_pGapBand(band)
{
    // Without tracking, Qt reports moves only while a button is held, and the resize cursor could
    // not appear on mere hovering.
    setMouseTracking(true);
}

void TShapeGap::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // White goes down first, because the hatched brush paints only its strokes and would leave the
    // canvas showing between them.
    p.fillRect(rect(), Qt::white);
    p.fillRect(rect(), QBrush(WinColorToQColor(kGapBandColor), Qt::BDiagPattern));
    p.setPen(WinColorToQColor(kGapBandColor));
    // drawRect with a thin pen reaches one pixel past the given size, so the rectangle is shrunk
    // to keep the right and bottom edges inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    m_pGapBand->GapBandLinesDraw(p);
}
void TShapeGap::enterEvent(QEnterEvent*) { m_pGapBand->MouseEnter(); }
void TShapeGap::leaveEvent(QEvent*) { m_pGapBand->MouseLeave(); }
void TShapeGap::mouseMoveEvent(QMouseEvent* e)
{
    m_pGapBand->MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}
void TShapeGap::mousePressEvent(QMouseEvent* e)
{
    m_pGapBand->MouseDown(e->position().toPoint().x(), e->position().toPoint().y());
}
void TShapeGap::mouseReleaseEvent(QMouseEvent*) { m_pGapBand->MouseUp(); }

// --- band -------------------------------------------------------------------------------------

TGapBandView::TGapBandView(QWidget* AOwner, TGapBand& m) : m_model(m), m_GapBandKind(m.GapBandKind)
{
    // The shape is a child of the owner for display, but the view holds it and deletes it in its
    // destructor.
    m_GapBand = new TShapeGap(AOwner, this);
    m_GapBand->hide();
    const QRect c = AOwner->contentsRect();
    if (m_GapBandKind == _GapBand_Horizontal_) {
        m_GapCursor = Qt::SizeVerCursor;
        // A saved size is reused. Otherwise the band takes the middle half: an owner 400 high
        // gives top 100 and height 200. Along its length the band spans the whole contents width
        // either way.
        if (m.Height > 0)
            setRect(0, m.Top, c.width(), m.Height);
        else
            setRect(0, c.height() / 4, c.width(), c.height() / 2);
    } else {
        m_GapCursor = Qt::SizeHorCursor;
        if (m.Width > 0)
            setRect(m.Left, 0, m.Width, c.height());
        else
            setRect(c.width() / 4, 0, c.width() / 2, c.height());
    }
    m_GapBand->setVisible(m.Visible);
    m_State = 0;
}

TGapBandView::~TGapBandView() { delete m_GapBand; }

int TGapBandView::Top() const { return m_GapBand->y(); }
int TGapBandView::Left() const { return m_GapBand->x(); }
int TGapBandView::Width() const { return m_GapBand->width(); }
int TGapBandView::Height() const { return m_GapBand->height(); }

// Moves the widget and copies the same numbers into the model. The getters read the widget, so
// geometry changed by another route would leave the model behind.
void TGapBandView::setRect(int left, int top, int width, int height)
{
    m_GapBand->setGeometry(left, top, width, height);
    m_model.Left = left;
    m_model.Top = top;
    m_model.Width = width;
    m_model.Height = height;
}

// The first value is the position and the second the size across the band. The extent along the
// band is kept.
void TGapBandView::SetGeomParams(int Par1, int Par2)
{
    if (m_GapBandKind == _GapBand_Horizontal_)
        setRect(Left(), Par1, Width(), Par2);
    else
        setRect(Par1, Top(), Par2, Height());
}

void TGapBandView::SetVisibleON_OFF(bool VisMode)
{
    m_model.SetVisibleON_OFF(VisMode);
    m_GapBand->setVisible(VisMode);
    // Raised so that the band lies above its sibling widgets and receives the mouse.
    if (VisMode) m_GapBand->raise();
}

bool TGapBandView::IfGapBandBorderUnderMouse(const TGapRect& R, int x, int y, int Tol)
{
    // The test takes in the left and top limits but not the right and bottom ones. For a strip
    // from 0 to 4 with a tolerance of 4, x matches from -4 to 7.
    return x >= R.Left - Tol && x < R.Right + Tol && y >= R.Top - Tol && y < R.Bottom + Tol;
}

// Recomputes the two edge strips in the widget's own coordinates: the first at the top or left,
// the second at the bottom or right. MouseMove calls it again after a resize, because the second
// strip depends on the current size.
void TGapBandView::MouseEnter()
{
    const int w = Width(), h = Height();
    m_aRect1 = {0, 0, w, h};
    m_aRect2 = {0, 0, w, h};
    if (m_GapBandKind == _GapBand_Horizontal_) {
        m_aRect1.Bottom = m_aRect1.Top + _GapTrace_;
        m_aRect2.Top = m_aRect2.Bottom - _GapTrace_;
    } else {
        m_aRect1.Right = 2 * m_aRect1.Left + _GapTrace_;
        m_aRect2.Left = (m_aRect2.Right - m_aRect2.Left) - _GapTrace_;
    }
    m_GapBand->update();
}

void TGapBandView::GapBandLinesDraw(QPainter& p) const
{
    const int w = Width(), h = Height();
    // Windows colour order keeps red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
    const QColor red = WinColorToQColor(0x0000FF), blue = WinColorToQColor(0xFF0000);
    if (m_GapBandKind == _GapBand_Horizontal_) {
        p.fillRect(QRect(0, 0, w, _GapTrace_), red);
        p.fillRect(QRect(0, h - _GapTrace_, w, _GapTrace_), blue);
    } else {
        // On a vertical band red marks the right edge and blue the left; on a horizontal one red
        // marks the top.
        p.fillRect(QRect(w - _GapTrace_, 0, _GapTrace_, h), red);
        p.fillRect(QRect(0, 0, _GapTrace_, h), blue);
    }
}

void TGapBandView::SetMouseCursor() { m_GapBand->setCursor(m_GapCursor); }

void TGapBandView::MouseLeave()
{
    m_GapBand->setCursor(m_prevCursor);
    m_GapBand->update();
}

void TGapBandView::MouseDown(int X, int Y)
{
    // State 1 means a drag is under way. The press point is the base from which MouseMove measures
    // its steps.
    m_State = 1;
    m_xx = X;
    m_yy = Y;
    m_GapBand->raise();
}

void TGapBandView::MouseUp()
{
    m_State = 0;
    m_GapBand->update();
}

void TGapBandView::MouseMove(int X, int Y)
{
    // The strips come from the last MouseEnter, which therefore has to run before the first move.
    bool b1 = IfGapBandBorderUnderMouse(m_aRect1, X, Y, _GapTrace_);
    bool b2 = IfGapBandBorderUnderMouse(m_aRect2, X, Y, _GapTrace_);
    if (!b1 && !b2) {
        m_GapBand->setCursor(m_prevCursor);
        return;
    }
    if (b1 && b2) {  // a thin band: only the strip itself counts
        // With the tolerance dropped, the strip actually under the mouse decides. If both still
        // match, the branches below take the first edge.
        b1 = IfGapBandBorderUnderMouse(m_aRect1, X, Y, 0);
        b2 = IfGapBandBorderUnderMouse(m_aRect2, X, Y, 0);
    }
    SetMouseCursor();
    // Without a pressed button only the cursor changes.
    if (m_State == 0) return;
    QWidget* parent = m_GapBand->parentWidget();
    const int ch = parent->height() - 15, cw = parent->width() - 15;
    int top = Top(), left = Left(), width = Width(), height = Height();
    int ilevel = 0, isize = 0;
    if (m_GapBandKind == _GapBand_Horizontal_) {
        if (b1) {
            // Free height between the strips less 5 pixels: a band 30 high with strips of 4 has 26
            // - 5 - 4 = 17. A negative value means the band is too thin to follow the mouse, so it
            // is widened by a pixel instead.
            const int tH = m_aRect2.Top - 5 - m_aRect1.Bottom;
            if (top + Y - m_yy < 0) {
                top = 0;
            } else if (tH < 0) {
                top += tH;
                height += 1;
            } else {
                // Top and height change by opposite amounts, so the bottom edge stays put: 100 and
                // 200 moved by 10 become 110 and 190. m_yy is kept, because the widget's origin
                // travels with this edge and so do the mouse coordinates.
                top += Y - m_yy;
                height -= Y - m_yy;
            }
        } else if (b2) {
            // With less than 25 pixels between the strips the band grows by a pixel per move,
            // which stops this edge from being dragged through the other.
            if (m_aRect1.Bottom + 25 > m_aRect2.Top)
                height += 1;
            else if (m_aRect2.Bottom > ch - 15)
                height -= 1;
            else {
                height += Y - m_yy;
                // Here the widget's origin stands still, so the base point must follow the mouse.
                // Otherwise each move would add the whole distance from the press again.
                m_yy = Y;
            }
        }
        setRect(left, top, width, height);
        // Both values are canvas positions that the dialog converts to model units. With a
        // starting bottom edge of 300 and a height of 190, isize is 110.
        ilevel = top + height;
        isize = m_init_shift_ - height;
    } else {
        if (b1) {
            const int tW = m_aRect2.Left - 5 - m_aRect1.Right;
            if (left + X - m_xx < 0) {
                left = 0;
            } else if (tW < 0) {
                left += tW;
                width += 1;
            } else {
                // The vertical case mirrors the horizontal one: the left edge moves with the
                // origin and m_xx stays, while the right edge below updates m_xx.
                left += X - m_xx;
                width -= X - m_xx;
            }
        } else if (b2) {
            if (m_aRect1.Right + 25 > m_aRect2.Left)
                width += 1;
            else if (m_aRect2.Right > cw - 15)
                width -= 1;
            else {
                width += X - m_xx;
                m_xx = X;
            }
        }
        setRect(left, top, width, height);
        // For a vertical band the position is its left edge, and isize is the starting left edge
        // plus the current width.
        ilevel = left;
        isize = m_init_shift_ + width;
    }
    // The callback is set while the settings dialog is working with the band and is cleared in its
    // closeEvent, hence the test.
    if (m_ShowGapBandParamOnGapBandSettingForm) m_ShowGapBandParamOnGapBandSettingForm(ilevel, isize, m_GapBandKind);
    // The size may have changed, so the strips are recomputed for the next move and the band is
    // repainted.
    MouseEnter();
}

// --- settings dialog ----------------------------------------------------------------------------

namespace {
std::string fmt(float v) { return FloatToStrTVL(double(v), "0.00"); }
}  // namespace

TGapBandSetting::TGapBandSetting(TGapBandHost& host, QWidget* parent) : QDialog(parent), m_host(host)
{
    setWindowTitle(QStringLiteral("Управление полосой разрыва"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Not modal, so the band on the canvas can be dragged while the fields show its values.
    setModal(false);
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    m_ui.lblHorizY = new QLabel(QStringLiteral("Позиция полосы разрыва"), this);
    m_ui.edPar1 = new QLineEdit(QStringLiteral("0"), this);
    m_ui.lblHorizH = new QLabel(QStringLiteral("Размер полосы разрыва"), this);
    m_ui.edPar2 = new QLineEdit(QStringLiteral("0"), this);
    grid->addWidget(m_ui.lblHorizY, 0, 0);
    grid->addWidget(m_ui.edPar1, 0, 1);
    grid->addWidget(m_ui.lblHorizH, 1, 0);
    grid->addWidget(m_ui.edPar2, 1, 1);
    top->addLayout(grid);
    m_ui.pnlCreateSet = new QWidget(this);
    auto* cs = new QHBoxLayout(m_ui.pnlCreateSet);
    m_ui.bbGapBandCreate = new QPushButton(QStringLiteral("&Создать"), m_ui.pnlCreateSet);
    m_ui.bbGapBandSet = new QPushButton(QStringLiteral("Установить"), m_ui.pnlCreateSet);
    cs->addWidget(m_ui.bbGapBandCreate);
    cs->addWidget(m_ui.bbGapBandSet);
    m_ui.pnlChangeErase = new QWidget(this);
    auto* ce = new QHBoxLayout(m_ui.pnlChangeErase);
    m_ui.bbGapBandChange = new QPushButton(QStringLiteral("&Изменить"), m_ui.pnlChangeErase);
    m_ui.bbGapBandErase = new QPushButton(QStringLiteral("Удалить"), m_ui.pnlChangeErase);
    ce->addWidget(m_ui.bbGapBandChange);
    ce->addWidget(m_ui.bbGapBandErase);
    top->addWidget(m_ui.pnlCreateSet);
    top->addWidget(m_ui.pnlChangeErase);
    // Push buttons in a dialog are auto-default, so Enter in one of the fields would otherwise
    // press one of them.
    for (auto* b : {m_ui.bbGapBandCreate, m_ui.bbGapBandSet, m_ui.bbGapBandChange, m_ui.bbGapBandErase})
        b->setAutoDefault(false);
    connect(m_ui.bbGapBandCreate, &QPushButton::clicked, this, [this] { bbGapBandCreateClick(); });
    connect(m_ui.bbGapBandSet, &QPushButton::clicked, this, [this] { bbGapBandSetClick(); });
    connect(m_ui.bbGapBandChange, &QPushButton::clicked, this, [this] { bbGapBandChangeClick(); });
    connect(m_ui.bbGapBandErase, &QPushButton::clicked, this, [this] { bbGapBandEraseClick(); });
}

void TGapBandSetting::writeSettingsToEdits()
{
    float shift = 0, size = 0;
    m_host.getGapBandSettings(CurrentGapBandKind, shift, size);
    m_ui.edPar1->setText(QString::fromStdString(fmt(shift)));
    m_ui.edPar2->setText(QString::fromStdString(fmt(size)));
}

void TGapBandSetting::readEditsIntoSettings()
{
    // Text that is not a number is taken as 0.
    const float a = float(StrToFloatDefTVL(m_ui.edPar1->text().toStdString(), 0));
    const float b = float(StrToFloatDefTVL(m_ui.edPar2->text().toStdString(), 0));
    m_host.setGapBandSettings(CurrentGapBandKind, a, b);
}

void TGapBandSetting::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Runs on every showing, since the state of the band may have changed in between.
    // CurrentGapBandKind has to be set before the dialog is shown.
    FormShow();
}

void TGapBandSetting::FormShow()
{
    // Whether the band exists decides which panel appears: change and erase for an existing band,
    // create and set for a new one.
    const bool exists = m_host.gapBand(CurrentGapBandKind) != nullptr;
    writeSettingsToEdits();
    m_ui.pnlChangeErase->setVisible(exists);
    m_ui.bbGapBandSet->setEnabled(exists);
    m_ui.pnlCreateSet->setVisible(!exists);
    m_ui.bbGapBandCreate->setEnabled(!exists);
    // The two GetEdParam methods each change one coordinate, so the other starts from 0 after this
    // reset.
    p = QPoint(0, 0);
}

float TGapBandSetting::GetEdParamHorizontal(int iParam)
{
    // Only the row matters here: the canvas point is converted by the host and its model y is
    // returned.
    p.setY(iParam);
    return m_host.modelPointOfCanvas(p.x(), p.y()).y;
}

float TGapBandSetting::GetEdParamVertical(int iParam)
{
    p.setX(iParam);
    return m_host.modelPointOfCanvas(p.x(), p.y()).x;
}

void TGapBandSetting::ShowGapBandParamsOn2Edits(int iParam1, int iParam2, TGapBandKind gbKind)
{
    if (gbKind == _GapBand_Horizontal_) {
        m_ui.edPar1->setText(QString::fromStdString(fmt(GetEdParamHorizontal(iParam1))));
        m_ui.edPar2->setText(QString::fromStdString(fmt(GetEdParamHorizontal(iParam2))));
    } else {
        m_ui.edPar1->setText(QString::fromStdString(fmt(GetEdParamVertical(iParam1))));
        m_ui.edPar2->setText(QString::fromStdString(fmt(GetEdParamVertical(iParam2))));
    }
}

void TGapBandSetting::bbGapBandCreateClick()
{
    const float shift = float(StrToFloatDefTVL(m_ui.edPar1->text().toStdString(), 0));
    float size = float(StrToFloatDefTVL(m_ui.edPar2->text().toStdString(), 0));
    const TRectFloat f = m_host.surfsAndDimsFrame();
    const bool h = CurrentGapBandKind == _GapBand_Horizontal_;
    // An empty or zero size becomes a third of the drawing's extent across the band, rounded to a
    // whole number: y from -60 to 90 gives 50.
    if (size == 0) size = float(std::nearbyint(h ? (double(f.yMax) - f.yMin) / 3 : (double(f.xMax) - f.xMin) / 3));
    // Stored before createGapBand, so the host already holds the position and size when it builds
    // the band.
    m_host.setGapBandSettings(CurrentGapBandKind, shift, size);
    if (TGapBandView* band = m_host.createGapBand(CurrentGapBandKind)) {
        band->SetVisibleON_OFF(true);
        // The callback captures this dialog, so closeEvent has to take it away again before the
        // dialog goes.
        band->setShowGapBandParamOnGapBandSettingForm(
            [this](int a, int b, TGapBandKind k) { ShowGapBandParamsOn2Edits(a, b, k); });
        writeSettingsToEdits();
        // Remembers the edge from which MouseMove derives its second value: the bottom of a
        // horizontal band, the left of a vertical one.
        band->set_init_shift_(h ? band->Top() + band->Height() : band->Left());
    }
    m_ui.bbGapBandSet->setEnabled(true);
    m_ui.bbGapBandCreate->setEnabled(false);
    // Until the user presses Set, the band counts as provisional and closeEvent frees it.
    gbWasSetAfterCreate = false;
}

void TGapBandSetting::bbGapBandSetClick()
{
    if (TGapBandView* band = m_host.gapBand(CurrentGapBandKind)) {
        readEditsIntoSettings();
        // The band is hidden before the rebuild, which shows the drawing with the settings just
        // stored.
        band->SetVisibleON_OFF(false);
    }
    m_host.rebuildAndShow();
    // Must be set before close(), because closeEvent reads it to decide whether the band is kept.
    gbWasSetAfterCreate = true;
    close();
}

void TGapBandSetting::bbGapBandChangeClick()
{
    // Read here as well, because bbGapBandSetClick takes the fields only when a band object
    // exists.
    readEditsIntoSettings();
    bbGapBandSetClick();
}

void TGapBandSetting::bbGapBandEraseClick()
{
    // A zero position and size are stored for this kind before the drawing is rebuilt. Closing
    // then hides the band if there still is one.
    m_host.setGapBandSettings(CurrentGapBandKind, 0, 0);
    m_host.rebuildAndShow();
    close();
}

void TGapBandSetting::closeEvent(QCloseEvent* e)
{
    if (TGapBandView* band = m_host.gapBand(CurrentGapBandKind)) {
        band->SetVisibleON_OFF(false);
        // Removes the callback that points at this dialog, so that a band which is kept cannot
        // call into it later.
        band->setShowGapBandParamOnGapBandSettingForm(nullptr);
        if (!gbWasSetAfterCreate) m_host.freeGapBand(CurrentGapBandKind);
    }
    e->accept();
}

void TGapBandSetting::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        // QDialog handles Escape with reject(), which hides the window without running closeEvent.
        // Going through close() makes sure the band is hidden and released here too.
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace tvl
