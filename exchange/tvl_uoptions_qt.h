// exchange/tvl_uoptions_qt.h: the control port over Qt widgets, so a window binds its widgets to
// the option bindings and option groups. The class is given, not guessed from the widget:
//   TLabeledEdit QLineEdit or QLabel (text) · TMemo QPlainTextEdit or QTextEdit · TSpinEdit QSpinBox
//   TFloatSpinEdit QDoubleSpinBox · TCheckBox, TRadioButton QAbstractButton · TListBox QListWidget
//   TComboBox QComboBox · TRadioGroup, TCheckGroup a container whose QAbstractButton children are the
//   items in child order · TCheckComboBox QListWidget with check states · TValueListEditor
//   QTableWidget of two columns (name, value).
#pragma once

#include "exchange/tvl_uoptions.h"

#include <QPointer>
#include <QWidget>

#include <string>

namespace tvl {

class TQtUIControl : public TUIControl {
public:
    TQtUIControl(QWidget* widget, TUIlist kind);
    /// A container (panel or group box) whose children are walked by the form copy.
    TQtUIControl(QWidget* widget, std::string containerClass, std::vector<TUIControl*> children);

    std::string className() const override { return m_class; }
    bool enabled() const override;
    void setEnabled(bool on) override;
    std::vector<TUIControl*> children() const override { return m_children; }
    std::string text() const override;
    void setText(const std::string& t) override;
    std::int32_t intValue() const override;
    void setIntValue(std::int32_t v) override;
    std::int32_t intMinimum() const override;
    double floatValue() const override;
    void setFloatValue(double v) override;
    double floatMinimum() const override;
    bool checked() const override;
    void setChecked(bool on) override;
    int itemCount() const override;
    bool itemChecked(int i) const override;
    void setItemChecked(int i, bool on) override;
    int itemIndex() const override;
    void setItemIndex(int i) override;
    std::vector<std::pair<std::string, std::string>> rows() const override;
    void setRows(const std::vector<std::pair<std::string, std::string>>& r) override;

private:
    QPointer<QWidget> m_w;
    TUIlist m_kind = _NIL;
    std::string m_class;
    std::vector<TUIControl*> m_children;
};

}  // namespace tvl
