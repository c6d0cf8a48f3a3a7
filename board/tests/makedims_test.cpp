// board/tests/makedims_test.cpp: the make-dimensions rules, and the window offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "testsupport/tvl_qt_app.h"
#include "board/tvl_ktm_makedims.h"

namespace {

using tvl::TDimEditValues;
using tvl::TMakeDimsLogic;

// Preloads the logic with four surfaces, where index 0 to 3 stands for "3", "7", "9" and "12".
// Only "7" has direction 2, so index 1 is the odd one out in the tests below.
struct Dialog {
    TMakeDimsLogic l;
    std::vector<std::string> errors;
    Dialog(const std::string& oper = "010")
    {
        // The lambda holds this object's address, so a Dialog must stay where it was built; a copy
        // would still report into the first one's errors.
        l.errorMessage = [this](const std::string& t) { errors.push_back(t); };
        l.ClearNewDimsArray(oper);
        l.SetSurfsForMakeDims({"3", "7", "9", "12"}, {1, 2, 1, 1});
        l.SetOper_Zmin_IT("0.2", "12");
    }
};

TEST(MakeDims, DifferentDirectionsAddNothing)
{
    Dialog d;
    d.l.clickSurfNR(0);
    // Writing the index directly bypasses the enabled set, so the check in bbMakeDimClick itself
    // is reached: "3" has direction 1, "7" has direction 2.
    d.l.krIndex = 1;  // chosen before the start surface changed the enabled set
    EXPECT_FALSE(d.l.bbMakeDimClick());
    EXPECT_EQ(d.errors, (std::vector<std::string>{"Поверхности конца и начала размера имеют разные направления."}));
    EXPECT_TRUE(d.l.cgSelectedDims.empty());
}

TEST(MakeDims, StartSurfaceDisablesOtherDirectionsAndItself)
{
    Dialog d;
    d.l.clickSurfNR(0);
    // Index 0 is the start surface itself and index 1 differs in direction; "9" and "12" share
    // direction 1 and stay selectable.
    EXPECT_EQ(d.l.krEnabled, (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(d.l.lbSurfNR, "3");
}

TEST(MakeDims, SameSurfaceTwiceAddsNothing)
{
    Dialog d;
    // Both ends are set by hand, because a click on the start surface would disable it as an end.
    d.l.nrIndex = d.l.krIndex = 2;
    EXPECT_FALSE(d.l.bbMakeDimClick());
    EXPECT_EQ(d.errors, (std::vector<std::string>{"Поверхности конца и начала размера совпадают."}));
}

TEST(MakeDims, DefaultsOfAnOperationsDimension)
{
    Dialog d;
    d.l.clickSurfNR(0);
    d.l.clickSurfKR(2);
    ASSERT_TRUE(d.l.bbMakeDimClick());
    EXPECT_EQ(d.l.cgSelectedDims[0].text, "3-9");
    const auto& row = d.l.NewDimsValues[0].OneDimValue;
    // Identifier and nominal share one cell, joined by "="; reading back splits "*=?" into "*" and
    // "?".
    EXPECT_EQ(row[tvl::_Nom].value, "*=?");
    EXPECT_EQ(row[tvl::_Nom].col, 7);
    EXPECT_EQ(row[tvl::_Zmin].col, 11);
    EXPECT_EQ(row[tvl::_IT].col, 10);
    EXPECT_EQ(row[tvl::_TYPE].col, -10000);
    TDimEditValues v;
    ASSERT_TRUE(d.l.GetOneDimValuesFromArray(0, v));
    EXPECT_EQ(v.sDimID, "*");
    EXPECT_EQ(v.sNOM, "?");
    EXPECT_EQ(v.sZmin, "0.2");
    EXPECT_EQ(v.sIT, "12");
    EXPECT_EQ(v.dimType, -1);
    EXPECT_EQ(v.sSeqNO, "?");
    // Only entry 0 exists, so index 1 is refused by the return value.
    EXPECT_FALSE(d.l.GetOneDimValuesFromArray(1, v));
}

TEST(MakeDims, PartDrawingDimensionReadsBackAsQuestionMarks)
{
    Dialog d("Чертеж");
    d.l.clickSurfNR(0);
    d.l.clickSurfKR(3);
    ASSERT_TRUE(d.l.bbMakeDimClick());
    TDimEditValues v;
    ASSERT_TRUE(d.l.GetOneDimValuesFromArray(0, v));
    EXPECT_EQ(v.sDimID, "?");
    EXPECT_EQ(v.sNOM, "?");
}

TEST(MakeDims, AskedParametersGetARunningSequenceNumber)
{
    Dialog d;
    d.l.askDimParams = true;
    // Replaces the edit dialog; the emptied sequence number is what makes the logic supply its
    // own.
    d.l.editDimension = [](TDimEditValues v) {
        v.sDimID = "D5";
        v.sNOM = "20";
        v.sSeqNO = "";
        return v;
    };
    d.l.clickSurfNR(0);
    d.l.clickSurfKR(2);
    ASSERT_TRUE(d.l.bbMakeDimClick());
    // The same pair may be added again; the second entry, at index 1, receives number 1.
    ASSERT_TRUE(d.l.bbMakeDimClick());
    TDimEditValues v;
    ASSERT_TRUE(d.l.GetOneDimValuesFromArray(1, v));
    EXPECT_EQ(v.sSeqNO, "1");
    EXPECT_EQ(d.l.NewDimsValues[1].OneDimValue[tvl::_Nom].value, "D5=Ø20");
}

TEST(MakeDims, EditsKeepTheirTextAcrossShowings)
{
    Dialog d;
    // The constructor has already filled in 0.2 and 12, so this second showing must not replace
    // them with 0.5 and 14.
    d.l.ClearNewDimsArray("020");
    d.l.SetSurfsForMakeDims({"1", "2"}, {0, 0});
    d.l.SetOper_Zmin_IT("0.5", "14");
    EXPECT_EQ(d.l.edOperZmin, "0.2");
    EXPECT_EQ(d.l.edOperIT, "12");
    EXPECT_TRUE(d.l.NewDimsValues.empty());
}

TEST(MakeDimsWindow, ClicksMakeAnEntryOffscreen)
{
    // Qt needs the application object before any widget is constructed.
    tvl::testing::qtApp();
    tvl::Ttvl_KTMMakeDimsForm form;
    form.logic().ClearNewDimsArray("010");
    form.logic().SetSurfsForMakeDims({"3", "7", "9"}, {1, 2, 1});
    form.logic().SetOper_Zmin_IT("0.2", "12");
    // The logic was filled directly, so the widgets show it only after this call.
    form.refresh();
    form.show();
    ASSERT_EQ(form.ui().nrButtons->buttons().size(), 3);
    form.ui().nrButtons->button(0)->click();
    EXPECT_FALSE(form.ui().krButtons->button(1)->isEnabled());
    form.ui().krButtons->button(2)->click();
    // The button is found by its caption; if none matches, nothing is clicked and the count below
    // fails.
    for (auto* b : form.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Проставить размер")) b->click();
    ASSERT_EQ(form.ui().cgSelectedDims->count(), 1);
    EXPECT_EQ(form.ui().cgSelectedDims->item(0)->text(), QStringLiteral("3-9"));
    // Unticking the list item must reach the logic's own entry, not just the widget.
    form.ui().cgSelectedDims->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(form.logic().cgSelectedDims[0].checked);
    EXPECT_EQ(form.ui().edOperZmin->text(), QStringLiteral("0.2"));
}

}  // namespace
