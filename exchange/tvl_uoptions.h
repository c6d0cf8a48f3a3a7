// exchange/tvl_uoptions.h: binding of option texts to dialog controls, and the copy of a form's
// control states that a dialog puts back when the user cancels.
//
// Controls are reached through the port `TUIControl`: the logic here never sees a widget. The
// plain control `TUIPlainControl` keeps its state in memory (tests, and forms that hold state
// without a display); the Qt widgets of the dialogs implement the same port in thin adapters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvl {

/// The control classes the binding handles; a class must match exactly.
enum TUIlist : std::int32_t {
    _NIL = 0,
    _TLABELEDEDIT = 1,
    _TMEMO = 2,
    _TSPINEDIT = 3,
    _TFLOATSPINEDIT = 4,
    _TCHECKBOX = 5,
    _TRADIOBUTTON = 6,
    _TLISTBOX = 7,
    _TRADIOGROUP = 8,
    _TCHECKGROUP = 9,
    _TCOMBOBOX = 10,
    _TCHECKCOMBOBOX = 11,
    _TVALUELISTEDITOR = 12,
};

/// A call that a control does not answer: the adapter of its class lacks the override. The option
/// set's binding reports it as -3 (class not handled); any other caller ends with it, so a value is
/// never lost without a word.
class TUIControlNotAnswered : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// One control as the binding sees it. A control answers the calls of its class; a call it does not
/// answer throws `TUIControlNotAnswered` (an adapter that forgot an override fails at once, never
/// by writing or reading nothing). Only the two questions every control can answer have neutral
/// answers: a control is enabled, and has no children, unless it says otherwise.
class TUIControl {
public:
    virtual ~TUIControl() = default;
    /// The class name ("TCheckBox", "TPanel", "TGroupBox", "TTabSheet" ...).
    virtual std::string className() const = 0;
    virtual bool enabled() const { return true; }
    virtual void setEnabled(bool) { notAnswered("setEnabled"); }
    /// Child controls in child order (containers only).
    virtual std::vector<TUIControl*> children() const { return {}; }

    /// Edits, memos (lines joined by CR LF) and spin edits: the text as shown.
    virtual std::string text() const { notAnswered("text"); }
    virtual void setText(const std::string&) { notAnswered("setText"); }
    /// Spin edits.
    virtual std::int32_t intValue() const { notAnswered("intValue"); }
    virtual void setIntValue(std::int32_t) { notAnswered("setIntValue"); }
    virtual std::int32_t intMinimum() const { notAnswered("intMinimum"); }
    /// Float spin edits.
    virtual double floatValue() const { notAnswered("floatValue"); }
    virtual void setFloatValue(double) { notAnswered("setFloatValue"); }
    virtual double floatMinimum() const { notAnswered("floatMinimum"); }
    /// Check boxes and radio buttons.
    virtual bool checked() const { notAnswered("checked"); }
    virtual void setChecked(bool) { notAnswered("setChecked"); }
    /// List boxes (selection), check groups and check combo boxes (ticks).
    virtual int itemCount() const { notAnswered("itemCount"); }
    virtual bool itemChecked(int) const { notAnswered("itemChecked"); }
    virtual void setItemChecked(int, bool) { notAnswered("setItemChecked"); }
    /// Radio groups and combo boxes; -1 for no selection.
    virtual int itemIndex() const { notAnswered("itemIndex"); }
    virtual void setItemIndex(int) { notAnswered("setItemIndex"); }
    /// Value-list editors: the data rows as (name, value).
    virtual std::vector<std::pair<std::string, std::string>> rows() const { notAnswered("rows"); }
    virtual void setRows(const std::vector<std::pair<std::string, std::string>>&) { notAnswered("setRows"); }

protected:
    /// Throws `TUIControlNotAnswered` naming the control's class and the call.
    [[noreturn]] void notAnswered(const char* call) const;
};

/// A control that keeps its state in memory. Spin edits keep their value within their limits.
class TUIPlainControl : public TUIControl {
public:
    explicit TUIPlainControl(std::string cls, std::vector<std::string> items = {});

    std::string className() const override { return m_class; }
    bool enabled() const override { return m_enabled; }
    void setEnabled(bool on) override { m_enabled = on; }
    std::vector<TUIControl*> children() const override;
    /// Adds a child owned by this control and answers it.
    TUIPlainControl& add(std::unique_ptr<TUIPlainControl> child);

    std::string text() const override;
    void setText(const std::string& t) override;
    std::int32_t intValue() const override { return m_int; }
    void setIntValue(std::int32_t v) override;
    std::int32_t intMinimum() const override { return m_intMin; }
    double floatValue() const override { return m_float; }
    void setFloatValue(double v) override;
    double floatMinimum() const override { return m_floatMin; }
    bool checked() const override { return m_checked; }
    void setChecked(bool on) override { m_checked = on; }
    int itemCount() const override { return int(m_items.size()); }
    bool itemChecked(int i) const override;
    void setItemChecked(int i, bool on) override;
    int itemIndex() const override { return m_index; }
    void setItemIndex(int i) override;
    std::vector<std::pair<std::string, std::string>> rows() const override { return m_rows; }
    void setRows(const std::vector<std::pair<std::string, std::string>>& r) override { m_rows = r; }

    void setIntRange(std::int32_t lo, std::int32_t hi);
    void setFloatRange(double lo, double hi, int decimals);
    const std::vector<std::string>& items() const { return m_items; }

private:
    std::string m_class;
    bool m_enabled = true;
    std::vector<std::unique_ptr<TUIPlainControl>> m_children;
    std::string m_text;
    std::int32_t m_int = 0, m_intMin = 0, m_intMax = 100;
    double m_float = 0, m_floatMin = 0, m_floatMax = 100;
    int m_decimals = 2;
    bool m_checked = false;
    std::vector<std::string> m_items;
    std::vector<bool> m_itemChecked;
    int m_index = -1;
    std::vector<std::pair<std::string, std::string>> m_rows;
};

/// The class of a control (`_NIL` for none or an unsupported class).
TUIlist checkUIclass(const TUIControl* UIedit);
/// The class by its name, compared exactly.
TUIlist checkUIclassName(std::string_view sClassName);
/// `s` without a trailing ",".
std::string ClearLastComma(std::string s);

// --- value lists: items separated by commas (runs count as one), each "name=caption" or a word --
std::vector<std::string> valueListItems(std::string_view DVLstr);
std::string getName_NameVal(std::string_view NameVal);
std::string getVal_NameVal(std::string_view NameVal);
std::string _get_Value_for_error_Item(int Index);
/// The stored name of the control's item `Index` ("[n]" when the list has none; "[0]" for -1).
std::string Find_Item_Name(std::string_view DVLstr, int Index);
/// The stored text of a two-state control.
std::string Find_0_1_alias(std::string_view DVLstr, bool selected);
/// One entry per item: its name, or "name=caption" when not `NamesOnly`.
std::vector<std::string> PrepareGroupAndComboItems(std::string_view DVLstr, bool NamesOnly);

/// One option of a set.
struct TModelOPT {
    std::string sec;  ///< section, at most 20 characters
    std::string key;
    TUIControl* UI = nullptr;  ///< the bound control (not owned)
    std::string cap, df, v;
    TUIlist kind = _NIL;  ///< the class designed for; the operations go by the bound control
    std::string Vlst;     ///< the value list
};

/// The result of the set's operations: the value text (or a count) and a status:
/// 0 done, -1 no such row, -2 no option set, -3 class not handled (the control does not answer a
/// call of its class), -4 unsupported control.
struct TResultErr {
    std::string Res;
    std::int32_t err = 0;
    void Reset()
    {
        Res.clear();
        err = 0;
    }
};

inline constexpr std::string_view _NON_ENABLED_PREF_ = "*";
inline constexpr std::string_view kOptionsMessageCaption = "«A'TIRVELO-Норлит ВХ»";
inline constexpr std::string_view kOptionsBadIndexMessage = "Ошибка внутреннего индекса загрузки значения опций:";

/// An option set bound to controls.
class TOPT {
public:
    /// `InitOptionsViaModelArr`: copies the rows.
    explicit TOPT(std::vector<TModelOPT> ModelArr);
    static std::unique_ptr<TOPT> InitOptionsViaModelArr(std::vector<TModelOPT> ModelArr);

    std::vector<TModelOPT> arrOPT;
    std::int32_t optionsListSize = 0;
    std::string UInotEnabledPref{_NON_ENABLED_PREF_};
    /// Shows an error (caption, message); the program passes its message window. May be empty.
    std::function<void(const std::string&, const std::string&)> showError;

    bool checkIndex(std::int64_t iOPT) const;
    std::int32_t getIndexVia_seckey(std::string_view sec, std::string_view key) const;
    std::int32_t getIndexVia_UIedit(const TUIControl* UIedit) const;

    TResultErr SetOptionValueToUIedit(TUIControl* UIedit);
    TResultErr GetValueFromUIedit(std::uint32_t iOPT) const;
    /// The same by section and key; "[*]" for a pair that names no row.
    std::string GetValueFromUIedit(std::string_view sec, std::string_view key) const;
    TResultErr LoadOptionValueFromUIedit(std::uint32_t iOPT);
};

/// Every row's value into its control; -2 for no set.
TResultErr UpLoadOptionValuesToUI(TOPT* set);
/// Every control into its row's value, stopping at the first negative status; -2 for no set.
TResultErr LoadAllOptionValuesFromUI(TOPT* set);

/// The copy of one control's state.
struct TCompData {
    TUIControl* UIedit = nullptr;
    TUIlist kind = _NIL;
    std::string text;                                       ///< labeled edit, memo
    std::int32_t intValue = 0;                              ///< spin edit; item index of radio groups and combo boxes
    double floatValue = 0;                                  ///< float spin edit
    bool checked = false;                                   ///< check box, radio button
    std::vector<bool> items;                                ///< list box, check group, check combo box
    std::vector<std::pair<std::string, std::string>> rows;  ///< value-list editor
};

/// The copy of the states of a form's supported controls (walking panels and group boxes).
class TSaveRestoreFormOptions {
public:
    /// `SaveAllComponentsDataCopy`; the dialogs pass their form and 100. All supported controls
    /// are copied, also beyond the capacity, so a cancel puts every one back.
    TSaveRestoreFormOptions(TUIControl* XControl, std::int32_t MaxSize);
    void RestoreAllComponentsDataCopy() const;
    static TCompData GetComponentDataCopy(TUIControl* UIedit);
    static void RestoreComponentDataCopy(const TCompData& SavedCompData);

    std::vector<TCompData> _SavedCompDataArr;
    std::int32_t _SavedCompDataArrSize = 0;
    std::int32_t _ConteinerSize = 0;

private:
    void walk(TUIControl* XControl);
};

}  // namespace tvl
