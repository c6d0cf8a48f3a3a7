// drafting/tvl_zorora_widget.cpp: thin Qt widgets over the drafting board logic.
#include "drafting/tvl_zorora_widget.h"
#include "drafting/tvl_screen_fit.h"

#include "services/os_win_env.h"

#include <QFontMetrics>
#include <QIntValidator>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QToolButton>
#include <QMouseEvent>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tvl {

namespace {
// Serves three places: the tooltip and the status tip of the "?" label, and the information box
// that a press on that label opens in TZorora::eventFilter. A change of the wording therefore
// shows in all of them.
const QString kHelpText = QStringLiteral(
    "Щелчок левой кнопкой мыши -  удалить существующий узел и все связи от него.\r\nНажать Ctrl, затем левую кнопку "
    "мыши и удерживая ее тянуть прямую линию до следующего узла - создать поверхность между узлами.\r\nНажать Alt, "
    "затем левую кнопку мыши и удерживая ее тянуть наклонную линию до следующего узла - создать пару, задающую "
    "коническую поверхность.\r\nВвести номер поверхности в индикатор соединительной линии или оставить автоматом "
    "сформированный номер.\r\nСочетание клавиш Ctrl+Del на индикаторе номера - удаление поверхности (соединительной "
    "линии). Узлы остаются.\r\nПравая клавиша мыши на индикаторе или на поле Duvavora - вызов меню управления "
    "индикатором поверхности.\r\nДля центрирования контура в поле \"Duvavora\" используется сочетание клавиши Ctrl с "
    "соответствующими клавишами стрелок.\r\nУдерживать клавишу Ctrl и вращать колесико мыши - "
    "уменьшать/увеличивать размер индикаторов поверхностей.\r\nДля изображения неортогональных неконтурных "
    "поверхностей нажать Ctrl-Shift, затем левую кнопку мыши и удерживая ее тянуть прямую линию. ");

// The values are given by position, as Ctrl, Shift, Alt, so this order has to agree with the order
// of the fields in ZororaKeys. Swapping two of them would still compile and silently exchange the
// gestures.
ZororaKeys keysOf(Qt::KeyboardModifiers m)
{
    return {m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::AltModifier)};
}
// Everything that is neither right nor left ends up as middle, including the extra side buttons of
// a mouse. The board logic thus gets one of three values and needs no case for an unknown button.
ZororaButton buttonOf(Qt::MouseButton b)
{
    return b == Qt::RightButton ? ZororaButton::right : b == Qt::LeftButton ? ZororaButton::left : ZororaButton::middle;
}
}  // namespace

// The background flag wins over r, g and b: such a colour stands for whatever the surface below is
// painted with. Drawing with it makes a line or a rectangle vanish into the panel.
QColor toQColor(TRgb c, QColor panel) { return c.background ? panel : QColor(c.r, c.g, c.b); }

// Read from the application's palette at every call and not stored, so a valid number field has
// the same base colour as the ordinary line edits of the current style.
QColor EditOKColor() { return QApplication::palette("QLineEdit").color(QPalette::Base); }

// Turns the toolkit-free line attributes of the board into a Qt pen. The starting value of s also
// covers a style outside the listed ones, which then draws solid. A width of 0 gives Qt's cosmetic
// pen, one pixel wide at any scale.
QPen QtZororaCanvas::pen(const TLineAttr& a) const
{
    Qt::PenStyle s = Qt::SolidLine;
    switch (a.style) {
    case TLineStyle::solid: s = Qt::SolidLine; break;
    case TLineStyle::dash: s = Qt::DashLine; break;
    case TLineStyle::dot: s = Qt::DotLine; break;
    case TLineStyle::dashDot: s = Qt::DashDotLine; break;
    case TLineStyle::dashDotDot: s = Qt::DashDotDotLine; break;
    }
    return QPen(toQColor(a.colour, m_panel), a.width, s);
}

void QtZororaCanvas::line(int x1, int y1, int x2, int y2, const TLineAttr& a)
{
    m_p.setPen(pen(a));
    m_p.drawLine(x1, y1, x2, y2);
}

// The right and bottom bounds are exclusive, while a QRect built from two points includes both of
// them, hence the -1. With l = 10 and r = 20 the columns 10 to 19 are filled, ten pixels.
void QtZororaCanvas::fillRect(int l, int t, int r, int b, TRgb brush)
{
    m_p.fillRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)), toQColor(brush, m_panel));
}

// Same bounds as fillRect, but Qt strokes an outline one pen width larger than the rectangle. With
// l = 10, r = 20 and a one-pixel pen the sides stand at columns 10 and 20. NoBrush leaves what is
// inside the frame as it was.
void QtZororaCanvas::frameRect(int l, int t, int r, int b, const TLineAttr& a)
{
    m_p.setPen(pen(a));
    m_p.setBrush(Qt::NoBrush);
    m_p.drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
}

// The rectangle is filled before the text is drawn, so the old text under it disappears. Text that
// is too wide wraps at words and starts at the top left corner.
void QtZororaCanvas::text(int l, int t, int r, int b, const std::string& s, TRgb font, TRgb brush)
{
    const QRect rect(QPoint(l, t), QPoint(r - 1, b - 1));
    m_p.fillRect(rect, toQColor(brush, m_panel));
    m_p.setPen(toQColor(font, m_panel));
    QString txt = QString::fromStdString(s);
    // The board's texts may separate lines with a carriage return, whereas the painter breaks
    // lines at a line feed. Without the replacement such a text would not be split where intended.
    txt.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    m_p.drawText(rect, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, txt);
}

// --- panel ---------------------------------------------------------------------------------------

TZororaPanel::TZororaPanel(TZororaBoard& board, QWidget* parent) : QWidget(parent), m_board(board)
{
    setObjectName(QStringLiteral("pZorora"));
    setMinimumSize(500, 375);
    // Without tracking Qt sends move events only while a button is held down, so pZororaMouseMove
    // is called during drags and not for a cursor that merely passes over the board.
    setMouseTracking(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, toQColor(clMoneyGreen));
    setPalette(pal);
    // The panel accepts the focus by Tab and by click. afterDrawing relies on this when it takes
    // the keyboard back from a number field.
    setFocusPolicy(Qt::StrongFocus);
    // A hidden field that the user never edits. It holds the font for the number fields:
    // syncEditFields copies the board's font size into it, and GetEditFieldWidth measures with it
    // when a field's own font gives no width.
    m_template = new QLineEdit(this);
    m_template->setObjectName(QStringLiteral("EditTemplate"));
    QFont font(QStringLiteral("Calibri"));
    // The size is set in pixels, not points, because GetEditFieldWidth compares pixelSize() with
    // 7, and Qt reports -1 there for a font sized in points.
    font.setPixelSize(m_board.EditFontSize);
    m_template->setFont(font);
    m_template->hide();
}

// Returning true for a marked cell ends the tooltip event, so no tooltip window appears and only
// the status hint changes. Elsewhere the event takes Qt's normal way.
bool TZororaPanel::event(QEvent* e)
{
    // A hint asked over a marked node names the node in the status bar.
    if (e->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(e)->pos();
        const int x = m_board.grid.GetAdr(at.x()), y = m_board.grid.GetAdr(at.y());
        // The limits are tested first because x and y index DispGrid directly, and a cursor at the
        // panel's edge can give a cell outside the grid.
        if (TZororaGrid::CheckGridLimits(x, y) && m_board.model().DispGrid[x][y] == cSTAR) {
            emit statusHintChanged(QString::fromStdString(ZORORA_BOXHINTSTR));
            return true;
        }
    }
    return QWidget::event(e);
}

// The picture is drawn anew from the board's state on every paint event, so a handler that changes
// the board has only to call update(). The number fields are child widgets and paint themselves.
void TZororaPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QtZororaCanvas c(p);
    m_board.pZororaPaint(c);
}

// The board decides what the press means and reports back what needs the window system: a cursor
// position to jump to or a menu to open. The fields are brought in line before the menu is
// requested, so the menu meets a panel that already matches the model.
void TZororaPanel::mousePressEvent(QMouseEvent* e)
{
    const auto r = m_board.pZororaMouseDown(buttonOf(e->button()), keysOf(e->modifiers()), e->position().toPoint().x(),
                                            e->position().toPoint().y());
    // The board answers in panel coordinates while QCursor expects screen coordinates, hence
    // mapToGlobal.
    if (r.warp) QCursor::setPos(mapToGlobal(QPoint(r.warp->first, r.warp->second)));
    syncEditFields();
    emit statusHintChanged(QString::fromStdString(m_board.statusHint));
    if (r.openPopup) emit popupRequested(e->globalPosition().toPoint());
    update();
}

void TZororaPanel::mouseMoveEvent(QMouseEvent* e)
{
    m_board.pZororaMouseMove(keysOf(e->modifiers()), e->position().toPoint().x(), e->position().toPoint().y());
    update();
}

// The board gets the release first, then the fields follow the model. Only when the board reports
// a finished action through lastReleaseDone does afterDrawing run, so other releases leave the
// focus and the not-unique marks alone.
void TZororaPanel::mouseReleaseEvent(QMouseEvent* e)
{
    m_board.pZororaMouseUp(buttonOf(e->button()), keysOf(e->modifiers()), e->position().toPoint().x(),
                           e->position().toPoint().y());
    syncEditFields();
    if (m_board.lastReleaseDone) afterDrawing();
    update();
    emit panelPressed();  // a click: after the press has noted whether Ctrl was held
}

// Follows a completed drawing action. The commands are updated before the recolouring because both
// the colour and the hint of a field ask them whether its number belongs to the blank. Each
// recolouring also drops the field's not-unique mark.
void TZororaPanel::afterDrawing()
{
    setFocus(Qt::OtherFocusReason);
    if (m_commands) m_commands->UpDateZororaEdits_zagSURFACES();
    for (int i = 1; i <= maxNodesPairCount; ++i)
        if (m_edits[std::size_t(i)]) _checkAndColorisedSurfID(i);
}

// The board may change EditFontSize here. syncEditFields then passes the size on to the template
// and to every field and computes their widths and heights again.
void TZororaPanel::wheelEvent(QWheelEvent* e)
{
    m_board.pZororaMouseWheel(e->angleDelta().y());
    syncEditFields();
}

// Fields stand at cell coordinates multiplied by the cell size, so they have to be placed again
// once the panel's size has changed.
void TZororaPanel::resizeEvent(QResizeEvent*) { syncEditFields(); }

// Runs for typing as well as for a setText made by syncEditFields. In the second case the model
// already holds the same text, so the write changes nothing and the exchange between field and
// model ends there.
void TZororaPanel::EditChange(int i, const QString& text)
{
    TZororaModel& m = m_board.model();
    // An edit entry without a value marks a pair that has no number field. The test keeps a late
    // text signal from bringing such an entry back to life.
    if (m.AllNodesPairEdits[i]) m.AllNodesPairEdits[i] = text.toStdString();
    QLineEdit* e = m_edits[std::size_t(i)];
    if (e) {
        e->resize(GetEditFieldWidth(e), e->height());
        e->setCursorPosition(int(e->text().size()));
        _checkAndColorisedSurfID(i);
    }
    update();
    emit sketchChanged();
}

// Measures the text with three wide characters added as a margin, or four when the font is below 7
// pixels. The text "12" in a 10-pixel font gets the width of "12@@@", and an empty field still
// gets that of "@@@", so it can be seen and clicked.
int TZororaPanel::GetEditFieldWidth(const QLineEdit* e) const
{
    const QString text = e->text() + (e->font().pixelSize() < 7 ? QStringLiteral("@@@@") : QStringLiteral("@@@"));
    const int w = QFontMetrics(e->font()).horizontalAdvance(text);
    return w > 0 ? w : QFontMetrics(m_template->font()).horizontalAdvance(text);
}

// Clears the not-unique mark before colouring, since colourField would otherwise paint the field
// as an error again. The mark thus lasts until the field is edited, hovered over or rechecked. The
// result is the colour class of the text in the model, or crNone when the pair has no field.
int TZororaPanel::_checkAndColorisedSurfID(int i)
{
    m_notUnique[std::size_t(i)] = false;
    if (!m_edits[std::size_t(i)]) return crNone;
    colourField(i);
    updateHint(i);
    return SurfIDColourClass(m_board.model().AllNodesPairEdits[i].value_or(std::string()));
}

// Adds marks without removing earlier ones, and skips pair numbers outside 1..maxNodesPairCount.
// syncEditFields then paints the marks and drops those of pairs that have no field.
void TZororaPanel::markNotUnique(const std::vector<int>& pairs)
{
    for (int i : pairs)
        if (i >= 1 && i <= maxNodesPairCount) m_notUnique[std::size_t(i)] = true;
    syncEditFields();
}

// Expects an existing field for pair i; both callers make sure of it. The same text becomes
// tooltip and status tip, and through the latter it also reaches the status bar of the window.
void TZororaPanel::updateHint(int i)
{
    QLineEdit* e = m_edits[std::size_t(i)];
    const TZororaModel& m = m_board.model();
    const std::string text = m.AllNodesPairEdits[i].value_or(std::string());
    const QString hint = ZororaEditFieldHint(
        QString::fromStdString(text), QString::fromStdString(GetSurfAliastViaSurfType(m.AllNodesPair[i].surfType)),
        m_commands && m_commands->_IsInZAGset(text) > 0);
    e->setToolTip(hint);
    e->setStatusTip(hint);
}

// Brings the number fields in line with the model: fields are created, deleted, filled, coloured
// and placed so that each non-empty pair with an edit entry has exactly one. It can be called at
// any time and as often as wanted, and every handler that changes the sketch ends up here. Pair
// numbers start at 1, so slot 0 stays unused.
void TZororaPanel::syncEditFields()
{
    TZororaModel& m = m_board.model();
    const int G = m_board.grid.GridCellSize;
    QFont font = m_template->font();
    font.setPixelSize(m_board.EditFontSize);
    m_template->setFont(font);
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        // A reference to the slot, not a copy of the pointer: the deletion and the creation below
        // have to be stored in m_edits.
        QLineEdit*& e = m_edits[std::size_t(i)];
        const bool wanted = m.AllNodesPairEdits[i].has_value() && !IsNodeEmpty(m.AllNodesPair[i]);
        if (!wanted) {
            // The widget is destroyed at once, so this must not be reached while that same field
            // is handling an event. This is why the Ctrl+Del handler postpones its call. Deleting
            // a null pointer is harmless, so a pair that had no field needs no test.
            delete e;
            e = nullptr;
            m_notUnique[std::size_t(i)] = false;
            continue;
        }
        if (!e) {
            e = new QLineEdit(this);
            // Mouse, focus and key events of the field go through eventFilter of the panel first,
            // which is where dragging, highlighting and deleting are done.
            e->installEventFilter(this);
            // Suppresses the line edit's own cut and paste menu, because a right click opens the
            // board's menu for this surface.
            e->setContextMenuPolicy(Qt::NoContextMenu);
            e->setObjectName(QStringLiteral("SURF"));
            // The pair number travels with the widget. eventFilter reads it back and treats a
            // widget without it, or with 0, as no number field.
            e->setProperty("tag", i);
            e->setMaxLength(length_surf_ID);
            e->setAlignment(Qt::AlignCenter);
            // Restricts typing to whole numbers from 0 up to the largest 32-bit signed value. Text
            // set by the program is not checked by a validator, so the field can show whatever the
            // model holds. The field owns the validator and deletes it.
            e->setValidator(new QIntValidator(0, 2147483647, e));
            // Set before the signal is connected, so filling a new field does not count as an
            // edit.
            e->setText(QString::fromStdString(*m.AllNodesPairEdits[i]));
            // The lambda keeps the pair number by value; a field stays with the same slot for its
            // whole life.
            connect(e, &QLineEdit::textChanged, this, [this, i](const QString& t) { EditChange(i, t); });
            e->show();
        }
        const QString text = QString::fromStdString(*m.AllNodesPairEdits[i]);
        e->setFont(font);
        // An equal text is not set again: setText would drop the selection and the undo history
        // and move the caret while the user is typing.
        if (e->text() != text) e->setText(text);
        // Comes after the text, since a setText just above runs EditChange, which clears the
        // not-unique mark. The colour is then taken from the final state.
        colourField(i);
        updateHint(i);
        // editPos counts grid cells. With cell (12, 5) and a cell size of 8 the field stands at
        // pixel (96, 40). The height is that of the font plus 4 pixels for the frame.
        e->setGeometry(m.AllNodesPair[i].editPos.X * G, m.AllNodesPair[i].editPos.Y * G, GetEditFieldWidth(e),
                       QFontMetrics(font).height() + 4);
    }
    // Tab moves through the number fields in the order of their pairs.
    QLineEdit* previous = nullptr;
    // A second pass, because a tab order can only be linked between fields that exist. With fields
    // for pairs 1, 3 and 4 the links are 1 to 3 and 3 to 4.
    for (int i = 1; i <= maxNodesPairCount; ++i) {
        QLineEdit* e = m_edits[std::size_t(i)];
        if (!e) continue;
        if (previous) QWidget::setTabOrder(previous, e);
        previous = e;
    }
    // The fields follow the model after every change of the sketch made here or outside.
    emit sketchChanged();
}

// Puts the number, the name of its kind and, for a surface of the blank, a remark on the first
// line, followed by the fixed list of mouse and key gestures. A change of the gestures in the
// handlers below has to be repeated in this text.
QString ZororaEditFieldHint(const QString& surfID, const QString& kindName, bool inBlank)
{
    return surfID + QStringLiteral(": ") + kindName +
           (inBlank ? QStringLiteral(" (входит в состав ЗАГОТОВКИ)") : QString()) +
           QStringLiteral(
               "\nПоле номера поверхности (линия связи). Удалить - клавиша Ctrl-Del.\nВызов меню управления "
               "поверхностью - правая кнопка мыши.\nПереместить поле номера поверхности - клавиша Ctrl+левая "
               "кнопка мыши.\nПереместить линию сегмента и поле номера - клавиша Ctrl+Shift+левая кнопка "
               "мыши.\nВключить/Выключить поверхность в состав ЗАГОТОВКИ - клавиша Shift+левая кнопка мыши.");
}

// Expects an existing field for pair i. The colour comes from the text in the model, not from the
// widget, so the model has to be updated first, as EditChange does.
void TZororaPanel::colourField(int i)
{
    QLineEdit* e = m_edits[std::size_t(i)];
    const std::string text = m_board.model().AllNodesPairEdits[i].value_or(std::string());
    QPalette pal = e->palette();
    switch (SurfIDColourClass(text)) {
    case crOK: {
        // Membership in the blank is looked at for valid numbers only; a warning, special or error
        // colour is not covered by the blank's colour.
        const bool zag = m_commands && m_commands->_IsInZAGset(text) > 0;
        pal.setColor(QPalette::Base, zag ? EditZAGColor : EditOKColor());
        break;
    }
    case crWarning: pal.setColor(QPalette::Base, EditWarinigColor); break;
    case crSpecial: pal.setColor(QPalette::Base, EditSpecialColor); break;
    case crError: pal.setColor(QPalette::Base, EditErrorColor); break;
    // Other classes, such as crNone, leave the base colour the field already has.
    default: break;
    }
    // Comes after the switch so that a repeated number shows as an error even though it is valid
    // when taken alone.
    if (m_notUnique[std::size_t(i)]) pal.setColor(QPalette::Base, EditErrorColor);
    e->setPalette(pal);
}

// Sorts the events of the number fields to their handlers. A result of true keeps the event from
// the line edit, false lets the line edit handle it too. Entering with the mouse just refreshes
// the field and the event then goes on as usual.
bool TZororaPanel::eventFilter(QObject* o, QEvent* ev)
{
    auto* e = qobject_cast<QLineEdit*>(o);
    const int i = e ? e->property("tag").toInt() : 0;
    if (i < 1) return QWidget::eventFilter(o, ev);
    switch (ev->type()) {
    case QEvent::Enter: EditTemplateMouseEnter(i); break;
    case QEvent::FocusIn: return EditEnter(e, ev);
    case QEvent::FocusOut: return EditExit(e, ev);
    case QEvent::MouseButtonPress: return EditTemplateMouseDown(i, e, static_cast<QMouseEvent*>(ev));
    case QEvent::MouseMove: return EditTemplateMouseMove(e, static_cast<QMouseEvent*>(ev));
    case QEvent::MouseButtonRelease: return EditTemplateMouseUp(i, e, static_cast<QMouseEvent*>(ev));
    case QEvent::KeyPress: return EditTemplateKeyPress(i, static_cast<QKeyEvent*>(ev));
    default: break;
    }
    return QWidget::eventFilter(o, ev);
}

void TZororaPanel::EditTemplateMouseEnter(int i) { _checkAndColorisedSurfID(i); }

// Calling event() directly does not pass through the event filters again, so there is no
// recursion. The result true then stops Qt from delivering the same event a second time, which
// could undo the caret position set here.
bool TZororaPanel::EditEnter(QLineEdit* e, QEvent* ev)
{
    // The field's own focus handling first (it may select all), then the caret to the start.
    static_cast<QObject*>(e)->event(ev);
    e->deselect();
    e->setCursorPosition(0);
    return true;
}

// Works like EditEnter: the field handles the loss of focus first, then gets its width from the
// current text. The caret at the start makes the leading digits visible.
bool TZororaPanel::EditExit(QLineEdit* e, QEvent* ev)
{
    static_cast<QObject*>(e)->event(ev);
    e->resize(GetEditFieldWidth(e), e->height());
    e->setCursorPosition(0);
    return true;
}

// A press on a field has four outcomes: the right button opens the menu, a press the board reports
// as a switch moves the surface into or out of the blank, a drag begins, or the field is simply
// highlighted and takes the click as a line edit.
bool TZororaPanel::EditTemplateMouseDown(int i, QLineEdit* e, QMouseEvent* me)
{
    if (me->button() == Qt::RightButton) {
        emit fieldPopupRequested(i, me->globalPosition().toPoint());
        return true;
    }
    const QPoint at = me->position().toPoint();
    // The board gets the field's position in the panel and the cursor's position within the field
    // separately, and can tell from them where the field was gripped.
    if (m_board.EditMouseDown(buttonOf(me->button()), keysOf(me->modifiers()), e->x(), e->y(), at.x(), at.y()) &&
        m_commands) {
        // Shift: the surface goes into the blank or out of it; the field takes the focus.
        m_commands->pupZagSurfON_OFFClick(i);
        // Read after the click handler, which has just set the state for this surface; the host is
        // told 1 or 0.
        m_board.model().host().setPlanUseZag(m_commands->stateZagSurfON_OFF ? 1 : 0);
        syncEditFields();
        return false;
    }
    EditTemplateClick(i);
    // True at the start of a drag, so the line edit does not begin a text selection with the same
    // press.
    return m_board.EditTemplateMouseFlag;  // a Ctrl drag of the field begins
}

// Keeps the number of the pair to be drawn highlighted; 0 means none, as the Enter key sets it.
void TZororaPanel::EditTemplateClick(int i)
{
    m_board.highlighted = i;
    update();
}

// Without a position from the board there is no drag, and the movement goes to the line edit,
// where it can select text. Otherwise the widget alone is moved.
bool TZororaPanel::EditTemplateMouseMove(QLineEdit* e, QMouseEvent* me)
{
    const QPoint at = me->position().toPoint();
    const auto to = m_board.EditMouseMove(keysOf(me->modifiers()), e->x(), e->y(), at.x(), at.y());
    if (!to) return false;
    e->move(to->first, to->second);
    return true;
}

// Hands the field's last position to the board, then syncEditFields places the field by the
// model's editPos. It therefore comes to rest on the grid and not at the exact pixel where it was
// let go.
bool TZororaPanel::EditTemplateMouseUp(int i, QLineEdit* e, QMouseEvent* me)
{
    if (!m_board.EditTemplateMouseFlag) return false;
    m_board.EditMouseUp(i, keysOf(me->modifiers()), e->x(), e->y());
    syncEditFields();
    update();
    return true;
}

// Takes Ctrl with an arrow and Ctrl+Del away from the line edit. Plain arrows and plain Delete
// still move the caret and edit the number, and Enter is passed on after the highlight has been
// removed.
bool TZororaPanel::EditTemplateKeyPress(int i, QKeyEvent* ke)
{
    const bool ctrl = ke->modifiers().testFlag(Qt::ControlModifier);
    const bool arrow =
        ke->key() == Qt::Key_Left || ke->key() == Qt::Key_Right || ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down;
    if (arrow && ctrl) {
        // The event belongs to Qt and is valid only during this call, so a receiver has to be
        // connected directly, not through a queue.
        emit moveKeyPressed(ke);  // the window sees Ctrl+arrows before the field
        return true;
    }
    if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
        // Enter draws the segments again, without the highlight.
        m_board.highlighted = 0;
        update();
        return false;
    }
    if (ke->key() == Qt::Key_Delete && ctrl) {
        // The model loses the pair at once, while its field lives on until the queued call below.
        // Giving the panel as context means that the call is dropped if the panel is destroyed
        // first.
        m_board.pupDeleteNodesLinkClick(i);
        // The field goes after its own event has been handled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                syncEditFields();
                update();
            },
            Qt::QueuedConnection);
        return true;
    }
    return false;
}

// --- window --------------------------------------------------------------------------------------

TZorora::TZorora(TZororaBoard& board, TZororaContourBuilder& builder, TZororaCommands& commands, QWidget* parent)
    : QWidget(parent), m_board(board), m_builder(builder), m_commands(commands)
{
    setObjectName(QStringLiteral("Rirevi"));
    setWindowTitle(QStringLiteral("Чертилка для зарисовки облика детали"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setMinimumSize(500, 400);
    resize(500, 401);
    // The panel and the status bar are placed by ReorganaizeAllZorora, not by a layout: the panel
    // takes whole grid cells and the window's height follows it.
    m_panel = new TZororaPanel(board, this);
    m_status = new QStatusBar(this);
    m_status->setObjectName(QStringLiteral("ZororaStatusBar"));
    auto* help = m_help = new QLabel(QStringLiteral("<b>?</b>"), m_panel);
    help->setObjectName(QStringLiteral("lHelp"));
    help->setToolTip(kHelpText);
    help->setStatusTip(kHelpText);
    // A starting position only; ReorganaizeAllZorora puts the label into the corner at each
    // resize.
    help->move(m_panel->minimumWidth() - 16, 2);
    help->installEventFilter(this);
    m_warn = new QLabel(QStringLiteral("??"), m_panel);
    m_warn->setObjectName(QStringLiteral("lWarnings"));
    m_warn->setToolTip(QStringLiteral("Заметки"));
    m_warn->setAutoFillBackground(true);
    m_warn->move(m_panel->minimumWidth() - 24, m_panel->minimumHeight() - 20);
    auto* menuButton = new QToolButton(m_panel);
    menuButton->setObjectName(QStringLiteral("sbZororaPopUpMenu"));
    menuButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarMenuButton));
    menuButton->setToolTip(QStringLiteral("Вызов меню Duvavora"));
    menuButton->setStatusTip(menuButton->toolTip());
    menuButton->setAutoRaise(true);
    menuButton->move(2, 2);
    connect(menuButton, &QToolButton::clicked, this, [this] { sbZororaPopUpMenuClick(); });

    // A child of the board panel, so it lies over the sketch instead of taking space from it. The
    // number fields are children of the same panel, which is why they are hidden while it is open.
    m_config = new QWidget(m_panel);
    m_config->setObjectName(QStringLiteral("pZororaConfig"));
    m_config->setAutoFillBackground(true);
    auto* form = new QFormLayout(m_config);
    auto* title = new QLabel(QStringLiteral("<b><font color=green>Конфигурация Duvavora</font></b>"), m_config);
    form->addRow(title);
    auto* step = new QSpinBox(m_config);
    // pupZororaConfigClick finds this box and the scale box by their object names and uses the
    // result without a test, so the names must stay the same in both places.
    step->setObjectName(QStringLiteral("SEsurfIDstep"));
    step->setRange(kSurfIDstepMin, kSurfIDstepMax);
    step->setToolTip(QStringLiteral("Шаг автоматического приращения номеров поверхностей при отрисовке облика Детали"));
    form->addRow(QStringLiteral("Шаг приращения номеров поверхностей"), step);
    auto* scale = new QDoubleSpinBox(m_config);
    scale->setObjectName(QStringLiteral("FSEkulmanScale"));
    scale->setRange(kZororaScaleMin, kZororaScaleMax);
    scale->setSingleStep(0.1);
    scale->setDecimals(1);
    scale->setToolTip(QStringLiteral(
        "Коэффициент масштабирования при переносе контурной модели из \"Duvavora\" в таблицу \"Чертеж\""));
    form->addRow(QStringLiteral("Коэффициент масштабирования"), scale);
    auto* link = new QCheckBox(QStringLiteral("Автоматическая связь с <Плато Норлит ВХ>"), m_config);
    link->setObjectName(QStringLiteral("CBautoLinkPlatoNVX"));
    auto* stretch = new QCheckBox(QStringLiteral("Изменение пропорций контура по размеру Duvavora"), m_config);
    stretch->setObjectName(QStringLiteral("CBStretchZORORA"));
    auto* gap = new QCheckBox(QStringLiteral("Подбор горизонтальной полосы разрыва Duvavora"), m_config);
    gap->setObjectName(QStringLiteral("CBTryFindGapBandHorizontalZORORA"));
    link->setToolTip(
        QStringLiteral("Проводить автоматическую генерацию контура на Чертилке по результатам "
                       "расчета.\r\nЧертилка для перегенерации контура должна быть пустой/очищенной."));
    stretch->setToolTip(
        QStringLiteral("При включенной автоматической перегенерации Duvavora по результатам "
                       "расчета\r\nпроводить изменение пропорций контура для лучшего заполнения "
                       "поля Duvavora."));
    gap->setToolTip(
        QStringLiteral("Подобрать для высоких деталей типа дисков и колец горизонтальную полосу "
                       "разрыва\r\nдля более удобного отображения контура детали. Действует только для "
                       "Duvavora."));
    form->addRow(link);
    form->addRow(stretch);
    form->addRow(gap);
    m_optionControls = {link, stretch, gap, scale};
    // The hints of the panel's controls show in the status bars too.
    for (QWidget* c : std::initializer_list<QWidget*>{step, scale, link, stretch, gap}) c->setStatusTip(c->toolTip());
    auto* closeButton =
        new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), m_config);
    closeButton->setObjectName(QStringLiteral("BitBtn1"));
    form->addRow(closeButton);
    connect(closeButton, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // A click on the panel's background closes it; it never reaches the board below.
    m_config->installEventFilter(this);
    m_config->hide();
    // The step is only noted in m_cfg and is handed over when the configuration closes. The scale
    // below also goes straight into the model, so it takes effect while the panel is still open.
    connect(step, &QSpinBox::valueChanged, this, [this](int v) { m_cfg.SEsurfIDstep = v; });
    connect(scale, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        m_cfg.FSEkulmanScale = v;
        m_board.model().ZororaScale = v;
    });
    // Switching the automatic link on or off enables or disables the two options that shape the
    // generated contour. Their own check marks are kept.
    connect(link, &QCheckBox::toggled, this, [this, stretch, gap](bool on) {
        m_cfg.CBautoLinkPlatoNVX = on;
        stretch->setEnabled(on);
        gap->setEnabled(on);
    });
    connect(stretch, &QCheckBox::toggled, this, [this](bool on) { m_cfg.CBStretchZORORA = on; });
    connect(gap, &QCheckBox::toggled, this, [this](bool on) { m_cfg.CBTryFindGapBandHorizontalZORORA = on; });
    link->setChecked(m_cfg.CBautoLinkPlatoNVX);
    connect(m_panel, &TZororaPanel::statusHintChanged, m_status, [this](const QString& t) {
        m_status->showMessage(t);
        emit hintShown(t);
    });
    // Until this call the panel has no commands, and its methods skip whatever needs them. It
    // comes before the first field can be clicked.
    m_panel->setCommands(&commands);
    // Lets the builder mark a bad pair on the board without knowing the window. The callback holds
    // a pointer to this window, so it may be called only as long as the window exists.
    m_builder.markFaulty = [this](const TNodesLink& p) { m_board.DrawOneNodesLinkERROR(p); };
    buildMenu();
    connect(m_panel, &TZororaPanel::popupRequested, this, [this](QPoint at) { showPopup(0, at); });
    connect(m_panel, &TZororaPanel::fieldPopupRequested, this, [this](int i, QPoint at) { showPopup(i, at); });
    // Calls the key handler directly, so Ctrl with an arrow acts the same whether a field or the
    // window has the focus.
    connect(m_panel, &TZororaPanel::moveKeyPressed, this, [this](QKeyEvent* e) { keyPressEvent(e); });
    connect(m_panel, &TZororaPanel::sketchChanged, this, &TZorora::sketchChanged);
}

void TZorora::SetpopUpEditFiledMode(bool enabled)
{
    for (QAction* a : m_fieldCommands) a->setEnabled(enabled);
}

// i is the pair whose field was clicked, or 0 for the board itself and the menu button. Captions,
// check marks and enabled items are set before the menu appears.
void TZorora::showPopup(int i, QPoint globalPos)
{
    ZororaPopupMenuPopup(i);
    m_menu->popup(globalPos);
}

void TZorora::sbZororaPopUpMenuClick() { showPopup(0, QCursor::pos()); }

// Status tips that a child does not handle travel up to its parents, so this one place serves all
// controls. Returning true ends the journey here, and hintShown passes the text on instead.
bool TZorora::event(QEvent* e)
{
    // Every hint of the board's controls goes to its status bar and to the main window's.
    if (e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        m_status->showMessage(tip);
        emit hintShown(tip);
        return true;
    }
    return QWidget::event(e);
}

// Brings a board that may have changed while hidden up to date: the warning label is emptied, the
// commands are updated and then each existing field is recoloured, in this order because the
// colour depends on the commands' answer.
void TZorora::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The board stays on top: a status bar below the screen's edge could never be reached.
    FitWindowIntoScreen(*this);
    UpdateZororaWaringAndHint(QString());
    m_commands.UpDateZororaEdits_zagSURFACES();
    for (int i = 1; i <= maxNodesPairCount; ++i)
        if (m_panel->editField(i)) m_panel->_checkAndColorisedSurfID(i);
    m_commands.ClearAllZorora = false;
}

void TZorora::buildMenu()
{
    // The board menu `ZororaPopupMenu` is the window's command table: one row per command, in the
    // order of the menu. Field commands act on the number field the menu was opened for.
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("ZororaPopupMenu"));
    m_commandTable = new TCommandTable(this);
    m_commandTable->registerMenu(m_menu->objectName(), m_menu);
    // Standard pixmaps are numbered from 0, so -1 cannot be mistaken for a picture; 0 could.
    constexpr int noPicture = -1, noKind = -1;
    // run is a plain function pointer, so a row's lambda must capture nothing and gets the window
    // as its argument. That allows the table to be static and shared by every window of this type.
    struct CommandRow {
        const char* name;
        const char* caption;
        const char* hint;          ///< "": none
        QKeyCombination shortcut;  ///< empty: none
        int picture;               ///< QStyle::StandardPixmap; noPicture: none (the kinds show their check mark)
        int kind;                  ///< the surface kind the command sets; noKind: none
        bool fieldCommand;
        bool checkable;
        void (*run)(TZorora&);
    };
    constexpr QKeyCombination none{};
    static const CommandRow rows[] = {
        {"pupDeleteNodesLink", "&Удалить поверхность (связь)",
         "Удалить поверхность и ее индикатор - правая кнопка мыши", Qt::CTRL | Qt::Key_Delete, QStyle::SP_TrashIcon,
         noKind, true, false,
         [](TZorora& z) {
             // m_popupField was noted when the menu was prepared; the field commands act on it and
             // not on the field that has the focus.
             z.m_board.pupDeleteNodesLinkClick(z.m_popupField);
             z.RefreshSemantic();
         }},
        {"pupSetSurfNORMAL", "&Задать поверхность как Нормальная", "", none, noPicture, surfType_NORMAL, true, true,
         [](TZorora& z) { z.setPopupFieldKind(surfType_NORMAL); }},
        {"pupSetSurfAXE", "Задать поверхность как &ОСЬ", "", none, noPicture, surfType_AXE, true, true,
         [](TZorora& z) { z.setPopupFieldKind(surfType_AXE); }},
        {"pupSetSurfFLAT_BOTTOM", "Задать как НИЗ  плоской детали", "", none, noPicture,
         surfType_PSEUDO_AXE_FLAT_BOTTOM, true, true,
         [](TZorora& z) { z.setPopupFieldKind(surfType_PSEUDO_AXE_FLAT_BOTTOM); }},
        {"pupSetSurfXTO", "Задать поверхность как &ЦЕМЕНТАЦИЯ", "", none, noPicture, surfType_XTO, true, true,
         [](TZorora& z) { z.setPopupFieldKind(surfType_XTO); }},
        {"pupSetSurfCOAT", "Задать поверхность как &ПОКРЫТИЕ", "", none, noPicture, surfType_COAT, true, true,
         [](TZorora& z) { z.setPopupFieldKind(surfType_COAT); }},
        {"pupSetSurfConeSide", "Задать поверхность как &часть Конуса", "", none, noPicture, surfType_CONESIDE, true,
         true, [](TZorora& z) { z.setPopupFieldKind(surfType_CONESIDE); }},
        {"pupZagSurfON_OFF", "ЗАГОТОВКА вкл/выкл",
         "Включить/Выключить поверхность в состав ЗАГОТОВКИ (Shift+левая кнопка мыши)", none, QStyle::SP_DirIcon,
         noKind, true, false,
         [](TZorora& z) {
             z.m_commands.pupZagSurfON_OFFClick(z.m_popupField);
             z.RefreshSemantic();
         }},
        {"pupCheckUnique", "Проверка уникальности номеров", "", none, QStyle::SP_DialogYesButton, noKind, false, false,
         [](TZorora& z) {
             // The check fills red with the pairs that repeat a number. Marking goes through the
             // panel, because the marks belong to the fields and not to the model.
             std::vector<int> red;
             Check_Surf_ID_Unic(z.m_board.model(), true, &red);
             z.m_panel->markNotUnique(red);
             z.RefreshSemantic();
         }},
        {"pupMakeContour", "Сформировать &модель размерного каркаса",
         "Сформировать модель описания контуров и размерного каркаса ДЕТАЛИ и перенести ее в\r\nтаблицы "
         "\"Поверхности\" и \"Чертеж\". Предыдущее содержание таблиц будет сброшено.",
         none, QStyle::SP_DialogApplyButton, noKind, false, false,
         [](TZorora& z) {
             z.m_builder.SHELL_pupMakeContourClick();
             z.RefreshSemantic();
         }},
        {"pupAddChangesContour", "Обновить модель размерного каркаса",
         "Обновление/дополнение моделей описания контуров и размерного каркаса ДЕТАЛИ в таблицах "
         "\"Поверхности\" и\r\n\"Чертеж\". Предыдущее содержание таблиц будет сохранено и уточнено новыми "
         "элементами Duvavora.",
         none, QStyle::SP_BrowserReload, noKind, false, false,
         [](TZorora& z) {
             // The same builder serves both contour commands; the tag tells it to extend the
             // existing tables instead of replacing them.
             z.m_builder.pupMakeContourClick(kAddChangesContourTag);
             z.RefreshSemantic();
         }},
        {"pupExportSurfsOnly", "Экспортировать только поверхности",
         "Выполнить сохранение поверхностей с координатами в таблицу \"Поверхности\". \r\nВозможно только в "
         "режиме интеграции.",
         none, QStyle::SP_ArrowRight, noKind, false, false,
         [](TZorora& z) { z.m_board.model().pupExportSurfsOnlyClick(); }},
        {"pupSortMode", "Сортировка: По возрастанию номеров поверхн.",
         "Выбор режима сортировки поверхностей, задающих контур. Простейший - сортировка по возрастанию номеров. "
         "Не требует дополнительных описаний.\r\nСортировка по описанию контура на вкладке <Плато Норлит ВХ> "
         "требует ручного задания списка поверхностей гоавного контура и подконтуров.",
         none, QStyle::SP_ArrowDown, noKind, false, true,
         [](TZorora& z) {
             // A checkable action flips its own mark when it is triggered. The mark is therefore
             // set again from the commands' state, and the caption from the text that the click
             // returned.
             QAction* a = z.m_commandTable->action(QStringLiteral("pupSortMode"));
             a->setText(QString::fromStdString(z.m_commands.pupSortModeClick()));
             a->setChecked(z.m_commands.sortModeChecked);
             z.RefreshSemantic();
         }},
        {"pupClearAll", "&Очистить чертилку", "Сбросить всю информацию Duvavora", none, QStyle::SP_DialogResetButton,
         noKind, false, false,
         [](TZorora& z) {
             z.m_commands.pupClearAllClick();
             z.RefreshSemantic();
         }},
        {"pupZororaConfig", "Конфигурация Duvavora", "Настройка конфигурации Duvavora", none,
         QStyle::SP_FileDialogDetailedView, noKind, false, false, [](TZorora& z) { z.pupZororaConfigClick(); }},
    };
    for (const CommandRow& r : rows) {
        TCommand c;
        // Names are plain ASCII keys for looking up actions, while captions and hints hold
        // Cyrillic text in UTF-8 and need the other conversion.
        c.name = QString::fromLatin1(r.name);
        c.caption = QString::fromUtf8(r.caption);
        c.hint = QString::fromUtf8(r.hint);
        c.menu = m_menu->objectName();
        c.checkable = r.checkable;
        // The function pointer is copied into the closure, so the command does not depend on the
        // loop's reference r.
        c.run = [this, run = r.run] { run(*this); };
        QAction* a = m_commandTable->add(c);
        // The commands live in the menu only: the window itself takes no shortcut of theirs.
        removeAction(a);
        if (r.picture != noPicture) a->setIcon(style()->standardIcon(QStyle::StandardPixmap(r.picture)));
        // The shortcut is shown beside the menu item. With the widget context it does not fire
        // from a number field; there EditTemplateKeyPress handles Ctrl+Del itself.
        if (r.shortcut != none) {
            a->setShortcut(QKeySequence(r.shortcut));
            a->setShortcutContext(Qt::WidgetShortcut);
        }
        if (r.fieldCommand) m_fieldCommands.push_back(a);
        // Remembers which action stands for which kind, so that preparePopup can move the check
        // mark to the kind of the clicked pair.
        if (r.kind != noKind) m_kindCommands.emplace_back(a, r.kind);
    }
    m_commandTable->action(QStringLiteral("pupAddChangesContour"))->setData(kAddChangesContourTag);
    m_menu->setToolTipsVisible(true);
    // The menu is a window of its own: the status texts of its items are handed to the board's.
    m_menu->installEventFilter(this);
    // Signalled at the end of each release on the board. The visibility test keeps ordinary clicks
    // from running the closing steps of a configuration that is not open.
    connect(m_panel, &TZororaPanel::panelPressed, this, [this] {
        if (m_config->isVisible()) pZororaConfigClose();
    });
    // The field items are enabled again once the menu has closed.
    connect(m_menu, &QMenu::aboutToHide, this, [this] { SetpopUpEditFiledMode(true); });
}

void TZorora::setPopupFieldKind(int kind)
{
    m_board.SetSurfAsDefinedType(m_popupField, kind);
    RefreshSemantic();
}

// Opens the configuration over the sketch. The pairs are sorted first, and the count is kept so
// that closing shows the same range of fields again: with n = 3 the fields of pairs 1 to 3 are
// hidden. A failed sort gives 0 and hides none.
void TZorora::pupZororaConfigClick()
{
    const int n = SortAllNodes(m_board.model(), m_board.model().CurrentNodesSortMode, true);
    iZororaConfiginodes = n;
    for (int i = 1; i <= n; ++i)
        if (QLineEdit* e = m_panel->editField(i)) e->hide();
    m_config->findChild<QSpinBox*>(QStringLiteral("SEsurfIDstep"))->setValue(m_board.model().ZororaSurfIDstep);
    // The box clamps to its range and keeps one decimal. A model scale of 1.27 becomes 1.3, and if
    // that differs from what the box held, its valueChanged handler writes 1.3 into the model.
    m_config->findChild<QDoubleSpinBox*>(QStringLiteral("FSEkulmanScale"))->setValue(m_board.model().ZororaScale);
    m_config->adjustSize();
    m_config->move(20, 20);
    m_config->show();
    m_config->raise();
}

// Reached by the OK button and by clicks outside the controls. It hides the panel, hands the
// collected settings to the model and shows the fields hidden on opening.
void TZorora::pZororaConfigClose()
{
    // While the board has Ctrl noted as held, the configuration stays open, so a Ctrl gesture on
    // the sketch does not close it.
    if (m_board.ctrlKEYstatus) return;
    m_config->hide();
    m_cfg.pZororaConfigClose(m_board.model());
    for (int i = 1; i <= iZororaConfiginodes; ++i)
        if (QLineEdit* e = m_panel->editField(i)) e->show();
}

// An empty text makes the label blend into the green panel; any other text gives a yellow " ! "
// with the text as its hint.
void TZorora::UpdateZororaWaringAndHint(const QString& sWarn)
{
    m_warn->setToolTip(sWarn);
    m_warn->setStatusTip(sWarn);
    QPalette pal = m_warn->palette();
    pal.setColor(QPalette::Window, sWarn.isEmpty() ? toQColor(clMoneyGreen) : QColor(255, 255, 0));
    m_warn->setPalette(pal);
    m_warn->setText(sWarn.isEmpty() ? QString() : QStringLiteral(" ! "));
    // The size has to be fitted before the move, which subtracts it to find the corner. A label of
    // 16 x 14 on a panel of 500 x 375 goes to (480, 359).
    m_warn->adjustSize();
    m_warn->move(m_panel->width() - m_warn->width() - 4, m_panel->height() - m_warn->height() - 2);
}

// Handles presses and status tips of widgets that do not pass them to this window in a usable
// form. A result of true ends the event, so a press on the configuration's background does not
// travel on to the board as a drawing click.
bool TZorora::eventFilter(QObject* o, QEvent* e)
{
    if (o->objectName() == QLatin1String("lHelp") && e->type() == QEvent::MouseButtonPress) {
        m_board.model().host().information(kZororaCaption, kHelpText.toStdString());
        return true;
    }
    if (o == m_menu && e->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        m_status->showMessage(tip);
        emit hintShown(tip);
        return true;
    }
    if (o == m_config && e->type() == QEvent::MouseButtonPress) {
        pZororaConfigClose();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

namespace {
bool previewTimerNeeded()
{
    // The system is asked once, on the first call, and the answer is kept for all later preview
    // windows.
    static const bool need = GetWinVer() == QLatin1String("Windows XP");
    return need;
}
}  // namespace

// A frameless tool window above the others, without a taskbar button of its own. The timer is
// created in every case but started only where TimerNeed is set, and then fires every 5 seconds.
TZororaPreviewWindow::TZororaPreviewWindow(QWidget* parent)
    : QLabel(parent), TimerNeed(previewTimerNeeded()), PreviewTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("ZororaPreview"));
    PreviewTimer->setObjectName(QStringLiteral("PreviewTimer"));
    PreviewTimer->setInterval(5000);
    connect(PreviewTimer, &QTimer::timeout, this, [this] { PreviewTimerTimer(); });
    setWindowTitle(QStringLiteral("ZororaPreview"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    resize(338, 251);
}

// Shows the picture of a file beside an open dialog and tells whether there was anything to show.
// Without room for the window, or with a name of another file type, an earlier preview is closed
// so that it cannot be taken for the new selection.
bool TZororaPreviewWindow::DrawTVLxFileOnZororaPreviewViaOpenDialog(const std::string& fileName, int xMouse)
{
    const PreviewWindowRect r = OpenDialogPreviewRect(xMouse);
    if (r.empty() || !CheckTVLxExt(fileName)) {
        CloseZororaPreview();
        return false;
    }
    setGeometry(r.left, r.top, r.width, r.height);
    bool show = false;
    // show is filled while the image is rendered. The image is set even if nothing was drawn;
    // CloseZororaPreview then clears it again.
    setPixmap(QPixmap::fromImage(RenderZororaPreview(preview, fileName, r.width, r.height, &show)));
    if (show)
        ShowZororaPreview();
    else
        CloseZororaPreview();
    return show;
}

void TZororaPreviewWindow::ShowZororaPreview()
{
    // A running timer is left alone, so choosing file after file does not push its next tick
    // further away.
    if (TimerNeed && !PreviewTimer->isActive()) PreviewTimer->start();
    show();
}

void TZororaPreviewWindow::CloseZororaPreview()
{
    if (TimerNeed) PreviewTimer->stop();
    // Drops the picture as well, so the next show cannot flash the previous file.
    clear();
    hide();
}

// Puts the shared menu into the state for pair i. Pair data is read only after i > 0 has been
// tested, since 0 means that no field was clicked; then the field commands are disabled and no
// kind is checked.
void TZorora::preparePopup(int i)
{
    m_popupField = i;
    SetpopUpEditFiledMode(i > 0);
    // All kind items are set on every opening, because a triggered checkable item has flipped its
    // own mark in the meantime.
    for (const auto& [a, kind] : m_kindCommands)
        a->setChecked(i > 0 && m_board.model().AllNodesPair[i].surfType == kind);
    QAction* zag = m_commandTable->action(QStringLiteral("pupZagSurfON_OFF"));
    // The general caption is the fallback; it is replaced when the pair has a number for which the
    // commands can name the action.
    zag->setText(QStringLiteral("ЗАГОТОВКА вкл/выкл"));
    if (i > 0 && m_board.model().AllNodesPairEdits[i])
        zag->setText(QString::fromStdString(m_commands.zagItemCaption(*m_board.model().AllNodesPairEdits[i])));
    QAction* sort = m_commandTable->action(QStringLiteral("pupSortMode"));
    sort->setText(QString::fromStdString(m_board.model().sortModeCaption()));
    sort->setChecked(m_commands.sortModeChecked);
}

// The common last step of the commands: first the fields follow the model, then the lines are
// repainted.
void TZorora::RefreshSemantic()
{
    m_panel->syncEditFields();
    m_panel->update();
}

void TZorora::mousePressEvent(QMouseEvent* e)
{
    if (m_config->isVisible()) pZororaConfigClose();
    QWidget::mousePressEvent(e);
}

// Also receives the Ctrl+arrow events forwarded from the number fields. An arrow the board does
// not use changes nothing and needs no refresh; Escape minimises the window instead of closing it,
// so the sketch stays available.
void TZorora::keyPressEvent(QKeyEvent* e)
{
    const bool ctrl = e->modifiers().testFlag(Qt::ControlModifier);
    bool handled = false;
    switch (e->key()) {
    case Qt::Key_Left: handled = m_board.FormKeyDown(ZororaArrow::left, ctrl); break;
    case Qt::Key_Right: handled = m_board.FormKeyDown(ZororaArrow::right, ctrl); break;
    case Qt::Key_Up: handled = m_board.FormKeyDown(ZororaArrow::up, ctrl); break;
    case Qt::Key_Down: handled = m_board.FormKeyDown(ZororaArrow::down, ctrl); break;
    case Qt::Key_Escape: showMinimized(); return;
    default: QWidget::keyPressEvent(e); return;
    }
    if (handled) RefreshSemantic();
}

void TZorora::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    FormResize();
}

void TZorora::ReorganaizeAllZorora()
{
    const int statusHeight = m_status->sizeHint().height();
    // The grid gets the height without the status bar and returns the cell size that fits. The
    // panel's size is then computed from whole cells, so it can be smaller than the window.
    const int G = m_board.grid.ReCalcGridSize(width(), height() - statusHeight);
    // The panel's own minimum (500 x 375) holds below five-pixel cells.
    m_panel->setGeometry(0, 0, std::max(m_panel->minimumWidth(), minGridxSize * G),
                         std::max(m_panel->minimumHeight(), minGridySize * G));
    m_status->setGeometry(0, m_panel->height(), width(), statusHeight);
    // The help label keeps the top right corner of the panel, the warning label the bottom right.
    m_help->adjustSize();
    m_help->move(m_panel->width() - m_help->width() - 4, 2);
    m_warn->adjustSize();
    m_warn->move(m_panel->width() - m_warn->width() - 4, m_panel->height() - m_warn->height() - 2);
}

// Lays out the window, then cuts its height down to the panel plus the status bar. The resize
// leads to another resizeEvent and back here, and that ends when the heights agree.
void TZorora::FormResize()
{
    ReorganaizeAllZorora();
    const int fitted = m_panel->height() + m_status->height();
    // If the fitted height is below the window's minimum, for example 375 + 22 = 397 against 400,
    // Qt keeps 400; the size does not change and no further resize event follows.
    if (fitted != height()) resize(width(), fitted);
    RefreshSemantic();
}

// Paints a file's sketch into an image without any widget, using the same canvas as the panel.
// show may be null; otherwise it tells whether the drawing step reported at least 1.
QImage RenderZororaPreview(TZororaPreview& preview, const std::string& fileName, int width, int height, bool* show)
{
    // A size of 0 would give a null image that cannot be painted on, so each side is at least one
    // pixel.
    QImage img(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // A new QImage holds undefined pixels. The fill has the same colour as the canvas background,
    // so parts drawn in the background colour stay invisible.
    img.fill(toQColor(clZororaColor));
    const int n = preview.LoadZororaForPreview(width, height, fileName);
    QPainter p(&img);
    QtZororaCanvas c(p, toQColor(clZororaColor));
    const int r = preview.DrawOnImagePreview(n, c, width, height);
    if (show) *show = r >= 1;
    return img;
}

}  // namespace tvl
