// gridsvc/tests/gridundo_test.cpp: undo and redo of a grid: sequences of edits, row inserts and
// deletes, undos and redos, freezing, the error marks, and the history container.
#include "gridsvc/tvl_gridundo.h"

#include "gridsvc/tests/gridsvc_test_support.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tvl {
namespace {

using testing::column;
using testing::makeCells;

// Drives a grid through edits, row inserts and deletes, and compares the table, the number of
// history points and the enabled state of the undo and redo actions. A TGridUndoRedo attaches
// itself to the grid's handlers when it is built, so changes made through the grid reach it
// without a further call, and undo and redo write a stored point back into the model. The later
// tests cover error marks, awkward texts, the handover of the grid's own handlers and the
// container that keeps histories by index. A grid has to outlive its history, which gives the
// handlers back when it goes.
class RecordingAction : public ActionPort {
public:
    void setEnabled(bool on) override { enabled = on; }
    bool enabled = true;  // deliberately wrong at start: the history must set it
};

struct UndoCase {
    const char* name;
    const char* steps;  // e<row>=<text> edit column 1; i<row> insert below; d<row> delete; u; r; f freeze; F thaw
    // Data rows of column 1 joined by a slash, so 1//5 means an empty row was inserted between 1
    // and 5.
    const char* expectColumn;
    bool undoEnabled, redoEnabled;
    // Counts the starting table as a point, so a history without changes has 1. Undone points stay
    // in the count until a new edit drops them.
    int points;
};

// Steps are split at white space, so an edit text cannot hold a blank. FAIL() returns from the
// function it stands in, which is why this one is void; the calling test still goes on to its own
// checks.
void run(const char* steps, TStringGrid& g, TGridUndoRedo& h)
{
    std::istringstream in(steps);
    std::string s;
    while (in >> s) {
        switch (s[0]) {
        case 'e': {
            const auto eq = s.find('=');
            // For e1=2 the sign is at position 2, so one character from position 1 gives row 1 and
            // the rest gives the text 2.
            g.confirmEdit(1, std::stoi(s.substr(1, eq - 1)), s.substr(eq + 1));
            break;
        }
        case 'i': InsertGridRow(g, std::stoi(s.substr(1))); break;
        case 'd': DeleteGridRow(g, std::stoi(s.substr(1))); break;
        case 'u': h.UndoExecute(); break;
        case 'r': h.RedoExecute(); break;
        case 'f': h.UndoRedoFreezeState = true; break;
        case 'F': h.UndoRedoFreezeState = false; break;
        default: FAIL() << "unknown step " << s;
        }
    }
}

class UndoSequence : public ::testing::TestWithParam<UndoCase> {};

TEST_P(UndoSequence, EndsInTheExpectedState)
{
    const UndoCase& c = GetParam();
    TStringGridModel m = makeCells({{"N", "A", "B"}, {"1", "1", "x"}, {"2", "5", "y"}});
    TStringGrid g(m, "GTKR");
    RecordingAction undo, redo;
    // The history is built before the steps run, because its first point is the table as it stands
    // now. These cases pass no marks, and -1 in place of a mark table.
    TGridUndoRedo h(g, -1, &undo, &redo, nullptr);
    run(c.steps, g, h);
    EXPECT_EQ(column(m, 1), c.expectColumn);
    EXPECT_EQ(undo.enabled, c.undoEnabled);
    EXPECT_EQ(redo.enabled, c.redoEnabled);
    EXPECT_EQ(h.pointCount(), c.points);
}

// In e1=B e1=C u e1=D the points are first 1, B and C; the undo steps back to B, and D then
// replaces C, which leaves 3 points. One more undo shows B again, not C. The frozen case ends with
// a changed table but still 1 point, so undo has nothing to offer.
INSTANTIATE_TEST_SUITE_P(
    Grid, UndoSequence,
    ::testing::Values(
        UndoCase{"fresh_history_offers_nothing", "", "1/5", false, false, 1},
        UndoCase{"edit_then_undo", "e1=2 u", "1/5", false, true, 2},
        UndoCase{"edit_undo_redo", "e1=2 u r", "2/5", true, false, 2},
        UndoCase{"unchanged_text_adds_no_point", "e1=1", "1/5", false, false, 1},
        UndoCase{"a_new_edit_drops_the_undone_points", "e1=B e1=C u e1=D", "D/5", true, false, 3},
        UndoCase{"undo_after_a_new_edit_shows_the_table_it_was_made_on", "e1=B e1=C u e1=D u", "B/5", true, true, 3},
        UndoCase{"then_the_first", "e1=B e1=C u e1=D u u", "1/5", false, true, 3},
        UndoCase{"the_dropped_point_never_comes_back", "e1=B e1=C u e1=D u u u r r", "D/5", true, false, 3},
        UndoCase{"deleted_row_stays_back_after_an_edit_and_its_undo", "d1 u e1=7 u", "1/5", false, true, 2},
        UndoCase{"insert_row_adds_a_point", "i1", "1//5", true, false, 2},
        UndoCase{"insert_row_undone", "i1 u", "1/5", false, true, 2},
        UndoCase{"delete_row_undone_and_redone", "d1 u r", "5", true, false, 2},
        UndoCase{"frozen_changes_add_no_points", "f e1=9 i1 F", "9//5", false, false, 1},
        UndoCase{"undo_at_the_first_point_does_nothing", "u u", "1/5", false, false, 1},
        UndoCase{"redo_at_the_last_point_does_nothing", "e1=2 r r", "2/5", true, false, 2},
        UndoCase{"undo_of_undo_limit", "e1=2 e2=6 u u u", "1/5", false, true, 3}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(Undo, RestoresTheErrorMarksOfThePoint)
{
    TStringGridModel m = makeCells({{"N", "A"}, {"1", "1"}});
    TStringGrid g(m, "GTTR");
    TGridCellMarks marks;
    marks.set(indTableTTR, 1, 1);
    TGridUndoRedo h(g, indTableTTR, nullptr, nullptr, &marks);
    // The marks change after the first point was taken and before the edit makes the second. The
    // first point must therefore hold its own copy of the marks, and the second must pick up the
    // new ones.
    marks.clear(indTableTTR);
    marks.set(indTableTTR, 2, 7);
    g.confirmEdit(1, 1, "2");
    h.UndoExecute();
    EXPECT_EQ(marks.get(indTableTTR, 1, 1), 1);
    EXPECT_EQ(marks.get(indTableTTR, 2, 7), 0);
    h.RedoExecute();
    EXPECT_EQ(marks.get(indTableTTR, 1, 1), 0);
    EXPECT_EQ(marks.get(indTableTTR, 2, 7), 1);
}

TEST(Undo, TitleWithACommaKeepsTheColumnCount)
{
    // The comma, the quotes and the outer blanks are what a row kept as separated text could split
    // or trim. Undo has to bring back three columns with every character in place.
    TStringGridModel m = makeCells({{"N", "Номинал, мм", "B \"x\""}, {"1", "", " a,b "}});
    TStringGrid g(m, "GTKR");
    TGridUndoRedo h(g, -1, nullptr, nullptr, nullptr);
    g.confirmEdit(1, 1, "7");
    h.UndoExecute();
    EXPECT_EQ(m.colCount(), 3);
    EXPECT_EQ(m.cell(1, 0), "Номинал, мм");
    EXPECT_EQ(m.cell(2, 0), "B \"x\"");
    EXPECT_EQ(m.cell(2, 1), " a,b ");
    EXPECT_EQ(m.cell(1, 1), "");
}

TEST(Undo, GridsOwnHandlersRunFirstAndComeBackWhenTheHistoryGoes)
{
    TStringGridModel m = makeCells({{"N", "A"}, {"1", "1"}});
    TStringGrid g(m, "GSURF");
    int inserted = 0;
    // Set before the history is built, so that the history finds a handler to run first. It turns
    // the entered text back into the old one, and the comparison must see that result.
    g.onValidateEntry = [](TStringGrid&, int, int, const std::string&, std::string& text) {
        if (text == "1 ") text = "1";  // the grid's own validation trims
    };
    g.onColRowInserted = [&](TStringGrid&, bool, int, int) { ++inserted; };
    {
        // The inner block ends the life of the history while the grid lives on. After it the
        // insert is counted once more and the validation still trims, so both handlers are back.
        TGridUndoRedo h(g, -1, nullptr, nullptr, nullptr);
        g.confirmEdit(1, 1, "1 ");  // validated back to the old text: no point
        EXPECT_EQ(h.pointCount(), 1);
        InsertGridRow(g, 1);
        EXPECT_EQ(inserted, 1);
        EXPECT_EQ(h.pointCount(), 2);
    }
    InsertGridRow(g, 1);
    EXPECT_EQ(inserted, 2);
    std::string t = "1 ";
    g.onValidateEntry(g, 1, 1, "x", t);
    EXPECT_EQ(t, "1");
}

TEST(CommaText, RoundTripsAwkwardCells)
{
    // The list opens with an empty cell and ends with a lone comma, two places where a careless
    // split would lose or add a cell.
    const std::vector<std::string> cells{"", "a", "a b", "a,b", "\"q\"", " lead", "trail ", "Ø20", "\t", ","};
    const std::string text = toCommaText(cells);
    EXPECT_EQ(fromCommaText(text), cells);
    EXPECT_EQ(toCommaText({"1", "2"}), "1,2");
}

struct IndexCase {
    const char* name;
    int index;
    bool filled;
    int expect;
    bool reported;
};

class Container : public ::testing::TestWithParam<IndexCase> {};

TEST_P(Container, ReportsBadOrEmptyIndices)
{
    const IndexCase& c = GetParam();
    TGridCellMarks marks;
    QString caption, text;
    // The grid outlives the container that keeps a history of it.
    TStringGridModel m = makeCells({{"N", "A"}, {"1", "1"}});
    TStringGrid g(m, "GTKR");
    TGridUndoRedoContainer box(&marks, [&](const QString& cap, const QString& t) {
        caption = cap;
        text = t;
    });
    if (c.filled) {
        ASSERT_NE(box.AddTIRVELOGridToUndoRedoSystemContainer(c.index, g, nullptr, nullptr), nullptr);
    }
    EXPECT_EQ(box.getUndoRedoSystemIndex(c.index), c.expect);
    // The text stays empty unless the report function ran, so this shows whether a message was
    // given.
    EXPECT_EQ(!text.isEmpty(), c.reported);
    if (c.reported) {
        EXPECT_EQ(caption, QStringLiteral("«A'TIRVELO-Норлит ВХ»"));
        EXPECT_EQ(text, QStringLiteral("Ошибка модуля Undo/Redo. Неверный индекс:") + QString::number(c.index));
    }
}

INSTANTIATE_TEST_SUITE_P(Grid, Container,
                         ::testing::Values(IndexCase{"filled_slot", 2, true, 2, false},
                                           IndexCase{"free_slot_four", 4, true, 4, false},
                                           IndexCase{"empty_slot", 1, false, -1, true},
                                           IndexCase{"negative", -1, false, -1, true},
                                           IndexCase{"beyond", 5, false, -1, true}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Container, ANewHistoryReplacesTheOldOneAndSetOffGivesTheHandlersBack)
{
    TGridCellMarks marks;
    TGridUndoRedoContainer box(&marks, {});
    TStringGridModel m = makeCells({{"N", "A"}, {"1", "1"}});
    TStringGrid g(m, "GTKR");
    // An index without a slot is refused with a null pointer, and no history is attached to the
    // grid.
    EXPECT_EQ(box.AddTIRVELOGridToUndoRedoSystemContainer(7, g, nullptr, nullptr), nullptr);
    TGridUndoRedo* first = box.AddTIRVELOGridToUndoRedoSystemContainer(1, g, nullptr, nullptr);
    g.confirmEdit(1, 1, "2");
    EXPECT_EQ(first->pointCount(), 2);
    // The new history starts from the table as it is now, with 2 in the cell, and so has a single
    // point. The pointer in first is not used after this, since its slot now belongs to second.
    TGridUndoRedo* second = box.AddTIRVELOGridToUndoRedoSystemContainer(1, g, nullptr, nullptr);
    EXPECT_EQ(second->pointCount(), 1);
    EXPECT_EQ(box.getUndoRedoSystemContainer(1), second);
    box.setOffUndoRedoSystemViaIndex(1);
    EXPECT_EQ(box.getUndoRedoSystemContainer(1), nullptr);
    // The grid had no validation handler at the start. An empty one here shows that neither
    // history left its own behind.
    EXPECT_FALSE(bool(g.onValidateEntry));
    g.confirmEdit(1, 1, "3");  // no history any more: nothing listens
    EXPECT_EQ(m.cell(1, 1), "3");
}

}  // namespace
}  // namespace tvl
