// exchange/tests/uoptions_test.cpp: option texts written into and read from controls through value
// lists, and the copy and restore of a form's control states.
#include "exchange/tvl_uoptions.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;

// Twelve names; the position of a name is the index of its item in the group, so the order
// matters.
const std::string kLockList =
    "LOCK_SL,LOCK_RL,LOCK_DS,LOCK_SC,LOCK_WD,LOCK_WS,LOCK_SP,LOCK_MS,LOCK_DG,LOCK_XY,LOCK_EX,LOCK_EG";

// The item captions differ from the names in the value lists, so a test that reads back a name
// shows that it came from the list.
std::vector<std::string> numbered(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("item" + std::to_string(i));
    return v;
}

/// One control bound to a one-row set.
struct Bound {
    // set keeps a pointer to ui, so a Bound has to stay where it was built: a copy would still
    // point to the control of the first object.
    TUIPlainControl ui;
    TOPT set;
    Bound(std::string cls, std::string vlst, int items = 0)
        : ui(std::move(cls), numbered(items)),
          set({TModelOPT{"NORLITH-VX", "K", nullptr, "", "", "", _NIL, std::move(vlst)}})
    {
        // The row is built with a null control and linked here; without the link, reading row 0
        // would have no control to ask.
        set.arrOPT[0].UI = &ui;
    }
    // Returns the text alone and drops the status; tests that care about the status call the set
    // directly.
    std::string read() { return set.GetValueFromUIedit(0).Res; }
    TResultErr write(std::string v)
    {
        // The value goes into the row first because the set is handed just the control and takes
        // the text from the row bound to it.
        set.arrOPT[0].v = std::move(v);
        return set.SetOptionValueToUIedit(&ui);
    }
    // One digit per item in index order, so "001" means that the third of three items is checked.
    std::string checks() const
    {
        std::string s;
        for (int i = 0; i < ui.itemCount(); ++i) s += ui.itemChecked(i) ? '1' : '0';
        return s;
    }
};

// Names are compared whole and with case: neither a lower-case spelling nor a longer name ending
// in CheckBox matches. A null control gives _NIL as well.
TEST(ControlClasses, MatchExactlyByName)
{
    EXPECT_EQ(checkUIclassName("TCheckGroup"), _TCHECKGROUP);
    EXPECT_EQ(checkUIclassName("TValueListEditor"), _TVALUELISTEDITOR);
    EXPECT_EQ(checkUIclassName("tcheckgroup"), _NIL);
    EXPECT_EQ(checkUIclassName("TMyCheckBox"), _NIL);
    EXPECT_EQ(checkUIclass(nullptr), _NIL);
}

// --- value-list helpers ------------------------------------------------------------------------------
struct ItemCase {
    // index counts from 0, but the placeholder for an index without a name shows it counted from
    // 1: -1 gives [0] and 12 gives [13].
    const char* name;
    const char* vlst;
    int index;
    const char* expected;
};
class FindItemName : public ::testing::TestWithParam<ItemCase> {};
TEST_P(FindItemName, GivesStoredName)
{
    EXPECT_EQ(Find_Item_Name(GetParam().vlst, GetParam().index), GetParam().expected);
}
// The cases also fix how a list is split: a run of commas separates once, blanks around a name are
// dropped, and an item with nothing before its "=" is returned whole.
INSTANTIATE_TEST_SUITE_P(
    Lists, FindItemName,
    ::testing::Values(ItemCase{"word", "A,B,C", 1, "B"}, ItemCase{"nameCaption", "a=Alpha, b=Beta", 1, "b"},
                      ItemCase{"commaRunsCountOnce", "A,,, B", 1, "B"}, ItemCase{"trimmed", "  A  ,  B ", 0, "A"},
                      ItemCase{"emptyNameKeepsItem", "=Caption", 0, "=Caption"},
                      ItemCase{"noSelection", "A,B", -1, "[0]"}, ItemCase{"beyondList", "A,B", 12, "[13]"}),
    [](const auto& i) { return std::string(i.param.name); });

// The list needs two items to supply the names; with none or one, the digits 0 and 1 are used. A
// caption after "=" is not part of the result.
TEST(ZeroOneAlias, UsesFirstTwoItemsElseDigits)
{
    EXPECT_EQ(Find_0_1_alias("OFF,ON", false), "OFF");
    EXPECT_EQ(Find_0_1_alias("OFF,ON=Включено", true), "ON");
    EXPECT_EQ(Find_0_1_alias("", false), "0");
    EXPECT_EQ(Find_0_1_alias("ONLY", true), "1");
}

// --- writing and reading controls ---------------------------------------------------------------------
TEST(Memo, LinesTravelAsHash13)
{
    // A line break is stored as the characters #13, which keeps a text of several lines on one
    // line: a, CR LF, b becomes a#13b and comes back as CR LF.
    Bound b("TMemo", "");
    b.ui.setText("a\r\nb");
    EXPECT_EQ(b.read(), "a#13b");
    b.write("a#13b");
    EXPECT_EQ(b.ui.text(), "a\r\nb");
}

TEST(CheckGroup, LockListReadsAndWritesByName)
{
    Bound b("TCheckGroup", kLockList, 12);
    b.ui.setItemChecked(0, true);
    b.ui.setItemChecked(2, true);
    EXPECT_EQ(b.read(), "LOCK_SL,LOCK_DS");
    // Items 0 and 2 are checked at this point; writing one name also clears the others, so item 0
    // goes off.
    b.write("LOCK_DS");
    EXPECT_EQ(b.checks(), "001000000000");
}

// The star in front tells that the control was disabled when it was read; the names after it are
// unchanged.
TEST(CheckGroup, DisabledGetsPrefix)
{
    Bound b("TCheckGroup", kLockList, 12);
    b.ui.setItemChecked(0, true);
    b.ui.setEnabled(false);
    EXPECT_EQ(b.read(), "*LOCK_SL");
}

TEST(CheckGroup, ItemBeyondListReadsPlaceholder)
{
    // There are 13 items but two names, so item 12 has no name and reads as its number counted
    // from 1.
    Bound b("TCheckGroup", "A,B", 13);
    b.ui.setItemChecked(12, true);
    EXPECT_EQ(b.read(), "[13]");
}

TEST(CheckGroup, ShorterNameInsideLongerIsSelectedToo)
{
    Bound b("TListBox", "A,AB", 2);
    b.write("AB");
    EXPECT_EQ(b.checks(), "11");
}

struct BoxCase {
    const char* name;
    const char* vlst;
    const char* stored;
    bool checked;
};
class CheckBoxWrite : public ::testing::TestWithParam<BoxCase> {};
TEST_P(CheckBoxWrite, ChecksOnlyOnSecondName)
{
    Bound b("TCheckBox", GetParam().vlst);
    // Starts from the opposite state, so that the write has to change the box in both directions
    // for the check to pass.
    b.ui.setChecked(!GetParam().checked);
    b.write(GetParam().stored);
    EXPECT_EQ(b.ui.checked(), GetParam().checked);
    EXPECT_EQ(b.read(),
              GetParam().checked ? Find_0_1_alias(GetParam().vlst, true) : Find_0_1_alias(GetParam().vlst, false));
}
// Comparison is with the second name: under NO,YES the text 1 leaves the box unchecked, while
// under an empty list 1 is itself the second name.
INSTANTIATE_TEST_SUITE_P(
    Boxes, CheckBoxWrite,
    ::testing::Values(BoxCase{"secondWord", "NO,YES", "YES", true}, BoxCase{"firstWord", "NO,YES", "NO", false},
                      BoxCase{"otherText", "NO,YES", "1", false}, BoxCase{"captionStoresName", "n=Нет,y=Да", "y", true},
                      BoxCase{"emptyListOne", "", "1", true}, BoxCase{"emptyListZero", "", "0", false}),
    [](const auto& i) { return std::string(i.param.name); });

// A new group has index -1, which reads as [0]. Text that matches no name leaves the index alone,
// so K is still selected after Z.
TEST(RadioGroup, NoSelectionReadsZeroPlaceholderAndUnknownTextKeepsIndex)
{
    Bound b("TRadioGroup", "H,K,L", 3);
    EXPECT_EQ(b.read(), "[0]");
    b.write("K");
    EXPECT_EQ(b.ui.itemIndex(), 1);
    b.write("Z");
    EXPECT_EQ(b.ui.itemIndex(), 1);
    EXPECT_EQ(b.read(), "K");
}

TEST(SpinEdits, TextThatIsNoNumberGivesMinimum)
{
    Bound s("TSpinEdit", "");
    // The range has to be set before writing, because its lower end is what unreadable text falls
    // back to: "seven" gives 2 and not the earlier 7.
    s.ui.setIntRange(2, 20);
    s.write("7");
    EXPECT_EQ(s.read(), "7");
    s.write("seven");
    EXPECT_EQ(s.ui.intValue(), 2);
    Bound f("TFloatSpinEdit", "");
    f.ui.setFloatRange(0.5, 3, 1);
    f.write("1.7");
    EXPECT_EQ(f.read(), "1.7");
    f.write("x");
    EXPECT_DOUBLE_EQ(f.ui.floatValue(), 0.5);
}

TEST(ValueListEditor, RowsUseCaptionsAndStoreNames)
{
    Bound b("TValueListEditor", "ZAG=Заготовка,MO1=Мех.обр.1");
    // Names turn into captions on the way in and back into names on the way out. XX is not in the
    // list, so it serves as its own caption.
    b.write("ZAG=0,MO1=5,XX=9");
    const std::vector<std::pair<std::string, std::string>> rows{{"Заготовка", "0"}, {"Мех.обр.1", "5"}, {"XX", "9"}};
    EXPECT_EQ(b.ui.rows(), rows);
    EXPECT_EQ(b.read(), "ZAG=0,MO1=5,XX=9");
    // An empty value leaves the rows as they are; it does not clear the editor.
    b.write("");
    EXPECT_EQ(b.ui.rows(), rows);
}

// Statuses seen here: -4 for a class that cannot be written, -1 for loading from a row that does
// not exist, -2 for a null set.
TEST(Statuses, UnsupportedControlBadIndexAndNoSet)
{
    Bound b("TTrackBar", "");
    b.set.arrOPT[0].v = "5";
    EXPECT_EQ(b.set.SetOptionValueToUIedit(&b.ui).err, -4);
    EXPECT_EQ(b.read(), "[*]");

    std::string shown;
    b.set.showError = [&](const std::string& cap, const std::string& msg) { shown = cap + "|" + msg; };
    const auto r = b.set.GetValueFromUIedit(7);
    // Reading a bad index reports through showError while the status stays 0 and the text empty,
    // so a caller cannot detect it from err.
    EXPECT_EQ(r.err, 0);
    EXPECT_EQ(r.Res, "");
    EXPECT_EQ(shown, "«A'TIRVELO-Норлит ВХ»|Ошибка внутреннего индекса загрузки значения опций:7");
    EXPECT_EQ(b.set.LoadOptionValueFromUIedit(7).err, -1);
    EXPECT_EQ(b.set.arrOPT[0].v, "5");
    EXPECT_EQ(UpLoadOptionValuesToUI(nullptr).err, -2);
    EXPECT_EQ(LoadAllOptionValuesFromUI(nullptr).err, -2);
}

/// An adapter that names its class but answers none of its class's calls (a forgotten override).
class ForgetfulControl : public TUIControl {
public:
    explicit ForgetfulControl(std::string cls) : m_class(std::move(cls)) {}
    // The class name is the one thing overridden: it sends the binding down that class's branch,
    // where the value call then reaches the base class and throws.
    std::string className() const override { return m_class; }

private:
    std::string m_class;
};

class ForgottenOverride : public ::testing::TestWithParam<const char*> {};

// A control whose adapter forgot its class's calls never takes or gives a value without a word:
// the binding reports -3 and keeps the row, an option group calling it directly stops with the
// class and the call named.
TEST_P(ForgottenOverride, IsReportedNotSkipped)
{
    const std::string cls = GetParam();
    ForgetfulControl ui(cls);
    // A working control in the second row shows how far a load over the whole set gets after the
    // first row fails.
    TUIPlainControl edit("TLabeledEdit");
    // "b" names the second item, so every class has something to write.
    TOPT set({TModelOPT{"S", "K", &ui, "", "", "b", _NIL, "a,b"}, TModelOPT{"S", "E", &edit, "", "", "x", _NIL, ""}});
    EXPECT_EQ(set.SetOptionValueToUIedit(&ui).err, -3);
    EXPECT_EQ(set.GetValueFromUIedit(0).err, -3);
    EXPECT_EQ(set.LoadOptionValueFromUIedit(0).err, -3);
    EXPECT_EQ(set.arrOPT[0].v, "b") << "the row keeps its value";
    edit.setText("y");
    // Rows are loaded in order and the first failure ends the load, so the y typed into the second
    // control never reaches its row.
    EXPECT_EQ(LoadAllOptionValuesFromUI(&set).err, -3);
    EXPECT_EQ(set.arrOPT[1].v, "x") << "the load stops at the control that did not answer";
    try {
        ui.setChecked(true);
        FAIL() << "a forgotten call went nowhere";
    } catch (const TUIControlNotAnswered& e) {
        EXPECT_EQ(std::string(e.what()), "the control of class \"" + cls + "\" does not answer setChecked");
    }
    // What every control answers alike.
    EXPECT_TRUE(ui.enabled());
    EXPECT_TRUE(ui.children().empty());
}

INSTANTIATE_TEST_SUITE_P(Classes, ForgottenOverride,
                         ::testing::Values("TLabeledEdit", "TMemo", "TSpinEdit", "TFloatSpinEdit", "TCheckBox",
                                           "TRadioButton", "TListBox", "TRadioGroup", "TCheckGroup", "TComboBox",
                                           "TCheckComboBox", "TValueListEditor"),
                         [](const auto& info) { return std::string(info.param); });

TEST(OptionSet, LoadAllStoresEveryRowAndFindsRows)
{
    TUIPlainControl edit("TLabeledEdit"), box("TCheckBox");
    TOPT set({TModelOPT{"S", "E", &edit, "", "", "x", _TLABELEDEDIT, ""},
              TModelOPT{"S", "B", &box, "", "", "1", _TCHECKBOX, ""}});
    const auto up = UpLoadOptionValuesToUI(&set);
    // The bulk calls return the number of rows handled as text in Res.
    EXPECT_EQ(up.Res, "2");
    EXPECT_EQ(edit.text(), "x");
    EXPECT_TRUE(box.checked());
    edit.setText("y");
    box.setChecked(false);
    EXPECT_EQ(LoadAllOptionValuesFromUI(&set).Res, "2");
    EXPECT_EQ(set.arrOPT[0].v, "y");
    EXPECT_EQ(set.arrOPT[1].v, "0");
    EXPECT_EQ(set.getIndexVia_seckey("S", "B"), 1);
    // The section is compared with case, so "s" does not find "S"; -1 means no such row.
    EXPECT_EQ(set.getIndexVia_seckey("s", "B"), -1);
    EXPECT_EQ(set.getIndexVia_UIedit(&box), 1);
    EXPECT_EQ(set.GetValueFromUIedit("S", "E"), "y");
}

// --- copy and restore of a form ----------------------------------------------------------------------
TEST(FormCopy, ReachesGroupBoxInPanelButNotTabSheet)
{
    // The tree puts a check box two containers deep and an edit on a tab sheet, to show which
    // containers the copy walks into.
    TUIPlainControl form("TForm");
    auto& panel = form.add(std::make_unique<TUIPlainControl>("TPanel"));
    auto& group = panel.add(std::make_unique<TUIPlainControl>("TGroupBox"));
    auto& box = group.add(std::make_unique<TUIPlainControl>("TCheckBox"));
    auto& tab = form.add(std::make_unique<TUIPlainControl>("TTabSheet"));
    auto& hidden = tab.add(std::make_unique<TUIPlainControl>("TLabeledEdit"));
    auto& memo = form.add(std::make_unique<TUIPlainControl>("TMemo"));
    auto& cg = form.add(std::make_unique<TUIPlainControl>("TCheckGroup", numbered(3)));
    auto& rg = form.add(std::make_unique<TUIPlainControl>("TRadioGroup", numbered(3)));
    auto& vle = form.add(std::make_unique<TUIPlainControl>("TValueListEditor"));
    box.setChecked(true);
    hidden.setText("before");
    memo.setText("l1\r\nl2");
    cg.setItemChecked(1, true);
    rg.setItemIndex(2);
    vle.setRows({{"a", "1"}});

    // The constructor takes the copy, so the states to be kept must be set before this line and
    // the changes made after it.
    TSaveRestoreFormOptions copy(&form, 100);
    // Five are saved: the box, memo, check group, radio group and value list. The panel and group
    // box are walked through without being counted, and the edit on the tab sheet is left out.
    EXPECT_EQ(copy._SavedCompDataArrSize, 5);
    EXPECT_EQ(copy._ConteinerSize, 100);
    box.setChecked(false);
    hidden.setText("after");
    memo.setText("x");
    cg.setItemChecked(1, false);
    cg.setItemChecked(0, true);
    rg.setItemIndex(0);
    vle.setRows({});
    copy.RestoreAllComponentsDataCopy();
    EXPECT_TRUE(box.checked());
    // Never saved, so the later text stays.
    EXPECT_EQ(hidden.text(), "after");
    EXPECT_EQ(memo.text(), "l1\r\nl2");
    EXPECT_FALSE(cg.itemChecked(0));
    EXPECT_TRUE(cg.itemChecked(1));
    EXPECT_EQ(rg.itemIndex(), 2);
    EXPECT_EQ(vle.rows().size(), 1u);
}

TEST(FormCopy, BeyondCapacityStillRestoresEveryControl)
{
    TUIPlainControl form("TForm");
    std::vector<TUIPlainControl*> boxes;
    for (int i = 0; i < 150; ++i) boxes.push_back(&form.add(std::make_unique<TUIPlainControl>("TCheckBox")));
    // 150 boxes against a capacity of 100: the number given must not limit how many controls are
    // restored.
    TSaveRestoreFormOptions copy(&form, 100);
    for (auto* b : boxes) b->setChecked(true);
    copy.RestoreAllComponentsDataCopy();
    for (auto* b : boxes) EXPECT_FALSE(b->checked());
}

}  // namespace
