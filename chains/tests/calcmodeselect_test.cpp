// chains/tests/calcmodeselect_test.cpp: per-operation calculation-mode settings.
#include "model/tvl_calcmodeselect.h"
#include "model/tvl_const.h"
#include "model/tvl_oper.h"
#include "servicebase/tvl_codepage.h"
#include "chains_test_util.h"

namespace {

using namespace chains_test;

// Builds an operation list with every box unticked; tests that need ticks set them afterwards.
tvl::TCheckGroupModel opers(std::initializer_list<const char*> names)
{
    tvl::TCheckGroupModel m;
    for (const char* n : names) m.push_back({n, false});
    return m;
}

class CalcModeSelect : public ChainsTest {
protected:
    std::string ini() const { return (dir / "PART.TVLq").string(); }
    tvl::TCalcModeSelect dlg;
};

TEST_F(CalcModeSelect, ValuesFollowTheirOperationAfterProjectOpen)
{
    // The file gets another section first, so that the test can see whether saving leaves it in
    // place.
    writeFileBytes(ini(), "[COMMONDATA]\r\nCODEPAGE=1251\r\n");
    tvl::TCalcModeSelect stored;
    // Row 0 of the grid is the header; the operations start at row 1.
    stored.sgSelectOpers = {{"Операция", "Zmin", "Квалитет"}, {"010", "0.3", "12"}, {"020", "0.5", "11"}};
    ASSERT_TRUE(stored.save_calcmodeselect_to_ini(ini()));
    // rfind with position 0 can match at the very start only, so this is a prefix test.
    EXPECT_EQ(readFileBytes(ini()).rfind("[COMMONDATA]\r\nCODEPAGE=1251\r\n", 0), 0u);  // the rest of the file stays

    // Both flags are raised beforehand, so the false values checked below must come from the load.
    dlg.cbTolFree = dlg.cbITfree = true;
    dlg.set_calcmodeselect_firsttimeload_from_ini(ini());
    EXPECT_TRUE(dlg.cbNomFree);
    EXPECT_FALSE(dlg.cbTolFree || dlg.cbZminFree || dlg.cbITfree);
    // The list differs from the stored one on purpose: 010 is in both and keeps its values, 005
    // and 015 are new and stay blank, and the stored 020 disappears.
    dlg.cgSelectOpers = opers({"005", "010", "015"});
    dlg.FormShow();
    EXPECT_EQ(
        dlg.sgSelectOpers,
        (tvl::TTextGrid{{"Операция", "Zmin", "Квалитет"}, {"005", "", ""}, {"010", "0.3", "12"}, {"015", "", ""}}));
    // Showing the window clears the flag, so the next showing works from the grid and not from the
    // file.
    EXPECT_FALSE(dlg.firsttimeload_from_ini);
    // The next showing keeps the grid's own values and re-keys them to the operations.
    dlg.cgSelectOpers = opers({"010"});
    dlg.FormShow();
    EXPECT_EQ(dlg.sgSelectOpers, (tvl::TTextGrid{{"Операция", "Zmin", "Квалитет"}, {"010", "0.3", "12"}}));
}

TEST_F(CalcModeSelect, LastOfTwoEqualRowsWins)
{
    dlg.sgSelectOpers = {{"Операция", "Zmin", "Квалитет"}, {"010", "0.1", "9"}, {"010", "0.2", "10"}};
    dlg.cgSelectOpers = opers({"010"});
    dlg.FormShow();
    // Two rows are the header and one row for 010; the equal rows have been merged.
    ASSERT_EQ(dlg.sgSelectOpers.size(), 2u);
    EXPECT_EQ(dlg.Get_ZminFree_calcmodeselect("010"), "0.2");
    EXPECT_EQ(dlg.Get_ITfree_calcmodeselect("010"), "10");
}

TEST_F(CalcModeSelect, GettersTrimAndMissOnUnknownOperations)
{
    dlg.sgSelectOpers = {{"Операция", "Zmin", "Квалитет"}, {"005", " 0.3 ", ""}};
    EXPECT_EQ(dlg.Get_ZminFree_calcmodeselect("005"), "0.3");
    EXPECT_EQ(dlg.Get_ITfree_calcmodeselect("005"), "");
    EXPECT_EQ(dlg.Get_ZminFree_calcmodeselect("015"), "");
    // Only the header is left, so even an operation known a moment ago gives an empty text.
    dlg.sgSelectOpers.resize(1);
    EXPECT_EQ(dlg.Get_ZminFree_calcmodeselect("005"), "");
}

TEST_F(CalcModeSelect, StatusAndTextsOnClose)
{
    dlg.cgSelectOpers = opers({"005", "010", "015"});
    dlg.cbNomFree = true;
    dlg.cbZminFree = true;
    // The first and third operations are ticked with a gap between them, so the closing text has
    // to skip 010.
    dlg.cgSelectOpers[0].checked = dlg.cgSelectOpers[2].checked = true;
    dlg.FormClose();
    // The status is a sum of flags: nominals and minimum allowances together give 5, and all modes
    // switched on give 15 further down.
    EXPECT_EQ(dlg.calcmodeselect_STATUS, 5);
    EXPECT_EQ(dlg.calcmodeselect_STATUS_msg, "<Номиналы><Минимальные припуски>");
    EXPECT_EQ(dlg.calcmodeselect_OPERS_msg, " 005 015");
    // rowTicked counts grid rows with the header as row 0, so row 1 is operation 005 and row 2 is
    // the unticked 010.
    EXPECT_TRUE(dlg.rowTicked(1));
    EXPECT_FALSE(dlg.rowTicked(2));
    dlg.SetSelectOnOff(true);
    dlg.FormClose();
    EXPECT_EQ(dlg.calcmodeselect_STATUS, 15);
    EXPECT_EQ(dlg.calcmodeselect_OPERS_msg, " 005 010 015");
}

TEST_F(CalcModeSelect, ColumnRule)
{
    // Free nominals have no column of their own, so this mode alone leaves the grid disabled. The
    // grade mode opens column 2 and leaves the Zmin column 1 read-only.
    dlg.cbNomFree = true;
    EXPECT_FALSE(dlg.gridEnabled());
    dlg.cbITfree = true;
    EXPECT_TRUE(dlg.gridEnabled());
    EXPECT_FALSE(dlg.columnReadOnly(2));
    EXPECT_TRUE(dlg.columnReadOnly(1));
    dlg.cbITfree = false;
    EXPECT_FALSE(dlg.gridEnabled());
}

TEST_F(CalcModeSelect, NoFileOrNoStreamKeepsEmptyValues)
{
    dlg.cgSelectOpers = opers({"005"});
    // A missing file still counts as success: the grid gets a row per operation with empty values.
    EXPECT_TRUE(dlg.LoadInit_calcModeSelectGrid((dir / "none.TVLq").string()));
    EXPECT_EQ(dlg.sgSelectOpers[1], (std::vector<std::string>{"005", "", ""}));
    // Here the section exists but gives no readable grid, and the plain loader reports that with
    // false.
    writeFileBytes(ini(), "[SG.CALCMODE]\r\nZ-IT=zz\r\n");
    tvl::TTextGrid g;
    EXPECT_FALSE(tvl::LoadGridFromFileIni(g, ini(), tvl::kCalcModeSection, tvl::kCalcModeKey));
}

TEST_F(CalcModeSelect, RowEndingOnAnAxisOfTheDrawingGetsNoFreeAllowance)
{
    // The part: the main axis 100, a shaft 3 measured from it and a face 4 measured from the shaft.
    tvl::TTKR_TTR aTKR;
    // Fills one drawing row: the surface measured from, the surface measured to and the type of
    // the latter, which the table holds in code page 866.
    const auto drawingRow = [&](int r, const char* kh, const char* kk, const char* type) {
        aTKR.at(tvl::iTKR_KH, r) = kh;
        aTKR.at(tvl::iTKR_KK, r) = kk;
        aTKR.at(tvl::iTKR_TPov_HIDEGRID, r) = tvl::UTF8ToCP866(type);
    };
    // This row makes surface 100 an axis. The blanks around the number and the type are
    // deliberate: the match must hold in spite of them.
    drawingRow(1, "3", " 100", "ОСЬ ");
    drawingRow(2, "100", "3", "ВАЛ");
    drawingRow(3, "3", "4", "ТОР");
    aTKR.maxRow = 3;
    aTKR.maxCol = 17;
    // The window keeps the address, not a copy: the change made to aTKR near the end is seen
    // without another call. The table must therefore outlive its use by the window.
    dlg.setDrawingTable(&aTKR);
    dlg.cbNomFree = false;
    dlg.cbZminFree = true;
    dlg.cgSelectOpers = {{"010", true}};
    dlg.sgSelectOpers = {{"Операция", "Zmin", "Квалитет"}, {"010", "0.3", ""}};
    // Closing computes calcmodeselect_STATUS, which is handed to the grid operations below;
    // without it the ticked Zmin mode would not reach them.
    dlg.FormClose();

    // The technology: operation 010 machines four rows; Zmin of each row is taken from the operation.
    struct Row {
        const char* tk;
        const char* zmin;
    };
    // Rows ending on the axis, with or without blanks, expect no allowance. Surfaces 3 and 4 are
    // no axes, and an empty or unknown surface is not taken for one either; these get the
    // operation's 0.3.
    const Row rows[] = {{"100", ""}, {"  100 ", ""}, {"3", "0.3"}, {"4", "0.3"}, {"", "0.3"}, {"x", "0.3"}};
    const int n = int(std::size(rows));
    // One row more than the data, because row 0 is the header.
    tvl::TStringGridModel grid(18, n + 1);
    tvl::TTKR_TTR aTTR;
    for (int r = 1; r <= n; ++r) {
        grid.setCell(tvl::iTTR_NOP, r, "010");
        aTTR.at(tvl::iTTR_NOP, r) = "010";
        aTTR.at(tvl::iTTR_TK, r) = rows[r - 1].tk;
    }
    tvl::TTechGridOps ops(nullptr, nullptr, &dlg);
    ASSERT_TRUE(ops.GetTTR_NOPlist(grid, false, false));
    ops.Read_SelectCalcMode_groupBoxes(dlg.cgSelectOpers, dlg.calcmodeselect_STATUS);
    // The "0.1" passed in is the row's own value; neither expected result equals it, so a value
    // passed straight through would fail.
    for (int r = 1; r <= n; ++r)
        EXPECT_EQ(ops.CalcModeFunction(aTTR, "0.1", tvl::iTTR_Zmin, r), rows[r - 1].zmin)
            << "row ending on <" << rows[r - 1].tk << ">";

    // The drawing as it stands at the calculation counts: once 100 is no axis, its row gets the allowance.
    aTKR.at(tvl::iTKR_TPov_HIDEGRID, 1) = tvl::UTF8ToCP866("ТОР");
    EXPECT_EQ(ops.CalcModeFunction(aTTR, "0.1", tvl::iTTR_Zmin, 1), "0.3");
    dlg.setDrawingTable(nullptr);
    // The axis type is put back first, so the 0.3 below can only be due to the missing drawing.
    aTKR.at(tvl::iTKR_TPov_HIDEGRID, 1) = tvl::UTF8ToCP866("ОСЬ");
    EXPECT_EQ(ops.CalcModeFunction(aTTR, "0.1", tvl::iTTR_Zmin, 1), "0.3") << "no drawing, no axis";
}

}  // namespace
