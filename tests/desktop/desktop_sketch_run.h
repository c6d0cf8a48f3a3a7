// tests/desktop/desktop_sketch_run.h: the desktop sketch tests' common path: a shipped project
// opened as a user opens it, calculated with its sketches, and the board opened from its tab.
#pragma once

#include "board/tvl_ktm_form.h"
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tests/surface_table_walk.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_watch.h"

#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tvl::desktop {

/// The command line of a shipped project: none for one a sample command opens, else a writable
/// copy of it in the program's folder.
inline QStringList shippedProjectArgs(ProgramOnDesktop& p, const tvl::testing::ShippedProject& sample)
{
    namespace fs = std::filesystem;
    QStringList args;
    if (sample.action.empty()) {
        const std::string copy = p.dir.file(fs::path(sample.file).filename().string());
        fs::copy_file(sample.file, copy);
        fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
        args << QString::fromStdString(copy);
    }
    return args;
}

/// Opens the project (by its sample command when it has one), comes back to the main window, runs
/// the calculation and, for a drawing in two directions, the part's and the operations' sketches,
/// switched on through the option page with the project's own outline or the one walked from the
/// axis (a drawing in one direction has nothing to sketch: its board shows the calculation's model).
/// A sketch the core cannot draw is left out with its message; the others come.
inline void calculateWithSketches(TTVLMainForm& form, QuestionWatch& q, const tvl::testing::ShippedProject& sample)
{
    if (!sample.action.empty()) {
        ASSERT_TRUE(form.commands().trigger(QString::fromStdString(sample.action))) << sample.action;
    }
    ASSERT_TRUE(waitUntil(
        [&] { return !form.controller().names().file().empty() && !cellOf(form, indTableSURF, 1, 1).isEmpty(); },
        15000))
        << "the project did not open\n"
        << q.all();
    // The sample's notes may have come up on top: the user comes back to the main window.
    XDesktop::clickUntil(form.statusBar(), [&] { return XDesktop::activeWindow() == form.winId(); });
    ASSERT_TRUE(onTopAndFocused(&form, "the main window with the project"));
    ASSERT_TRUE(form.commands().trigger(QStringLiteral("MakeCalc_0")));
    ASSERT_TRUE(form.controller().lastWarning().errCODE.empty()) << form.controller().lastWarning().errCODE << "\n"
                                                                 << q.all();
    if (tvl::testing::directionsOf(form.controller().gridCells(indTableSURF)) < 2) return;
    TOptionPages& pages = *editModule(form)->pages;
    QString outline;
    if (QLineEdit* seq = pages.control<QLineEdit>(QStringLiteral("EContour_Seq0"));
        seq && seq->text().trimmed().isEmpty()) {
        const std::string walked = tvl::testing::contourFromTheSurfaceTable(form.controller().gridCells(indTableSURF));
        ASSERT_FALSE(walked.empty()) << "no closed outline from the axis";
        outline = QString::fromStdString(walked);
    }
    ASSERT_NO_FATAL_FAILURE(tvl::test::switchOnSketches(pages, outline));
    for (const char* c : {"MakeCalc_1", "MakeCalc_2"})
        ASSERT_TRUE(form.commands().trigger(QString::fromLatin1(c))) << c;
}

/// The board, opened from its tab with a click, on top and focused.
inline void openBoardFromItsTab(TTVLMainForm& form, QuestionWatch& q, Ttvl_KTMplatoForm*& board)
{
    XDesktop::activate(form.winId());
    QTabBar* tabs = form.pageControl()->tabBar();
    XDesktop::click(onScreen(tabs, tabs->tabRect(indPagePlato).center()));
    board = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(form));
            return board && board->isVisible() && board->TvlKTM();
        },
        30000))
        << "the board did not open\n"
        << q.all();
    ASSERT_TRUE(onTopAndFocused(board, "the board"));
}

}  // namespace tvl::desktop
