// services/tests/commands_test.cpp: the command table in a window that is not a main window: the
// tool bars and pop-up menus it placed itself carry the commands' actions, no menu bar or tool
// bar appears from nowhere, and enablement decides what runs.
#include "services/tvl_commands.h"

#include "testsupport/tvl_qt_app.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace tvl;

/// A panel window with one tool bar of its own and one pop-up menu, as a board window has them.
struct PanelWindow : ::testing::Test {
    void SetUp() override
    {
        tvl::testing::qtApp();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        bar = new QToolBar(window.get());
        layout->addWidget(bar);
        popup = new QMenu(window.get());
        table = new TCommandTable(window.get());
        table->registerToolBar(QStringLiteral("tbTools"), bar);
        table->registerMenu(QStringLiteral("puMenu"), popup);
        table->add({QStringLiteral("actLoad"),
                    QStringLiteral("Загрузить"),
                    [this] { loaded = true; },
                    {},
                    {},
                    QStringLiteral("tbTools")});
        table->add({QStringLiteral("actEdit"), QStringLiteral("Править"), [this] { ++edits; },
                    [this] { return loaded; }, QStringLiteral("puMenu"), QStringLiteral("tbTools")});
        window->show();
    }
    std::unique_ptr<QWidget> window;
    QToolBar* bar = nullptr;
    QMenu* popup = nullptr;
    TCommandTable* table = nullptr;
    bool loaded = false;
    int edits = 0;
};

TEST_F(PanelWindow, RegisteredToolBarAndPopupCarryTheCommandsInTheirOrder)
{
    QAction* load = table->action(QStringLiteral("actLoad"));
    QAction* edit = table->action(QStringLiteral("actEdit"));
    ASSERT_TRUE(load && edit);
    EXPECT_EQ(load->objectName(), QStringLiteral("actLoad"));
    EXPECT_EQ(bar->actions(), (QList<QAction*>{load, edit}));
    EXPECT_EQ(popup->actions(), (QList<QAction*>{edit}));
    EXPECT_EQ(bar->objectName(), QStringLiteral("tbTools"));
    EXPECT_EQ(table->toolBar(QStringLiteral("tbTools")), bar);
    EXPECT_EQ(table->menu(QStringLiteral("puMenu")), popup);
}

TEST_F(PanelWindow, UnknownMenuOrToolBarMakesNothingInAPlainWindow)
{
    QAction* a = table->add({QStringLiteral("actOther"),
                             QStringLiteral("Другое"),
                             [] {},
                             {},
                             QStringLiteral("Файл/Открыть"),
                             QStringLiteral("tbNowhere")});
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(table->menu(QStringLiteral("Файл")), nullptr);
    EXPECT_EQ(table->toolBar(QStringLiteral("tbNowhere")), nullptr);
    EXPECT_TRUE(window->findChildren<QMenuBar*>().isEmpty());
    EXPECT_EQ(window->findChildren<QToolBar*>(), (QList<QToolBar*>{bar}));
    // The command still runs by name.
    EXPECT_TRUE(table->trigger(QStringLiteral("actOther")));
}

TEST_F(PanelWindow, DisabledCommandDoesNotRunUntilTheStateAllowsIt)
{
    QAction* edit = table->action(QStringLiteral("actEdit"));
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(table->trigger(QStringLiteral("actEdit")));
    EXPECT_EQ(edits, 0);
    // A click on the tool button of a command runs it and recomputes every enablement.
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(table->action(QStringLiteral("actLoad"))));
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(table->trigger(QStringLiteral("actEdit")));
    popup->actions().front()->trigger();
    EXPECT_EQ(edits, 2);
    // The state changes outside a command: enablement follows after updateEnabled.
    loaded = false;
    table->updateEnabled();
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(table->trigger(QStringLiteral("actEdit")));
    EXPECT_EQ(edits, 2);
}

}  // namespace
