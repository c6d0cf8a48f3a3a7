// exchange/tvl_uoptions_qt.cpp: the control port over Qt widgets.
#include "exchange/tvl_uoptions_qt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>

#include <array>

#include "servicebase/tvl_qstr.h"

namespace tvl {

namespace {
// Carries the control port's calls over to Qt widgets. Each call casts the held widget to the Qt
// class it needs at that moment, and the kind given at construction decides only where one widget
// class serves two kinds or a plain container stands for a group. The widget is held by a
// QPointer, which turns null when Qt destroys it: reads then give false, zero, -1 or empty, and
// writes do nothing. Text and table writes compare with what is shown first, so an unchanged value
// does not disturb the widget.
constexpr std::array<const char*, 13> kNames = {
    "",         "TLabeledEdit", "TMemo",       "TSpinEdit", "TFloatSpinEdit", "TCheckBox",       "TRadioButton",
    "TListBox", "TRadioGroup",  "TCheckGroup", "TComboBox", "TCheckComboBox", "TValueListEditor"};

// Only direct children count, so a button inside a nested panel is no item. The position in this
// list is the item index used by the group calls below.
QList<QAbstractButton*> buttons(QWidget* w)
{
    return w ? w->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly) : QList<QAbstractButton*>{};
}
}  // namespace

// The kind is used as an index into the name table, so the table must keep the order of TUIlist:
// _TCHECKBOX is 5 and gives "TCheckBox".
TQtUIControl::TQtUIControl(QWidget* widget, TUIlist kind)
    : m_w(widget), m_kind(kind), m_class(kNames[std::size_t(kind)])
{
}

// The kind stays _NIL here. The children are plain pointers that this object does not delete, so
// they must outlive its use.
TQtUIControl::TQtUIControl(QWidget* widget, std::string containerClass, std::vector<TUIControl*> children)
    : m_w(widget), m_class(std::move(containerClass)), m_children(std::move(children))
{
}

bool TQtUIControl::enabled() const { return m_w && m_w->isEnabled(); }
void TQtUIControl::setEnabled(bool on)
{
    if (m_w) m_w->setEnabled(on);
}

std::string TQtUIControl::text() const
{
    if (auto* e = qobject_cast<QLineEdit*>(m_w)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(m_w)) return l->text().toStdString();
    if (auto* p = qobject_cast<QPlainTextEdit*>(m_w))
        return p->toPlainText().replace('\n', QStringLiteral("\r\n")).toStdString();
    if (auto* t = qobject_cast<QTextEdit*>(m_w))
        return t->toPlainText().replace('\n', QStringLiteral("\r\n")).toStdString();
    // The spin box text is taken as displayed, including a prefix or suffix.
    if (auto* s = qobject_cast<QAbstractSpinBox*>(m_w)) return s->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(m_w)) return c->currentText().toStdString();
    return {};
}

void TQtUIControl::setText(const std::string& t)
{
    // A control that shows the text already is left as it is (its caret, selection and undo
    // history with it): the options model puts its values into the controls whenever it changes.
    QString s = q(t);
    if (auto* e = qobject_cast<QLineEdit*>(m_w)) {
        if (e->text() != s) e->setText(s);
    } else if (auto* l = qobject_cast<QLabel*>(m_w)) {
        if (l->text() != s) l->setText(s);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(m_w)) {
        // Qt reports line breaks as a single LF. Without this step "a\r\nb" would never equal the
        // shown "a\nb", and each call would reset the text and the caret.
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (p->toPlainText() != s) p->setPlainText(s);
    } else if (auto* x = qobject_cast<QTextEdit*>(m_w)) {
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (x->toPlainText() != s) x->setPlainText(s);
    } else if (auto* c = qobject_cast<QComboBox*>(m_w)) {
        if (c->currentText() == s) return;
        // A text not in the list gives -1. An editable box then takes it as typed text, while a
        // fixed list keeps its present selection.
        const int i = c->findText(s);
        if (i >= 0)
            c->setCurrentIndex(i);
        else if (c->isEditable())
            c->setEditText(s);
    }
}

std::int32_t TQtUIControl::intValue() const
{
    auto* s = qobject_cast<QSpinBox*>(m_w);
    return s ? s->value() : 0;
}
void TQtUIControl::setIntValue(std::int32_t v)
{
    if (auto* s = qobject_cast<QSpinBox*>(m_w)) s->setValue(v);
}
std::int32_t TQtUIControl::intMinimum() const
{
    auto* s = qobject_cast<QSpinBox*>(m_w);
    return s ? s->minimum() : 0;
}
double TQtUIControl::floatValue() const
{
    auto* s = qobject_cast<QDoubleSpinBox*>(m_w);
    return s ? s->value() : 0;
}
void TQtUIControl::setFloatValue(double v)
{
    // The spin box clamps to its range and rounds to its decimals, so with two decimals 1.237
    // reads back as 1.24.
    if (auto* s = qobject_cast<QDoubleSpinBox*>(m_w)) s->setValue(v);
}
double TQtUIControl::floatMinimum() const
{
    auto* s = qobject_cast<QDoubleSpinBox*>(m_w);
    return s ? s->minimum() : 0;
}

bool TQtUIControl::checked() const
{
    auto* b = qobject_cast<QAbstractButton*>(m_w);
    return b && b->isChecked();
}
void TQtUIControl::setChecked(bool on)
{
    if (auto* b = qobject_cast<QAbstractButton*>(m_w)) b->setChecked(on);
}

int TQtUIControl::itemCount() const
{
    if (auto* l = qobject_cast<QListWidget*>(m_w)) return l->count();
    if (auto* c = qobject_cast<QComboBox*>(m_w)) return c->count();
    // A group container has no count of its own, so its buttons are counted, and only for the two
    // group kinds.
    if (m_kind == _TRADIOGROUP || m_kind == _TCHECKGROUP) return int(buttons(m_w).size());
    return 0;
}

bool TQtUIControl::itemChecked(int i) const
{
    if (auto* l = qobject_cast<QListWidget*>(m_w)) {
        auto* it = l->item(i);
        if (!it) return false;
        // A QListWidget serves both kinds: the check combo box goes by the tick, the list box by
        // the selection.
        return m_kind == _TCHECKCOMBOBOX ? it->checkState() == Qt::Checked : it->isSelected();
    }
    const auto b = buttons(m_w);
    return i >= 0 && i < b.size() && b[i]->isChecked();
}

void TQtUIControl::setItemChecked(int i, bool on)
{
    if (auto* l = qobject_cast<QListWidget*>(m_w)) {
        if (auto* it = l->item(i)) {
            if (m_kind == _TCHECKCOMBOBOX)
                it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            else
                it->setSelected(on);
        }
        return;
    }
    const auto b = buttons(m_w);
    if (i >= 0 && i < b.size()) b[i]->setChecked(on);
}

int TQtUIControl::itemIndex() const
{
    if (auto* c = qobject_cast<QComboBox*>(m_w)) return c->currentIndex();
    const auto b = buttons(m_w);
    // The first checked button wins; a group with none checked gives -1.
    for (int i = 0; i < b.size(); ++i)
        if (b[i]->isChecked()) return i;
    return -1;
}

void TQtUIControl::setItemIndex(int i)
{
    if (auto* c = qobject_cast<QComboBox*>(m_w)) {
        c->setCurrentIndex(i);
        return;
    }
    const auto b = buttons(m_w);
    if (i >= 0 && i < b.size()) b[i]->setChecked(true);
}

std::vector<std::pair<std::string, std::string>> TQtUIControl::rows() const
{
    std::vector<std::pair<std::string, std::string>> out;
    auto* t = qobject_cast<QTableWidget*>(m_w);
    if (!t) return out;
    // A cell that was never filled has no item object and reads as an empty string.
    const auto cell = [t](int r, int c) { return t->item(r, c) ? t->item(r, c)->text().toStdString() : std::string{}; };
    for (int r = 0; r < t->rowCount(); ++r) out.emplace_back(cell(r, 0), cell(r, 1));
    return out;
}

void TQtUIControl::setRows(const std::vector<std::pair<std::string, std::string>>& rows)
{
    auto* t = qobject_cast<QTableWidget*>(m_w);
    if (!t) return;
    const auto same = [t, &rows] {
        if (t->rowCount() != int(rows.size())) return false;
        for (int r = 0; r < int(rows.size()); ++r) {
            const QTableWidgetItem* k = t->item(r, 0);
            const QTableWidgetItem* v = t->item(r, 1);
            // A missing cell counts as different even from an empty text, so the rewrite below
            // creates its item.
            if (!k || !v || k->text() != q(rows[std::size_t(r)].first) || v->text() != q(rows[std::size_t(r)].second))
                return false;
        }
        return true;
    };
    if (same()) return;
    // The rows must exist before items are put in them; a smaller count also drops the surplus
    // rows.
    t->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        // The table takes ownership of the new item and deletes the one it replaces.
        t->setItem(r, 0, new QTableWidgetItem(q(rows[std::size_t(r)].first)));
        t->setItem(r, 1, new QTableWidgetItem(q(rows[std::size_t(r)].second)));
    }
}

}  // namespace tvl
