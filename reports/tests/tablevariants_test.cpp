// reports/tests/tablevariants_test.cpp: the table-variant repository and its project-file storage.
#include "reports/tnvx_tablevariants.h"
#include "reports_test_support.h"
#include "servicebase/tvl_inifile.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace tvl;
using namespace tvl::reports;
using namespace tvl::reports::test;

namespace {

// Checks how the compartments, notes and saved results of the repository move between the project
// grids, memory and the project file. The text checks pin the form the cells are stored in: a bar
// between cells, quotes around special ones, a line end after each row. The fixture hands three
// project grids and a result text to the repository, which works on those very objects, so a
// command's effect is read straight from the grids. Round trips save through one repository and
// load through a second one.
TRepositGrid makeGrid(int cols, int rows)
{
    TRepositGrid g;
    g.grid.setColCount(cols);
    g.grid.setRowCount(rows);
    for (int r = 0; r < rows; ++r) g.grid.setCell(0, r, std::to_string(r));
    for (int c = 1; c < cols; ++c) g.grid.setCell(c, 0, "T" + std::to_string(c));
    return g;
}

// Member order matters: compare and ui must exist before repo, which is built from them, and the
// grids and main stand ahead of it so that they outlive the repository working on them.
class Repository : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordingUi ui;
    TRezultsDiffModel compare;
    TRepositGrid gtkr = makeGrid(4, 3), gttr = makeGrid(5, 2), gpln = makeGrid(3, 2);
    TRezultText main{QStringList{QStringLiteral("line 1"), QStringLiteral("line 2")},
                     QByteArray("{\\rtf1 line 1\\par line 2}"), 0};
    TTableVariants repo{compare, ui};
    std::string ini;
    void SetUp() override
    {
        ini = (dir.path() + QStringLiteral("/p.TVLq")).toStdString();
        // These three cells hold what the text form uses as syntax: the separator, the quote and
        // the line break. Stored unquoted, they would split their row when read back.
        gtkr.grid.setCell(1, 1, "a|b");
        gtkr.grid.setCell(2, 1, "say \"hi\"");
        gtkr.grid.setCell(3, 1, "two\r\nlines");
        gtkr.grid.setCell(1, 2, "plain");
        repo.InitRepositTablesAndRezult(&gtkr, &gttr, &gpln, &main);
    }
};

}  // namespace

TEST(RepositText, EncodingOfCellsAndRows)
{
    TRepositGrid g = makeGrid(3, 3);
    g.grid.setCell(1, 1, "1");
    g.grid.setCell(2, 1, "a");
    // The title row is left out and the fixed column is kept: row 1 gives 1|1|a, and row 2, with
    // two blank data cells, gives 2||.
    const QByteArray text = GridToRepositText(g);
    EXPECT_EQ(text, QByteArray("1|1|a\r\n2||\r\n"));
    TIniFile ini;
    // Binary values are stored as hex digits, two per byte: 1 is 31, the bar is 7C and a is 61.
    ini.writeBinary("S", "K", "1|a");
    EXPECT_EQ(ini.readString("S", "K", ""), "317C61");
}

TEST(RepositText, ParsingKeepsInnerEmptyLinesAndEndsAtLastLineEnd)
{
    // Inside quotes a doubled quote stands for one and a bar is plain text. The empty middle line
    // stays as one empty cell, while the closing line end adds no fourth line.
    const auto lines = ParseRepositText("a|b\r\n\r\n\"x\"\"y\"|\"p|q\"\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::vector<std::string>{""});
    EXPECT_EQ(lines[2], (std::vector<std::string>{"x\"y", "p|q"}));
    // Without a closing quote, the opening one is dropped and the rest, bar included, becomes one
    // cell.
    const auto open = ParseRepositText("\"unbalanced|x");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0][0], "unbalanced|x");
}

TEST_F(Repository, CompartmentsSurviveSaveAndLoadUnchanged)
{
    repo.choose(TKR_kind, 2);
    ASSERT_TRUE(repo.LoadCompartment(QStringLiteral("Чертеж")));
    repo.notes() = {QStringLiteral("заметка"), QString()};
    repo.bbLoadRezultClick();
    ASSERT_TRUE(repo.SaveRepositTablesToTVLxProjectFileIni(ini));
    ASSERT_TRUE(repo.SaveRepositRezultToTVLxProjectFileIni(ini));

    TRezultsDiffModel compare2;
    TTableVariants other(compare2, ui);
    // Fresh grids with blank data cells: a value such as a|b in the second repository can only
    // come from the file.
    TRepositGrid g1 = makeGrid(4, 3), g2 = makeGrid(5, 2), g3 = makeGrid(3, 2);
    other.InitRepositTablesAndRezult(&g1, &g2, &g3, &main);
    ASSERT_TRUE(other.LoadRepositTablesFromTVLxProjectFileIni(ini));
    ASSERT_TRUE(other.LoadRepositRezultFromTVLxProjectFileIni(ini));
    const TRepositGrid& c = other.compartment(TKR_kind, 2);
    EXPECT_EQ(c.grid.rowCount(), 3);  // no row added by the last line end
    EXPECT_EQ(c.grid.cell(1, 1), "a|b");
    EXPECT_EQ(c.grid.cell(2, 1), "say \"hi\"");
    EXPECT_EQ(c.grid.cell(3, 1), "two\r\nlines");
    EXPECT_EQ(c.grid.cell(1, 2), "plain");
    EXPECT_EQ(other.compartment(TKR_kind, 1).grid.cell(1, 1), "");
    EXPECT_EQ(other.compartment(TKR_kind, 1).grid.cell(0, 1), "1");  // fixed column kept
    EXPECT_EQ(other.notes(), (QStringList{QStringLiteral("заметка"), QString()}));
    EXPECT_EQ(other.savedRezult().tag, rm_RepositorySavedResults_TAG);
    EXPECT_EQ(compare2._rmSavedRezult.tag, rm__FromRepositoryLoadedResults_TAG);
    EXPECT_EQ(compare2.statusTexts()[0], QStringLiteral(" Равных: 2"));
}

TEST_F(Repository, ExchangeTwiceRestoresBoth)
{
    repo.choose(TKR_kind, 1);
    TRepositGrid before = gtkr;
    ASSERT_TRUE(repo.ExchangeCompartment(QStringLiteral("Чертеж")));
    EXPECT_EQ(gtkr.grid.cell(1, 1), "");
    EXPECT_EQ(repo.compartment(TKR_kind, 1).grid.cell(1, 1), "a|b");
    ASSERT_TRUE(repo.ExchangeCompartment(QStringLiteral("Чертеж")));
    EXPECT_EQ(gtkr.grid.cell(1, 1), before.grid.cell(1, 1));
    // With this queued answer the unload is refused. The second exchange left compartment 1 blank,
    // so an unload that went ahead would blank cell (1, 1) of gtkr.
    ui.answers = {7};
    EXPECT_FALSE(repo.UnloadCompartment(QStringLiteral("Чертеж")));
    EXPECT_EQ(gtkr.grid.cell(1, 1), "a|b");
}

TEST_F(Repository, NotesKeptAndClearedResultNotRestoredFromFile)
{
    repo.bbLoadRezultClick();
    ASSERT_TRUE(repo.SaveRepositRezultToTVLxProjectFileIni(ini));
    repo.bbClearRezultClick();
    repo.notes() = {QStringLiteral("typed while blank")};
    ASSERT_TRUE(repo.SaveRepositRezultToTVLxProjectFileIni(ini));
    const TIniFile file(ini);
    // The first save stored a result under this key, so the save after clearing has to remove it,
    // not just skip writing it.
    EXPECT_FALSE(file.valueExists(_REPOSITTABLES_, _REZULT_));
    TTableVariants other(compare, ui);
    other.InitRepositTablesAndRezult(&gtkr, &gttr, &gpln, &main);
    other.LoadRepositTablesFromTVLxProjectFileIni(ini);
    other.LoadRepositRezultFromTVLxProjectFileIni(ini);
    EXPECT_EQ(other.notes(), QStringList{QStringLiteral("typed while blank")});
    EXPECT_TRUE(other.savedRezult().lines.isEmpty());
    EXPECT_EQ(compare._rmSavedRezult.tag, rm_EMPTY_TAG);
}

TEST_F(Repository, NoSectionGivesEmptyCompartmentsAndNothingSavedBeforeInit)
{
    // No file exists at this path yet; both loads still succeed.
    ASSERT_TRUE(repo.LoadRepositTablesFromTVLxProjectFileIni(ini));
    ASSERT_TRUE(repo.LoadRepositRezultFromTVLxProjectFileIni(ini));
    EXPECT_EQ(repo.compartment(TTR_kind, 3).grid.cell(1, 1), "");
    EXPECT_TRUE(repo.notes().isEmpty());
    EXPECT_EQ(compare.rowCount(), 2);
    EXPECT_FALSE(compare.hasEntries());

    TTableVariants fresh(compare, ui);
    ASSERT_TRUE(fresh.SaveRepositTablesToTVLxProjectFileIni(ini));
    EXPECT_FALSE(TIniFile(ini).valueExists(_REPOSITTABLES_, "11"));
}

TEST_F(Repository, StageCompartmentsShowProjectTitlesAndHiddenColumns)
{
    gpln.grid.setCell(1, 0, "Этап 1");
    gpln.columnVisible = {true, false};
    // SetUp initialised the repository before the title and visibility were set, so it has to read
    // the project grid again.
    repo.ReInitRepositTablesAndRezult(true);
    const TRepositGrid& c = repo.compartment(PLN_kind, 3);
    // Three grid columns less the fixed one give two titles; index 0 belongs to grid column 1.
    ASSERT_EQ(c.columnTitles.size(), 2u);
    EXPECT_EQ(c.columnTitles[0], "Этап 1");
    EXPECT_FALSE(c.columnVisible[1]);
    EXPECT_EQ(c.grid.cell(1, 0), "");  // the title row's cells are cleared, the titles stay
}

TEST_F(Repository, RtfFileAsSavedResults)
{
    const QString rtf = dir.path() + QStringLiteral("/r.rtf");
    QFile f(rtf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1 one\\par two\\par}");
    f.close();
    ASSERT_TRUE(repo.LoadSavedRezultFromRtf(rtf));
    // The last \par ends line two and adds no empty third line.
    EXPECT_EQ(repo.savedRezult().lines, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_FALSE(repo.LoadSavedRezultFromRtf(dir.path() + QStringLiteral("/none.rtf")));
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_TRUE(ui.messages[0].startsWith(QStringLiteral("Ошибка открытия RTF-файла")));
}
