// gridsvc/tvl_decimal_comma.cpp: the decimal comma in number fields.
#include "gridsvc/tvl_decimal_comma.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace tvl {

namespace {

/// Turns the typed decimal-separator keys into "." before the field's validator sees them, and
/// a pasted number with a comma into one with a point.
class TDecimalCommaFilter : public QObject {
public:
    explicit TDecimalCommaFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only key presses are translated; other events take the normal path.
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        auto* k = static_cast<QKeyEvent*>(event);
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (line && k->matches(QKeySequence::Paste)) {
            // The insertion replaces any selected text, as a normal paste does, and "1,5" arrives
            // as "1.5".
            line->insert(DecimalCommaToPoint(QApplication::clipboard()->text()).trimmed());
            return true;
        }
        const QString text = k->text();
        // Arrows and other keys without text, and characters that need no change, go on untouched.
        if (text.size() != 1 || DecimalCommaToPoint(text) == text) return QObject::eventFilter(watched, event);
        // The replacement passes through this same filter again. Its text is already ".", so it is
        // let through and no loop arises; the original key press is then swallowed.
        QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, k->modifiers(), QStringLiteral("."), k->isAutoRepeat(),
                        ushort(k->count()));
        QApplication::sendEvent(watched, &point);
        return true;
    }
};

}  // namespace

QString DecimalCommaToPoint(const QString& text)
{
    QString out = text;
    // Both letter cases are listed, so Shift and Caps Lock make no difference. Each match is
    // replaced, not just the first: "1,2,3" becomes "1.2.3".
    for (QChar& c : out)
        if (c == QLatin1Char(',') || c == QChar(0x0431) || c == QChar(0x044E) || c == QChar(0x0411) ||
            c == QChar(0x042E))
            c = QLatin1Char('.');
    return out;
}

void AcceptDecimalComma(QAbstractSpinBox* box)
{
    if (!box) return;
    auto* filter = new TDecimalCommaFilter(box);
    // The inner line edit and the box can each receive keys, so one filter watches both.
    if (auto* line = box->findChild<QLineEdit*>()) line->installEventFilter(filter);
    box->installEventFilter(filter);
}

}  // namespace tvl
