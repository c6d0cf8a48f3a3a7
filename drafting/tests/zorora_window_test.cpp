// drafting/tests/zorora_window_test.cpp: the board window as a user works it, offscreen: the number
// fields' colours, width and events, the menu button and the board menu, the configuration panel,
// the keyboard, the status hints and what showing the window and finishing a drawing renew.
#include "drafting/tvl_zorora_widget.h"
#include "drafting/tests/zorora_fake_host.h"

#include "testsupport/tvl_qt_app.h"

#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// Lazy fixture: a test first fills the model with pairs and then calls window(), field() or G(),
// and the first of these calls builds and shows the window over that model. State set before that
// call is therefore present at the first showing, and state set after it has to reach the window
// by an event or a command.
class WindowFixture : public ::testing::Test {
protected:
    // A widget needs a running QApplication. The members are built before this body runs, but `w`
    // is still empty then, so the application exists before window() creates the first widget.
    WindowFixture() { tvl::testing::qtApp(); }

    /// The window, shown at a size that gives ten-pixel cells.
    TZorora& window()
    {
        // Later calls return the same window, so a test can call this freely without losing fields
        // or signal connections.
        if (!w) {
            w = std::make_unique<TZorora>(board, builder, commands);
            w->resize(1000, 720);
            w->show();
            // Delivers the pending show and layout events, so positions, widths and the cell size
            // are settled before a test reads them.
            QApplication::processEvents();
        }
        return *w;
    }
    // `i` is the pair's number as given to addPair, counted from 1. The call goes through
    // window(), so it also creates the window when it is the first one.
    QLineEdit* field(int i) { return window().panel()->editField(i); }
    static QColor colourOf(const QLineEdit* e) { return e->palette().color(QPalette::Base); }
    /// The cell size of the shown window.
    int G()
    {
        // Needed for its effect: the cell size is read from the board only after the window has
        // been resized and shown.
        window();
        return board.grid.GridCellSize;
    }
    // Draws on the panel with Ctrl and the left button held from start to end. The moves are built
    // by hand because QTest::mouseMove takes neither buttons nor modifiers.
    void ctrlDrag(QPoint from, QPoint to)
    {
        QWidget* panel = window().panel();
        QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, from);
        // A one-pixel step comes before the target, so even a drag with equal ends leaves its
        // start and returns to it instead of being a plain click.
        for (const QPoint p : {from + QPoint(1, 1), to}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), panel->mapToGlobal(QPointF(p)), Qt::NoButton,
                             Qt::LeftButton, Qt::ControlModifier);
            QApplication::sendEvent(panel, &move);
        }
        QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, to);
    }

    // Each object takes references to ones declared above it, so the declaration order must stay
    // as it is. The window comes last and is destroyed first, while everything it refers to still
    // exists.
    RecordingZororaHost host;
    TZororaModel model{host};
    TZororaBoard board{model};
    TZororaContourBuilder builder{model};
    TZororaCtrSet set{model};
    TZororaCommands commands{model, set};
    std::unique_ptr<TZorora> w;
};

// Expected outcomes are named here and turned into colours inside the test body, when the
// fixture's application already exists; the parameter table itself is built earlier than that.
enum class Shown { ok, same, yellow, aqua, red };
struct ColourRow {
    const char* name;
    const char* text;
    Shown expected;  ///< same: the colour the field had before (yellow)
};

class FieldColour : public WindowFixture, public ::testing::WithParamInterface<ColourRow> {};

TEST_P(FieldColour, FollowsTheNumberAsItChanges)
{
    addPair(model, 1, {10, 20}, {30, 20}, "350");
    // The field has to start yellow: the rows marked `same` are recognised by keeping this colour,
    // so another start value would change what they expect.
    ASSERT_EQ(colourOf(field(1)), EditWarinigColor);
    // Setting the text from code sends no key or focus event, so the colour must follow the text
    // change itself.
    field(1)->setText(QString::fromUtf8(GetParam().text));
    QColor want = EditWarinigColor;
    switch (GetParam().expected) {
    case Shown::ok: want = EditOKColor(); break;
    case Shown::same:
    case Shown::yellow: want = EditWarinigColor; break;
    case Shown::aqua: want = EditSpecialColor; break;
    case Shown::red: want = EditErrorColor; break;
    }
    EXPECT_EQ(colourOf(field(1)), want);
    // The model receives the text in every row, including those coloured red such as "abc" and
    // "5000": the colour warns but does not hold the input back.
    EXPECT_EQ(*model.AllNodesPairEdits[1], GetParam().text);
}

// 200 and 3000 keep the earlier colour, while 350, 1500 and 3100 set one of their own. The lambda
// supplies the test name suffix, so each row's name must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Numbers, FieldColour,
    ::testing::Values(ColourRow{"zero", "0", Shown::red}, ColourRow{"two_hundred", "200", Shown::same},
                      ColourRow{"heat_treated", "350", Shown::yellow}, ColourRow{"cone", "1500", Shown::aqua},
                      ColourRow{"three_thousand", "3000", Shown::same}, ColourRow{"cone3", "3100", Shown::aqua},
                      ColourRow{"too_big", "5000", Shown::red}, ColourRow{"not_a_number", "abc", Shown::red},
                      ColourRow{"plain", "12", Shown::ok}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFixture, TypingWidensTheFieldAndKeepsTheCaretAtTheEnd)
{
    addPair(model, 1, {10, 20}, {30, 20}, "1");
    QLineEdit* e = field(1);
    const int before = e->width();
    // Entering the field puts the caret at the start without a selection.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(e, &in);
    EXPECT_EQ(e->cursorPosition(), 0);
    EXPECT_FALSE(e->hasSelectedText());
    // The caret is at 0 after entering. Without this move the typed digits would land before the
    // "1" and give "23451" instead of "12345".
    e->end(false);
    QTest::keyClicks(e, "2345");
    EXPECT_EQ(e->text(), "12345");
    EXPECT_GT(e->width(), before);
    // The width must be exactly what the panel computes for the new text, not merely larger than
    // before.
    EXPECT_EQ(e->width(), window().panel()->GetEditFieldWidth(e));
    EXPECT_EQ(e->cursorPosition(), 5);
    EXPECT_EQ(colourOf(e), EditErrorColor);  // above 3199
    // Leaving the field puts the caret at the start.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
    EXPECT_EQ(e->cursorPosition(), 0);
}

// Pairs 1 and 3 share the number "5". The check names it in a message and reddens the first field
// of the two; the later twin and the unique "7" keep the normal colour.
TEST_F(WindowFixture, RepeatedNumbersStayRedUntilTheFieldIsColouredAgain)
{
    addPair(model, 1, {10, 20}, {30, 20}, "5");
    addPair(model, 2, {30, 20}, {30, 40}, "7");
    addPair(model, 3, {30, 40}, {60, 40}, "5");
    ASSERT_TRUE(window().commandTable().trigger("pupCheckUnique"));
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().text.find(" | 5"), std::string::npos);
    EXPECT_EQ(colourOf(field(1)), EditErrorColor);
    EXPECT_EQ(colourOf(field(2)), EditOKColor());
    EXPECT_EQ(colourOf(field(3)), EditOKColor());
    // The mouse entering the field colours it by its own number again.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(field(1), &enter);
    // Taken alone, "5" is a valid number, so the red left by the uniqueness check disappears
    // although the duplicate still exists.
    EXPECT_EQ(colourOf(field(1)), EditOKColor());
}

TEST_F(WindowFixture, MenuButtonAndRightClickOpenTheBoardMenuWithoutTheFieldItems)
{
    addPair(model, 1, {10, 20}, {30, 20}, "1");
    auto* button = window().findChild<QToolButton*>("sbZororaPopUpMenu");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), "Вызов меню Duvavora");
    QMenu* menu = window().popupMenu();
    // The menu holds the board's commands in their order; the first eight act on a number field.
    const QStringList order = {
        "pupDeleteNodesLink",   "pupSetSurfNORMAL",   "pupSetSurfAXE",    "pupSetSurfFLAT_BOTTOM", "pupSetSurfXTO",
        "pupSetSurfCOAT",       "pupSetSurfConeSide", "pupZagSurfON_OFF", "pupCheckUnique",        "pupMakeContour",
        "pupAddChangesContour", "pupExportSurfsOnly", "pupSortMode",      "pupClearAll",           "pupZororaConfig"};
    // These pointers are kept for both rounds below, where positions 0 to 7 are the field commands
    // and 8 to 14 the board commands. A new menu item therefore shifts the index ranges as well as
    // the name list.
    const auto items = menu->actions();
    QStringList names;
    for (QAction* a : items) names << a->objectName();
    EXPECT_EQ(names, order);
    EXPECT_EQ(window().commandTable().names(), order);
    EXPECT_EQ(window().commandTable().action("pupDeleteNodesLink")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(window().commandTable().action("pupAddChangesContour")->data().toInt(), kAddChangesContourTag);
    // Both ways of opening run through the same checks. Cell (70, 50) is away from the pair
    // between (10, 20) and (30, 20), so the right click hits empty board. The std::function
    // wrappers give the two lambdas the one type that an initializer list requires.
    for (const auto& open :
         {std::function<void()>([&] { QTest::mouseClick(button, Qt::LeftButton); }), std::function<void()>([&] {
              QTest::mouseClick(window().panel(), Qt::RightButton, Qt::NoModifier, QPoint(70 * G(), 50 * G()));
          })}) {
        open();
        ASSERT_TRUE(menu->isVisible());
        for (int k = 0; k <= 7; ++k) EXPECT_FALSE(items[k]->isEnabled()) << k;
        for (int k = 8; k <= 14; ++k) EXPECT_TRUE(items[k]->isEnabled()) << k;
        menu->hide();
        // Closing must enable the field items again, because a disabled QAction does not respond
        // to its shortcut, and Ctrl+Delete belongs to the first of them.
        for (int k = 0; k <= 7; ++k) EXPECT_TRUE(items[k]->isEnabled()) << "enabled again after closing, " << k;
    }
    EXPECT_EQ(model.DispGrid[10][20], cSTAR) << "the right click deletes nothing";
}

TEST_F(WindowFixture, SortItemShowsWhetherTheSortSucceeded)
{
    addPair(model, 1, {10, 20}, {30, 20}, "1");
    addPair(model, 2, {30, 20}, {30, 40}, "2");
    QAction* sortItem = window().commandTable().action("pupSortMode");
    // The host replays these numbers as the user's answers to the question that the sort item
    // asks.
    host.answers = {6};  // Yes: by ascending numbers
    sortItem->trigger();
    EXPECT_TRUE(sortItem->isChecked());
    // Caption 2 belongs to a sort that succeeded and caption 1 to one that did not, so the text
    // and the check mark have to change together.
    EXPECT_EQ(sortItem->text().toStdString(), pupSortModeRootCaption[2]);
    host.answers = {7};  // No: by the contour description, which is empty
    sortItem->trigger();
    EXPECT_FALSE(sortItem->isChecked());
    EXPECT_EQ(sortItem->text().toStdString(), pupSortModeRootCaption[1]);
}

TEST_F(WindowFixture, ConfigurationPanelClosesByItsButtonOrItsBackgroundAndNeverTouchesTheBoard)
{
    addPair(model, 1, {3, 3}, {3, 30}, "1");  // its top node lies under the opened panel
    QWidget* config = window().configPanel();
    QAction* configItem = window().commandTable().action("pupZororaConfig");

    configItem->trigger();
    ASSERT_TRUE(config->isVisible());
    EXPECT_FALSE(field(1)->isVisible());
    // The new step is checked in the model only after the button has closed the panel, which
    // covers the whole way from the box to the model.
    config->findChild<QSpinBox*>("SEsurfIDstep")->setValue(4);
    QTest::mouseClick(config->findChild<QPushButton*>("BitBtn1"), Qt::LeftButton);
    EXPECT_FALSE(config->isVisible());
    EXPECT_EQ(model.ZororaSurfIDstep, 4);
    EXPECT_TRUE(field(1)->isVisible());

    configItem->trigger();
    ASSERT_TRUE(config->isVisible());
    // Translates the pair's node in cell (3, 3) from board to configuration panel coordinates. The
    // extra pixel puts the point inside the cell rather than on its edge.
    const QPoint node = config->mapFrom(window().panel(), QPoint(3 * G() + 1, 3 * G() + 1));
    // Without this guard the click could miss the covered node, and the checks after it would hold
    // for the wrong reason.
    ASSERT_TRUE(config->rect().contains(node));
    QTest::mouseClick(config, Qt::LeftButton, Qt::NoModifier, node);
    EXPECT_FALSE(config->isVisible());
    EXPECT_EQ(model.DispGrid[3][3], cSTAR) << "the click closed the panel, not the node";
    EXPECT_FALSE(IsNodeEmpty(model.AllNodesPair[1]));
}

TEST_F(WindowFixture, CtrlArrowInANumberFieldMovesTheSketch)
{
    addPair(model, 1, {10, 20}, {30, 20}, "1");
    QLineEdit* e = field(1);
    QTest::keyClick(e, Qt::Key_Right, Qt::ControlModifier);
    // One key press moves the sketch by one cell: both ends go from x 10 and 30 to 11 and 31, and
    // the field stands at 21, halfway between them.
    EXPECT_EQ(model.AllNodesPair[1].P1(), (TGridPoint{11, 20}));
    EXPECT_EQ(model.DispGrid[31][20], cSTAR);
    EXPECT_EQ(e->pos(), QPoint(21 * G(), 20 * G())) << "the field moves with its pair";
    QTest::keyClick(e, Qt::Key_Up, Qt::ControlModifier);
    // Y grows downwards, so Up takes the row from 20 to 19, while the step to the right made
    // before stays in place.
    EXPECT_EQ(model.AllNodesPair[1].P2(), (TGridPoint{31, 19}));
}

TEST_F(WindowFixture, HelpAndWarningLabelsKeepTheirCornersOfTheBoard)
{
    QWidget* panel = window().panel();
    // The label checks measure from the right and bottom edges, so the panel must really have
    // taken the window's size first.
    ASSERT_GT(panel->width(), 900);
    window().UpdateZororaWaringAndHint("Сортировка");
    const QRect help = window().findChild<QLabel*>("lHelp")->geometry();
    const QRect warn = window().warningLabel()->geometry();
    EXPECT_GT(help.left(), panel->width() - 40);
    EXPECT_LT(help.top(), 10);
    // The warning must start within 60 pixels of the right edge and 40 of the bottom one, and must
    // not reach below the panel.
    EXPECT_GT(warn.left(), panel->width() - 60);
    EXPECT_GT(warn.top(), panel->height() - 40);
    EXPECT_LE(warn.bottom(), panel->height());
    EXPECT_EQ(window().warningLabel()->toolTip(), "Сортировка");
}

TEST_F(WindowFixture, ShowingTheBoardReadsTheBlankListAndClearsTheWarning)
{
    addPair(model, 1, {10, 20}, {30, 20}, "1");
    addPair(model, 2, {30, 20}, {30, 40}, "2");
    host.zagText = "1";
    commands.ClearAllZorora = true;
    // window() creates and first shows the window here, with the blank list already filled. The
    // warning is put up after that first showing, so it is the hide and show below that have to
    // clear it.
    window().UpdateZororaWaringAndHint("Сортировка");
    window().hide();
    window().show();
    QApplication::processEvents();
    EXPECT_EQ(colourOf(field(1)), EditZAGColor);
    EXPECT_EQ(colourOf(field(2)), EditOKColor());
    EXPECT_TRUE(commands.stateZagSurfON_OFF);
    EXPECT_FALSE(commands.ClearAllZorora);
    EXPECT_EQ(window().warningLabel()->text(), "");
}

TEST_F(WindowFixture, AFinishedDrawingTakesTheFocusReadsTheBlankListAndMarksTheProject)
{
    addPair(model, 1, {10, 20}, {30, 20}, "1");
    // The window is shown while the blank list is still empty. The colour expected for field 2
    // therefore has to come from finishing the drawing, not from the showing.
    window();
    host.zagText = "2";  // edited in the main window meanwhile
    // The drag starts at the end of pair 1 and goes down 20 cells. The new segment becomes pair 2
    // with the number "2", which is the number now in the blank list.
    ctrlDrag(QPoint(30 * G(), 20 * G()), QPoint(30 * G(), 40 * G()));
    ASSERT_NE(field(2), nullptr);
    EXPECT_EQ(field(2)->text(), "2");
    EXPECT_EQ(colourOf(field(2)), EditZAGColor);
    EXPECT_EQ(window().focusWidget(), window().panel());
    EXPECT_EQ(host.edited, 1);

    // A drag released on its own start adds nothing and leaves the project unmarked.
    ctrlDrag(QPoint(60 * G(), 50 * G()), QPoint(60 * G(), 50 * G()));
    // The counter still holds the 1 from the first drag, so it shows that the second one reported
    // no edit.
    EXPECT_EQ(host.edited, 1);
}

TEST_F(WindowFixture, HintsGoToTheStatusBars)
{
    addPair(model, 1, {10, 20}, {30, 20}, "12", surfType_AXE);
    QStringList shown;
    // Each hint goes two ways, through this signal and to the window's own status bar, and the
    // checks below compare both.
    QObject::connect(&window(), &TZorora::hintShown, [&](const QString& t) { shown << t; });
    auto* status = window().findChild<QStatusBar*>("ZororaStatusBar");
    ASSERT_NE(status, nullptr);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(field(1), &enter);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.back().startsWith("12: ОСЬ")) << shown.back().toStdString();
    EXPECT_EQ(status->currentMessage(), shown.back());

    // One pixel inside the node's cell: with ten-pixel cells this is (101, 201).
    const QPoint node(10 * G() + 1, 20 * G() + 1);
    QHelpEvent help(QEvent::ToolTip, node, window().panel()->mapToGlobal(node));
    QApplication::sendEvent(window().panel(), &help);
    EXPECT_EQ(status->currentMessage().toStdString(), ZORORA_BOXHINTSTR);
    EXPECT_EQ(shown.back().toStdString(), ZORORA_BOXHINTSTR);

    // An item of the menu under the mouse: its hint.
    QAction* clearItem = window().commandTable().action("pupClearAll");
    EXPECT_EQ(clearItem->toolTip(), "Сбросить всю информацию Duvavora");
    // QAction sends the widget a status tip event here, the same one that hovering over the item
    // causes, so the menu need not be open.
    clearItem->showStatusText(window().popupMenu());
    EXPECT_EQ(status->currentMessage(), "Сбросить всю информацию Duvavora");
    EXPECT_EQ(shown.back(), "Сбросить всю информацию Duvavora");

    // The configuration panel's boxes carry their hints.
    auto* link = window().configPanel()->findChild<QCheckBox*>("CBautoLinkPlatoNVX");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->toolTip().startsWith("Проводить автоматическую генерацию контура на Чертилке"));
    QEvent enterBox(QEvent::Enter);
    QApplication::sendEvent(link, &enterBox);
    EXPECT_EQ(status->currentMessage(), link->toolTip());
}

TEST_F(WindowFixture, WheelResizesTheTemplateAndEveryField)
{
    addPair(model, 1, {10, 20}, {30, 20}, "12");
    QLineEdit* templ = window().panel()->editTemplate();
    ASSERT_NE(templ, nullptr);
    // The template is a hidden field whose font gives the size for the visible ones, so the test
    // compares both fonts after the wheel has turned.
    EXPECT_FALSE(templ->isVisible());
    EXPECT_EQ(templ->font().family(), "Calibri");
    const int before = field(1)->width();
    // Twenty notches down, each an angle of -120, are more than the font needs to reach its
    // smallest size. Equality with the minimum shows that the shrinking stops there.
    for (int k = 0; k < 20; ++k) {
        QWheelEvent wheel(QPointF(5, 5), window().panel()->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window().panel(), &wheel);
    }
    EXPECT_EQ(templ->font().pixelSize(), zorora::minEditTemplateFontSize);
    EXPECT_EQ(field(1)->font().pixelSize(), zorora::minEditTemplateFontSize);
    EXPECT_LT(field(1)->width(), before);
}

/// Sends a mouse event to a number field at a point inside it.
void fieldMouse(QLineEdit* e, QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys)
{
    // Follows Qt's convention for mouse events: a move names no button that changed but still
    // lists the held one, and a release names its button but no longer lists it as held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, QPointF(at), e->mapToGlobal(QPointF(at)), button, held, keys);
    QApplication::sendEvent(e, &ev);
}

TEST_F(WindowFixture, CtrlDragOfAFieldSnapsItAndCtrlShiftTakesTheSegmentAlong)
{
    // The three pairs form an open frame: the uprights 1 and 3 meet the horizontal pair 2 at (10,
    // 30) and (40, 30), so moving pair 2 has to pull one end of each.
    addPair(model, 1, {10, 50}, {10, 30}, "1");
    addPair(model, 2, {10, 30}, {40, 30}, "2", surfType_NORMAL, {20, 28});
    addPair(model, 3, {40, 30}, {40, 50}, "3");
    QLineEdit* e = field(2);
    ASSERT_EQ(e->pos(), QPoint(20 * G(), 28 * G()));

    // Ctrl: the field follows the mouse in whole cells; the release stores its node.
    fieldMouse(e, QEvent::MouseButtonPress, {3, 4}, Qt::ControlModifier);
    // The pointer moves by (22, -10) pixels from the point where it was pressed. The two odd
    // pixels are dropped, leaving two cells right and one up, so the field goes from (20, 28) to
    // (22, 27).
    fieldMouse(e, QEvent::MouseMove, {3 + 2 * G() + 2, 4 - G()}, Qt::ControlModifier);
    EXPECT_EQ(e->pos(), QPoint(22 * G(), 27 * G()));
    // Points are relative to the field, which has already moved, so the grab point (3, 4) again
    // means that the pointer rests at the end of the drag.
    fieldMouse(e, QEvent::MouseButtonRelease, {3, 4}, Qt::ControlModifier);
    EXPECT_EQ(model.AllNodesPair[2].editPos, (TGridPoint{22, 27}));
    EXPECT_EQ(model.AllNodesPair[2].P1(), (TGridPoint{10, 30})) << "Ctrl alone leaves the segment";
    EXPECT_EQ(e->pos(), QPoint(22 * G(), 27 * G()));

    // Ctrl+Shift: three cells up takes the horizontal segment and the ends joined to it along.
    const Qt::KeyboardModifiers cs = Qt::ControlModifier | Qt::ShiftModifier;
    fieldMouse(e, QEvent::MouseButtonPress, {3, 4}, cs);
    // One pixel sideways amounts to no cell and 30 pixels up make three. The segment goes from row
    // 30 to 27 and the field from row 27 to 24.
    fieldMouse(e, QEvent::MouseMove, {3 + 1, 4 - 3 * G()}, cs);
    fieldMouse(e, QEvent::MouseButtonRelease, {3, 4}, cs);
    EXPECT_EQ(model.AllNodesPair[2].P, (std::array<TGridPoint, 2>{TGridPoint{10, 27}, TGridPoint{40, 27}}));
    EXPECT_EQ(model.AllNodesPair[1].P2(), (TGridPoint{10, 27}));
    EXPECT_EQ(model.AllNodesPair[3].P1(), (TGridPoint{40, 27}));
    EXPECT_EQ(model.DispGrid[40][27], cSTAR);
    // The old joint must be emptied as well as the new one set, or a node without a segment would
    // stay on the board.
    EXPECT_EQ(model.DispGrid[40][30], cNULL);
    EXPECT_EQ(field(2)->pos(), QPoint(22 * G(), 24 * G()));
}

TEST_F(WindowFixture, ShiftClickPutsTheSurfaceIntoTheBlankAndTakesItOut)
{
    addPair(model, 1, {10, 20}, {30, 20}, "1");
    addPair(model, 2, {30, 20}, {30, 40}, "2");
    window();
    fieldMouse(field(2), QEvent::MouseButtonPress, {3, 3}, Qt::ShiftModifier);
    fieldMouse(field(2), QEvent::MouseButtonRelease, {3, 3}, Qt::ShiftModifier);
    EXPECT_EQ(host.zagText, "2");
    EXPECT_EQ(host.planUseZag, 1);
    EXPECT_EQ(colourOf(field(2)), EditZAGColor);
    EXPECT_TRUE(field(2)->toolTip().startsWith(QStringLiteral("2: ")));
    EXPECT_TRUE(field(2)->toolTip().contains(QStringLiteral(" (входит в состав ЗАГОТОВКИ)")));
    // Prepares the menu for field 2 without opening it. The caption must match the state, here a
    // surface that is already in the blank.
    window().preparePopup(2);
    EXPECT_EQ(window().commandTable().action("pupZagSurfON_OFF")->text().toStdString(), pupZagSurfON_OFFCaption[1]);

    // The press alone already switches the surface, so no release is sent. The second switch
    // empties the list and resets the plan's flag.
    fieldMouse(field(2), QEvent::MouseButtonPress, {3, 3}, Qt::ShiftModifier);
    EXPECT_EQ(host.zagText, "");
    EXPECT_EQ(host.planUseZag, 0);
    EXPECT_EQ(colourOf(field(2)), EditOKColor());
}

TEST_F(WindowFixture, AClickOnAFieldHighlightsItsSegmentUntilEnter)
{
    // The field is placed five cells below the segment so that it cannot cover the pixel sampled
    // at (40, 20).
    addPair(model, 1, {10, 20}, {50, 20}, "1", surfType_NORMAL, {20, 25});
    const QPoint onSegment(40 * G(), 20 * G());
    EXPECT_EQ(window().panel()->grab().toImage().pixelColor(onSegment), QColor(0, 0, 0));
    fieldMouse(field(1), QEvent::MouseButtonPress, {3, 3}, Qt::NoModifier);
    fieldMouse(field(1), QEvent::MouseButtonRelease, {3, 3}, Qt::NoModifier);
    // grab() paints the panel anew into a pixmap, so the sampled pixel shows the current state
    // without waiting for a screen update.
    EXPECT_EQ(window().panel()->grab().toImage().pixelColor(onSegment), QColor(255, 255, 0));
    QTest::keyClick(field(1), Qt::Key_Return);
    EXPECT_EQ(window().panel()->grab().toImage().pixelColor(onSegment), QColor(0, 0, 0));
}

TEST(ZororaPreviewWindow, ClosesItselfByTimerOnlyWhereNeeded)
{
    tvl::testing::qtApp();
    TZororaPreviewWindow win;
    EXPECT_FALSE(win.TimerNeed) << "this system needs no self-closing preview";
    EXPECT_EQ(win.PreviewTimer->interval(), 5000);
    win.ShowZororaPreview();
    EXPECT_FALSE(win.PreviewTimer->isActive());
    win.CloseZororaPreview();

    // Switched on by hand, so the timer branch is also tested on a system that leaves it off.
    win.TimerNeed = true;
    win.ShowZororaPreview();
    ASSERT_TRUE(win.PreviewTimer->isActive());
    const int id = win.PreviewTimer->timerId();
    win.ShowZororaPreview();
    // QTimer takes a new id each time it is started, so an unchanged id shows that the second call
    // did not start it again.
    EXPECT_EQ(win.PreviewTimer->timerId(), id) << "a show while the timer runs does not restart it";
    // Calls the timeout handler directly instead of waiting five seconds. It has to hide the
    // window and stop the timer.
    win.PreviewTimerTimer();
    EXPECT_FALSE(win.isVisible());
    EXPECT_FALSE(win.PreviewTimer->isActive());
}

}  // namespace
