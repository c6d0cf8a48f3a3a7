// gridsvc/tests/grid_dialogs_test.cpp: the technology row filter and optional-column choice, the
// column-visibility choice, and an offscreen run of both dialogs over a real table view.
#include "gridsvc/tnvx_grid_columns.h"
#include "servicebase/tvl_dialogs.h"
#include "gridsvc/tvl_filterttrdims.h"

#include "model/tvl_grid_itemmodel.h"
#include "gridsvc/tests/gridsvc_test_support.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace tvl {
namespace {

using testing::FakeGeometry;

// Builds 18 columns: ten of width 40, then the optional ones from column 10 on. Callers pass eight
// widths so that widths and titles match in number. The last argument gives six rows, the title
// row and five data rows.
FakeGeometry ttrGeometry(std::vector<int> optionalWidths)
{
    std::vector<QString> titles(18);
    std::vector<int> widths(10, 40);
    widths.insert(widths.end(), optionalWidths.begin(), optionalWidths.end());
    return FakeGeometry(titles, widths, 6);
}

TEST(FilterColumns, ReadingWidthsRemembersPresetsAndTicks)
{
    FakeGeometry g = ttrGeometry({70, 0, 3, 2, 80, 25, 25, 35});
    TFilterTTRdimsLogic f;
    f.GridTTR = &g;
    f.FormShow();
    EXPECT_FALSE(f.columnPanelVisible);
    // A width of 2 is read as hidden and becomes 0, while 3 is kept. Where the width read is 0,
    // the preset keeps its default, here 60 and 10.
    EXPECT_EQ(f._COLS_WIDE_, (std::array<std::int32_t, 8>{70, 0, 3, 0, 80, 25, 25, 35}));
    // A column 3 pixels wide is remembered as a preset but shown unticked.
    EXPECT_EQ(f._COLS_WIDE_PRESET_, (std::array<std::int32_t, 8>{70, 60, 3, 10, 80, 25, 25, 35}));
    // There are five ticks for eight columns: the last one stands for the four columns from 14 on.
    EXPECT_EQ(f.columnChecked, (std::vector<bool>{true, false, false, false, true}));
}

TEST(FilterColumns, SecondPressAppliesTheChoice)
{
    FakeGeometry g = ttrGeometry({70, 0, 12, 9, 0, 0, 0, 0});
    TFilterTTRdimsLogic f;
    f.GridTTR = &g;
    f.FormShow();
    // The same button has two roles: the first press only opens the panel and answers false, the
    // second applies the ticks and answers true.
    EXPECT_FALSE(f.bbTTRcolumnsClick());  // shows the panel
    EXPECT_TRUE(f.columnPanelVisible);
    f.columnChecked = {false, true, true, true, true};
    EXPECT_TRUE(f.bbTTRcolumnsClick());
    EXPECT_FALSE(f.columnPanelVisible);
    // grade hidden; allowance from the preset; metric and tag keep their widths; CAD info from presets.
    EXPECT_EQ(std::vector<int>(g.widths.begin() + 10, g.widths.end()),
              (std::vector<int>{0, 60, 12, 9, 60, 20, 20, 30}));
}

TEST(FilterRows, ExcludedOperationsAreHiddenAndNormalModeShowsAll)
{
    FakeGeometry g = ttrGeometry({0, 0, 0, 0, 0, 0, 0, 0});
    TFilterTTRdimsLogic f;
    f.GridTTR = &g;
    f._RowTTRHeight_ = 22;
    f.setOperations({QStringLiteral("005"), QStringLiteral("010"), QStringLiteral("015")});
    // A tick means that the operation is excluded, so its rows are the ones that disappear.
    f.operChecked = {false, true, false};
    // The list names the operation of each data row in order, so its entry 0 belongs to row 1. The
    // two "010" entries hide rows 2 and 3, and the title row keeps its height of 20.
    f.ApplyOperFilter({QStringLiteral("005"), QStringLiteral("010"), QStringLiteral("010"), QStringLiteral("015"),
                       QStringLiteral("015")});
    EXPECT_EQ(g.heights, (std::vector<int>{20, 22, 0, 0, 22, 22}));
    // Showing all rows also clears the ticks, so the next filter starts with nothing excluded.
    f.ShowAllTTRrows(g);
    EXPECT_EQ(g.heights, (std::vector<int>{20, 22, 22, 22, 22, 22}));
    EXPECT_EQ(f.operChecked, (std::vector<bool>{false, false, false}));
    f.SetOperFilterSelectOnOff(true);
    EXPECT_EQ(f.operChecked, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(f.arrSelectOpers[1], 0);
}

TEST(GridColumns, RetickedHiddenColumnGetsItsTitleWidth)
{
    FakeGeometry g({QStringLiteral("N"), QStringLiteral("Начало размера"), QStringLiteral("Тип"),
                    QStringLiteral(" Номинал размера мм ")},
                   {30, 50, 0, 0}, 3);
    TGridColumnsLogic c;
    c.prepare(g);
    // The number column is left out, so entry 0 of titles and checked belongs to grid column 1.
    EXPECT_EQ(c.titles.size(), 3);
    EXPECT_EQ(c.checked, (std::vector<bool>{true, false, false}));
    c.checked = {false, true, true};
    c.MakeChangesAndFormClose();
    EXPECT_EQ(g.widths[1], 0);
    EXPECT_EQ(g.widths[2], 7 * 4);   // "Тип" has no blank: "ТипW"
    // Trimming has to come before the first word is dropped, since the leading blank would
    // otherwise pass for the end of that word. Ten characters and the "W" make 11, at 7 pixels
    // each.
    EXPECT_EQ(g.widths[3], 7 * 11);  // trimmed, first word dropped: "размера мм" + "W"
}

TEST(GridColumns, EscChangesNothingAndHeaderButtonReleasesTheTitleRow)
{
    FakeGeometry g({QStringLiteral("N"), QStringLiteral("A")}, {30, 50}, 3);
    TGridColumnsLogic c;
    c.prepare(g);
    c.checked = {false};
    // With this flag set, closing discards the ticks, so the unticked column keeps its width of
    // 50.
    c.exit_via_ESC = true;
    c.MakeChangesAndFormClose();
    EXPECT_EQ(g.widths[1], 50);
    c.exit_via_ESC = false;
    // The header button applies the ticks as well as releasing the title row, hence the width of
    // 0.
    c.sbHeaderClick();
    EXPECT_EQ(g.widths[1], 0);
    EXPECT_TRUE(g.titleReleased);
}

// --- offscreen smoke run of the dialogs ---------------------------------------------------------

QPushButton* button(QWidget& w, const QString& text)
{
    // Buttons are found by their visible caption, so changing a caption in a dialog also means
    // changing it here.
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

TEST(GridDialogs, FilterDialogOverATableView)
{
    testing::qtApp();
    TStringGridModel cells(18, 4);
    for (int c = 0; c < 18; ++c) cells.setCell(c, 0, "col " + std::to_string(c));
    // The view shows grid row 0 as its header, so view row 0 is the first data row, one less than
    // the grid's row number.
    TGridItemModel model(cells, nullptr, indTableTTR);
    QTableView view;
    view.setModel(&model);
    // All optional columns need a real width before the dialog opens, because the ticks are
    // derived from the widths.
    for (int c = 10; c < 18; ++c) view.setColumnWidth(c, 44);
    TTableViewGeometry geometry(view);

    TFilterTTRdimsLogic logic;
    logic.GridTTR = &geometry;
    logic._RowTTRHeight_ = 21;
    logic.setOperations({QStringLiteral("005"), QStringLiteral("010")});
    TFilterForTTRdims dlg(logic);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Фильтр отображения технологических размеров в таблице <Технология>"));
    dlg.show();
    EXPECT_EQ(logic.columnChecked, (std::vector<bool>{true, true, true, true, true}));
    for (QCheckBox* b : dlg.findChildren<QCheckBox*>())
        if (b->text() == QStringLiteral("005")) b->setChecked(true);

    ASSERT_NE(button(dlg, QStringLiteral("Колонки")), nullptr);
    button(dlg, QStringLiteral("Колонки"))->click();
    EXPECT_TRUE(logic.columnPanelVisible);
    for (QCheckBox* b : dlg.findChildren<QCheckBox*>())
        if (b->text() == QStringLiteral("CAD-инфо")) b->setChecked(false);
    // The first click only opened the panel, so the changed tick reaches the view with this second
    // one. It hides the whole group, of which columns 14 and 17 are checked.
    button(dlg, QStringLiteral("Колонки"))->click();
    EXPECT_TRUE(view.isColumnHidden(14));
    EXPECT_TRUE(view.isColumnHidden(17));
    EXPECT_FALSE(view.isColumnHidden(13));

    dlg.show();
    button(dlg, QStringLiteral("Установить фильтр"))->click();
    EXPECT_EQ(dlg.result(), mr::Yes);
    EXPECT_EQ(logic.operChecked, (std::vector<bool>{true, false}));
    // Operation "005" was ticked, so view rows 0 and 2 vanish and row 1, which belongs to "010",
    // stays.
    logic.ApplyOperFilter({QStringLiteral("005"), QStringLiteral("010"), QStringLiteral("005")});
    EXPECT_TRUE(view.isRowHidden(0));
    EXPECT_FALSE(view.isRowHidden(1));
    EXPECT_TRUE(view.isRowHidden(2));
    logic.ShowAllTTRrows(geometry);
    EXPECT_FALSE(view.isRowHidden(0));
    EXPECT_EQ(view.rowHeight(0), 21);
}

TEST(GridDialogs, ColumnDialogOverATableView)
{
    testing::qtApp();
    TStringGridModel cells(4, 3);
    const char* titles[] = {"N", "Начало", "Конец", "Тип поверхности"};
    for (int c = 0; c < 4; ++c) cells.setCell(c, 0, titles[c]);
    TGridItemModel model(cells, nullptr, indTableTKR);
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(3, true);
    TTableViewGeometry geometry(view);

    Tfrm_grid_columns dlg;
    // The call that runs the dialog returns only after it is closed, so the clicks are queued
    // beforehand and carried out by its event loop.
    QTimer::singleShot(0, &dlg, [&] {
        const auto boxes = dlg.findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 3);
        EXPECT_FALSE(boxes[2]->isChecked());
        boxes[0]->setChecked(false);
        boxes[2]->setChecked(true);
        button(dlg, QStringLiteral("OK"))->click();
    });
    EXPECT_EQ(dlg.Change_Grid_ColsVisible(geometry), mr::OK);
    EXPECT_TRUE(view.isColumnHidden(1));
    EXPECT_FALSE(view.isColumnHidden(3));
    // The hidden column had no usable width, so it gets that of its title without the first word,
    // plus a "W" as margin.
    EXPECT_EQ(view.columnWidth(3), view.fontMetrics().horizontalAdvance(QStringLiteral("поверхностиW")));
}

}  // namespace
}  // namespace tvl
