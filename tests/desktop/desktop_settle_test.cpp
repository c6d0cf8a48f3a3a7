// tests/desktop/desktop_settle_test.cpp: a window whose own area the program puts at the screen's
// top left corner is framed by the window manager around that area, its title bar above the
// screen, and the window system tells the program nothing of it when the window stays put. Shown
// in the real program on a real X desktop (Xvfb, openbox), such a window still ends with its whole
// frame inside the screen, each time it is shown.
#include "mainwin/tvl_mainform.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace tvl;
using namespace tvl::desktop;

TEST(DesktopSettle, AWindowPlacedAtTheCornerByItsOwnAreaKeepsItsFrameInsideTheScreen)
{
    TVL_REQUIRE_DESKTOP();
    ProgramOnDesktop p;
    ASSERT_EQ(p.run({},
                    [&](TTVLMainForm& form, QuestionWatch&) {
                        QDialog d(&form);
                        d.setWindowTitle(QStringLiteral("Проверка"));
                        auto* l = new QVBoxLayout(&d);
                        l->addWidget(new QLabel(QStringLiteral("Окно в углу экрана"), &d));
                        for (int round = 1; round <= 3; ++round) {
                            // Its own area at 0,0 (as a window restored where its area was): the
                            // frame a window manager adds would begin above and left of the screen.
                            d.setGeometry(QRect(0, 0, 420, 240));
                            d.show();
                            EXPECT_TRUE(seenWhole(&d, "the window placed at the corner")) << "round " << round;
                            d.hide();
                            waitUntil([&] { return !XDesktop::framed(d.winId()); }, 3000);
                        }
                    }),
              0);
}

}  // namespace
