// mainwin/tests/everyday_faults_workflow_test.cpp: what an engineer meets on an ordinary day, through
// the real window and the real core: a failed calculation leaves nothing behind, a mistyped surface
// is named on its cell, a write-protected project is refused on every way of opening it, the office
// program is found on PATH and a document nothing can open is said, and printing without a printer
// says so before it asks for a PDF file.
#include "exchange/tvl_config.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_documents.h"
#include "mainwin/tvl_mainform.h"
#include "reports/tnvx_results_view.h"
#include "testsupport/tvl_scoped_env.h"
#include "testsupport/tvl_test_files.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// Waits (handling events) until `f` has content, for at most 10 s.
bool waitForFile(const std::string& f)
{
    const QDeadlineTimer deadline(10000);
    std::error_code ec;
    while (!fs::exists(f, ec) || fs::file_size(f, ec) == 0) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

/// The workbench on a copy of the shipped stepped shaft, opened through File->Open.
struct ShaftBench : Workbench {
    std::string file;
    ShaftBench()
    {
        file = project("stepped_shaft.TVLq");
        copyFile(std::string(TVL_TESTDATA_DIR) + "/projects/stepped_shaft.TVLq", file);
        form->fileDialogs().setOpenDialog([this](const QString&, bool) { return QString::fromStdString(file); });
        form->actOpen()->trigger();
    }
    /// The hidden type and direction columns of the drawing grid, row by row.
    std::vector<std::string> hiddenColumns()
    {
        std::vector<std::string> out;
        const TStringGridModel& g = ctl().gridCells(indTableTKR);
        for (int r = 1; r <= g.lastRow(); ++r)
            out.push_back(g.cell(iTKR_TPov_HIDEGRID, r) + "|" + g.cell(iTKR_Dir_HIDEGRID, r));
        return out;
    }
    bool anyMark()
    {
        for (int r = 1; r <= ctl().gridCells(indTableTKR).lastRow(); ++r)
            for (int c = 1; c <= 6; ++c)
                if (marked(indTableTKR, r, c)) return true;
        return false;
    }
};

// --- the grey columns of the drawing rows through a calculation ------------------------------------
// The surfaces table shows direction 0 as an empty cell; the calculation filled the drawing rows'
// grey direction column from that cell, and every row of direction 0 lost its grey "0" (which the
// opened project showed) at the first F9.
TEST(EverydayFaults, TheDrawingRowsKeepTheirTypeAndDirectionThroughACalculation)
{
    ShaftBench w;
    const std::vector<std::string> opened = w.hiddenColumns();
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.front(), "ПР|0") << "the first row as the project opens";
    for (int run = 1; run <= 2; ++run) {
        ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("MakeCalc_0")));
        ASSERT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << w.window.all();
        EXPECT_EQ(w.hiddenColumns(), opened) << "after calculation " << run;
        w.type(indTableTKR, 1, iTKR_NOM, QStringLiteral("245js14"));
        EXPECT_EQ(w.hiddenColumns(), opened) << "after an edit following calculation " << run;
    }
}

// --- a failed calculation leaves nothing behind -----------------------------------------------------
TEST(EverydayFaults, AFailedCalculationLeavesNothingBehind)
{
    ShaftBench w;
    ASSERT_EQ(w.cell(indTableTKR, 5, iTKR_KH), QStringLiteral("8"));
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << w.window.all();
    const std::vector<std::string> hidden = w.hiddenColumns();

    // A typo in the start surface of row 5: the calculation stops.
    w.type(indTableTKR, 5, iTKR_KH, QStringLiteral("99"));
    w.window.shown.clear();
    // Run from the command table: the window takes a second click within a second for a double click.
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("MakeCalc_0")));
    EXPECT_NE(w.form->pageControl()->currentIndex(), indPageREZ) << w.window.all();
    EXPECT_FALSE(w.window.shown.empty()) << "the stop is said";

    // Typed back: the next calculation runs as the first did.
    w.type(indTableTKR, 5, iTKR_KH, QStringLiteral("8"));
    w.window.shown.clear();
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("MakeCalc_0")));
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ) << w.window.all();
    EXPECT_FALSE(w.window.saw("-130")) << w.window.all();
    EXPECT_FALSE(w.window.saw("Общая ошибка связности")) << w.window.all();
    EXPECT_FALSE(w.anyMark()) << "no mark of the earlier failure stays";
    EXPECT_EQ(w.hiddenColumns(), hidden) << "the types and directions of the rows stay as they were";
    EXPECT_TRUE(w.ctl().lastWarning().errCODE.empty()) << w.ctl().lastWarning().errCODE;
}

// --- a mistyped surface is named on its cell --------------------------------------------------------
TEST(EverydayFaults, AMistypedSurfaceIsNamedAndItsCellMarked)
{
    ShaftBench w;
    w.type(indTableTKR, 5, iTKR_KH, QStringLiteral("99"));
    w.window.shown.clear();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_TRUE(w.window.saw("99")) << w.window.all();
    EXPECT_TRUE(w.window.saw("которой нет в таблице \"Поверхности\"")) << w.window.all();
    EXPECT_FALSE(w.window.saw("Дерево размеров детали не связано")) << "the general message names nothing\n"
                                                                    << w.window.all();
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageTKR);
    EXPECT_TRUE(w.marked(indTableTKR, 5, iTKR_KH)) << "the cell with 99 is marked";
    EXPECT_FALSE(w.marked(indTableTKR, 6, iTKR_KH));
    EXPECT_FALSE(w.marked(indTableTKR, 7, iTKR_KH));
}

// --- a write-protected project, on every way of opening it -----------------------------------------
struct OpenWay {
    const char* name;
    bool folder;  ///< the folder is write-protected (else the file)
    std::function<void(Workbench&, const std::string&)> open;
};

const OpenWay kOpenWays[] = {
    {"command_line", false, [](Workbench& w, const std::string& f) { w.ctl().OpenProjectFromCommandLine(f); }},
    {"file_open", false,
     [](Workbench& w, const std::string& f) {
         w.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
         w.form->actOpen()->trigger();
     }},
    {"recent_list", false,
     [](Workbench& w, const std::string& f) {
         QAction* recent = w.form->findChild<QAction*>(QStringLiteral("M_LoadP1"));
         ASSERT_NE(recent, nullptr);
         recent->setText(QString::fromStdString(f));
         recent->trigger();
     }},
    {"file_open_folder", true,
     [](Workbench& w, const std::string& f) {
         w.form->fileDialogs().setOpenDialog([f](const QString&, bool) { return QString::fromStdString(f); });
         w.form->actOpen()->trigger();
     }},
};

class ReadOnlyProject : public ::testing::TestWithParam<OpenWay> {};

TEST_P(ReadOnlyProject, IsRefusedWithTheMessageAndNothingElseIsSaid)
{
    const OpenWay& way = GetParam();
    Workbench w;
    const std::string before = w.ctl().names().file();
    const fs::path folder = w.dir.path() / "ro";
    fs::create_directories(folder);
    const std::string file = (folder / "shaft.TVLq").string();
    copyFile(std::string(TVL_TESTDATA_DIR) + "/projects/stepped_shaft.TVLq", file);
    if (way.folder)
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    else
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Marked read-only, it is write-protected for root too (who passes the system's checks).
    way.open(w, file);
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(w.window.saw("защищен по записи")) << w.window.all();
    EXPECT_NE(w.ctl().names().file(), file) << "the write-protected project is not opened";
    EXPECT_EQ(w.ctl().names().file(), before) << "the open project stays";
    EXPECT_FALSE(w.window.saw("пуста")) << w.window.all();
}

INSTANTIATE_TEST_SUITE_P(EverydayFaults, ReadOnlyProject, ::testing::ValuesIn(kOpenWays),
                         [](const auto& info) { return std::string(info.param.name); });

// A sample shipped read-only opens as a writable copy: the user's new project.
TEST(EverydayFaults, ReadOnlySampleOpensAsAWritableCopy)
{
    Workbench w;
    const fs::path shipped = fs::path(w.programDir) / "EXT";
    fs::remove(shipped);
    fs::create_directories(shipped);
    for (const auto& e : fs::directory_iterator(std::string(TVL_BIN_DIR) + "/EXT"))
        fs::create_symlink(e.path(), shipped / e.path().filename());
    const fs::path sample = shipped / "TIRVELO.ETA";
    fs::remove(sample);
    copyFile(std::string(TVL_BIN_DIR) + "/EXT/TIRVELO.ETA", sample);
    fs::permissions(sample, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    ASSERT_TRUE(w.trigger("LoadEtalonTVLx"));
    const std::string copy = w.ctl().names().file();
    EXPECT_TRUE(fs::exists(copy)) << w.window.all();
    EXPECT_FALSE(w.window.saw("защищен по записи")) << w.window.all();
    EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none);
    fs::permissions(sample, fs::perms::owner_read | fs::perms::owner_write);
}

// --- LibreOffice on PATH, and a document nothing opens ----------------------------------------------
TEST(EverydayFaults, OfficeProgramOnPathIsFoundAndAFailedOpenIsSaid)
{
    ScratchDir d("office_path");
    const std::string bin = d.dir() + "bin";
    fs::create_directories(bin);
    const std::string log = d.file("opened.txt");
    {
        std::ofstream s(bin + "/soffice");
        s << "#!/bin/sh\necho \"$@\" > '" << log << "'\n";
    }
    fs::permissions(bin + "/soffice", fs::perms::owner_all);
    ScopedEnv env;
    // A desktop without xdg-open and without a desktop entry for DOCX documents.
    env.set("PATH", bin);
    env.set("XDG_CONFIG_DIRS", d.dir() + "none");
    env.set("XDG_DATA_DIRS", d.dir() + "none");
    EXPECT_EQ(OfficeProgramOnPath(), QString::fromStdString(bin + "/soffice"));
    EXPECT_EQ(SystemOfficeText(), QString::fromStdString(bin + "/soffice"))
        << "the settings show the office program found on PATH";

    Workbench w;
    const std::string doc = d.file("results.docx");
    std::ofstream(doc) << "x";
    calcDocumentsOf(*w.form)->ui().openDocument(QString::fromStdString(doc));
    EXPECT_TRUE(waitForFile(log)) << "the office program on PATH opened the document";
    EXPECT_NE(readFileBytes(log).find("results.docx"), std::string::npos);

    // Nothing on PATH either: the user is told, not the console.
    fs::remove(bin + "/soffice");
    w.window.shown.clear();
    calcDocumentsOf(*w.form)->ui().openDocument(QString::fromStdString(doc));
    EXPECT_TRUE(w.window.saw("Документ не открыт")) << w.window.all();
    EXPECT_TRUE(w.window.saw("results.docx")) << w.window.all();
}

// --- printing without a printer ---------------------------------------------------------------------
TEST(EverydayFaults, PrintingWithoutAPrinterSaysSoBeforeAskingForThePdfFile)
{
    Workbench w;
    w.openSample();
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    ASSERT_TRUE(w.trigger("OpenRezAsRTF"));
    reports::Tfrm_Results_view* v = calcDocumentsOf(*w.form)->resultsViewer();
    ASSERT_NE(v, nullptr);
    if (!v->printsToPdf()) GTEST_SKIP() << "this computer has a printer";
    std::size_t messagesWhenAsked = 0;
    bool asked = false;
    v->pdfFileDialog = [&](const QString&) {
        asked = true;
        messagesWhenAsked = w.window.shown.size();
        return QString();
    };
    w.window.shown.clear();
    QAction* print = nullptr;
    for (QAction* a : v->findChildren<QAction*>())
        if (a->objectName() == QStringLiteral("tbtnPrint")) print = a;
    ASSERT_NE(print, nullptr);
    print->trigger();
    EXPECT_TRUE(asked);
    EXPECT_EQ(messagesWhenAsked, 1u) << "one message comes before the file dialog\n" << w.window.all();
    EXPECT_TRUE(w.window.saw("Принтер не найден")) << w.window.all();
    EXPECT_TRUE(w.window.saw("PDF")) << w.window.all();
}

}  // namespace
