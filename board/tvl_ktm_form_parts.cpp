// board/tvl_ktm_form_parts.cpp: the board window's scroll box, dimension panel and timer.
#include "board/tvl_ktm_form_parts.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "board/tvl_ktm_form.h"
#include "board/tvl_ktm_form_commands.h"
#include "board/tvl_ktm_form_edit.h"

namespace tvl {

namespace {
// Paints the board, its fields and the rubber line, turns mouse input into calls on the board, the
// fields' owners or the editing, and lists dimension values in a clickable grid. A press on a
// field is kept in m_pressed, so a drag and the release go to that field even after the pointer
// has left it. The grid reads the flat list of texts built by fillDimsPanel and finds a dimension
// by its position there. Blinks and timed messages share one timer and one mode, so starting one
// replaces the one before.
constexpr TWinColor kSkyBlue = 0xF0CAA6, kGrey = 0x808080, kRed = 0x0000FF, kYellow = 0x00FFFF, kMoneyGreen = 0xC0DCC0;

// Only keyboard modifiers are carried over; the mouse button travels separately through buttonOf.
TShiftState shiftOf(Qt::KeyboardModifiers m)
{
    TShiftState s = 0;
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    return s;
}
// Any button other than right or middle, such as a side button, is reported as left.
TMouseButton buttonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? TMouseButton::right
                                : (b == Qt::MiddleButton ? TMouseButton::middle : TMouseButton::left);
}
void setBackground(QWidget* w, TWinColor c)
{
    // A plain child widget does not fill itself from its palette by default, so without this the
    // colour would not show.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, WinColorToQColor(c));
    w->setPalette(p);
}
}  // namespace

// --- timer
// ----------------------------------------------------------------------------------------

TKTMPlatoTimer::TKTMPlatoTimer(QObject* owner, TKtmScrollBox& box) : QTimer(owner), m_box(box)
{
    setInterval(1000);
    connect(this, &QTimer::timeout, this, [this] { KTMTimerActivate(); });
    // With the mode still off, the first tick merely stops the timer again, unless a blink was set
    // in the meantime.
    start();
}

void TKTMPlatoTimer::KTMTimerActivate()
{
    switch (mode) {
    case _timer_off_: stop(); break;
    case _timer_GapBandBlink_: {
        // The band's present colour is the blink state: sky blue turns grey, anything else turns
        // sky blue. This blink has no limit and runs until the mode changes.
        const QColor c = m_box.pnlGapBand()->palette().color(QPalette::Window);
        setBackground(m_box.pnlGapBand(), c == WinColorToQColor(kSkyBlue) ? kGrey : kSkyBlue);
        break;
    }
    case _timer_DimIDblink_:
        // The test comes before the count is raised. With a limit of 10, the ticks that see 0 to
        // 10 colour the field and the twelfth, seeing 11, ends the blink, about 12 seconds after
        // the start.
        if (MaxnumBlinks < numBlinks) {
            SetDimIDBlinkMode(false, ED, 10);
            return;
        }
        if (ED) {
            // Even counts give red, so the first tick after the start already marks the field.
            ED->color = numBlinks % 2 ? kSkyBlue : kRed;
            m_box.update();
        }
        break;
    }
    ++numBlinks;
}

void TKTMPlatoTimer::SetGapBandBlinkMode(bool b)
{
    mode = b ? _timer_GapBandBlink_ : _timer_off_;
    if (b)
        start();
    else
        stop();
}

// Starts or ends the blink of a field. A null field gives a timed run without colouring, which is
// how board messages use it. When ending, the field and limit arguments are ignored: the field
// restored is the one kept in ED.
void TKTMPlatoTimer::SetDimIDBlinkMode(bool b, TTvlLabel* field, int n)
{
    if (b) {
        stop();
        // A blink still running is ended first, so that its field gets its own colour back.
        // Otherwise, restarting on the same field would save red or sky blue below as the colour
        // to restore.
        if (mode == _timer_DimIDblink_ && ED) SetDimIDBlinkMode(false, ED, 10);
        ED = field;
        mode = _timer_DimIDblink_;
        numBlinks = 0;
        MaxnumBlinks = n;
        if (field) currEDcolor = field->color;
    } else {
        mode = _timer_off_;
        if (ED) {
            ED->color = currEDcolor;
            ED = nullptr;
        }
        MaxnumBlinks = _MaxnumBlinks_;
        m_box.lblSurfIDerror()->hide();
        m_box.update();
    }
    if (b)
        start();
    else
        stop();
}

void TKTMPlatoTimer::SetSurfIDBlinkMode(bool b, TTvlLabel* field, const std::string& text, int n)
{
    // This call comes before the label is filled and shown, because ending an earlier field blink
    // hides the label.
    SetDimIDBlinkMode(b, field, n);
    m_box.lblSurfIDerror()->setText(QString::fromStdString(text).replace('\r', '\n'));
    m_box.lblSurfIDerror()->adjustSize();
    m_box.lblSurfIDerror()->show();
    m_box.lblSurfIDerror()->raise();
}

void TKTMPlatoTimer::_Show_Plato_Message(const std::string& text, int n)
{
    // Uses the field blink mode with no field, so the tick count alone ends the message and hides
    // the label.
    SetDimIDBlinkMode(true, nullptr, n);
    m_box.lblSurfIDerror()->setText(QString::fromStdString(text).replace('\r', '\n'));
    setBackground(m_box.lblSurfIDerror(), kMoneyGreen);
    m_box.lblSurfIDerror()->adjustSize();
    m_box.lblSurfIDerror()->show();
    m_box.lblSurfIDerror()->raise();
}

void TKTMPlatoTimer::_Hide_Plato_Message()
{
    setBackground(m_box.lblSurfIDerror(), kYellow);
    m_box.lblSurfIDerror()->hide();
}

// Must be called while the field still exists, since its saved colour is written back through ED.
// A timed message runs in the same mode and is ended too.
void TKTMPlatoTimer::forgetField()
{
    if (mode == _timer_DimIDblink_) SetDimIDBlinkMode(false, nullptr, _MaxnumBlinks_);
}

// --- scroll box
// -----------------------------------------------------------------------------------

TKtmScrollBox::TKtmScrollBox(Ttvl_KTMplatoForm& form) : QWidget(&form), m_form(form)
{
    setObjectName(QStringLiteral("TVLScrollBox"));
    setBackground(this, 0xFFFFFF);
    // Without tracking, Qt reports moves only while a button is held, and RibbonMouseMove would
    // miss the others.
    setMouseTracking(true);
    m_waitPanel = new QLabel(QStringLiteral("Ждите завершения перестроения..."), this);
    m_waitPanel->setObjectName(QStringLiteral("pnlWaitForModify"));
    QFont wf = m_waitPanel->font();
    wf.setPixelSize(29);
    m_waitPanel->setFont(wf);
    m_waitPanel->hide();
    m_dimsPanel = new TKtmDimsPanel(form, *this);
    m_dimsPanel->hide();
    m_gapBand = new QWidget(this);
    m_gapBand->setObjectName(QStringLiteral("pnlGapBand"));
    setBackground(m_gapBand, kSkyBlue);
    m_gapBand->hide();
    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("lblSurfIDerror"));
    setBackground(m_messageLabel, kYellow);
    m_messageLabel->hide();
    m_helpField = new QLabel(QStringLiteral(" ?"), this);
    m_helpField->setObjectName(QStringLiteral("stHelpField"));
    m_helpField->setToolTip(
        QStringLiteral("Ctrl-колесико мыши - изменение размера полей идентификаторов поверхностей и номиналов "
                       "размеров.\nCtrl-стрелочки - центрирование изображения на полотне.\nShift-колесико мыши - "
                       "изменение масштаба изображения."));
    m_helpField->move(2, 2);
}

void TKtmScrollBox::fillDimsPanel(QRect frame, const TOperFrame* sketch)
{
    const bool vis = m_dimsPanel->isVisible();
    m_dimsPanel->hide();
    m_dimsPanel->setGeometry(frame);
    m_dimsTexts.clear();
    if (sketch)
        for (auto& d : sketch->TvlDimsDC) {
            // Three texts are added per dimension even when a deviation is empty, because the
            // panel steps through the list by three and divides its size by three to count
            // dimensions.
            m_dimsTexts.push_back(d->sdimNOM);
            m_dimsTexts.push_back(d->sdimBO);
            m_dimsTexts.push_back(d->sdimHO);
        }
    m_dimsPanel->setVisible(vis);
    m_dimsPanel->update();
}

QPoint TKtmScrollBox::clampToDrawingArea(QPoint p) const
{
    // For a box 600 high, a visible panel of 100 gives a lowest y of 497, and a hidden panel gives
    // 599.
    const int bottom = height() - (m_dimsPanel->isVisible() ? m_dimsPanel->height() + 3 : 1);
    return QPoint(std::clamp(p.x(), 0, width()), std::clamp(p.y(), 0, bottom));
}

TTvlLabel* TKtmScrollBox::labelAt(QPoint p) const
{
    if (!m_form.TvlKTM()) return nullptr;
    std::vector<const TTvlLabel*> labels = m_form.TvlKTM()->VisibleLabels();
    // The highest zOrder comes first. The sort is stable, so among overlapping fields of equal
    // zOrder the one listed earlier by VisibleLabels is found.
    std::stable_sort(labels.begin(), labels.end(),
                     [](const TTvlLabel* a, const TTvlLabel* b) { return a->zOrder > b->zOrder; });
    for (const TTvlLabel* l : labels)
        if (QRect(l->left, l->top, l->width, l->height).contains(p)) return const_cast<TTvlLabel*>(l);
    return nullptr;
}

void TKtmScrollBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (TKTMFrame* k = m_form.TvlKTM()) {
        TQPainterBoardCanvas c(p);
        k->MainFrameEntityPaint(c);
        k->PaintControls(c);
    }
    // The rubber line is an overlay drawn over everything else, never into the drawing.
    const TKtmEditState& s = m_form.editor().state();
    if (s.LineDrawing) {
        QPen pen(Qt::black, 1, Qt::DashLine);
        p.setPen(pen);
        p.drawLine(s.BegX, s.BegY, s.OldX, s.OldY);
    }
}

void TKtmScrollBox::mousePressEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    const TShiftState sh = shiftOf(e->modifiers());
    const TMouseButton b = buttonOf(e->button());
    m_pressed = labelAt(pt);
    if (TTvlLabel* l = m_pressed) {
        m_form.editor().setActiveLabel(l);
        if (e->button() == Qt::RightButton) {
            m_form.editor().endSelectMode();
            showPopupFor(l, e->globalPosition().toPoint());
            // The right press ends here, so later moves and the release are not taken as a drag of
            // this field.
            m_pressed = nullptr;
            return;
        }
        // Fields with an owner handle the press themselves, the others go to the editing; both get
        // coordinates relative to the field's corner.
        if (l->owner)
            l->owner->LabelMouseDown(l, b, sh, pt.x() - l->left, pt.y() - l->top);
        else
            m_form.editor().EditMouseDown(l, b, sh, pt.x() - l->left, pt.y() - l->top);
        update();
        return;
    }
    m_form.editor().RibbonPlatoMouseDown(b, sh, pt.x(), pt.y());
}

void TKtmScrollBox::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    // A move without the left button, or with a pressed field that has no owner, falls through to
    // the editing in scroll box coordinates.
    if (m_pressed && m_pressed->owner && (e->buttons() & Qt::LeftButton)) {
        m_pressed->owner->MouseMove(m_pressed, shiftOf(e->modifiers()), pt.x() - m_pressed->left,
                                    pt.y() - m_pressed->top);
        update();
        return;
    }
    m_form.editor().RibbonMouseMove(shiftOf(e->modifiers()), pt.x(), pt.y());
}

void TKtmScrollBox::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint pt = e->position().toPoint();
    if (TTvlLabel* l = m_pressed) {
        // Cleared before the owner is called, so that an event arriving during that call does not
        // find the field still pressed.
        m_pressed = nullptr;
        if (l->owner)
            l->owner->LabelMouseUp(l, buttonOf(e->button()), shiftOf(e->modifiers()), pt.x() - l->left,
                                   pt.y() - l->top);
        // A field let go with Ctrl was placed by hand (its position goes into the tables).
        if (l->owner && (e->modifiers() & Qt::ControlModifier)) m_form.markEdited();
        update();
        return;
    }
    m_form.editor().RibbonPlatoMouseUp(buttonOf(e->button()), shiftOf(e->modifiers()), pt.x(), pt.y());
}

void TKtmScrollBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (TTvlLabel* l = labelAt(e->position().toPoint())) {
        m_pressed = nullptr;
        if (l->owner) l->owner->LabelDblClick(l);
        update();
    }
}

void TKtmScrollBox::wheelEvent(QWheelEvent* e)
{
    if (!m_form.TvlKTM()) return;
    bool handled = false;
    m_form.TvlKTM()->TVLScrollBoxMouseWheel(shiftOf(e->modifiers()), e->angleDelta().y(), handled);
    update();
    // A wheel step the board did not handle is left unaccepted, and Qt offers it to the parent
    // widget.
    e->setAccepted(handled);
}

void TKtmScrollBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_form.TvlKTM()) m_form.TvlKTM()->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(width(), height());
}

void TKtmScrollBox::showPopupFor(TTvlLabel* label, QPoint globalPos)
{
    // Set before the menu opens: popup() returns at once, and a command chosen later needs to know
    // its field.
    m_form.editor().setPopupLabel(label);
    const TKtmActions& a = m_form.actions();
    QMenu* m = label->popupMenu == "puDimEditMenu"
                   ? a.puDimEditMenu
                   : (label->popupMenu == "puSurfEditMenu" ? a.puSurfEditMenu : nullptr);
    if (m) m->popup(globalPos);
}

// --- dimension panel
// ------------------------------------------------------------------------------

TKtmDimsPanel::TKtmDimsPanel(Ttvl_KTMplatoForm& form, TKtmScrollBox& box) : QWidget(&box), m_form(form), m_box(box)
{
    setObjectName(QStringLiteral("pnlDimsInfo"));
    setBackground(this, 15658734);
    QFont f = font();
    // A size in pixels is needed here, because pixelSize() returns -1 for a font set in points and
    // the wheel handler counts up or down from it.
    f.setPixelSize(17);
    setFont(f);
    setToolTip(QStringLiteral("Ctrl-колесико мыши - уменьшение/увеличение размера шрифта панели параметров размеров"));
}

void TKtmDimsPanel::paintEvent(QPaintEvent*)
{
    TKTMFrame* k = m_form.TvlKTM();
    if (!k) return;
    QPainter p(this);
    const int h0 = font().pixelSize() > 0 ? font().pixelSize() : k->dimsPanelHeight;
    const int cellW = k->lblNOM_BO_HO.X, cellH = k->lblNOM_BO_HO.Y;
    const auto& a = m_box.arrNOM_BO_HO();
    std::size_t idx = 0;
    for (int r = 1; r <= k->ColsRowsNOM_BO_HO.Y; ++r)
        for (int c = 1; c <= k->ColsRowsNOM_BO_HO.X; ++c) {
            if (idx >= a.size()) return;
            // Cells are filled row by row. With cells of 120 by 25, row 2, column 3 starts at x =
            // 241, y = 26.
            const int x = (c - 1) * cellW + 1, y = (r - 1) * cellH + 1;
            QFont f = font();
            f.setPixelSize(h0);
            p.setFont(f);
            const QString nom = QString::fromStdString(a[idx]);
            p.drawText(x, y + h0, nom);
            const int w = QFontMetrics(f).horizontalAdvance(nom);
            // The deviations are drawn at half size to the right of the nominal, the upper one
            // raised and the lower one on the nominal's baseline. For a size of 17 they are 8
            // high, with baselines at y + 8 and y + 17.
            f.setPixelSize(std::max(1, h0 / 2));
            p.setFont(f);
            if (idx + 1 < a.size()) p.drawText(x + w + 5, y + h0 / 2, QString::fromStdString(a[idx + 1]));
            if (idx + 2 < a.size()) p.drawText(x + w + 5, y + h0, QString::fromStdString(a[idx + 2]));
            idx += 3;
        }
}

// Walks the same grid as paintEvent, so a change to the cell layout must be made in both. The
// running index i is the dimension's number in the sketch: with 3 columns, row 2, column 2 gives
// 4.
void TKtmDimsPanel::mouseDoubleClickEvent(QMouseEvent* e)
{
    TKTMFrame* k = m_form.TvlKTM();
    if (!k) return;
    const QPoint pt = e->position().toPoint();
    const int cellW = k->lblNOM_BO_HO.X, cellH = k->lblNOM_BO_HO.Y;
    int i = 0;
    const int n = int(m_box.arrNOM_BO_HO().size() / 3);
    for (int r = 1; r <= k->ColsRowsNOM_BO_HO.Y; ++r)
        for (int c = 1; c <= k->ColsRowsNOM_BO_HO.X && i < n; ++c, ++i) {
            // The extra pixel makes neighbouring cells overlap by one, so no gap is left between
            // them; on the shared pixel the earlier cell wins.
            const QRect cell((c - 1) * cellW + 1, (r - 1) * cellH + 1, cellW + 1, cellH + 1);
            if (!cell.contains(pt)) continue;
            TOperFrame* o = m_form.activeOper();
            TDimTvlDC* d = o ? o->GetDimTvlDC(i) : nullptr;
            if (!d) {
                m_form.messages().errorBox("", "Dim Edit NULL");
                return;
            }
            d->dimEdit_and_AllViewsRefresh();
            return;
        }
}

void TKtmDimsPanel::wheelEvent(QWheelEvent* e)
{
    TKTMFrame* k = m_form.TvlKTM();
    if (!(e->modifiers() & Qt::ControlModifier) || !k) return;
    k->lockScrollViaDimsPanelFontResize = true;
    const int h = font().pixelSize() + (e->angleDelta().y() > 0 ? 1 : -1);
    // A step outside 8 to 30 pixels changes neither the font nor the layout.
    if (h >= 8 && h <= 30) {
        QFont f = font();
        f.setPixelSize(h);
        setFont(f);
        const QFontMetrics fm(f);
        // The new font's measures are stored on the board before it is asked to lay out the panel
        // again.
        k->dimsPanelHeight = fm.height();
        k->dimsPanelWidth = fm.horizontalAdvance(QStringLiteral("W")) + 1;
        k->TVLScrollBoxResizeForDim_NOM_BO_HO_panel(m_box.width(), m_box.height());
    }
    // Qt then passes the same wheel event on to the scroll box, whose handler gives it to the
    // board; the lock flag is already set by that time.
    e->ignore();
}

}  // namespace tvl
