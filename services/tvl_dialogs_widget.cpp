// services/tvl_dialogs_widget.cpp: the Qt message window and its port.
#include "services/tvl_dialogs_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace tvl {

namespace {

// Shows the program's messages in Qt windows: a modal message with buttons, check boxes and a
// countdown, a notice that does not block, and a fixed-font text window. QtMessageWindowPort picks
// the owner window, builds a Tfrm_dialogs from the presentation, runs it, and copies the check
// boxes and font step back before deleting it. Inside the window a one-second timer advances
// m_countdown until it expires, the user presses a mouse button or the window is rejected. The
// windows end through done with an mr code, which exec returns. m_stack holds the modal windows
// now running, the newest last.
constexpr int kPictureSize = 61;
constexpr int kSpacing = 16;
constexpr int kBottomMargin = 10;
constexpr int kAboveButtons = 14;

QIcon pictureIcon(DialogPicture pic)
{
    QStyle* s = QApplication::style();
    switch (pic) {
    case DialogPicture::error: return s->standardIcon(QStyle::SP_MessageBoxCritical);
    case DialogPicture::information: return s->standardIcon(QStyle::SP_MessageBoxInformation);
    case DialogPicture::warning: return s->standardIcon(QStyle::SP_MessageBoxWarning);
    case DialogPicture::confirmation: return s->standardIcon(QStyle::SP_MessageBoxQuestion);
    // No picture gives a null icon. The label then stays blank but keeps its fixed size, so the
    // text starts at the same place.
    case DialogPicture::none: break;
    }
    return {};
}

QCheckBox* makeCheck(QWidget* parent, const QString& caption, const QString& hint, const DialogCheckBox& state)
{
    auto* cb = new QCheckBox(caption, parent);
    cb->setToolTip(hint);
    cb->setChecked(state.checked);
    // Hiding a child explicitly keeps it hidden when the dialog is shown; a visible one appears
    // together with its parent.
    cb->setVisible(state.visible);
    return cb;
}

}  // namespace

Tfrm_dialogs::Tfrm_dialogs(const MessagePresentation& p, QWidget* parent) : QDialog(parent), m_p(p)
{
    setObjectName(QStringLiteral("frm_dialogs"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("imDLG"));
    m_picture->setFixedSize(kPictureSize, kPictureSize);
    const QIcon icon = pictureIcon(p.picture);
    if (!icon.isNull()) m_picture->setPixmap(icon.pixmap(kPictureSize, kPictureSize));

    m_msg = new QPlainTextEdit(this);
    m_msg->setObjectName(QStringLiteral("mMsg"));
    m_msg->setReadOnly(true);
    m_msg->setFrameShape(QFrame::NoFrame);
    m_msg->setLineWrapMode(QPlainTextEdit::NoWrap);
    // applyLayout fits the field to the text, so no bars are needed at first; it switches the
    // vertical one on when the layout asks for it.
    m_msg->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_msg->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_msg->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // With no margin, the text height is the number of lines times the line spacing, which is what
    // applyLayout passes on.
    m_msg->document()->setDocumentMargin(0);
    m_msg->setCursorWidth(0);  // no caret in the message text
    QPalette pal = m_msg->palette();
    // The button colour as background lets the field look like part of the window instead of an
    // input field.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    m_msg->setPalette(pal);
    if (p.monoFont) {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setBold(true);
        mono.setPixelSize(18);
        m_msg->setFont(mono);
    }
    m_msg->setPlainText(splitMessageLines(p.text).join(QLatin1Char('\n')));
    // Mouse presses in a text field go to its viewport, not to the field itself, so the filter has
    // to sit there. The second filter, on the dialog, sees presses on its free area.
    m_msg->viewport()->installEventFilter(this);
    installEventFilter(this);

    // All five boxes are created even when hidden, so checkBoxes can read them without null tests.
    m_cbTransDetToZag = makeCheck(
        this, QStringLiteral("Копировать параметры размеров"),
        QStringLiteral("При формировании описания ЗАГОТОВКИ на основе Чертежа детали будет скопирована\r\nне только "
                       "размерная структура, но и параметры размеров (номиналы и отклонения)."),
        p.checks.cbTransDetToZag);
    m_cbTKR = makeCheck(this, QStringLiteral("Чертеж"), {}, p.checks.cbTKR);
    m_cbTTR = makeCheck(this, QStringLiteral("Технология"), {}, p.checks.cbTTR);
    m_cbOpenSCADmode =
        makeCheck(this, QStringLiteral("\"Прозрачное\" моделирование"),
                  QStringLiteral("Объединение объемов обработки с моделью вместо их вычитания из заготовки"),
                  p.checks.cbOpenSCADmode);
    m_cbTAGonly = makeCheck(this, QStringLiteral("Только имена размеров"),
                            QStringLiteral("Перенести в поле Тэг таблицы идентификаторы технологических размеров"),
                            p.checks.cbTAGonly);

    m_yes = new QPushButton(p.yesCaption, this);
    m_yes->setObjectName(QStringLiteral("bbYes"));
    m_no = new QPushButton(QStringLiteral("&Нет"), this);
    m_no->setObjectName(QStringLiteral("bbNo"));
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("bbCancel"));
    m_yes->setVisible(p.yesVisible);
    m_no->setVisible(p.noVisible);
    m_cancel->setVisible(p.cancelVisible);
    // With autoDefault on, the focused button would become the default. Switched off, Enter stays
    // with the button chosen below.
    for (QPushButton* b : {m_yes, m_no, m_cancel}) b->setAutoDefault(false);
    connect(m_yes, &QPushButton::clicked, this, [this] { done(mr::Yes); });
    connect(m_no, &QPushButton::clicked, this, [this] { done(mr::No); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(mr::Cancel); });
    QPushButton* active = p.active == DialogButton::cancel ? m_cancel : m_yes;
    active->setDefault(true);

    auto* top = new QHBoxLayout;
    top->setSpacing(kSpacing);
    top->addWidget(m_picture, 0, Qt::AlignTop);
    top->addWidget(m_msg, 1);
    auto* checks = new QVBoxLayout;
    for (QCheckBox* c : {m_cbTransDetToZag, m_cbTKR, m_cbTTR, m_cbOpenSCADmode, m_cbTAGonly}) checks->addWidget(c);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_yes);
    buttons->addWidget(m_no);
    buttons->addWidget(m_cancel);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(kSpacing, kSpacing, kSpacing, kBottomMargin);
    root->setSpacing(kAboveButtons);
    root->addLayout(top);
    root->addLayout(checks);
    root->addLayout(buttons);
    // The window follows the size hint of its layout, so a new fixed size for m_msg in applyLayout
    // resizes the whole window.
    root->setSizeConstraint(QLayout::SetFixedSize);  // auto-size: the window follows its text

    m_timer = new QTimer(this);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &Tfrm_dialogs::onTick);
    // start has to run before running and secondsLeft are read: the title, the Cancel caption and
    // the timer all depend on it.
    setWindowTitle(m_countdown.start(p));
    m_cancel->setText(cancelCaption(p, m_countdown.running(), m_countdown.secondsLeft()));
    if (m_countdown.running()) m_timer->start();
    applyLayout();
    active->setFocus();
}

DialogCheckBoxes Tfrm_dialogs::checkBoxes() const
{
    // Starting from the given states keeps their visible flags; the checked flags are then
    // replaced by what the user left.
    DialogCheckBoxes c = m_p.checks;
    c.cbTransDetToZag.checked = m_cbTransDetToZag->isChecked();
    c.cbTKR.checked = m_cbTKR->isChecked();
    c.cbTTR.checked = m_cbTTR->isChecked();
    c.cbOpenSCADmode.checked = m_cbOpenSCADmode->isChecked();
    c.cbTAGonly.checked = m_cbTAGonly->isChecked();
    return c;
}

void Tfrm_dialogs::setFontHeightDelta(int delta)
{
    // delta is the total step, not a change: going from 1 to 3 hands ChangeFontHeight a difference
    // of 2. An equal value returns early and saves a new layout.
    if (delta == m_fontDelta) return;
    QFont f = m_msg->font();
    // pixelSize is -1 for a font set in points; QFontInfo then supplies the size really used. The
    // limit of 4 pixels below keeps the size positive however often the user shrinks the text.
    const int base = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    f.setPixelSize(std::max(4, ChangeFontHeight(base, fontMetrics().height(), delta - m_fontDelta)));
    m_msg->setFont(f);
    m_fontDelta = delta;
    applyLayout();
}

void Tfrm_dialogs::reject()
{
    // Esc and the close button of the title bar both arrive here. Stopping the timer first keeps a
    // late tick from ending the window as timed out, and done gives mr::Cancel instead of
    // QDialog's own rejected code.
    m_timer->stop();
    done(mr::Cancel);
}

void Tfrm_dialogs::applyLayout()
{
    const QFontMetrics fm(m_msg->font());
    const QStringList lines = splitMessageLines(m_p.text);
    MessageLayoutInput in;
    in.lineCount = int(lines.size());
    in.lineHeight = fm.lineSpacing();
    in.atHeight = fontMetrics().height();
    // The extra "@" reserves the width of one more character, so the end of the longest line is
    // not cut off.
    for (const QString& l : lines) in.widestLine = std::max(in.widestLine, fm.horizontalAdvance(l + QLatin1Char('@')));
    in.currentMemoWidth = m_msg->width() > 0 ? m_msg->width() : kMemoMinWidth;
    // The result depends on where the window stands, which is why showEvent lays it out again
    // after execModal has moved it.
    in.windowTop = y();
    const MessageLayout out = layoutMessage(in);
    m_msg->setVerticalScrollBarPolicy(out.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // The bar's width is added outside the text width, so that it does not cover the ends of the
    // lines.
    const int sb = out.verticalScrollBar ? m_msg->verticalScrollBar()->sizeHint().width() : 0;
    m_msg->setFixedSize(out.memoWidth + sb, out.memoHeight + 2);
}

void Tfrm_dialogs::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    applyLayout();
}

void Tfrm_dialogs::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Minus) {
        setFontHeightDelta(m_fontDelta - 1);
        // Returning here keeps the key from QDialog; the same goes for the equals key, which
        // enlarges the text by one step.
        return;
    }
    if (e->key() == Qt::Key_Equal) {
        setFontHeightDelta(m_fontDelta + 1);
        return;
    }
    QDialog::keyPressEvent(e);  // Esc rejects: mr::Cancel
}

bool Tfrm_dialogs::eventFilter(QObject* watched, QEvent* e)
{
    // The press is only noticed, then passed on, so selecting text still works. A user who clicks
    // is reading, and the message should no longer close by itself.
    if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) stopCountdown();
    return QDialog::eventFilter(watched, e);
}

void Tfrm_dialogs::stopCountdown()
{
    // Without a running countdown the title and the Cancel caption must stay as they are.
    if (!m_countdown.running()) return;
    m_timer->stop();
    setWindowTitle(m_countdown.stop());
    m_cancel->setText(cancelCaption(m_p, false, 0));
}

void Tfrm_dialogs::onTick()
{
    const MessageCountdown::Tick t = m_countdown.tick();
    setWindowTitle(t.caption);
    m_cancel->setText(cancelCaption(m_p, m_countdown.running(), m_countdown.secondsLeft()));
    // Expiry has its own result, mr::TimeOut, so callers can tell it from a Cancel by the user.
    if (t.expired) {
        m_timer->stop();
        done(mr::TimeOut);
    }
}

// --- port ------------------------------------------------------------------------------------

QtMessageWindowPort::QtMessageWindowPort(QWidget* mainForm) : m_mainForm(mainForm) {}

QtMessageWindowPort::~QtMessageWindowPort() { delete m_notice; }

Tfrm_dialogs* QtMessageWindowPort::currentWindow() const
{
    // Searched from the newest back, since a message opened over another is the one the user
    // faces. Null and hidden entries are skipped.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
        if (*it && (*it)->isVisible()) return *it;
    return nullptr;
}

bool QtMessageWindowPort::isModalOnScreen() const { return currentWindow() != nullptr; }

namespace {
/// The window a message belongs to: the one the user works in (a board that stays on top, a
/// dialog), so the message is shown over it; the main form when none of ours is active.
QWidget* messageOwner(QWidget* mainForm)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible()) return active;
    // Between two messages (the first one gone, the window manager not yet back at the window
    // under it) no window of ours is active. A message shown over the main form then would open
    // under a window that stays on top (the drafting board) and could not be reached there: it
    // goes over that window.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == mainForm || !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) continue;
        const Qt::WindowType type = w->windowType();
        // Tool windows, pop-ups, tooltips and splash screens may also stay on top, but they are no
        // windows to put a question over.
        if (type == Qt::Tool || type == Qt::Popup || type == Qt::ToolTip || type == Qt::SplashScreen) continue;
        // Message windows are passed over too: one that is still visible here without being active
        // may be about to close.
        if (w->windowFlags().testFlag(Qt::FramelessWindowHint) || qobject_cast<Tfrm_dialogs*>(w)) continue;
        return w;
    }
    // This may be null when the port was made without a main form; execModal then uses the primary
    // screen and skips the centring.
    return mainForm;
}
}  // namespace

int QtMessageWindowPort::execModal(MessagePresentation& p)
{
    QWidget* owner = messageOwner(m_mainForm);
    auto* w = new Tfrm_dialogs(p, owner);
    // Without the flag the message would open beneath an owner that stays on top. It is set before
    // showing, because changing window flags hides a visible window.
    if (owner && owner->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) w->setWindowFlag(Qt::WindowStaysOnTopHint);
    // The check boxes and the font step are read after exec returns, so closing must not delete
    // the window; that is done by hand below.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // The font step of the previous message is applied before adjustSize, because it changes the
    // size that the centring uses.
    w->setFontHeightDelta(m_fontDelta);
    w->adjustSize();
    if (owner) {
        const QPoint c = owner->geometry().center();
        w->move(c.x() - w->width() / 2, c.y() - w->height() / 2);
    }
    // A long or wide message stays on the screen: its top and left edge are kept visible.
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        // std::clamp needs an upper limit not below the lower one, and the inner max ensures that.
        // On a screen from 0 to 1919 a window 2500 wide gives -581, raised to 0, so x becomes 0
        // and the left edge stays visible.
        const int x = std::clamp(w->x(), avail.left(), std::max(avail.left(), avail.right() - w->width()));
        const int y = std::clamp(w->y(), avail.top(), std::max(avail.top(), avail.bottom() - w->height()));
        w->move(x, y);
    }
    m_stack.append(w);
    // A timer of 0 ms fires once the event loop of exec runs, so modalShown is sent with the
    // window on the screen, and not at all if it has already closed.
    QTimer::singleShot(0, this, [this, w] {
        if (w && w->isVisible()) emit modalShown(w);
    });
    const int r = w->exec();
    // Copied back whatever the answer was, so after Cancel the caller also sees the changed check
    // boxes and has to look at the result first.
    p.checks = w->checkBoxes();
    m_fontDelta = w->fontHeightDelta();
    // Taken off the stack before the deletion, so currentWindow does not meet a pointer to a
    // deleted window.
    m_stack.removeAll(w);
    delete w;
    return r;
}

void QtMessageWindowPort::showNonModal(const MessagePresentation& p)
{
    // One notice exists at a time; a new one replaces the old, even if that was merely hidden.
    delete m_notice;
    m_notice = new Tfrm_dialogs(p, messageOwner(m_mainForm));
    m_notice->setModal(false);
    m_notice->show();
    // Paints at once, so the text can be seen while the caller goes on working without returning
    // to the event loop.
    m_notice->repaint();
}

void QtMessageWindowPort::closeNonModal()
{
    // Hiding is enough here: the object is deleted by the next showNonModal or by the destructor.
    if (m_notice) m_notice->hide();
}

void QtMessageWindowPort::waitUntilModalClosed()
{
    Tfrm_dialogs* w = currentWindow();
    if (!w) return;
    QEventLoop loop;
    // finished covers an answered message, destroyed one that is deleted without an answer. Both
    // are connected before the loop starts, as otherwise it might not end.
    connect(w, &QDialog::finished, &loop, &QEventLoop::quit);
    connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    // A window that is no longer visible might send neither signal again, so the loop is not
    // entered for it.
    if (w->isVisible()) loop.exec();
}

void QtMessageWindowPort::platformMessage(const QString& caption, const QString& msg)
{
    QMessageBox box(QMessageBox::NoIcon, caption, msg, QMessageBox::Ok, m_mainForm);
    box.exec();
}

void ImmediateExitPort::exitProgram(int exitCode)
{
    // No further clean-up: the windows and their event loops are on the stack below this call.
    std::fflush(nullptr);
    // _Exit runs no destructors or atexit handlers and flushes nothing, hence the fflush before
    // it. That covers C streams; data in open C++ file streams has to be flushed by their owners
    // beforehand.
    std::_Exit(exitCode);
}

// --- fixed-font window --------------------------------------------------------------------------

Tfrm_MemoFixFont::Tfrm_MemoFixFont(QWidget* parent, TFormHelpPort help) : QDialog(parent), m_help(std::move(help))
{
    setObjectName(QStringLiteral("frm_MemoFixFont"));
    setWindowTitle(QStringLiteral("Заметки к проекту (вкладка <Параметры A'TIRVELO>)"));
    setMinimumSize(589, 449);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("mMessageFixFont"));
    m_memo->setMinimumSize(500, 449);
    m_memo->setReadOnly(true);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The text field normally has the focus and gets keys before the window does, so Esc and F1
    // are caught at the field.
    m_memo->installEventFilter(this);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("bbMessageFixFont"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, [this] { done(mr::OK); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    buttons->setContentsMargins(0, 0, 10, 0);
    auto* root = new QVBoxLayout(this);
    root->addWidget(m_memo, 1);
    root->addLayout(buttons);
}

void Tfrm_MemoFixFont::SetNewSourceMemo(const QStringList& lines, bool SetReadOnly)
{
    m_memo->setPlainText(lines.join(QLatin1Char('\n')));
    // With false the same window serves for editing the text.
    m_memo->setReadOnly(SetReadOnly);
}

bool Tfrm_MemoFixFont::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_memo && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Escape) {
            reject();
            // true ends the handling here, so the closing key does not reach the text field as
            // well.
            return true;
        }
        // The text would pass F1 on to the window; it is answered here, before the text sees it.
        if (helpKey(key)) return true;
    }
    return QDialog::eventFilter(watched, e);
}

void Tfrm_MemoFixFont::keyPressEvent(QKeyEvent* e)
{
    // Answers F1 when the focus is outside the text, for example on the button. With the focus in
    // the text the event filter has consumed the key, so help opens once.
    if (helpKey(e)) return;
    QDialog::keyPressEvent(e);
}

bool Tfrm_MemoFixFont::helpKey(const QKeyEvent* e)
{
    // Without a help port, or with Shift or Ctrl held, the key takes its normal way.
    if (!m_help || e->key() != Qt::Key_F1 || e->modifiers() != Qt::NoModifier) return false;
    m_help(kHelpContext);
    return true;
}

void SetMultiLinesButton(QPushButton* button)
{
    if (!button) return;
    QWidget* owner = button->window();
    const QFontMetrics fm(owner ? owner->font() : button->font());
    // Counts how many letters "W" fit on a line, with 10 pixels left for the border: width 130 and
    // a "W" of 12 give 10. The inner max prevents a division by zero, the outer one leaves at
    // least one character per line.
    const int n = std::max(1, (button->width() - 10) / std::max(1, fm.horizontalAdvance(QLatin1Char('W'))));
    int lines = 1;
    const QString wrapped = wrapButtonCaption(button->text(), n, &lines);
    const int lh = fm.height();
    // The part of the present height beyond one text line is kept as padding: height 30, line
    // height 16 and 3 lines give 48 + 14 = 62. The button must therefore still have its one-line
    // height when this is called.
    const int h = lh * lines + (button->height() - lh);
    // Button captions break at a plain line feed, so the CR LF of the wrapped text is converted.
    button->setText(QString(wrapped).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    button->setFixedHeight(h);
}

}  // namespace tvl
