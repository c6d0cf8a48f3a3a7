// mainwin/tests/normaliser_wait_test.cpp: while the drawing normaliser runs, the main window keeps
// painting behind its wait window and refuses the user's edits; it takes them again afterwards.
#include "mainwin/tests/cad_test_support.h"

#include "services/tvl_program_wait.h"
#include "testsupport/tvl_paint_counter.h"
#include "testsupport/tvl_held_program.h"

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::testing;

TEST(NormaliserWait, WindowPaintsAndRefusesGridInputUntilTheNormaliserEnds)
{
    CadWindow w("wf_normalise_wait");
    HeldProgram normaliser(w.dir.path, "Tirvelo_RaduVeriz");
    w.openSample();
    w.form.resize(1000, 700);
    w.form.show();
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));

    QTableView* grid = w.form.gridView(indTableSURF);
    const int row = 1;
    const std::string before = w.grid(indTableSURF).cell(iSURF_X2, row);
    // A key as the keyboard sends it: to the window, where a modal window stops it.
    auto typeIntoTheCell = [&](char key) {
        grid->setCurrentIndex(grid->model()->index(row - 1, iSURF_X2));
        grid->setFocus();
        QTest::keyClick(w.form.windowHandle(), key);
        QTest::keyClick(w.form.windowHandle(), Qt::Key_Return);
    };

    PaintCounter paints(grid->viewport());
    QString waitText;
    int paintsAtStart = -1;
    bool editorOpened = false;
    std::string cellDuringTheWait;
    duringTheWait(normaliser, [&] {
        auto* wait = qobject_cast<TProgramWaitWindow*>(QApplication::activeModalWidget());
        if (!wait) return false;
        if (paintsAtStart < 0) {
            waitText = wait->text();
            typeIntoTheCell('7');
            editorOpened = grid->findChild<QLineEdit*>() != nullptr;
            cellDuringTheWait = w.grid(indTableSURF).cell(iSURF_X2, row);
            paintsAtStart = paints.count;
            grid->viewport()->update();
            return false;
        }
        return paints.count > paintsAtStart;  // the grid painted while the normaliser ran
    });
    // Normalise: Yes; the user closes the normaliser without saving, so nothing comes back.
    w.window.answers = {mr::Yes};
    ASSERT_TRUE(w.press("M_RaduVeriz"));

    ASSERT_GT(paintsAtStart, -1) << "no wait window while the normaliser ran";
    EXPECT_TRUE(waitText.contains(QStringLiteral("нормализации"))) << waitText.toStdString();
    EXPECT_FALSE(editorOpened) << "a key opened the cell's editor during the wait";
    EXPECT_EQ(cellDuringTheWait, before);
    EXPECT_EQ(w.grid(indTableSURF).cell(iSURF_X2, row), before);
    EXPECT_FALSE(w.window.saw("не завершилась")) << w.window.all();
    EXPECT_EQ(readFileBytes(normaliser.argsFile()), w.work() + "TIRVELO.LTR\n--SHOW\n");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the wait window stayed";

    // The wait over, the same keys edit the cell.
    w.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.form));
    typeIntoTheCell('7');
    EXPECT_EQ(w.grid(indTableSURF).cell(iSURF_X2, row), "7");
}

}  // namespace
