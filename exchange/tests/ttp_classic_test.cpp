// Tests of the TTP import and of the classic project tables.
#include "exchange/tvl_core_input.h"
#include "exchange/tvl_ttp_classic.h"
#include "model/tvl_const.h"
#include "sample_project.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace tvl {
namespace {

/// A TTP line from its 14 fields (UTF-8), each padded to its width.
std::string ttpLine(bool commented, std::vector<std::string> f)
{
    // Widths count bytes and no separator stands between fields, so a field is found by its offset
    // alone: NR, the fourth field, starts at 10 + 4 + 10 = 24. Together they make 144.
    static const int w[] = {10, 4, 10, 4, 4, 2, 11, 7, 7, 4, 11, 10, 10, 50};
    // The mark goes in front of the first field and shifts the rest by one byte, so a commented
    // line is 145 bytes long and a plain one 144.
    std::string s = commented ? "*" : "";
    for (int i = 0; i < 14; ++i) {
        // Conversion comes before padding because the widths count CP866 bytes: a Cyrillic letter
        // takes two bytes in UTF-8 but one in CP866. Trailing fields left out of the list become
        // blanks.
        std::string v = i < int(f.size()) ? UTF8ToCP866(f[std::size_t(i)]) : "";
        // A field must fit its width. The subtraction is unsigned, so a longer one would ask for a
        // huge run of blanks; "005" in a width of 10 gets seven.
        s += v + std::string(std::size_t(w[i]) - v.size(), ' ');
    }
    return s;
}

// Each test starts with the technology grid in the table, one marked cell and no TTP file on disk;
// a test that needs the file calls write() first.
struct TTPFixture : ::testing::Test {
    tvl::testing::ScratchDir dir{"exch_ttp"};
    TTKR_TTR aTTR;
    TGridCellMarks marks;
    std::string path;
    void SetUp() override
    {
        path = dir.dir() + kFileTTP;
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR, -1);
        // Set beforehand so that a test can see whether a read clears old marks.
        marks.set(indTableTTR, 3, 3);
    }
    void write(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines) s += l + "\r\n";
        tvl::testing::writeFileBytes(path, s);
    }
};

TEST_F(TTPFixture, LinesBecomeRowsWithMarksAndNumbers)
{
    // The core writes the dimensions in its own order: 1-5 comes first now.
    write({ttpLine(false, {"005", "", "", "1", "5", "1", "D20", "0", "-0.021", "7", "", "20.5", "T2"}),
           ttpLine(true, {"005", "", "", "1", "2", "3", "40", "", "", "12", "0.5", "abc"}),
           ttpLine(false, {"010", "", "", "5", "405", "1", "0.02"})});
    const TableReadResult r = readTABLE_TTP(path, aTTR, &marks);
    ASSERT_EQ(r.code, 0) << r.message.toStdString();
    // The four grid rows give way to the three lines of the file; the commented line counts as a
    // row.
    EXPECT_EQ(aTTR.maxRow, 3);
    // Column 0 holds the row number or the star of a commented row, which still uses up its
    // number: 1, *, 3.
    EXPECT_EQ(aTTR.at(0, 1), "1");
    EXPECT_EQ(aTTR.at(0, 2), "*");
    EXPECT_EQ(aTTR.at(0, 3), "3");
    // Cells are stored formatted: 5 is right-aligned in four characters, -0.021 gets four decimals
    // and 20.5 is padded on the right to ten.
    EXPECT_EQ(aTTR.at(iTTR_TK, 1), "   5");
    EXPECT_EQ(aTTR.at(iTTR_HO, 1), "-0.0210");
    EXPECT_EQ(aTTR.at(iTTR_Metrix, 1), "20.5      ");
    EXPECT_EQ(aTTR.at(iTTR_Metrix, 2), "");  // not a number
    EXPECT_EQ(marks.get(indTableTTR, 3, 3), 0);
    // Text position and CAD id stay with their dimension (1-5 was grid row 2), not with row 1.
    EXPECT_EQ(aTTR.at(iTTR_Tx, 1), "1.5");
    EXPECT_EQ(aTTR.at(iTTR_CADid, 1), "e7");
    // The old table had no 1-2 row and its 5-405 rows had no CAD id, so there is nothing to carry
    // over to rows 2 and 3.
    EXPECT_EQ(aTTR.at(iTTR_Tx, 2), "");
    EXPECT_EQ(aTTR.at(iTTR_CADid, 3), "");
}

// A missing file and a control character give the file's own error code, while a cell that does
// not parse gives badCellVal and its place.
TEST_F(TTPFixture, ReadFailures)
{
    EXPECT_EQ(readTABLE_TTP(path, aTTR, &marks).code, ierrBadTIRVELO_TTP);  // missing
    write({ttpLine(false, {"005", "", "", "1", "2"}) + "\t"});
    EXPECT_EQ(readTABLE_TTP(path, aTTR, &marks).code, ierrBadTIRVELO_TTP);  // control character
    write({ttpLine(false, {"005", "", "", "x", "2"})});
    const TableReadResult r = readTABLE_TTP(path, aTTR, &marks);
    EXPECT_EQ(r.code, badCellVal);
    // The place is column:row. NR is the fourth field of the line and also column 4 of the table,
    // because column 0 holds the mark.
    EXPECT_TRUE(r.message.contains(QStringLiteral("(4:1)")));
}

TEST_F(TTPFixture, StructureOnlyImportResetsTheParameters)
{
    // The nominals cover three forms: D40h12 shrinks to D and R5 to R, while *45, which already
    // carries a star, stays whole and is padded to 11 characters.
    write({ttpLine(false, {"005", "1", "0.05", "1", "2", "3", "D40h12", "0.1", "-0.1"}),
           ttpLine(false, {"005", "", "", "1", "5", "1", "*45", "", ""}),
           ttpLine(false, {"005", "", "", "2", "5", "1", "R5", "", ""})});
    int loads = 0;
    TTPImportContext ctx;
    ctx.workDir = dir.dir();
    ctx.aTTR = &aTTR;
    ctx.marks = &marks;
    QString askedCaption;
    // Stands in for the dialog; the caption is kept so that it can be compared after the import
    // has returned.
    ctx.ask = [&](const QString& caption, const QString&, const QStringList& choices) {
        askedCaption = caption;
        EXPECT_EQ(choices.size(), 2);
        return TTPTransferChoice::structureOnly;
    };
    ctx.loadGrid = [&] { ++loads; };
    EXPECT_TRUE(ImportTTPformDimsolv(ctx, false));
    EXPECT_EQ(askedCaption, QString::fromUtf8("Перенос результатов в таблицу \"Технология\""));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(aTTR.at(iTTR_NOM, 1), "D");
    EXPECT_EQ(aTTR.at(iTTR_NOM, 2), "*45        ");
    EXPECT_EQ(aTTR.at(iTTR_NOM, 3), "R");
    // The star goes in front of the padded cell, so a base of width 4 becomes five characters and
    // the runout of width 10 becomes eleven.
    EXPECT_EQ(aTTR.at(iTTR_TBase, 1), "*   1");
    EXPECT_EQ(aTTR.at(iTTR_DopRasp, 1), "*0.05      ");
    EXPECT_EQ(aTTR.at(iTTR_BO, 1), "");
}

TEST_F(TTPFixture, DeclinedOrFailedImportLeavesTheTableUnchanged)
{
    const TTKR_TTR before = aTTR;
    TTPImportContext ctx;
    ctx.workDir = dir.dir();
    ctx.aTTR = &aTTR;
    ctx.ask = [](const QString&, const QString&, const QStringList&) { return TTPTransferChoice::no; };
    EXPECT_FALSE(ImportTTPformDimsolv(ctx, false));
    ctx.ask = [](const QString&, const QString&, const QStringList&) { return TTPTransferChoice::everything; };
    int shownCode = 0;
    QString shownAddition;
    ctx.showCodedError = [&](int c, const QString& a) {
        shownCode = c;
        shownAddition = a;
    };
    // The result is true although no row was imported, so it cannot serve as a sign of success;
    // the failure arrives through showCodedError.
    EXPECT_TRUE(ImportTTPformDimsolv(ctx, false));  // no TTP file
    EXPECT_EQ(shownCode, ierrBadTIRVELO_TTP);
    EXPECT_TRUE(shownAddition.endsWith(QStringLiteral("TIRVELO.TTP")));
    EXPECT_EQ(aTTR.maxRow, before.maxRow);
    for (int r = 0; r <= before.maxRow; ++r)
        for (int c = 0; c < kTableCols; ++c) EXPECT_EQ(aTTR.at(c, r), before.at(c, r)) << c << ":" << r;
}

// ct holds pointers to the other members, so a test that changes aTKR or aTTR changes what the
// next save writes.
struct ClassicFixture : ::testing::Test {
    tvl::testing::ScratchDir dir{"exch_tvlx"};
    TTKR_TTR aTKR, aTTR;
    TPlanTable plan;
    TGridCellMarks marks;
    TClassicTables ct;
    QStringList warnings;
    void SetUp() override
    {
        DownLoadGRIDtoTABLE(sample::drawingGrid(), aTKR, -1);
        DownLoadGRIDtoTABLE(sample::technologyGrid(), aTTR, -1);
        aTKR.maxCol = 10;
        aTTR.maxCol = 14;
        plan.Global_PLN_Size = 1;
        // Plan rows count from 1, so a size of 1 means that arrPLN[1] is the row in use.
        plan.arrPLN[1].NPov0 = plan.arrPLN[1].NPov = 5;
        ct.aTKR = &aTKR;
        ct.aTTR = &aTTR;
        ct.plan = &plan;
        ct.marks = &marks;
        ct.warnLongCell = [&](const QString& w) { warnings << w; };
    }
    std::string file() const { return dir.dir() + "P.TVLx"; }
};

// Saves, reads into fresh tables, then saves those behind the same options text; equal bytes show
// that the round trip loses nothing that is written.
TEST_F(ClassicFixture, SaveAndReadAgainGivesTheSameFile)
{
    tvl::testing::writeFileBytes(file(), "[OPTIONS]\r\nPROJECT_NAME=x\r\n");
    ASSERT_EQ(SaveTVLxTables(file(), ct, nullptr), 0);
    const std::string first = tvl::testing::readFileBytes(file());
    const auto pos = first.find("[TABLTKR]");
    ASSERT_NE(pos, std::string::npos);
    // The star of a commented row takes the place of the first bar, and cells are right-aligned in
    // 15 characters: 14 blanks and the 2.
    EXPECT_NE(first.find("=*              2|              3|"), std::string::npos);
    TTKR_TTR tkr2, ttr2;
    TPlanTable plan2;
    // The copy keeps the shared marks and warning callback; the tables and the plan are pointed
    // elsewhere so that the originals stay available for comparison.
    TClassicTables back = ct;
    back.aTKR = &tkr2;
    back.aTTR = &ttr2;
    back.plan = &plan2;
    ASSERT_EQ(Read_TVLX_file(file(), back, [] { return 0; }), 0) << back.errorText.toStdString();
    EXPECT_EQ(back.checkTVLxTablesLoadRes, 0);
    EXPECT_EQ(tkr2.maxRow, aTKR.maxRow);  // the end line adds no row
    EXPECT_EQ(tkr2.at(0, 2), "*");
    EXPECT_EQ(tkr2.at(iTKR_NOM, 4), "D20 h7");
    EXPECT_EQ(plan2.Global_PLN_Size, 1);
    // Cuts the file back to the text ahead of the tables. The two bytes before the header go too,
    // so the final comparison holds if the save writes them again.
    tvl::testing::writeFileBytes(file(), first.substr(0, pos - 2));
    ASSERT_EQ(SaveTVLxTables(file(), back, nullptr), 0);
    EXPECT_EQ(tvl::testing::readFileBytes(file()), first);
}

TEST_F(ClassicFixture, LongCellWarnsAndKeepsItsFirstFifteenCharacters)
{
    aTKR.at(iTKR_NOM, 1) = "12345678901234567890";
    const std::string s = _writeTABLE("TABLTKR", 10, aTKR, ct);
    EXPECT_NE(s.find("|123456789012345|"), std::string::npos);
    ASSERT_EQ(warnings.size(), 1);
    // The warning quotes the whole cell and gives its place as column:row; the nominal is column 5
    // of the drawing table.
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("<12345678901234567890> (5:1)")));
}

TEST_F(ClassicFixture, SectionErrors)
{
    std::size_t pos = 0;
    TTKR_TTR t;
    EXPECT_EQ(_readTABLE({"[X]"}, pos, "TABLTKR", 10, t, indTableTKR, ct), badTABLEsection);
    EXPECT_EQ(ct.errorText, QStringLiteral("[TABLTKR]"));
    pos = 0;
    // The first cell is 7 characters wide instead of 15, so its bar is not at the expected margin.
    EXPECT_EQ(_readTABLE({"[TABLTKR]", "=|      1|2"}, pos, "TABLTKR", 10, t, indTableTKR, ct), badTABLEerrMargins);
    pos = 0;
    // The row itself is well formed; the error comes from the lines running out before the end
    // line, which the error text then names.
    EXPECT_EQ(_readTABLE({"[TABLTKR]", "=|              1|"}, pos, "TABLTKR", 10, t, indTableTKR, ct), badTABLEendsec);
    EXPECT_EQ(ct.errorText, QStringLiteral(";END_TABLTKR"));
}

TEST_F(ClassicFixture, BadCellsAreMarkedCountedAndKept)
{
    std::size_t pos = 0;
    TTKR_TTR t;
    // Two cells of exactly 15 characters, so the margins are right and the x fails as a value, not
    // as a layout error.
    const std::string line = "=|" + std::string(14, ' ') + "x|" + std::string(14, ' ') + "2|";
    ASSERT_EQ(_readTABLE({"[TABLTKR]", line, "=", "", ";END_TABLTKR"}, pos, "TABLTKR", 10, t, indTableTKR, ct), 0);
    EXPECT_EQ(ct.checkTVLxTablesLoadRes, 1);
    EXPECT_EQ(marks.get(indTableTKR, 1, 1), 1);
    EXPECT_EQ(t.at(1, 1), "x");
    EXPECT_EQ(t.at(2, 1), "2");
    EXPECT_EQ(t.maxRow, 2);  // the "=" line is no row; the empty line is an empty row
}

struct TypeListCase {
    const char* name;
    bool withBien, tavrik, frozen;
    const char* list;
};
class TypeLists : public ::testing::TestWithParam<TypeListCase> {};
TEST_P(TypeLists, OfferedTypes)
{
    const auto& c = GetParam();
    EXPECT_EQ(RetPovTypeList(c.withBien, c.tavrik, c.frozen), QString::fromUtf8(c.list));
}
// For tavrik, frozen decides: open gives the basic types even with withBien set, frozen gives the
// withBien types or, without it, nothing. Otherwise the basic types are offered and withBien
// appends the rest.
const TypeListCase kTypeLists[] = {
    {"TavrikFrozenWithBien", true, true, true, "РБ,ТБ,СС,СМ,ПЛ,НЛ,ПД"},
    {"TavrikFrozenWithoutBien", false, true, true, ""},
    {"TavrikOpen", true, true, false, "ЛВ,ПР,ВАЛ,ОТВ,ОСЬ,СТЫК,ПОВ"},
    {"WithBien", true, false, false, "ЛВ,ПР,ВАЛ,ОТВ,ОСЬ,СТЫК,ПОВ,РБ,ТБ,СС,СМ,ПЛ,НЛ,ПД"},
    {"Plain", false, false, true, "ЛВ,ПР,ВАЛ,ОТВ,ОСЬ,СТЫК,ПОВ"},
};
// The case name becomes part of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Types, TypeLists, ::testing::ValuesIn(kTypeLists),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace tvl
