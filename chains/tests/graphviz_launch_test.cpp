// chains/tests/graphviz_launch_test.cpp: the core's graph files, their UTF-8 copies and the start
// of the graph programs.
#include "chains/tvl_graphviz.h"
#include "chains_test_util.h"
#include "servicebase/tvl_codepage.h"

#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QThread>

namespace {

using namespace chains_test;

// Drives TGraphVizLauncher over graph files on disk, with its ports replaced by lambdas that
// record program starts, messages and offered titles and keep settings in a map. A test writes
// files named root() plus an optional direction digit, sets answer or startOk, and calls
// PrepareGraphViz, which offers the graphs, makes a UTF-8 copy with the suffix U and starts the
// program on it. SetUp fills the ports, and a test that needs another one changes it before
// building its launcher. The two rendering tests start real processes and wait for their output.
class GraphLaunch : public ChainsTest {
protected:
    void SetUp() override
    {
        ChainsTest::SetUp();
        // The blank in the directory name puts a blank into the paths built on it, so splitting a
        // command line at blanks would break the expected arguments.
        work = dir / "my project" / "TVLs.tmp";
        fs::create_directories(work);
        // An unknown name yields an empty QString, which is what a launcher reads before any
        // program was stored.
        ports.readSetting = [this](const QString& n) { return settings.value(n); };
        ports.writeSetting = [this](const QString& n, const QString& v) {
            settings[n] = v;
            return v;
        };
        // The call is recorded even when startOk makes it report failure.
        ports.startDetached = [this](const QString& p, const QStringList& a) {
            started.push_back({p, a});
            return startOk;
        };
        ports.warning = [this](const QString&, const QString& t) { warnings << t; };
        ports.errorBox = [this](const QString& c, const QString& t) { errors << c + ":" + t; };
        // The titles are saved before the answer is returned, so an empty asked list means the
        // choice was never offered.
        ports.askGraph = [this](const QStringList& titles) {
            asked = titles;
            return answer;
        };
    }
    std::string root() const { return (work / tvl::_GV_ROOT_NAME_).string(); }

    fs::path work;
    QMap<QString, QString> settings;
    std::vector<std::pair<QString, QStringList>> started;
    bool startOk = true;
    QStringList warnings, errors, asked;
    // Holds the index into the offered titles and the output format; an empty optional plays the
    // user's cancel.
    std::optional<std::pair<int, QString>> answer = std::make_pair(0, QString("pdf"));
    tvl::TGraphVizPorts ports;
};

TEST_F(GraphLaunch, OneDirectionGraphConvertedAndStarted)
{
    // CP866 has no omega, so the graph text spells it wZ1. The UTF-8 copy must carry ωZ1 instead
    // and keep the CRLF line end.
    writeFileBytes(root() + "3", tvl::UTF8ToCP866("digraph G { a -> b [label=\"Граф wZ1 и wZ2\"]; }\r\n"));
    tvl::TGraphVizLauncher l("/opt/tvl", ports, box);
    EXPECT_EQ(l.PrepareGraphViz(root()), tvl::TGraphVizLauncher::Outcome::started);
    EXPECT_EQ(asked, QStringList{"Граф размерных связей по направлению 3"});
    EXPECT_EQ(readFileBytes(root() + "3U"), "digraph G { a -> b [label=\"Граф ωZ1 и ωZ2\"]; }\r\n");
    ASSERT_EQ(started.size(), 1u);
    // Neither InitGraphVizApp nor ConfigGraphVizApp was called, so this is the default program
    // below the given directory.
    EXPECT_EQ(started[0].first, "/opt/tvl/GraphViz/Tirvelo_GraphViz");
    // Paths with blanks stay whole: every one is its own argument.
    EXPECT_EQ(started[0].second, (QStringList{"-Tpdf", QString::fromStdString(root() + "3U"),
                                              "-o" + QString::fromStdString(root() + "3.pdf")}));
}

TEST_F(GraphLaunch, NoGraphFilesWarns)
{
    tvl::TGraphVizLauncher l("/opt/tvl", ports, box);
    EXPECT_EQ(l.PrepareGraphViz(root()), tvl::TGraphVizLauncher::Outcome::noGraphFiles);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Файлы описания графа не обнаружены в каталоге проекта."));
    // With no graph to choose from, the warning must come without the choice being offered.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(GraphLaunch, CancelTouchesNothing)
{
    writeFileBytes(root(), "digraph G {}\r\n");
    // An output left from an earlier run must survive a cancel, so the question has to come before
    // anything is written or removed.
    writeFileBytes(root() + ".pdf", "old");
    answer.reset();
    tvl::TGraphVizLauncher l("/opt/tvl", ports, box);
    EXPECT_EQ(l.PrepareGraphViz(root()), tvl::TGraphVizLauncher::Outcome::cancelled);
    EXPECT_EQ(asked, QStringList{"Граф отклонений расположения"});
    EXPECT_FALSE(fs::exists(root() + "U"));
    EXPECT_TRUE(fs::exists(root() + ".pdf"));
    EXPECT_TRUE(started.empty());
}

TEST_F(GraphLaunch, ChosenProgramIsUsedAndStored)
{
    writeFileBytes(root(), "digraph G {}\r\n");
    writeFileBytes(root() + "0", "digraph G {}\r\n");
    // Index 1 picks the second title. The file without a digit is listed first, so the choice
    // lands on the one ending in 0 and the output is 0.svg.
    answer = std::make_pair(1, QString("svg"));
    tvl::TGraphVizLauncher l("/opt/tvl", ports, box);
    l.InitGraphVizApp();
    l.ConfigGraphVizApp("/usr/bin/my dot");
    EXPECT_EQ(settings.value("GraphViz"), "/usr/bin/my dot");
    EXPECT_EQ(l.configHint("Настройка"), "Настройка\n/usr/bin/my dot");
    EXPECT_EQ(l.PrepareGraphViz(root()), tvl::TGraphVizLauncher::Outcome::started);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].first, "/usr/bin/my dot");
    // value() returns an empty string for a missing index, so a short argument list fails the
    // comparison instead of stopping the run.
    EXPECT_EQ(started[0].second.value(0), "-Tsvg");
    EXPECT_EQ(started[0].second.value(2), "-o" + QString::fromStdString(root() + "0.svg"));
    // A fresh launcher takes the stored program.
    tvl::TGraphVizLauncher again("/opt/tvl", ports, box);
    // The settings map belongs to the fixture and outlives the first launcher, so the path written
    // by ConfigGraphVizApp is read back here.
    again.InitGraphVizApp();
    EXPECT_EQ(again.GraphVizlnk_exeName(), "/usr/bin/my dot");
}

TEST_F(GraphLaunch, ProgramThatCannotStart)
{
    writeFileBytes(root(), "digraph G {}\r\n");
    startOk = false;
    tvl::TGraphVizLauncher l("/opt/tvl", ports, box);
    EXPECT_EQ(l.PrepareGraphViz(root()), tvl::TGraphVizLauncher::Outcome::startFailed);
    ASSERT_EQ(errors.size(), 1);
    // The port joins caption and text with a colon, so this one prefix checks both the box caption
    // and the start of its message.
    EXPECT_TRUE(errors[0].startsWith("Построение графа:Ошибка выполнения утилиты GraphViz:"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith("Ошибка выполнения утилиты пакета GraphViz. Проверьте конфигурацию"));
}

TEST_F(GraphLaunch, ViewerOnTheTablesDotFile)
{
    // The trailing slash must not be doubled in the program path expected below.
    tvl::TGraphVizLauncher l("/opt/tvl/", ports, box);
    EXPECT_EQ(l.Run_LITE_TIRVELO_GraphViz("/p/TVLs.tmp/TIRVELO.DOT", ""), 0);
    EXPECT_EQ(l.Run_LITE_TIRVELO_GraphViz("/p/TVLs.tmp/TIRVELO.DOT", "/p/g.png"), 0);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].first, "/opt/tvl/GraphViz/Tirvelo_GraphViz");
    // With no output name the third argument stays in the list as an empty string.
    EXPECT_EQ(started[0].second, (QStringList{"-Tpdf", "/p/TVLs.tmp/TIRVELO.DOT", ""}));
    EXPECT_EQ(started[1].second.value(2), "-o/p/g.png");
}

// The UTF-8 copy of a core graph file is a DOT text that Graphviz's dot renders, Cyrillic included.
TEST_F(GraphLaunch, CopyRendersWithDot)
{
    writeFileBytes(root() + "1", tvl::UTF8ToCP866("digraph TIRVELO {\r\n1->2[label=\"wZ12=Д25\"];\r\n"
                                                  "label=\"Граф размерных связей\";\r\n}\r\n"));
    // Here a real process is started, so dot must be installed and found through the search path.
    ports.startDetached = [](const QString& p, const QStringList& a) { return QProcess::startDetached(p, a); };
    tvl::TGraphVizLauncher l("/opt/tvl", ports, box);
    l.ConfigGraphVizApp("dot");
    answer = std::make_pair(0, QString("svg"));
    ASSERT_EQ(l.PrepareGraphViz(root()), tvl::TGraphVizLauncher::Outcome::started);
    const fs::path out = root() + "1.svg";
    QElapsedTimer t;
    t.start();
    std::string svg;
    // startDetached returns as soon as the process runs, not when it ends, so the file is polled
    // for up to 30 seconds. Waiting for the closing tag keeps a half-written SVG from failing the
    // label check.
    while (t.elapsed() < 30000) {
        svg = readFileBytes(out);
        if (svg.find("</svg>") != std::string::npos) break;
        QThread::msleep(50);
    }
    EXPECT_NE(svg.find("ωZ12=Д25"), std::string::npos);
}

}  // namespace

#include "chains/tvl_grids_graphviz.h"

#include <csignal>

namespace {

// The table's DOT file shown and exported by the system's own viewer, started as the main window
// starts it.
TEST_F(GraphLaunch, ViewerExportsTheTablesGraph)
{
    const std::string viewer = std::string(TVL_BIN_DIR) + "/" + tvl::_GraphVizUtil_;
    ASSERT_TRUE(fs::exists(viewer)) << "the viewer is not built: " << viewer;
    tvl::TStringGridModel g(tvl::kTableCols, 3);
    // Rows are filled from 1 on, and row 0 gets no data. The value 12 stands in both rows, which
    // links them into one chain.
    g.setCell(tvl::iTKR_KH, 1, "1");
    g.setCell(tvl::iTKR_KK, 1, "12");
    g.setCell(tvl::iTKR_NOM, 1, "25h7");
    g.setCell(tvl::iTKR_KH, 2, "12");
    g.setCell(tvl::iTKR_KK, 2, "3");
    // A bare quote would end a DOT string early, so this cell checks that the written file still
    // parses in the viewer.
    g.setCell(tvl::iTKR_NOM, 2, "Ø40\"");
    tvl::TGridsGraphViz writer(box);
    const std::string dot = (work / "TIRVELO.DOT").string();
    ASSERT_EQ(writer.GraphViz_Get_GTKR_DimFrame_And_Make_DOTfile_For_GraphViz(g, dot), 5);

    qint64 pid = 0;
    // The process id is taken out by reference because the test has to end the viewer itself.
    ports.startDetached = [&pid](const QString& p, const QStringList& a) {
        return QProcess::startDetached(p, a, QString(), &pid);
    };
    tvl::TGraphVizLauncher l(TVL_BIN_DIR, ports, box);
    const fs::path out = work / "graph.pdf";
    EXPECT_EQ(l.Run_LITE_TIRVELO_GraphViz(QString::fromStdString(dot), QString::fromStdString(out.string())), 0);
    // This must stop the test before kill: a pid of 0 would signal the whole process group, the
    // test included.
    ASSERT_GT(pid, 0);
    // The wait ends at 100 bytes or after 30 seconds. That does not prove a finished PDF, but it
    // is enough for the header check.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && readFileBytes(out).size() < 100) QThread::msleep(50);
    ::kill(pid_t(pid), SIGTERM);  // the viewer stays open; this test started it and ends it
    // rfind with position 0 tests for a prefix; an empty result gives npos and fails.
    EXPECT_EQ(readFileBytes(out).rfind("%PDF", 0), 0u);
}

}  // namespace
