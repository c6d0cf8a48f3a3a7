// reports/tests/rezultsdiff_test.cpp: the results comparison: engine, hash, grid, navigation and
// its exports.
#include "reports/tnvx_rezultsdiff.h"
#include "reports_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <random>

using namespace tvl::reports;
using namespace tvl::reports::test;

namespace {

// The reference answer, by the plain table method: t[i][j] is the longest common subsequence of
// the first i values of a and the first j of b, with row and column 0 left at zero for empty
// prefixes. For {1, 2, 3} and {2, 3} it returns 2.
int lcsLength(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] = a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

/// Every line of A once in increasing order (none/delete/modify), every line of B likewise.
void expectWellFormed(const TDiff& d, std::size_t na, std::size_t nb)
{
    // The counters hold the next line expected on each side. An added row has no line of A and a
    // deleted row none of B, while equal and modified rows use up one of each. The totals after
    // the loop catch lines missing at the end.
    int nextA = 0, nextB = 0;
    for (const TCompareRec& r : d.compares()) {
        if (r.Kind != TChangeKind::ckAdd) {
            EXPECT_EQ(r.oldIndex1, nextA++);
        }
        if (r.Kind != TChangeKind::ckDelete) {
            EXPECT_EQ(r.oldIndex2, nextB++);
        }
    }
    EXPECT_EQ(nextA, int(na));
    EXPECT_EQ(nextB, int(nb));
}

QStringList lines(std::initializer_list<const char*> l)
{
    QStringList out;
    for (const char* s : l) out << QString::fromUtf8(s);
    return out;
}

}  // namespace

TEST(DiffEngine, MatchesLongestCommonSubsequenceOnRandomInput)
{
    // The fixed seed repeats the same inputs on each run, so a failing round can be reproduced
    // from its number.
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        // Lengths run from 0 to 29, so empty sides are covered too.
        std::vector<std::uint32_t> a(rng() % 30), b(rng() % 30);
        // With 1 to 5 different values the lines repeat heavily, which gives many equally long
        // solutions.
        const unsigned alphabet = 1 + rng() % 5;
        for (auto& v : a) v = rng() % alphabet;
        for (auto& v : b) v = rng() % alphabet;
        TDiff d;
        d.Execute(a, b);
        expectWellFormed(d, a.size(), b.size());
        // Only the length is compared, since several longest subsequences may exist and the engine
        // may pick any of them.
        EXPECT_EQ(d.DiffStats().matches, lcsLength(a, b)) << "round " << round;
        for (const TCompareRec& r : d.compares())
            if (r.Kind == TChangeKind::ckNone) {
                EXPECT_EQ(a[r.oldIndex1], b[r.oldIndex2]);
            }
    }
}

// Texts where most lines stand on one side only (a run that changed most numbers): the lines no
// side shares are taken out before the search, and what it finds must still be a longest common
// subsequence, in order, every line of both sides accounted for.
TEST(DiffEngine, MatchesLongestCommonSubsequenceWhereMostLinesStandOnOneSide)
{
    std::mt19937 rng(271828);
    for (int round = 0; round < 400; ++round) {
        std::vector<std::uint32_t> a(rng() % 40), b(rng() % 40);
        const unsigned alphabet = 20 + rng() % 60;
        for (auto& v : a) v = rng() % alphabet;
        // About a quarter of the values are 0 to 2, which side A can also hold. The others start
        // at 100, above A's largest possible value of 78, so they stand on this side only.
        for (auto& v : b) v = rng() % 4 == 0 ? rng() % 3 : 100 + rng() % alphabet;
        TDiff d;
        d.Execute(a, b);
        expectWellFormed(d, a.size(), b.size());
        EXPECT_EQ(d.DiffStats().matches, lcsLength(a, b)) << "round " << round;
        for (const TCompareRec& r : d.compares())
            if (r.Kind == TChangeKind::ckNone) {
                EXPECT_EQ(a[r.oldIndex1], b[r.oldIndex2]);
            }
    }
}

TEST(DiffEngine, OneSharedLineAmongManyOthersIsMatchedWithTheLinesAroundItPaired)
{
    // The saved text is one line the current text holds at its middle; every other line of the
    // current text is one-sided.
    std::vector<std::uint32_t> a;
    for (std::uint32_t i = 0; i < 2000; ++i) a.push_back(1000 + i);
    // Replaces 1007 at index 1000. The other values are 1000 or more, so 7 is the only value both
    // sides share.
    a[1000] = 7;
    TDiff d;
    d.Execute(a, {7});
    expectWellFormed(d, a.size(), 1);
    EXPECT_EQ(d.DiffStats().matches, 1);
    // Every current line but the matched one is a delete: 2000 - 1 = 1999.
    EXPECT_EQ(d.DiffStats().deletes, 1999);
    ASSERT_EQ(d.Count(), 2000);
    EXPECT_EQ(d.Compares(1000).Kind, TChangeKind::ckNone);
    EXPECT_EQ(d.Compares(1000).oldIndex1, 1000);
}

TEST(DiffEngine, ThreeCurrentLinesReplacingTwoSavedOnes)
{
    TDiff d;
    // The current text is the first argument and the saved text the second. Between the equal
    // ends, 10 pairs with 20 and 11 with 21 as modified rows, and 12 has no partner left and
    // becomes a delete, giving 1 + 2 + 1 + 1 = 5 rows.
    d.Execute({1, 10, 11, 12, 2}, {1, 20, 21, 2});
    ASSERT_EQ(d.Count(), 5);
    EXPECT_EQ(d.Compares(1).Kind, TChangeKind::ckModify);
    EXPECT_EQ(d.Compares(2).Kind, TChangeKind::ckModify);
    EXPECT_EQ(d.Compares(3).Kind, TChangeKind::ckDelete);
    EXPECT_EQ(d.Compares(2).oldIndex2, 2);
    EXPECT_EQ(d.DiffStats().modifies, 2);
    EXPECT_EQ(d.DiffStats().deletes, 1);
}

TEST(LineHash, BlanksTabsAndCaseIgnored)
{
    // Both sides reduce to "размерa1=12" before hashing, so inner blanks and tabs vanish as well
    // as the outer ones.
    EXPECT_EQ(HashLine(QStringLiteral("  Размер\tA1 = 12 ")), HashLine(QStringLiteral("размерa1=12")));
    EXPECT_NE(HashLine(QStringLiteral("a1=12")), HashLine(QStringLiteral("a1=13")));
    // Nothing is left of a blank line, and the CRC-32 of empty input is 0.
    EXPECT_EQ(HashLine(QStringLiteral(" \t ")), 0u);
    EXPECT_EQ(HashLine(QStringLiteral("a")), 0xE8B7BE43u);  // CRC-32 of "a"
}

TEST(Comparison, EmptySavedSideShowsCurrentLinesWithoutEntries)
{
    TRezultsDiffModel m;
    m.LoadRezult2({});
    m.LoadRezult1(lines({"x", "y"}));
    m.Compare();
    // With nothing saved there is no comparison to report, but the current lines still fill the
    // grid, without status text or highlighting.
    EXPECT_FALSE(m.hasEntries());
    EXPECT_EQ(m.rowCount(), 2);
    // cell() takes the column first and then the row. Column 0 is the current line's number,
    // counted from 1, so row 1 shows "2".
    EXPECT_EQ(m.cell(0, 1), QStringLiteral("2"));
    EXPECT_EQ(m.cell(1, 1), QStringLiteral("y"));
    EXPECT_EQ(m.statusTexts()[0], QString());
    EXPECT_EQ(m.cellBackground(1, 0), QColor(Qt::white));
}

TEST(Comparison, IdenticalTextsAndNavigationEnds)
{
    TRezultsDiffModel m;
    m.LoadRezult1(lines({"a", "B", "c"}));
    m.LoadRezult2(lines({"a", " b", "C"}));
    m.Compare();
    // The lines differ only in blanks and case, which the comparison ignores, so all three count
    // as equal.
    EXPECT_EQ(m.statusTexts()[0], QStringLiteral(" Равных: 3"));
    EXPECT_EQ(m.statusTexts()[1], QStringLiteral(" Измененных: 0"));
    EXPECT_EQ(m.cell(3, 1), QStringLiteral(" b"));  // each side keeps its own text
    int top = 0;
    // Without a change to stop at, moving forward ends on the last row and moving back ends on the
    // first.
    EXPECT_EQ(m.NextChange(0, top, 10), 2);
    EXPECT_EQ(m.PreviousChange(2, top, 10), 0);
}

TEST(Comparison, NavigationJumpsBetweenBlocksAndScrolls)
{
    TRezultsDiffModel m;
    m.LoadRezult1(lines({"s", "m1", "m2", "d1", "e1", "e2", "e3", "x"}));
    m.LoadRezult2(lines({"s", "q1", "e1", "e2", "e3", "z"}));
    m.Compare();
    // rows: 0 none, 1 modify, 2 delete, 3 delete, 4..6 none, 7 modify
    ASSERT_EQ(m.rowKind(1), TChangeKind::ckModify);
    ASSERT_EQ(m.rowKind(2), TChangeKind::ckDelete);
    int top = 0;
    // Row 2 touches row 1 but is of another kind, so it begins a new block and is a stop of its
    // own.
    EXPECT_EQ(m.NextChange(1, top, 3), 2);
    EXPECT_EQ(top, 0);
    // Row 3 belongs to the same block as row 2 and rows 4 to 6 are equal, so the next stop is row
    // 7. With 3 visible rows the top becomes 5, which puts row 7 on the last visible line.
    EXPECT_EQ(m.NextChange(2, top, 3), 7);
    EXPECT_EQ(top, 5);
    // Going back stops at the end of the block it meets first, row 3, not at its start in row 2.
    // The top moves to 1, so rows 1 to 3 are shown.
    EXPECT_EQ(m.PreviousChange(7, top, 3), 3);
    EXPECT_EQ(top, 1);
}

TEST(Comparison, SpreadsheetMarksAreRestoredAndExportWritten)
{
    QTemporaryDir dir;
    TRezultsDiffModel m;
    m.LoadRezult1(lines({"same", "new", "changed"}));
    m.LoadRezult2(lines({"same", "old", "gone"}));
    m.Compare();
    // Writes the marks into the number cells themselves: asterisks around a changed row's number,
    // blanks around an equal one. They must be restored afterwards, or the grid would keep showing
    // them.
    m.MakeChanhesInCols0();
    EXPECT_EQ(m.cell(0, 0), QStringLiteral(" 1 "));
    EXPECT_EQ(m.cell(0, 1), QStringLiteral("*2*"));
    m.RestoreChanhesInCols0();
    EXPECT_EQ(m.cell(0, 1), QStringLiteral("2"));

    RecordingUi ui;
    TRezultsDiffCommands cmd(m, ui);
    const QString root = dir.path() + QStringLiteral("/proj");
    // No answer is queued, so the recording port replies 6 (Yes) to any question and the export
    // goes through.
    const QString xlsx = cmd.ExportXls(root, {20, 200, 20, 200}, 18, std::nullopt);
    EXPECT_EQ(xlsx, root + QStringLiteral("_Сравнение.xlsx"));
    EXPECT_TRUE(QFileInfo::exists(xlsx));
    EXPECT_EQ(ui.opened, QStringList{xlsx});
    // The export must leave the grid without marks.
    EXPECT_EQ(m.cell(0, 1), QStringLiteral("2"));
    // Answer 7 (No) declines, and the export then returns an empty name.
    ui.answers = {7};
    EXPECT_TRUE(cmd.ExportXls(root + QStringLiteral("2"), {}, 18, std::nullopt).isEmpty());
}

TEST(Comparison, DiffDocxFillsEmptyCellsWithBlanks)
{
    QTemporaryDir dir;
    TRezultsDiffModel m;
    m.LoadRezult1(lines({"same", "only current"}));
    m.LoadRezult2(lines({"same"}));
    m.Compare();
    const DocxDocument d = m.Make_DIFF_DOCx_from_Grid(QStringLiteral("caption"));
    const auto& t = std::get<DocxTable>(d.body[1]);
    ASSERT_EQ(t.rows.size(), 2);
    // The second current line has no saved partner. Its empty cell is filled with lenREZstr blanks
    // instead of being left without text.
    EXPECT_EQ(t.rows[1][1].paragraphs[0].runs[0].text, QString(lenREZstr, QLatin1Char(' ')));
    EXPECT_EQ(t.rows[1][0].shading, QColor(255, 255, 0));

    RecordingUi ui;
    TRezultsDiffCommands cmd(m, ui);
    const QString docx = cmd.ExportDiffDocx(dir.path() + QLatin1Char('/'), QStringLiteral("Сравнение результатов"));
    ASSERT_FALSE(docx.isEmpty());
    // Converting the written file shows that an office suite can open it, and the PDF text then
    // shows that both the caption and the unmatched line reached the page.
    const QString pdf = ConvertWithLibreOffice(docx, QStringLiteral("pdf"), dir.path());
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("only current"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Сравнение результатов")));
}
