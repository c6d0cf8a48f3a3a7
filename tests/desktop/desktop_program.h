// tests/desktop/desktop_program.h: the main program run on the desktop with a script the user's
// hands play, and the menu bar clicked through as a user does.
#pragma once

#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_program.h"
#include "model/tvl_grid_itemmodel.h"
#include "tests/desktop/desktop_watch.h"
#include "testsupport/tvl_scratch.h"

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace tvl::desktop {

/// The program run on the desktop with a script that the user's hands play once its main window is
/// shown; the script ends the program by closing the window as a user does (unless it already
/// ended). New projects go into the test's scratch folder.
struct ProgramOnDesktop {
    tvl::testing::ScratchDir dir{"desktop"};
    std::string fresh = dir.dir() + "projects";
    QuestionWatch* watch = nullptr;

    int run(const QStringList& args, const std::function<void(TTVLMainForm&, QuestionWatch&)>& script)
    {
        std::filesystem::create_directories(fresh);
        qputenv("TVLxUSETMPDIRFORNEW", QByteArray::fromStdString(fresh));
        QuestionWatch w;
        watch = &w;
        TProgramOptions o;
        o.startPorts.showMessage = [](const QString&, const QString&) {};
        o.onShown = [&](TTVLMainForm& form) {
            QTimer::singleShot(0, &form, [&] {
                EXPECT_TRUE(onTopAndFocused(&form, "the main window"));
                EXPECT_TRUE(seenWhole(&form, "the main window"));
                script(form, w);
                // The end: whatever is still asked is dismissed, and the program ends.
                w.dismissAll();
                if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
                form.setExitProgram([](int) { QApplication::exit(0); });
                QTimer::singleShot(0, &form, [] { QApplication::exit(0); });
            });
        };
        const int rc = RunTirveloQ(args, QStringLiteral(TVL_BIN_DIR), o);
        watch = nullptr;
        return rc;
    }
};

/// A pop-up menu is ready for a click once the X server shows it.
inline bool menuReady(QMenu* m)
{
    return m->isVisible() && m->windowHandle() && m->windowHandle()->isExposed() &&
           XDesktop::notBlank(XDesktop::grab(QRect(onScreen(m, QPoint(0, 0)), m->size())));
}

/// Clicks through the menu bar as a user does: the top menu, then each submenu, then the command.
inline ::testing::AssertionResult clickMenu(TTVLMainForm& form, const QStringList& path, const QString& command)
{
    QMenuBar* bar = form.menuBar();
    QWidget* over = bar;
    QAction* item = nullptr;
    QString sofar;
    for (const QString& part : path) {
        sofar = sofar.isEmpty() ? part : sofar + QLatin1Char('/') + part;
        QMenu* m = form.commands().menu(sofar);
        if (!m) return ::testing::AssertionFailure() << "no menu " << sofar.toStdString();
        item = m->menuAction();
        const QList<QAction*> entries = over->actions();
        for (QAction* a : entries)
            if (a->menu() == m) item = a;
        const QRect r = over == bar ? bar->actionGeometry(item) : static_cast<QMenu*>(over)->actionGeometry(item);
        if (r.isEmpty()) return ::testing::AssertionFailure() << "the menu " << sofar.toStdString() << " is not shown";
        // The menu opens on the press; the button goes up once it is shown, as a hand does.
        XDesktop::press(onScreen(over, r.center()));
        const bool opened = waitUntil([m] { return menuReady(m); }, 5000);
        XDesktop::release();
        if (!opened)
            return ::testing::AssertionFailure()
                   << "the menu " << sofar.toStdString() << " did not open (visible " << m->isVisible()
                   << ", active window \"" << XDesktop::nameOf(XDesktop::activeWindow()).toStdString() << "\")";
        over = m;
    }
    item = form.commands().action(command);
    if (!item) return ::testing::AssertionFailure() << "no command " << command.toStdString();
    auto* menu = static_cast<QMenu*>(over);
    const QRect r = menu->actionGeometry(item);
    if (r.isEmpty()) return ::testing::AssertionFailure() << command.toStdString() << " is not in the menu";
    if (!XDesktop::screen().contains(onScreen(menu, r.center())))
        return ::testing::AssertionFailure() << command.toStdString() << " lies outside the screen";
    XDesktop::click(onScreen(menu, r.center()));
    return ::testing::AssertionSuccess();
}

/// A cell of a main grid, as the grid shows it.
inline QString cellOf(TTVLMainForm& form, int grid, int row, int col)
{
    TGridItemModel* m = form.gridModel(grid);
    return m->data(m->index(row - 1, col)).toString();
}

/// Whether a cell of a main grid carries the error mark (its own background).
inline bool markedCell(TTVLMainForm& form, int grid, int row, int col)
{
    TGridItemModel* m = form.gridModel(grid);
    return m->data(m->index(row - 1, col), Qt::BackgroundRole).isValid();
}

/// Shows a page of the main window with a click on its tab (played again when a loaded server
/// lost the click).
inline ::testing::AssertionResult showPageByTab(TTVLMainForm& form, int page)
{
    QTabBar* tabs = form.pageControl()->tabBar();
    if (XDesktop::inputUntil([&] { XDesktop::click(onScreen(tabs, tabs->tabRect(page).center())); },
                             [&] { return form.pageControl()->currentIndex() == page; }, 5000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the click on the tab of page " << page << " did not arrive";
}

/// The pixels of a grid cell on the screen that differ from its background: its text as seen
/// (the cell scrolled into view first).
inline int inkOf(TTVLMainForm& form, int page, int row, int col)
{
    QTableView* v = form.gridView(page);
    const QModelIndex i = v->model()->index(row - 1, col);
    v->scrollTo(i);
    QApplication::processEvents();
    const QRect r = v->visualRect(i);
    const QImage img = XDesktop::grab(QRect(onScreen(v->viewport(), r.topLeft()), r.size()));
    if (img.isNull() || img.width() < 6 || img.height() < 6) return 0;
    const QRgb back = img.pixel(1, 1);
    int n = 0;
    for (int y = 2; y < img.height() - 2; ++y)
        for (int x = 2; x < img.width() - 2; ++x)
            if (img.pixel(x, y) != back) ++n;
    return n;
}

/// Clicks a cell of a grid page (through its tab) and types into it, ending with Return.
inline void typeIntoCell(TTVLMainForm& form, int page, int row, int col, const QString& text)
{
    EXPECT_TRUE(showPageByTab(form, page));
    QTableView* v = form.gridView(page);
    const QModelIndex i = v->model()->index(row - 1, col);
    v->scrollTo(i);
    // Each click is played again until it is seen to have done its part (input a loaded server lost).
    EXPECT_TRUE(XDesktop::inputUntil([&] { XDesktop::click(onScreen(v->viewport(), v->visualRect(i).center())); },
                                     [&] { return v->currentIndex() == i; }))
        << "the click on the cell did not arrive";
    XDesktop::key(QStringLiteral("F2"));
    XDesktop::key(QStringLiteral("ctrl+a"));
    XDesktop::type(text);
    XDesktop::key(QStringLiteral("Return"));
}

}  // namespace tvl::desktop
