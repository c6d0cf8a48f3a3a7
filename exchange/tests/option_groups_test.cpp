// exchange/tests/option_groups_test.cpp: the option groups between the options table and the
// controls of the main window and the smaller option forms.
#include "exchange/tnvx_colorgamma.h"
#include "exchange/tvl_option_groups.h"

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using Ctl = TUIPlainControl;

// Each literal is copied into a std::string, so the result does not depend on the braced list,
// which ends with the calling expression.
std::vector<std::string> items(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }
// An item's caption equals its index here: numbered(7) gives "0" to "6". It serves the lists where
// a test cares about the count or the position and not about the wording.
std::vector<std::string> numbered(int n)
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back(std::to_string(i));
    return v;
}

// GoogleTest builds a new fixture object for each TEST_F, so every such test starts with its own
// table and cannot see options set by another. The parameterised tests derive from TestWithParam
// instead and therefore declare a table themselves.
struct OptionGroups : ::testing::Test {
    TOptionsTable opt;
};

TEST_F(OptionGroups, OptimisationFlagsRoundTrip)
{
    Ctl cb("TCheckBox"), cg("TCheckGroup", numbered(7));
    cb.setChecked(true);
    cg.setItemChecked(3, true);
    cg.setItemChecked(6, true);
    DownLoad_opt_OPTIMIZATION(opt, cb, cg);
    // The checked indices are joined by a comma and a blank, 3 and 6 giving "3, 6". The warning
    // levels tested further down use a bare comma, so the two list forms must not be merged.
    EXPECT_EQ(opt.value(iOPTFL), "3, 6");
    EXPECT_EQ(opt.value(iOPTIMIZATION), "1");
    // The upload gets untouched controls. With the first pair, already checked, the test would
    // pass even if the upload did nothing.
    Ctl cb2("TCheckBox"), cg2("TCheckGroup", numbered(7));
    UpLoad_opt_OPTIMIZATION(opt, cb2, cg2);
    // All seven items are compared, so an item checked by mistake is caught as well as a missing
    // one; the streamed index tells which one failed.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(cg2.itemChecked(i), i == 3 || i == 6) << i;
    EXPECT_TRUE(cb2.checked());
}

TEST_F(OptionGroups, IsoOrOstChoosesTheirComboBoxes)
{
    Ctl rg("TRadioGroup", items({"ISO", "ОСТ"})), iso("TComboBox", numbered(18)),
        ost("TComboBox", items({"1", "2", "2а", "5", "10"})), isoZ("TComboBox", numbered(18)),
        ostZ("TComboBox", items({"1", "2", "2а", "5", "10"}));
    // The group counts from 0 and the option from 1: index 1 is saved as "2", and the "1" stored
    // below comes back as index 0.
    rg.setItemIndex(1);
    // Texts are given to the second pair of combo boxes alone. The two values expected after the
    // download can therefore come from nowhere but the pair that the radio group selects.
    ost.setText("2а");
    ostZ.setText("10");
    DownLoad_opt_ISO_OCT_FreeDop(opt, rg, iso, ost, isoZ, ostZ);
    EXPECT_EQ(opt.value(iISO_OCT), "2");
    EXPECT_EQ(opt.value(iFREEDOP), "2а");
    EXPECT_EQ(opt.value(iFREEDOP_ZAG), "10");
    // Changing the stored standard to the first one must send the same iFREEDOP option to the
    // other box. "12" is an item of iso but not of ost, which makes a wrong target visible.
    opt.setValue(iISO_OCT, "1");
    opt.setValue(iFREEDOP, "12");
    UpLoad_opt_ISO_OCT_FreeDop(opt, rg, iso, ost, isoZ, ostZ);
    EXPECT_EQ(rg.itemIndex(), 0);
    EXPECT_EQ(iso.text(), "12");
}

/// The runout dialog and the direction and scheme controls.
struct Runout {
    // The direction list opens with the entry for all directions, so the stored digit n sits at
    // item n + 1: "4" is item 5 and "9" is item 10.
    Ctl bien{"TCheckBox"}, dir{"TComboBox", items({"Все", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9"})},
        zcheme{"TRadioGroup", numbered(2)}, autoBase{"TCheckBox"}, baseList{"TLabeledEdit"},
        patron{"TRadioGroup", numbered(4)}, detBase{"TLabeledEdit"}, detMode{"TCheckBox"},
        detHKL{"TRadioGroup", items({"H", "K", "L"})}, detVal{"TFloatSpinEdit"}, zagBase{"TLabeledEdit"},
        zagMode{"TCheckBox"}, zagHKL{"TRadioGroup", items({"H", "K", "L"})}, zagVal{"TFloatSpinEdit"};
    // The bundle refers to the controls above and does not hold states of its own: what an upload
    // does through c is read back from the members. The initialisers are positional, so their
    // order has to match the fields of TRunoutControls.
    TRunoutControls c{bien,    dir,    zcheme, autoBase, baseList, patron, detBase,
                      detMode, detHKL, detVal, zagBase,  zagMode,  zagHKL, zagVal};
    Runout()
    {
        // Both value editors get limits of 0.1 to 5, and the 0.3 used by the download test lies
        // inside them.
        detVal.setFloatRange(0.1, 5, 1);
        zagVal.setFloatRange(0.1, 5, 1);
    }
};

// The stored text goes into iNOMDIR, and item is the row expected to be selected in the direction
// box.
struct DirCase {
    const char* name;
    const char* stored;
    int item;
};
class NomDirUpload : public ::testing::TestWithParam<DirCase> {};
TEST_P(NomDirUpload, SelectsItem)
{
    TOptionsTable opt;
    Runout r;
    // This one option is set and the rest of the table stays as constructed, so the upload also
    // has to cope with rows that were not filled in.
    opt.setValue(iNOMDIR, GetParam().stored);
    UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(opt, r.c);
    EXPECT_EQ(r.dir.itemIndex(), GetParam().item);
}
// "-1" is the stored form of the first entry. Text that is no number falls back to that entry too,
// and so does "12", which would need item 13 in a list of eleven.
INSTANTIATE_TEST_SUITE_P(Dirs, NomDirUpload,
                         ::testing::Values(DirCase{"all", "-1", 0}, DirCase{"four", "4", 5}, DirCase{"nine", "9", 10},
                                           DirCase{"notNumber", "x", 0}, DirCase{"outOfRange", "12", 0}),
                         [](const auto& i) { return std::string(i.param.name); });

// The key does two jobs: it names the option to set and, in the test body, decides which radio
// group is examined.
struct IndexCase {
    const char* name;
    TOptIndex key;
    const char* stored;
    int expected;
};
class RunoutIndexUpload : public ::testing::TestWithParam<IndexCase> {};
TEST_P(RunoutIndexUpload, ClampsAsDocumented)
{
    TOptionsTable opt;
    Runout r;
    opt.setValue(GetParam().key, GetParam().stored);
    UpLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(opt, r.c);
    // Keys other than the scheme and the chuck class end at the detail's H/K/L group. A row added
    // for a further group needs its own branch here, or the wrong control would be checked.
    const Ctl& rg = GetParam().key == iZCHEME ? r.zcheme : GetParam().key == iBIEN_PATRON_CLASS ? r.patron : r.detHKL;
    EXPECT_EQ(rg.itemIndex(), GetParam().expected);
}
// The groups treat bad values differently. The scheme takes the magnitude and stops at its last
// item, so "-1" and "7" both give 1. The H/K/L class goes to the middle item 1 from either side of
// 0 to 2, so "3" does not give 2. Text that is no number gives item 3 for the chuck.
INSTANTIATE_TEST_SUITE_P(Indices, RunoutIndexUpload,
                         ::testing::Values(IndexCase{"schemeSecond", iZCHEME, "1", 1},
                                           IndexCase{"schemeAboveLast", iZCHEME, "7", 1},
                                           IndexCase{"schemeNegativeMagnitude", iZCHEME, "-1", 1},
                                           IndexCase{"classAbove", iBIEN_DET_CLASS_HKL, "3", 1},
                                           IndexCase{"classBelow", iBIEN_DET_CLASS_HKL, "-1", 1},
                                           IndexCase{"classL", iBIEN_DET_CLASS_HKL, "2", 2},
                                           IndexCase{"chuckNotNumberUsesDefault", iBIEN_PATRON_CLASS, "x", 3}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(OptionGroups, RunoutDownloadWritesIndicesAndReals)
{
    Runout r;
    // Downloading reverses the shift of the upload: the option is the item index minus one, so
    // item 0 gives "-1" and item 5, set further down, gives "4".
    r.dir.setItemIndex(0);
    r.zcheme.setItemIndex(1);
    r.detVal.setFloatValue(0.3);
    r.detMode.setChecked(true);
    DownLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(opt, r.c);
    EXPECT_EQ(opt.value(iNOMDIR), "-1");
    EXPECT_EQ(opt.value(iZCHEME), "1");
    // Reals are saved with two decimals, so 0.3 becomes "0.30"; a comparison with "0.3" would
    // fail.
    EXPECT_EQ(opt.value(iBIEN_DET_VALUE), "0.30");
    EXPECT_EQ(opt.value(iBIEN_DET_MODE), "1");
    // The second download goes into the same table, which shows that an earlier "-1" is replaced.
    r.dir.setItemIndex(5);
    DownLoad_opt_PRINBIEN_ZAG_MODE_DIR_AND_ZCHEME(opt, r.c);
    EXPECT_EQ(opt.value(iNOMDIR), "4");
}

// The stored text holds up to two flags in one string; keep and zmin are the states expected in
// the two boxes after the upload.
struct ZCase {
    const char* name;
    const char* stored;
    bool keep, zmin;
};
class SaveTtrZFlag : public ::testing::TestWithParam<ZCase> {};
TEST_P(SaveTtrZFlag, SetsBothBoxes)
{
    TOptionsTable opt;
    Ctl gauss("TSpinEdit"), pogr("TFloatSpinEdit"), zkpr("TFloatSpinEdit"), d("TCheckBox"), n("TCheckBox"),
        fmt("TSpinEdit"), keep("TCheckBox"), zmin("TCheckBox");
    // The bundle wants all eight controls in this order, although the test looks at the last two
    // alone.
    TCalcControls c{gauss, pogr, zkpr, d, n, fmt, keep, zmin};
    opt.setValue(iSAVETTR_Z_USE_FLAG, GetParam().stored);
    UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(opt, c);
    EXPECT_EQ(keep.checked(), GetParam().keep);
    EXPECT_EQ(zmin.checked(), GetParam().zmin);
}
// The first character decides keep. The zmin box is cleared by "10" and by no other row: with a
// leading "0" it is checked whatever the second character is, and a missing second character
// counts as checked too, as "1" and the empty text show.
INSTANTIATE_TEST_SUITE_P(Flags, SaveTtrZFlag,
                         ::testing::Values(ZCase{"oneZero", "10", true, false}, ZCase{"oneOne", "11", true, true},
                                           ZCase{"zeroZero", "00", false, true}, ZCase{"zeroOne", "01", false, true},
                                           ZCase{"shortOne", "1", true, true}, ZCase{"empty", "", false, true}),
                         [](const auto& i) { return std::string(i.param.name); });

// The two approximation boxes of the calculation page are saved each into its own option, and
// come back from them.
TEST(CalcControls, ApproximationBoxesAreSavedEachIntoItsOption)
{
    // All four combinations are needed. If the two boxes were swapped, equal states would still
    // pass, and the mixed pairs alone would reveal it.
    for (const bool dop : {false, true})
        for (const bool nom : {false, true}) {
            // The two flags are added to every failure message of the pass, for example "01" for
            // dop off and nom on, since the line number is the same in all passes.
            SCOPED_TRACE(std::to_string(dop) + std::to_string(nom));
            // A new table for each pass keeps the values of the previous combination from hiding
            // an option that was not written.
            TOptionsTable opt;
            Ctl gauss("TSpinEdit"), pogr("TFloatSpinEdit"), zkpr("TFloatSpinEdit"), d("TCheckBox"), n("TCheckBox"),
                fmt("TSpinEdit"), keep("TCheckBox"), zmin("TCheckBox");
            TCalcControls c{gauss, pogr, zkpr, d, n, fmt, keep, zmin};
            d.setChecked(dop);
            n.setChecked(nom);
            DownLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(opt, c);
            EXPECT_EQ(opt.value(iAPROXDOP), dop ? "1" : "0");
            EXPECT_EQ(opt.value(iAPROXNOM), nom ? "1" : "0");
            // The way back uses a second set of boxes, so their states must come from the table
            // and not from the setup above.
            Ctl gauss2("TSpinEdit"), pogr2("TFloatSpinEdit"), zkpr2("TFloatSpinEdit"), d2("TCheckBox"), n2("TCheckBox"),
                fmt2("TSpinEdit"), keep2("TCheckBox"), zmin2("TCheckBox");
            TCalcControls back{gauss2, pogr2, zkpr2, d2, n2, fmt2, keep2, zmin2};
            UpLoad_opt_LGAUSS_POGR_ZKPR_APROXDOP(opt, back);
            EXPECT_EQ(d2.checked(), dop);
            EXPECT_EQ(n2.checked(), nom);
        }
}

TEST_F(OptionGroups, PrintGroupAndWarningLevels)
{
    Ctl cg("TCheckGroup", numbered(7)), se("TSpinEdit"), warn("TCheckGroup", numbered(4));
    se.setIntRange(1, 3);
    // Items of the print group go each to an option of their own: item 1 is found in iPRINCHEM,
    // while the unchecked item 0 gives iPRINDAN a "0". The warning levels, in contrast, share one
    // option as a list.
    cg.setItemChecked(1, true);
    warn.setItemChecked(0, true);
    warn.setItemChecked(3, true);
    se.setIntValue(2);
    DownLoad_opt_PRIN(opt, cg, se, warn);
    EXPECT_EQ(opt.value(iPRINDAN), "0");
    EXPECT_EQ(opt.value(iPRINCHEM), "1");
    EXPECT_EQ(opt.value(iNOTPRINWARNLEVEL), "0,3");
    EXPECT_EQ(opt.value(iGRCHEMEDECVALUE), "2");
    Ctl warn2("TCheckGroup", numbered(4));
    UpLoad_opt_PRIN(opt, cg, se, warn2);
    // Three states are packed into one number: item 0 counts 1, item 3 counts 2 and item 1 counts
    // 4. The sum 3 means that 0 and 3 came back and 1 stayed clear; a wrongly checked item 1 would
    // give 7.
    EXPECT_EQ(warn2.itemChecked(0) + 2 * warn2.itemChecked(3) + 4 * warn2.itemChecked(1), 3);
    // With no level checked the option has to become empty. Keeping the earlier "0,3" would bring
    // the levels back at the next upload.
    warn.setItemChecked(0, false);
    warn.setItemChecked(3, false);
    DownLoad_opt_PRIN(opt, cg, se, warn);
    EXPECT_EQ(opt.value(iNOTPRINWARNLEVEL), "");
}

TEST_F(OptionGroups, SysAlwaysWritesFixedValues)
{
    // Both options start with values other than the expected ones, so the test proves that they
    // are overwritten and not merely filled when empty.
    opt.setValue(iTABTKR, "3");
    opt.setValue(iDEBUG_PRN, "1");
    TTirvelo rec;
    rec.TVLxFileName = "/home/u/p/part.TVLq";
    // The directory is taken from the record's file name without the closing slash, and the last
    // argument reappears as iWORKMODELMODE.
    DownLoad_opt_Sys(opt, &rec, 1);
    EXPECT_EQ(opt.value(iTABTKR), "13");
    EXPECT_EQ(opt.value(iTABTTR), "13");
    EXPECT_EQ(opt.value(iDEBUG_PRN), "0");
    EXPECT_EQ(opt.value(iPROJECT_DIR), "/home/u/p");
    EXPECT_EQ(opt.value(iWORKMODELMODE), "1");
    // A null record is allowed: the project directory then becomes "." and the one from the
    // previous call does not survive.
    DownLoad_opt_Sys(opt, nullptr, 1);
    EXPECT_EQ(opt.value(iPROJECT_DIR), ".");
}

/// The contour controls of the main window.
struct Contours {
    Ctl make{"TCheckBox"}, asList{"TCheckBox"};
    // The arrays own the controls, while the bundle below holds plain pointers to them. Those
    // pointers are valid as long as this object lives.
    std::array<std::unique_ptr<Ctl>, kContours> box, seq, count, angle;
    // The four pointer tables start out empty and are filled in the constructor.
    TContourControls c{make, asList, {}, {}, {}, {}};
    Contours()
    {
        for (int i = 0; i < kContours; ++i) {
            box[i] = std::make_unique<Ctl>("TCheckBox");
            seq[i] = std::make_unique<Ctl>("TLabeledEdit");
            c.CBContour_Seqi[i] = box[i].get();
            c.EContour_Seqi[i] = seq[i].get();
            // Contour 0 has neither a count nor an angle. Its slots stay null in the arrays and in
            // the bundle, so code that walks the contours must not use them for index 0.
            if (i > 0) {
                count[i] = std::make_unique<Ctl>("TLabeledEdit");
                angle[i] = std::make_unique<Ctl>("TLabeledEdit");
                c.ECount_Seqi[i] = count[i].get();
                c.EAngle_Seqi[i] = angle[i].get();
            }
        }
    }
};

TEST_F(OptionGroups, ContourLinesWriteAndRead)
{
    Contours k;
    // A checked contour is stored as sequence, "@", count, blank, angle. The blanks around the
    // sequence are dropped, so " 1,2,3 " with 4 and 90 becomes "1,2,3@4 90".
    k.box[2]->setChecked(true);
    k.seq[2]->setText(" 1,2,3 ");
    k.count[2]->setText("4");
    k.angle[2]->setText("90");
    // Contour 0 is stored as the bare sequence "5,6", with no "@" part, because it has no count
    // and angle to save.
    k.box[0]->setChecked(true);
    k.seq[0]->setText("5,6");
    // The box of contour 1 is left unchecked, which puts a "*" in front. Its count and angle are
    // no numbers and are saved as -1 and 0, giving "*7@-1 0".
    k.seq[1]->setText("7");
    k.count[1]->setText("x");
    k.angle[1]->setText("y");
    DownLoad_NVX_opt_CONTOUR(opt, k.c);
    EXPECT_EQ(opt.value(iCONTOUR_SEQ2), "1,2,3@4 90");
    EXPECT_EQ(opt.value(iCONTOUR_SEQ0), "5,6");
    EXPECT_EQ(opt.value(iCONTOUR_SEQ1), "*7@-1 0");
    // Switching a contour off changes nothing but the leading "*"; sequence, count and angle
    // remain stored, so they return when the text is read.
    k.box[2]->setChecked(false);
    DownLoad_NVX_opt_CONTOUR(opt, k.c);
    EXPECT_EQ(opt.value(iCONTOUR_SEQ2), "*1,2,3@4 90");

    // This is the text of an unused contour: off, no sequence, count -1 and angle 0. Reading must
    // not leave the "*" in the sequence field.
    opt.setValue(iCONTOUR_SEQ3, "*@-1 0");
    opt.setValue(iCONTOURASLIST, "1");
    Contours r;
    UpLoad_NVX_opt_CONTOUR(opt, r.c);
    EXPECT_FALSE(r.box[3]->checked());
    EXPECT_EQ(r.seq[3]->text(), "");
    EXPECT_EQ(r.count[3]->text(), "-1");
    EXPECT_EQ(r.angle[3]->text(), "0");
    EXPECT_FALSE(r.box[2]->checked());
    EXPECT_EQ(r.seq[2]->text(), "1,2,3");
    EXPECT_EQ(r.count[2]->text(), "4");
    EXPECT_EQ(r.angle[2]->text(), "90");
    EXPECT_TRUE(r.box[0]->checked());
    EXPECT_EQ(r.seq[0]->text(), "5,6");
    EXPECT_TRUE(r.asList.checked());
    // With the list option on, the make box is expected to be disabled.
    EXPECT_FALSE(r.make.enabled());
}

// Each Plan starts with the same stage table, so a test can compare a freshly built page with one
// that has been through the options.
struct Plan {
    Ctl bases{"TLabeledEdit"}, useZag{"TRadioGroup", numbered(2)}, zag{"TLabeledEdit"}, left{"TLabeledEdit"},
        add{"TCheckBox"}, etp{"TCheckBox"}, turning{"TCheckBox"}, layout{"TValueListEditor"};
    TPlanControls c{bases, useZag, zag, left, add, etp, turning, layout};
    Plan()
    {
        // The order of the rows matters: numbers are saved in row order without their captions,
        // and the alias list expected in the test below names the same twelve stages in the same
        // order.
        layout.setRows({{"Заготовка", "0"},
                        {"Мех.обр.1", "5"},
                        {"ТО1", "55"},
                        {"Мех.обр.2", "60"},
                        {"ХТО", "110"},
                        {"Мех.обр.ХТО", "115"},
                        {"ТО2", "120"},
                        {"Мех.обр.3", "125"},
                        {"Покрытие", "175"},
                        {"Мех.обр.Покр.", "180"},
                        {"Мех.обр.4", "185"},
                        {"Гальваника", "235"}});
    }
};

TEST_F(OptionGroups, StageLayoutRowsAndEmptyRowShift)
{
    Plan p;
    DownLoad_NVX_opt_PLAN(opt, p.c);
    // A comma follows every number, including the last one, and the alias list has the same form.
    EXPECT_EQ(opt.value(iETOPERATIONSLAYOUT), "0,5,55,60,110,115,120,125,175,180,185,235,");
    EXPECT_EQ(opt.value(iETPALIAS), "ZAG,MO1,TO1,MO2,XTO,MOxto,TO2,MO3,COAT,MOcoat,MO4,GALV,");
    EXPECT_EQ(opt.value(iaddBASES), "1");
    auto rows = p.layout.rows();
    // The emptied cell leaves eleven numbers for twelve rows. Reading hands them out one after
    // another without a gap, so from here on each row gets the number of the next: row 1 takes 55
    // and row 10 takes 235.
    rows[1].second = "";
    p.layout.setRows(rows);
    DownLoad_NVX_opt_PLAN(opt, p.c);
    Plan q;
    UpLoad_NVX_opt_PLAN(opt, q.c);
    EXPECT_EQ(q.layout.rows()[1].second, "55");
    EXPECT_EQ(q.layout.rows()[10].second, "235");
    EXPECT_EQ(q.layout.rows()[11].second, "235");  // no word left: kept
}

// The switch of the blank's turning before the stages is saved as the page shows it, both ways,
// and read back into the page.
TEST_F(OptionGroups, BlankTurningSwitchIsSavedAndReadBack)
{
    // The table is shared by the three passes. Going on, off and on again shows that each save
    // replaces the value of the pass before, in both directions.
    for (const bool on : {true, false, true}) {
        Plan p;
        p.turning.setChecked(on);
        DownLoad_NVX_opt_PLAN(opt, p.c);
        EXPECT_EQ(opt.value(iETPADDZAGTURNING), on ? "1" : "0");
        Plan q;
        // The page starts in the opposite state, so the expected one can only result from the
        // upload.
        q.turning.setChecked(!on);
        UpLoad_NVX_opt_PLAN(opt, q.c);
        EXPECT_EQ(q.turning.checked(), on);
    }
}

TEST_F(OptionGroups, DrawKeysAlwaysZero)
{
    Ctl c("TCheckBox"), d("TCheckBox"), p("TCheckBox");
    // Two boxes are checked and the third is left alone, yet all three options must become "0":
    // the download does not follow the controls here.
    c.setChecked(true);
    d.setChecked(true);
    DownLoad_NVX_opt_DRAW(opt, c, d, p);
    EXPECT_EQ(opt.value(iCONTOUR_DRAW), "0");
    EXPECT_EQ(opt.value(iDIM_DRAW), "0");
    EXPECT_EQ(opt.value(iPLAN_DRAW), "0");
}

// The fields notes and prin are the expected texts of iNOTES and iPRINNOTES after the memo has
// been saved.
struct NotesCase {
    const char* name;
    const char* memo;
    const char* notes;
    const char* prin;
};
class NotesDownload : public ::testing::TestWithParam<NotesCase> {};
TEST_P(NotesDownload, KeepsNotesForPlaceholderText)
{
    TOptionsTable opt;
    // The earlier text makes it possible to tell notes that were kept from notes that were
    // replaced by an empty string.
    opt.setValue(iNOTES, "old");
    Ctl memo("TMemo"), cb("TCheckBox");
    // The print box is checked in every row, so an expected "0" in iPRINNOTES comes from the memo
    // holding no real notes.
    cb.setChecked(true);
    memo.setText(GetParam().memo);
    DownLoad_NVX_opt_NOTES(opt, memo, 12, cb);
    EXPECT_EQ(opt.value(iNOTES), GetParam().notes);
    EXPECT_EQ(opt.value(iPRINNOTES), GetParam().prin);
    EXPECT_EQ(opt.value(iNOTESFNT), "12");
}
// The placeholder is recognised with blanks around it, and a memo of blanks is treated alike: the
// old notes stay and printing is off. In real text each line break becomes one "#13", whether it
// was CR LF or a single CR.
INSTANTIATE_TEST_SUITE_P(Notes, NotesDownload,
                         ::testing::Values(NotesCase{"placeholder", " Заметки ", "old", "0"},
                                           NotesCase{"blanks", "   ", "old", "0"},
                                           NotesCase{"text", "a\r\nb\rc", "a#13b#13c", "1"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(OptionGroups, GapBandsAndRootsAndDirectValues)
{
    opt.setValue(iGAPBANDHORYSHIFT, "2.5");
    // Text that is no number is read as 0 and is not reported as an error.
    opt.setValue(iGAPBANDVERTWIDTH, "bad");
    TGapBandSettings g;
    UpLoad_KTMFrame_GapBandSettings(opt, g);
    EXPECT_FLOAT_EQ(g.gapbandHorizontalYshift, 2.5f);
    EXPECT_FLOAT_EQ(g.gapbandVerticalWidth, 0.f);
    DownLoad_KTMFrame_GapBandSettings(opt, g);
    // Saving formats the value anew with two decimals, so the "2.5" that was read returns as
    // "2.50".
    EXPECT_EQ(opt.value(iGAPBANDHORYSHIFT), "2.50");

    opt.setValue(iGENERIC_ROOTS, "");
    // Despite its name this call writes to the table, and only while the list is empty: the first
    // call stores "3,17", and the later one with 5 changes nothing.
    UpLoad_GENERIC_ROOTS(opt, {3, 17});
    EXPECT_EQ(opt.value(iGENERIC_ROOTS), "3,17");
    UpLoad_GENERIC_ROOTS(opt, {5});
    EXPECT_EQ(opt.value(iGENERIC_ROOTS), "3,17");

    Ctl err("TCheckBox");
    err.setChecked(true);
    DownLoadOnly_CALCMODESELECT_PARAMS(opt, err, "10,20", "3");
    EXPECT_EQ(opt.value(iERROROFF), "1");
    EXPECT_EQ(opt.value(iCALCMODEOPERS), "10,20");
    DownLoadOnly_MAXOPTIM(opt, 3);
    EXPECT_EQ(opt.value(imaxOPTIM_VARIANTS), "3");
}

TEST_F(OptionGroups, DraftingBoardTextsPassUnchanged)
{
    Ctl link("TCheckBox"), stretch("TCheckBox"), gap("TCheckBox"), scale("TFloatSpinEdit"), prn("TCheckBox"),
        coef("TFloatSpinEdit");
    scale.setFloatRange(0.1, 10, 2);
    coef.setFloatRange(1, 3, 1);
    // The callbacks capture these two variables by reference, so they have to be declared before
    // the port and outlive it.
    std::string restored;
    int repaints = 0;
    // The callbacks are positional: give the drawing's text, take it back, give the print picture,
    // repaint. The controls follow them.
    TZororaPort z{[] { return std::string("(model)"); },
                  [&](const std::string& s) {
                      restored = s;
                      return 0;
                  },
                  [] { return std::string("dump"); },
                  [&] { ++repaints; },
                  link,
                  stretch,
                  gap,
                  scale};
    prn.setChecked(true);
    scale.setFloatValue(2);
    DownLoad_NVX_opt_ZORORA(opt, prn, coef, z);
    EXPECT_EQ(opt.value(iZORORA), "(model)");
    EXPECT_EQ(opt.value(iZORORAPRNDUMP), "dump");
    EXPECT_EQ(opt.value(iZORORASCALE), "2.00");
    // With printing off the stored picture is emptied, although the callback would still deliver
    // one.
    prn.setChecked(false);
    DownLoad_NVX_opt_ZORORA(opt, prn, coef, z);
    EXPECT_EQ(opt.value(iZORORAPRN), "0");
    EXPECT_EQ(opt.value(iZORORAPRNDUMP), "");
    // Two damaged options are prepared for the upload. With an empty update mode the link box is
    // expected checked, and the unreadable scale gives 1.0, not the 2 that the control showed
    // before.
    opt.setValue(iZORORAUPDATEMODE, "");
    opt.setValue(iZORORASCALE, "bad");
    UpLoad_NVX_opt_ZORORA(opt, prn, coef, z);
    EXPECT_EQ(restored, "(model)");
    EXPECT_TRUE(link.checked());
    EXPECT_TRUE(scale.enabled());
    EXPECT_DOUBLE_EQ(scale.floatValue(), 1.0);
    // The counter runs through the whole test, so this also shows that the two downloads caused no
    // repaint.
    EXPECT_EQ(repaints, 1);
}

TEST_F(OptionGroups, DraftingBoardsDrawingAndPrintPictureFollowThePrintOption)
{
    Ctl link("TCheckBox"), stretch("TCheckBox"), gap("TCheckBox"), scale("TFloatSpinEdit");
    int dumps = 0;
    // The callbacks for restoring and repainting are left empty, because saving the drawing is
    // expected to need neither.
    TZororaPort z{[] { return std::string("(model)"); },
                  {},
                  [&] {
                      ++dumps;
                      return std::string("dump");
                  },
                  {},
                  link,
                  stretch,
                  gap,
                  scale};
    // No print control is passed in this test; the decision whether to make a print picture is
    // read from the stored option.
    opt.setValue(iZORORAPRN, "1");
    opt.setValue(iZORORASCALE, "2.00");
    DownLoad_NVX_opt_ZORORA_drawing(opt, z);
    EXPECT_EQ(opt.value(iZORORA), "(model)");
    EXPECT_EQ(opt.value(iZORORAPRNDUMP), "dump");
    EXPECT_EQ(opt.value(iZORORASCALE), "2.00") << "the controls' options stay as they are";
    opt.setValue(iZORORAPRN, "0");
    DownLoad_NVX_opt_ZORORA_drawing(opt, z);
    EXPECT_EQ(opt.value(iZORORAPRNDUMP), "");
    // After two saves the counter is still 1: the second one empties the stored picture without
    // asking the board for a new one.
    EXPECT_EQ(dumps, 1) << "no print picture is drawn while the print is off";
}

TEST_F(OptionGroups, BoardSwitchesReadAnyTextButZeroAsOn)
{
    TKtmColorState colors;
    // An empty option counts as on. Just "0" switches the drawing off, so a project with a blank
    // entry still shows the detail lines.
    opt.setValue(iKTMDRAWDETAILLINES, "");
    opt.setValue(iKTMDRAWTMARDIAMDIMSMODE, "0");
    UpLoad_KTM_CONFIG(opt, colors);
    EXPECT_TRUE(colors.DrawDETAILlinesMode);
    EXPECT_FALSE(colors.DrawTMARdiamDimsMode);
}

}  // namespace
