// drafting/tests/zorora_widget_test.cpp: offscreen smoke test of the board window and the preview.
#include "drafting/tvl_zorora_widget.h"
#include "drafting/tests/zorora_fake_host.h"

#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_scratch.h"

#include <QApplication>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace tvl;
using tvl::test::addPair;
using tvl::test::RecordingZororaHost;

// The Qt application must exist before the first widget. The window is declared last because it
// refers to the board, builder and commands, which refer to the model; it is therefore destroyed
// first.
TEST(ZororaWidget, NumberFieldsCarryTheirHintAndTabInPairOrderAndTheMenuHasPictures)
{
    tvl::testing::qtApp();
    RecordingZororaHost host;
    TZororaModel model(host);
    TZororaBoard board(model);
    TZororaContourBuilder builder(model);
    TZororaCtrSet set(model);
    TZororaCommands commands(model, set);
    addPair(model, 1, {10, 50}, {90, 50}, "12", surfType_AXE);
    addPair(model, 2, {10, 50}, {10, 30}, "2");
    addPair(model, 3, {10, 30}, {90, 30}, "3");
    TZorora w(board, builder, commands);
    w.resize(1000, 720);
    w.show();
    QApplication::processEvents();
    // The hint opens with the number and the kind, then a line break and the help text. A field
    // that belongs to the blank has a remark in brackets after the kind.
    const QString hint = w.panel()->editField(1)->toolTip();
    EXPECT_TRUE(
        hint.startsWith(QStringLiteral("12: ОСЬ\nПоле номера поверхности (линия связи). Удалить - клавиша Ctrl-Del.")))
        << hint.toStdString();
    EXPECT_TRUE(
        ZororaEditFieldHint("5", "ВАЛ", true).startsWith(QStringLiteral("5: ВАЛ (входит в состав ЗАГОТОВКИ)\n")));
    // The focus chain is compared directly, so Tab must lead from field to field in slot order
    // with no other widget between them.
    EXPECT_EQ(w.panel()->editField(1)->nextInFocusChain(), w.panel()->editField(2));
    EXPECT_EQ(w.panel()->editField(2)->nextInFocusChain(), w.panel()->editField(3));
    const auto actions = w.popupMenu()->actions();
    // The entries are known by their position in the menu, so adding or moving one means changing
    // these indices and those used in the mouse test.
    for (int k : {0, 8, 9, 10, 11, 13, 14}) EXPECT_FALSE(actions[k]->icon().isNull()) << k;
    EXPECT_TRUE(actions[2]->icon().isNull()) << "the kinds show their check mark";
}

TEST(ZororaWidget, PaintsTheSketchAndDrawsWithTheMouse)
{
    tvl::testing::qtApp();
    RecordingZororaHost host;
    TZororaModel model(host);
    TZororaBoard board(model);
    TZororaContourBuilder builder(model);
    TZororaCtrSet set(model);
    TZororaCommands commands(model, set);
    addPair(model, 1, {10, 10}, {40, 10}, "1");
    TZorora w(board, builder, commands);
    w.resize(1000, 720);
    w.show();
    QApplication::processEvents();
    // G is the number of pixels per grid cell and depends on the window size, so positions are
    // given in cells times G. Below 3 pixels the offsets inside a cell would no longer point at
    // distinct spots.
    const int G = board.grid.GridCellSize;
    ASSERT_GE(G, 3);
    ASSERT_NE(w.panel()->editField(1), nullptr);
    EXPECT_EQ(w.panel()->editField(1)->text(), "1");

    const QImage img = w.panel()->grab().toImage();
    // The segment runs from x = 10 to 40 in row 10, so column 20 lies on it, clear of the node
    // boxes, while (50, 30) is empty panel.
    EXPECT_EQ(img.pixelColor(20 * G, 10 * G), QColor(0, 0, 0));                    // the segment
    EXPECT_EQ(img.pixelColor(10 * G + G / 2, 10 * G + G + 1), QColor(0, 128, 0));  // a node box
    EXPECT_EQ(img.pixelColor(50 * G, 30 * G), QColor(192, 220, 192));              // the panel

    QWidget* panel = w.panel();
    QTest::mousePress(panel, Qt::LeftButton, Qt::ControlModifier, QPoint(40 * G, 10 * G));
    // The moves are built by hand because QTest::mouseMove takes neither a button nor a modifier,
    // and this drag has both held down.
    QMouseEvent move1(QEvent::MouseMove, QPointF(40 * G, 20 * G), panel->mapToGlobal(QPointF(40 * G, 20 * G)),
                      Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(panel, &move1);
    QMouseEvent move2(QEvent::MouseMove, QPointF(40 * G, 30 * G), panel->mapToGlobal(QPointF(40 * G, 30 * G)),
                      Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(panel, &move2);
    QTest::mouseRelease(panel, Qt::LeftButton, Qt::ControlModifier, QPoint(40 * G, 30 * G));
    // The drag started on the end of pair 1, and the new pair takes the next free slot. Its number
    // is the highest on the board plus the step, 1 + 1 = 2.
    EXPECT_EQ(model.AllNodesPair[2].P2(), (TGridPoint{40, 30}));
    ASSERT_NE(w.panel()->editField(2), nullptr);
    EXPECT_EQ(w.panel()->editField(2)->text(), "2");

    // Typing in a number field changes the model.
    QTest::keyClicks(w.panel()->editField(2), "5");
    // The 5 is added after the 2 that the field held, and the model has the new text without Enter
    // or a change of focus.
    EXPECT_EQ(model.AllNodesPairEdits[2], "25");

    // The menu for a field checks its kind; setting the axis kind changes the pair.
    w.preparePopup(2);
    const auto actions = w.popupMenu()->actions();
    ASSERT_EQ(actions.size(), 15);
    // Entry 1 is the normal kind and entry 2 the axis. preparePopup(2) must come first, as it
    // tells the menu which pair the entries act on; 0 means no field, and entry 0 is then
    // disabled.
    EXPECT_TRUE(actions[1]->isChecked());
    actions[2]->trigger();
    EXPECT_EQ(model.AllNodesPair[2].surfType, surfType_AXE);
    w.preparePopup(0);
    EXPECT_FALSE(actions[0]->isEnabled());
    // Ctrl+Del in a number field deletes its surface; the nodes stay.
    QTest::keyClick(w.panel()->editField(2), Qt::Key_Delete, Qt::ControlModifier);
    // Queued events run before the checks. The field is looked up afresh afterwards, since a
    // pointer kept from before the deletion may no longer be valid.
    QApplication::processEvents();
    EXPECT_TRUE(IsNodeEmpty(model.AllNodesPair[2]));
    EXPECT_EQ(w.panel()->editField(2), nullptr);
    EXPECT_EQ(model.DispGrid[40][30], cSTAR);

    // The configuration panel: open from the menu, close by a click on the board.
    actions[14]->trigger();
    ASSERT_TRUE(w.configPanel()->isVisible());
    // The spin box is found by its object name, so renaming it makes findChild return null here.
    // The step is read from the model only after the panel has closed.
    w.configPanel()->findChild<QSpinBox*>("SEsurfIDstep")->setValue(3);
    QTest::mouseClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(90 * G, 60 * G));
    EXPECT_FALSE(w.configPanel()->isVisible());
    EXPECT_EQ(model.ZororaSurfIDstep, 3);

    // The help label shows its text as a message; the warning label shows " ! ".
    QTest::mouseClick(w.findChild<QLabel*>("lHelp"), Qt::LeftButton);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().kind, "info");
    EXPECT_EQ(host.messages.back().text.rfind("Щелчок левой кнопкой мыши -  удалить", 0), 0u);
    w.UpdateZororaWaringAndHint("В Чертилке есть");
    EXPECT_EQ(w.warningLabel()->text(), " ! ");
    w.UpdateZororaWaringAndHint("");
    EXPECT_EQ(w.warningLabel()->text(), "");
}

TEST(ZororaWidget, PreviewPictureOfAProjectFile)
{
    tvl::testing::qtApp();
    const tvl::testing::ScratchDir dir("zorora_widget_preview");
    const auto file = dir.file("p.TVLq");
    {
        // Binary mode keeps the written line ends as they are on every platform. The inner block
        // closes the stream, so the text is on disk before the picture is made.
        std::ofstream f(file, std::ios::binary);
        TNodesLink p{0, {20, 6}, {TGridPoint{10, 5}, TGridPoint{60, 5}}};
        // The value after ZORORA= has the same form as the saved board text: mode, two blanks,
        // record.
        f << "[NORLITH-VX]\r\nZORORA=2  " << MakePairRecord(p, std::string("1")) << "\r\n";
    }
    TZororaPreview pv;
    bool show = false;
    const QImage img = RenderZororaPreview(pv, file, 200, 150, &show);
    std::filesystem::remove(file);
    EXPECT_TRUE(show);
    // The pixel row is asked from pv after the picture was made, so it follows the scaling of this
    // picture instead of a fixed number.
    EXPECT_EQ(img.pixelColor(100, pv.GetZororaCoordY(5)), QColor(0, 0, 0));
    EXPECT_EQ(img.pixelColor(100, 100), QColor(192, 220, 192));

    TZororaPreviewWindow win;
    // A file that cannot be read gives false, and the window must not appear.
    EXPECT_FALSE(win.DrawTVLxFileOnZororaPreviewViaOpenDialog(file, 40));  // the file is gone
    EXPECT_FALSE(win.isVisible());
}

}  // namespace
