// exchange/tvl_uoptions.cpp: binding of option texts to dialog controls, and the copy of a form's
// control states.
#include "exchange/tvl_uoptions.h"

#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <array>

namespace tvl {

namespace {

// Carries option values between stored text and dialog controls, and keeps a copy of a form's
// control states that can be put back. The class name of a control decides how its value is
// converted; the conversions share a comma list of "name=caption" items that links the stored
// names to what the user sees. TOPT finds the row of a control and runs setValueToUI or
// getValueFromUI on it, turning a TUIControlNotAnswered exception into an error code.
// TSaveRestoreFormOptions works apart from the option rows: it collects the states when it is made
// and writes them back on request.
constexpr std::array<std::string_view, 13> kClassNames = {
    "",         "TLabeledEdit", "TMemo",       "TSpinEdit", "TFloatSpinEdit", "TCheckBox",       "TRadioButton",
    "TListBox", "TRadioGroup",  "TCheckGroup", "TComboBox", "TCheckComboBox", "TValueListEditor"};

std::string replaceAll(std::string s, std::string_view from, std::string_view to)
{
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, or the loop would not end.
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size()) s.replace(p, from.size(), to);
    return s;
}

/// Item `n` (1-based) of a value list, trimmed; empty when missing.
std::string itemAt(std::string_view DVLstr, int n)
{
    const auto items = valueListItems(DVLstr);
    if (n < 1 || n > int(items.size())) return {};
    return items[std::size_t(n - 1)];
}

}  // namespace

// Does not return: the exception leaves the control's call, and TOPT reports it as error -3.
void TUIControl::notAnswered(const char* call) const
{
    throw TUIControlNotAnswered("the control of class \"" + className() + "\" does not answer " + call);
}

// --- the plain control -----------------------------------------------------------------------------

TUIPlainControl::TUIPlainControl(std::string cls, std::vector<std::string> items)
    : m_class(std::move(cls)), m_items(std::move(items)), m_itemChecked(m_items.size(), false)
{
}

// The pointers are borrowed; the parent keeps the ownership of its children.
std::vector<TUIControl*> TUIPlainControl::children() const
{
    std::vector<TUIControl*> out;
    for (const auto& c : m_children) out.push_back(c.get());
    return out;
}

// Takes over the child. The returned reference survives further add() calls, since only the owning
// pointers move when the list grows.
TUIPlainControl& TUIPlainControl::add(std::unique_ptr<TUIPlainControl> child)
{
    m_children.push_back(std::move(child));
    return *m_children.back();
}

std::string TUIPlainControl::text() const
{
    if (m_class == "TSpinEdit") return std::to_string(m_int);
    // The format has as many zeros as there are decimals: 2 gives "0.00", while 0 or less gives
    // "0".
    if (m_class == "TFloatSpinEdit")
        return FloatToStrTVL(m_float, m_decimals > 0 ? "0." + std::string(std::size_t(m_decimals), '0') : "0");
    if (m_class == "TComboBox" && m_index >= 0 && m_index < int(m_items.size())) return m_items[std::size_t(m_index)];
    return m_text;
}

void TUIPlainControl::setText(const std::string& t)
{
    if (m_class == "TComboBox") {
        // Text equal to an item selects it. Other text sets the index to -1 but is still kept, and
        // text() then returns it.
        const auto it = std::find(m_items.begin(), m_items.end(), t);
        m_index = it == m_items.end() ? -1 : int(it - m_items.begin());
    }
    m_text = t;
}

// The limits must be in order, the lower not above the upper, as std::clamp requires. A value
// outside them is moved to the nearer limit without a report.
void TUIPlainControl::setIntValue(std::int32_t v) { m_int = std::clamp(v, m_intMin, m_intMax); }
void TUIPlainControl::setFloatValue(double v) { m_float = std::clamp(v, m_floatMin, m_floatMax); }

bool TUIPlainControl::itemChecked(int i) const
{
    return i >= 0 && i < int(m_itemChecked.size()) && m_itemChecked[std::size_t(i)];
}

void TUIPlainControl::setItemChecked(int i, bool on)
{
    if (i >= 0 && i < int(m_itemChecked.size())) m_itemChecked[std::size_t(i)] = on;
}

void TUIPlainControl::setItemIndex(int i)
{
    // An index outside the list means no selection. A combo box then keeps the text it had.
    m_index = (i >= 0 && i < int(m_items.size())) ? i : -1;
    if (m_class == "TComboBox" && m_index >= 0) m_text = m_items[std::size_t(m_index)];
}

void TUIPlainControl::setIntRange(std::int32_t lo, std::int32_t hi)
{
    m_intMin = lo;
    m_intMax = hi;
    // The present value is set again so that it also obeys the new limits.
    setIntValue(m_int);
}

void TUIPlainControl::setFloatRange(double lo, double hi, int decimals)
{
    m_floatMin = lo;
    m_floatMax = hi;
    m_decimals = decimals;
    setFloatValue(m_float);
}

// --- free routines ---------------------------------------------------------------------------------

TUIlist checkUIclassName(std::string_view sClassName)
{
    // The position in kClassNames is the TUIlist value itself, so both must stay in the same
    // order. The search starts at 1, which keeps an empty class name from matching slot 0; the
    // comparison is case-sensitive.
    for (std::size_t i = 1; i < kClassNames.size(); ++i)
        if (kClassNames[i] == sClassName) return TUIlist(i);
    return _NIL;
}

TUIlist checkUIclass(const TUIControl* UIedit) { return UIedit ? checkUIclassName(UIedit->className()) : _NIL; }

std::string ClearLastComma(std::string s)
{
    if (!s.empty() && s.back() == ',') s.pop_back();
    return s;
}

// Blank pieces are dropped and do not count in the numbering: "A, ,B" gives two items, and B is
// the second. The loop also runs with `start` at the very end, as after a closing comma, where the
// piece is empty and is dropped as well.
std::vector<std::string> valueListItems(std::string_view DVLstr)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= DVLstr.size()) {
        const auto comma = DVLstr.find(',', start);
        const auto piece =
            DVLstr.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        std::string item(tvl::trimBlanks(piece));
        if (!item.empty()) out.push_back(std::move(item));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string getName_NameVal(std::string_view NameVal)
{
    // Only the first "=" divides: "a=b=c" has the name "a" and the value "b=c". Text without one
    // is all name and has no value.
    const auto eq = NameVal.find('=');
    return std::string(eq == std::string_view::npos ? NameVal : NameVal.substr(0, eq));
}

std::string getVal_NameVal(std::string_view NameVal)
{
    const auto eq = NameVal.find('=');
    return eq == std::string_view::npos ? std::string{} : std::string(NameVal.substr(eq + 1));
}

std::string _get_Value_for_error_Item(int Index) { return "[" + std::to_string(Index) + "]"; }

std::string Find_Item_Name(std::string_view DVLstr, int Index)
{
    // Index counts from 0 but itemAt from 1. A missing item gives its 1-based number in brackets:
    // index 4 in a list of three gives "[5]", and -1, no selection, gives "[0]".
    std::string item = itemAt(DVLstr, Index + 1);
    if (item.empty()) item = _get_Value_for_error_Item(Index + 1);
    const std::string name = getName_NameVal(item);
    return name.empty() ? item : name;
}

std::string Find_0_1_alias(std::string_view DVLstr, bool selected)
{
    // The first item stands for off and the second for on. With "No=off,Yes=on" a selected control
    // gives "Yes"; a list without that item gives plain "1" or "0".
    const std::string item = itemAt(DVLstr, selected ? 2 : 1);
    if (item.empty()) return selected ? "1" : "0";
    const std::string name = getName_NameVal(item);
    return name.empty() ? item : name;
}

// An item without "=" is both name and caption. "a=First,b" gives "a" and "b" with NamesOnly,
// otherwise "a=First" and "b=b".
std::vector<std::string> PrepareGroupAndComboItems(std::string_view DVLstr, bool NamesOnly)
{
    std::vector<std::string> out;
    for (const auto& item : valueListItems(DVLstr)) {
        std::string name = getName_NameVal(item);
        const std::string cap = item.find('=') == std::string::npos ? item : getVal_NameVal(item);
        if (name.empty()) name = cap;
        out.push_back(NamesOnly ? name : name + "=" + cap);
    }
    return out;
}

// --- the option set --------------------------------------------------------------------------------

TOPT::TOPT(std::vector<TModelOPT> ModelArr) : arrOPT(std::move(ModelArr)), optionsListSize(std::int32_t(arrOPT.size()))
{
}

std::unique_ptr<TOPT> TOPT::InitOptionsViaModelArr(std::vector<TModelOPT> ModelArr)
{
    return std::make_unique<TOPT>(std::move(ModelArr));
}

// The wide signed type takes both the unsigned indexes of the callers and negative values without
// wrapping.
bool TOPT::checkIndex(std::int64_t iOPT) const { return iOPT >= 0 && iOPT < std::int64_t(arrOPT.size()); }

// Both texts must match exactly; of several rows with the same pair the first is used.
std::int32_t TOPT::getIndexVia_seckey(std::string_view sec, std::string_view key) const
{
    for (std::size_t i = 0; i < arrOPT.size(); ++i)
        if (arrOPT[i].sec == sec && arrOPT[i].key == key) return std::int32_t(i);
    return -1;
}

std::int32_t TOPT::getIndexVia_UIedit(const TUIControl* UIedit) const
{
    // Without this test a null pointer would match the first row that has no control.
    if (!UIedit) return -1;
    for (std::size_t i = 0; i < arrOPT.size(); ++i)
        if (arrOPT[i].UI == UIedit) return std::int32_t(i);
    return -1;
}

namespace {

void setValueToUI(TUIControl& ui, TUIlist cls, const std::string& v, const std::string& vlst)
{
    switch (cls) {
    case _TLABELEDEDIT: ui.setText(v); break;
    // Line breaks are stored as the text "#13" so that a memo fits into one option value;
    // getValueFromUI turns them back.
    case _TMEMO: ui.setText(replaceAll(v, "#13", "\r\n")); break;
    // Text that is not a number sets the lowest allowed value, here and for the float control
    // below.
    case _TSPINEDIT: ui.setIntValue(StrToIntDefTVL(v, ui.intMinimum())); break;
    case _TFLOATSPINEDIT: ui.setFloatValue(StrToFloatDefTVL(v, ui.floatMinimum())); break;
    case _TCHECKBOX:
    case _TRADIOBUTTON: ui.setChecked(v == Find_0_1_alias(vlst, true)); break;
    case _TLISTBOX:
    case _TCHECKGROUP:
    case _TCHECKCOMBOBOX: {
        const auto names = PrepareGroupAndComboItems(vlst, true);
        // Bounded by both counts, since the value list and the control may differ in length. Items
        // beyond the list keep their state.
        for (std::size_t i = 0; i < names.size() && int(i) < ui.itemCount(); ++i)
            ui.setItemChecked(int(i), v.find(names[i]) != std::string::npos);
        break;
    }
    case _TRADIOGROUP:
    case _TCOMBOBOX: {
        const auto names = PrepareGroupAndComboItems(vlst, true);
        // The names are tried in list order and the first one found in the value is selected. If
        // none is found the control keeps its selection.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (v.find(names[i]) != std::string::npos) {
                ui.setItemIndex(int(i));
                break;
            }
        break;
    }
    case _TVALUELISTEDITOR: {
        const auto stored = valueListItems(v);
        // An empty stored value leaves the rows that the control already shows.
        if (stored.empty()) break;
        const auto aliases = valueListItems(vlst);
        std::vector<std::pair<std::string, std::string>> rows;
        for (const auto& kv : stored) {
            const std::string key = getName_NameVal(kv);
            std::string caption = key;
            // Exchanges the stored key for its caption: the value "k=5" with the list "k=Depth" is
            // shown as the row Depth, 5. A key with no entry or an empty caption is shown as it
            // is.
            for (const auto& a : aliases)
                if (getName_NameVal(a) == key) {
                    const std::string c = getVal_NameVal(a);
                    if (!c.empty()) caption = c;
                    break;
                }
            rows.emplace_back(caption, getVal_NameVal(kv));
        }
        ui.setRows(rows);
        break;
    }
    case _NIL: break;
    }
}

// The reverse of setValueToUI. A null control has class _NIL and gives "[*]", so `ui` is used only
// in the cases where it is known to be set.
std::string getValueFromUI(const TUIControl* ui, const std::string& vlst, const std::string& pref)
{
    std::string s;
    switch (checkUIclass(ui)) {
    case _TLABELEDEDIT:
    case _TSPINEDIT:
    case _TFLOATSPINEDIT: s = ui->text(); break;
    case _TMEMO: s = replaceAll(ui->text(), "\r\n", "#13"); break;
    case _TCHECKBOX:
    case _TRADIOBUTTON: s = Find_0_1_alias(vlst, ui->checked()); break;
    case _TLISTBOX:
    case _TCHECKGROUP:
    case _TCHECKCOMBOBOX:
        for (int i = 0; i < ui->itemCount(); ++i)
            if (ui->itemChecked(i)) s += Find_Item_Name(vlst, i) + ",";
        break;
    case _TRADIOGROUP:
    case _TCOMBOBOX: s = Find_Item_Name(vlst, ui->itemIndex()); break;
    case _TVALUELISTEDITOR: {
        const auto aliases = vlst.empty() ? std::vector<std::string>{} : PrepareGroupAndComboItems(vlst, false);
        for (const auto& [name, value] : ui->rows()) {
            std::string key = name;
            // Finds the stored key again from the caption: the row Depth, 5 becomes "k=5". A row
            // whose caption is not in the list is stored under that caption.
            for (const auto& a : aliases)
                if (getVal_NameVal(a) == name) {
                    key = getName_NameVal(a);
                    break;
                }
            s += key + "=" + value + ",";
        }
        break;
    }
    case _NIL: s = "[*]"; break;
    }
    // The list cases end each item with a comma, so checked items "a" and "c" arrive as "a,c," and
    // leave as "a,c".
    s = ClearLastComma(std::move(s));
    // The value of a disabled control is prefixed, so the stored text differs from that of an
    // enabled one.
    if (ui && !ui->enabled()) s = pref + s;
    return s;
}

}  // namespace

TResultErr TOPT::SetOptionValueToUIedit(TUIControl* UIedit)
{
    TResultErr r;
    const auto i = getIndexVia_UIedit(UIedit);
    // A control that belongs to no row is left alone, and the result goes back as it was
    // constructed.
    if (i < 0) return r;
    const TUIlist cls = checkUIclass(UIedit);
    if (cls == _NIL) {
        r.err = -4;
        return r;
    }
    const auto& row = arrOPT[std::size_t(i)];
    try {
        setValueToUI(*UIedit, cls, row.v, row.Vlst);
    } catch (const TUIControlNotAnswered&) {
        r.err = -3;
        return r;
    }
    // Res is the stored text, not what the control made of it, for example after clamping a
    // number.
    r.Res = row.v;
    return r;
}

TResultErr TOPT::GetValueFromUIedit(std::uint32_t iOPT) const
{
    TResultErr r;
    if (!checkIndex(iOPT)) {
        if (showError)
            showError(std::string(kOptionsMessageCaption), std::string(kOptionsBadIndexMessage) + std::to_string(iOPT));
        return r;
    }
    const auto& row = arrOPT[iOPT];
    try {
        r.Res = getValueFromUI(row.UI, row.Vlst, UInotEnabledPref);
    } catch (const TUIControlNotAnswered&) {
        r.Res = "[*]";
        r.err = -3;
    }
    return r;
}

std::string TOPT::GetValueFromUIedit(std::string_view sec, std::string_view key) const
{
    const auto i = getIndexVia_seckey(sec, key);
    // "[*]" stands for an unknown pair as well as for a control that could not be read.
    if (i < 0) return "[*]";
    return GetValueFromUIedit(std::uint32_t(i)).Res;
}

TResultErr TOPT::LoadOptionValueFromUIedit(std::uint32_t iOPT)
{
    TResultErr r;
    // Tested here first so that a bad index comes back as -1 without the message that
    // GetValueFromUIedit would show.
    if (!checkIndex(iOPT)) {
        r.err = -1;
        return r;
    }
    r = GetValueFromUIedit(iOPT);
    // A control that does not answer its class's call leaves the row as it was.
    if (r.err == 0) arrOPT[iOPT].v = r.Res;
    return r;
}

TResultErr UpLoadOptionValuesToUI(TOPT* set)
{
    TResultErr r;
    if (!set) {
        r.err = -2;
        return r;
    }
    for (auto& row : set->arrOPT) r.err = set->SetOptionValueToUIedit(row.UI).err;
    r.Res = std::to_string(set->arrOPT.size());
    return r;
}

TResultErr LoadAllOptionValuesFromUI(TOPT* set)
{
    TResultErr r;
    if (!set) {
        r.err = -2;
        return r;
    }
    for (std::size_t i = 0; i < set->arrOPT.size(); ++i) {
        const auto one = set->LoadOptionValueFromUIedit(std::uint32_t(i));
        // Stops at the first error and returns it; the rows before it already hold their new
        // values.
        if (one.err < 0) return one;
    }
    r.Res = std::to_string(set->arrOPT.size());
    return r;
}

// --- copy and restore of a form --------------------------------------------------------------------

TSaveRestoreFormOptions::TSaveRestoreFormOptions(TUIControl* XControl, std::int32_t MaxSize) : _ConteinerSize(MaxSize)
{
    // MaxSize only reserves room, and the list may grow beyond it. A negative size is taken as 0,
    // because the conversion to an unsigned type would make it huge.
    _SavedCompDataArr.reserve(std::size_t(std::max(MaxSize, 0)));
    if (XControl) walk(XControl);
    _SavedCompDataArrSize = std::int32_t(_SavedCompDataArr.size());
}

// Goes down only into panels and group boxes, whose names are compared in upper case. Children of
// other controls are not looked at, and a control of an unknown class is skipped.
void TSaveRestoreFormOptions::walk(TUIControl* XControl)
{
    for (TUIControl* child : XControl->children()) {
        std::string upper = child->className();
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        if (upper == "TPANEL" || upper == "TGROUPBOX")
            walk(child);
        else if (checkUIclass(child) != _NIL)
            _SavedCompDataArr.push_back(GetComponentDataCopy(child));
    }
}

TCompData TSaveRestoreFormOptions::GetComponentDataCopy(TUIControl* UIedit)
{
    TCompData d;
    // Only the address is kept, so the control must still exist when its state is restored.
    d.UIedit = UIedit;
    d.kind = checkUIclass(UIedit);
    switch (d.kind) {
    case _TLABELEDEDIT:
    // A memo's text is copied as it is, without the "#13" exchange, since it stays in memory and
    // goes back to the same control.
    case _TMEMO: d.text = UIedit->text(); break;
    case _TSPINEDIT: d.intValue = UIedit->intValue(); break;
    case _TFLOATSPINEDIT: d.floatValue = UIedit->floatValue(); break;
    case _TCHECKBOX:
    case _TRADIOBUTTON: d.checked = UIedit->checked(); break;
    case _TLISTBOX:
    case _TCHECKGROUP:
    case _TCHECKCOMBOBOX:
        for (int i = 0; i < UIedit->itemCount(); ++i) d.items.push_back(UIedit->itemChecked(i));
        break;
    case _TRADIOGROUP: d.intValue = UIedit->itemIndex(); break;
    case _TCOMBOBOX:
        if (UIedit->itemCount() > 0)
            d.intValue = UIedit->itemIndex();
        else
            d.kind = _NIL;  // a combo box without items keeps nothing
        break;
    case _TVALUELISTEDITOR: d.rows = UIedit->rows(); break;
    case _NIL: break;
    }
    return d;
}

// Uses the kind saved with the copy rather than asking the control again, so the field that was
// filled is the one read. An entry of kind _NIL does nothing.
void TSaveRestoreFormOptions::RestoreComponentDataCopy(const TCompData& d)
{
    TUIControl* ui = d.UIedit;
    if (!ui) return;
    switch (d.kind) {
    case _TLABELEDEDIT:
    case _TMEMO: ui->setText(d.text); break;
    case _TSPINEDIT: ui->setIntValue(d.intValue); break;
    case _TFLOATSPINEDIT: ui->setFloatValue(d.floatValue); break;
    case _TCHECKBOX:
    case _TRADIOBUTTON: ui->setChecked(d.checked); break;
    case _TLISTBOX:
    case _TCHECKGROUP:
    case _TCHECKCOMBOBOX:
        for (std::size_t i = 0; i < d.items.size(); ++i) ui->setItemChecked(int(i), d.items[i]);
        break;
    case _TRADIOGROUP:
    case _TCOMBOBOX: ui->setItemIndex(d.intValue); break;
    case _TVALUELISTEDITOR: ui->setRows(d.rows); break;
    case _NIL: break;
    }
}

void TSaveRestoreFormOptions::RestoreAllComponentsDataCopy() const
{
    // Restores in the order of collection. Nothing here catches TUIControlNotAnswered, so one
    // thrown by a control ends the loop and reaches the caller.
    for (const auto& d : _SavedCompDataArr) RestoreComponentDataCopy(d);
}

}  // namespace tvl
