// board/tests/openscad_test.cpp: the OpenSCAD models built while a contour file is read, their
// file, and Debian's openscad rendering it without an error or a warning.
#include <QProcess>
#include <QThread>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "board/tests/plato_fixture.h"
#include "board/tvl_openscad.h"
#include "testsupport/tvl_scoped_env.h"
#include "core/sketches/contour_files.h"
#include "ctrfile/tvl_ctrfile.h"
#include "servicebase/tvl_codepage.h"

namespace {

using boardtest::coreBlock;
using boardtest::RecordingMessages;
using boardtest::Seg;
using boardtest::TempDir;

/// A shaft along X (radius 20, length 100) with a machined outer surface, and a radial hole of
/// radius 3 as sub-contour 2 whose axis stands at x = 50.
std::string shaftWithHole()
{
    return coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                             {2, 0, 1, 1, 1, 0, 0, 0, 20},
                             {3, 1, 1, 7, 1 + 8 + 16, 0, 20, 100, 20},
                             {4, 0, 1, 6, 1, 100, 20, 100, 0},
                             {10, 0, 2, 4, 1, 50, 0, 50, 25},
                             {12, 1, 2, 1, 1, 50, 25, 53, 25},
                             {11, 0, 2, 2, 1, 53, 25, 53, 0},
                             {13, 1, 2, 6, 1, 53, 0, 50, 0}});
}

struct Export {
    TempDir dir;
    RecordingMessages messages;
    tvl::TNvxPlatoModel model;
    tvl::TOpenSCADModels scad;
    tvl::TPlatoLoadSettings settings;
    tvl::TPlatoPorts ports;
    Export()
    {
        ports.messages = &messages;
        ports.openscad = &scad;
        scad.messages = &messages;
        settings.contourMakeOption = true;
        scad.settings.projectDir = dir.path;
        scad.settings.projectFileName = "Вал.tvlx";
        scad.settings.signature = tvl::scadtext::signaturePrefix + "1.0.0 ωQ";
        scad.settings.dateTimeText = [] { return std::string("17.12.2026/12:00:00"); };
        scad.settings.contourSeq = {"11,12@1 0", "*", "*", "*"};
    }
    int load(const std::string& bytes)
    {
        settings.contourFile = dir.write("TIRVELO.CTR", bytes);
        return model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, tvl::TKTM_EDIT_MODE::ktm_Opers_ReadWrite,
                                                                 settings, ports);
    }
};

/// Starts Debian's openscad on the model as the user's export does: the whole solid is computed and
/// written as STL beside the run's other files in `dir`.
void startRender(QProcess& p, const std::filesystem::path& scad, const std::filesystem::path& dir)
{
    const auto stl = dir / (scad.stem().string() + ".stl");
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openscad"),
            {QStringLiteral("-o"), QString::fromStdString(stl.string()), QString::fromStdString(scad.string())});
}

/// Waits for the render `startRender` began and checks it. openscad exits 0 on many of its
/// complaints, so its output must hold no ERROR and no WARNING (a solid that is not a valid
/// 2-manifold only warns).
void expectRendered(QProcess& p, const std::filesystem::path& scad, const std::filesystem::path& dir)
{
    const auto stl = dir / (scad.stem().string() + ".stl");
    ASSERT_TRUE(p.waitForFinished(120000)) << "openscad did not finish: " << scad;
    const std::string out = p.readAll().toStdString();
    EXPECT_EQ(p.exitCode(), 0) << out;
    EXPECT_EQ(out.find("ERROR"), std::string::npos) << scad << "\n" << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << scad << "\n" << out;
    ASSERT_TRUE(std::filesystem::exists(stl)) << out;
    std::ifstream in(stl);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("solid", 0), 0u) << first;
    EXPECT_GT(std::filesystem::file_size(stl), 1000u);
}

void expectRenders(const std::filesystem::path& scad, const std::filesystem::path& dir)
{
    QProcess p;
    startRender(p, scad, dir);
    expectRendered(p, scad, dir);
}

/// Renders the models side by side, as many at a time as the machine has cores (openscad computes
/// a solid on one core), and checks each as `expectRenders` does.
void expectAllRender(const std::vector<std::filesystem::path>& scads, const std::filesystem::path& dir)
{
    const std::size_t width = std::size_t(std::max(1, QThread::idealThreadCount()));
    for (std::size_t first = 0; first < scads.size(); first += width) {
        const std::size_t end = std::min(scads.size(), first + width);
        std::vector<std::unique_ptr<QProcess>> runs;
        for (std::size_t i = first; i < end; ++i) {
            runs.push_back(std::make_unique<QProcess>());
            startRender(*runs.back(), scads[i], dir);
        }
        for (std::size_t i = first; i < end; ++i) expectRendered(*runs[i - first], scads[i], dir);
    }
}

TEST(OpenSCADExport, ModelOfTheContourFileRendersInOpenSCAD)
{
    Export e;
    ASSERT_EQ(e.load(shaftWithHole()), 8);
    ASSERT_TRUE(e.scad.Is_OpenSCAD_exists());
    EXPECT_EQ(e.scad.ctrIDviaOper(1, 1), -1);  // horizontal axis: points are turned
    EXPECT_EQ(e.scad.ctrIDviaOper(1, 2), 2);
    const std::string name = e.scad.MakeOpenSCADfile(1, "3D-rotate-model_DET.scad", false);
    ASSERT_EQ(name, (e.dir.path / "3D-rotate-model_DET.scad").string());
    const std::string bytes = e.dir.read("3D-rotate-model_DET.scad");
    const std::string text = bytes;
    EXPECT_EQ(text.rfind(";}"), text.size() - 2);  // no line end after the last line
    // OpenSCAD reads UTF-8: the comments keep every letter, guillemets and the edition mark.
    const std::string head =
        "//Модель интерфейса OpenSCAD и системы «A'TIRVELO-Норлит ВХ» 1.0.0 ωQ\r\n"
        "//Имя файла проекта:Вал.tvlx\r\n"
        "//Дата/время генерации модели:17.12.2026/12:00:00\r\n"
        "$fn=72;  // число фрагментов (точность сглаживания)\r\n"
        "$Z=0.1;// Визуальная толщина припуска\r\n"
        "\r\n"
        "dX1=0.00;dY1=0.00;\r\n"
        "module ModuleSolid_1_DET(){\r\n"
        "color(\"LightGrey\") rotate_extrude()  polygon(points=[\r\n"
        "[  0.000,  0.000], // 2 reverse\r\n"
        "[ 20.000,  0.000], // 3 reverse  MACHINING 7\r\n"
        "[ 20.000,100.000], // 4 reverse\r\n"
        "[  0.000,100.000], // 1 ОСЬ reverse\r\n"
        "]);\r\n"
        "\r\n"
        "//MACHINIG VIEW\r\n"
        "color(\"RoyalBlue\") rotate_extrude()  polygon(points=[\r\n"
        "[ 20.000,  0.000], // 3 reverse  MACHINING 7\r\n"
        "[ 20.000+$Z,   0.000], // Z-view, // 3 reverse  MACHINING 7\r\n"
        "[ 20.000+$Z, 100.000], // Z-view, // 4 reverse\r\n"
        "[ 20.000,100.000], // 4 reverse,\r\n"
        "]);\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    EXPECT_NE(text.find("startAng2=0; nItems2=1;//@Начальный угол и Количество экземпляров.\r\n"), std::string::npos);
    EXPECT_NE(text.find("difference(){\r\n translate([dX1,dY1,0]) rotate(a=[ 0,90,0])ModuleSolid_1_DET();\r\n"
                        " for(ang=[startAng2:360/nItems2:360+startAng2])\r\n"
                        " rotate(a=[ang,0,0]) translate([dX2,dY2,0])rotate(a=[-90,0,0])\r\n"
                        "   ModuleSolid_2_DET();\r\n;}"),
              std::string::npos)
        << text;
    expectRenders(name, e.dir.path);
}

TEST(OpenSCADExport, DisplayModeUnitesAndHighlightsTheMainSolid)
{
    Export e;
    ASSERT_GT(e.load(shaftWithHole()), 0);
    const std::string name = e.scad.MakeOpenSCADfile(1, "m.scad", true);
    const std::string text = e.dir.read("m.scad");
    EXPECT_NE(text.find("union(){\r\n #translate([dX1,dY1,0])"), std::string::npos);
    EXPECT_EQ(text.find("difference"), std::string::npos);
    expectRenders(name, e.dir.path);
}

TEST(OpenSCADExport, SubContourWithoutPlacementIsLeftOutOfTheAssembly)
{
    Export e;
    e.scad.settings.contourSeq = {"*", "1,2@1 0", "*", "*"};
    ASSERT_GT(e.load(shaftWithHole()), 0);
    const std::string name = e.scad.MakeOpenSCADfile(1, "m.scad", false);
    const std::string text = e.dir.read("m.scad");
    // The option of sub-contour 3 names its own variables; contour 2 has none and is not used.
    EXPECT_NE(text.find("startAng3=0; nItems3=1;"), std::string::npos);
    EXPECT_EQ(text.find("startAng2"), std::string::npos);
    expectRenders(name, e.dir.path);
}

TEST(OpenSCADExport, PartNotABodyOfRotationDropsTheModel)
{
    Export e;
    ASSERT_GT(e.load(coreBlock(-1000, {{2, 0, 1, 1, 1, 0, 0, 0, 20}, {3, 1, 1, 7, 1, 0, 20, 100, 20}})), 0);
    EXPECT_FALSE(e.scad.OpenSCAD_STATUS);
    EXPECT_FALSE(e.scad.Is_OpenSCAD_exists());
    RecordingMessages m;
    EXPECT_FALSE(tvl::openSCAD_3D_ROTATE_CHECK(e.scad, true, 0, m));
    ASSERT_EQ(m.all.size(), 1u);
    EXPECT_EQ(m.all[0].caption, "Dariz AZO");
}

TEST(OpenSCADExport, ConeSecondLegIsTakenBack)
{
    Export e;
    ASSERT_GT(e.load(coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                                       {2, 0, 1, 1, 1, 0, 0, 0, 10},
                                       {3, 0, 1, 7, 257, 0, 10, 20, 20},
                                       {4, 0, 1, 7, 257, 20, 20, 100, 20},
                                       {5, 0, 1, 6, 1, 100, 20, 100, 0}})),
              0);
    const auto& l = e.scad.lines(1);
    bool taken = false;
    for (const auto& s : l) taken = taken || s == "//[ 20.000, 20.000], // 4 reverse вторая сторона конуса(-)";
    EXPECT_TRUE(taken);
    expectRenders(e.scad.MakeOpenSCADfile(1, "c.scad", false), e.dir.path);
}

struct PointCase {
    const char* name;
    float x, y;
    const char* surf;
    int type;
    bool machining, reverse;
    const char* xto;
    const char* line;
};
const PointCase kPoints[] = {
    {"plain", 1.5f, 2.25f, "5", 7, false, false, "", "[  1.500,  2.250], // 5 "},
    {"reversed", 1.5f, 2.25f, "5", 7, false, true, "", "[  2.250,  1.500], // 5 reverse"},
    {"machined_coated", 1, 2, "6", 2, true, false, "COAT", "[  1.000,  2.000], // 6  COAT MACHINING 2"},
    {"wide_value_widens", 12345.5f, -1, "7", 1, false, false, "", "[12345.500, -1.000], // 7 "},
};
class PointLine : public ::testing::TestWithParam<PointCase> {};
TEST_P(PointLine, Form)
{
    const auto& c = GetParam();
    tvl::TOpenSCADModels m;
    ASSERT_TRUE(m.addSegToArrOpenSCAD(3, c.x, c.y, c.surf, c.type, c.machining, c.reverse, c.xto));
    EXPECT_EQ(m.lines(3).back(), c.line);
}
INSTANTIATE_TEST_SUITE_P(OpenSCADExport, PointLine, ::testing::ValuesIn(kPoints),
                         [](const auto& i) { return std::string(i.param.name); });

struct AngleCase {
    const char* name;
    const char* option;
    const char* line;
};
const AngleCase kAngles[] = {
    {"count_and_angle", "3,4@6 30", "startAng2=30; nItems2=6;//@Начальный угол и Количество экземпляров."},
    {"no_blank_after_at", "5@3", "startAng2=3; nItems2=1;//@Начальный угол и Количество экземпляров."},
    {"negative_count", "@-4 15", "startAng2=15; nItems2=4;//@Начальный угол и Количество экземпляров."},
    {"no_at_sign", "3,4", ""},
};
class AngleLine : public ::testing::TestWithParam<AngleCase> {};
TEST_P(AngleLine, Form) { EXPECT_EQ(tvl::GetAngleAndNumberVars(GetParam().option, 2), GetParam().line); }
INSTANTIATE_TEST_SUITE_P(OpenSCADExport, AngleLine, ::testing::ValuesIn(kAngles),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(OpenSCADExport, RefusesWhatTheModelCannotHold)
{
    tvl::TOpenSCADModels m;
    EXPECT_FALSE(m.addStrOpenSCAD(0, "x"));
    EXPECT_FALSE(m.addStrOpenSCAD(501, "x"));
    EXPECT_FALSE(m.AddSolidModuleBeginOpenSCAD(1, 6, -1000, false));
    EXPECT_TRUE(m.lines(1).empty());
    EXPECT_EQ(tvl::getSolidModuleName(2, 15), "ModuleSolid_2_15()");
    EXPECT_EQ(tvl::getSolidModuleName(-3, -1000), "ModuleSolid_3_DET()");
}

TEST(OpenSCADExport, UnwritableFileGivesNoName)
{
    Export e;
    ASSERT_GT(e.load(shaftWithHole()), 0);
    e.scad.settings.projectDir = e.dir.path / "no" / "such";
    EXPECT_EQ(e.scad.MakeOpenSCADfile(1, "m.scad", false), "");
    EXPECT_FALSE(e.messages.all.empty());
}

TEST(OpenSCADExport, StartsTheConfiguredProgramWithTheModel)
{
    TempDir d;
    const auto log = d.path / "args.txt";
    setenv("OPENSCAD_STUB_LOG", log.c_str(), 1);
    const std::string model = (d.path / "a b;c.scad").string();
    ASSERT_TRUE(tvl::ExecOpenSCADsystem(std::string(OPENSCAD_STUB_DIR) + "/openscad_stub.sh", model));
    for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.read("args.txt"), "--viewall\n--autocenter\n" + model + "\n");
}

// The configured program (by default the OpenSCAD folder beside the program) is missing: the
// "openscad" on PATH is started; with none there, nothing is.
TEST(OpenSCADExport, FindsOpenSCADOnThePathWhenTheConfiguredProgramIsMissing)
{
    TempDir d;
    const auto bin = d.path / "bin";
    std::filesystem::create_directories(bin);
    std::filesystem::copy_file(std::string(OPENSCAD_STUB_DIR) + "/openscad_stub.sh", bin / "openscad");
    std::filesystem::permissions(bin / "openscad", std::filesystem::perms::owner_all);
    const auto log = d.path / "args.txt";
    setenv("OPENSCAD_STUB_LOG", log.c_str(), 1);
    const std::string model = (d.path / "m.scad").string();
    const std::string missing = (d.path / "OpenSCAD" / "OpenSCAD").string();

    tvl::testing::ScopedEnv env;
    // The stub first on PATH; the system's folders after it hold the tools the stub uses.
    env.set("PATH", bin.string() + ":" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"));
    EXPECT_EQ(tvl::ResolveOpenSCADprogram(missing), (bin / "openscad").string());
    EXPECT_EQ(tvl::ResolveOpenSCADprogram(std::string(OPENSCAD_STUB_DIR) + "/openscad_stub.sh"),
              std::string(OPENSCAD_STUB_DIR) + "/openscad_stub.sh")
        << "a configured program that exists is the one started";
    ASSERT_TRUE(tvl::ExecOpenSCADsystem(missing, model));
    for (int i = 0; i < 100 && !std::filesystem::exists(log); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(d.read("args.txt"), "--viewall\n--autocenter\n" + model + "\n");

    env.set("PATH", (d.path / "empty").string());
    EXPECT_EQ(tvl::ResolveOpenSCADprogram(missing), "");
    EXPECT_FALSE(tvl::ExecOpenSCADsystem(missing, model));
}

}  // namespace

namespace {

TEST(OpenSCADExport, FeedRulesOfTheContourReader)
{
    Export e;
    e.ports.boardVisibility = [](int sid, int) { return sid == 4 ? 16384 : 0; };
    ASSERT_GT(e.load(coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                                       {2, 0, 1, 1, 1, 0, 0, 0, 20},
                                       {2, 0, 1, 1, 2, 0, 20, 0, 30},  // extension segment: no point
                                       {3, 1, 1, 7, 1, 0, 20, 100, 20},
                                       {4, 0, 1, 6, 1, 100, 20, 100, 0},  // hidden on the board: a point
                                       {10, 0, 2, 4, 1, 50, 0, 50, 25},
                                       {3, 1, 2, 2, 1, 50, 25, 53, 25}})),
              0);
    const auto& l = e.scad.lines(1);
    auto has = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) != l.end(); };
    EXPECT_TRUE(has("[ 20.000,100.000], // 4 reverse"));
    EXPECT_FALSE(has("[ 20.000,  0.000], // 2 reverse"));
    // Surface 3 of sub-contour 2 also bounds the main contour: 25 - sqrt(25² - 3²) = 0.18.
    EXPECT_TRUE(has("//Необходима коррекция пересечения м телом главного контура (VrenaALG): rx=0.00 ry=0.18"));
    EXPECT_TRUE(has("[  0.000, 24.819], // 3 "));  // a vertical axis: not turned
    EXPECT_TRUE(has("[  3.000, 24.819], // 3 коррекция пересечения тел "));
    EXPECT_TRUE(has("}//H Главный контур: 1, 2, 3, 4"));
}

TEST(OpenSCADExport, FlatPartHasNoModel)
{
    tvl::TOpenSCADModels m;
    RecordingMessages msg;
    EXPECT_FALSE(tvl::openSCAD_3D_ROTATE_CHECK(m, false, 0, msg));
    ASSERT_EQ(msg.all.size(), 1u);
    EXPECT_EQ(msg.all[0].caption, "Норлит ВХ");
    EXPECT_EQ(msg.all[0].text,
              "Данная ДЕТАЛЬ определена, как ПЛОСКАЯ.\rПостроение 3D-модели в этом случае невозможно.");
}

}  // namespace

namespace {

// A bushing: every machined kind of surface (left face, shaft, right face, bore) gets its band.
TEST(OpenSCADExport, BandsOfEveryMachinedKindRender)
{
    Export e;
    ASSERT_GT(e.load(coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                                       {2, 0, 1, 1, 1 + 8, 0, 5, 0, 20},
                                       {3, 1, 1, 7, 1 + 8 + 1024, 0, 20, 100, 20},
                                       {4, 0, 1, 6, 1 + 8 + 2048, 100, 20, 100, 5},
                                       {5, 1, 1, 2, 1 + 8, 100, 5, 0, 5}})),
              0);
    const std::string name = e.scad.MakeOpenSCADfile(1, "b.scad", false);
    const std::string text = e.dir.read("b.scad");
    EXPECT_NE(text.find("color(\"Red\")"), std::string::npos);    // heat-treated shaft
    EXPECT_NE(text.find("color(\"Green\")"), std::string::npos);  // coated face
    EXPECT_EQ(std::count(text.begin(), text.end(), '$') - 2, 8);  // two shifted points per band
    expectRenders(name, e.dir.path);
}

}  // namespace

namespace {

// --- the models of the sample parts, exported as the user exports them -------------------------

struct SampleCase {
    const char* sample;
    const char* contourFile;  ///< the file the main program reads after the sample's command
};
const SampleCase kSamples[] = {
    {"cmd1_part_sketch", "TIRVELO.CTR"}, {"cmd2_sketches", "TIRVELO.CTR"}, {"cone_sketch", "TIRVELO.CTR"},
    {"cmd5_stage_board", "TIRVELO.CTR"}, {"cmd6_topology", "TIRVELO.CTR"},
};

void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.sample; }

class SampleModels : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleModels, EveryModelIsASolidForOpenSCAD)
{
    const SampleCase& c = GetParam();
    Export e;
    // The sample's work folder, computed by the core as the main program runs it.
    const auto work = e.dir.path / "TVLs.tmp";
    std::filesystem::create_directories(work);
    for (const auto& f :
         std::filesystem::directory_iterator(std::filesystem::path(TVL_TESTDATA_DIR) / "samples" / c.sample))
        std::filesystem::copy_file(f.path(), work / f.path().filename());
    QProcess core;
    core.setProcessChannelMode(QProcess::MergedChannels);
    core.setWorkingDirectory(QString::fromStdString(work.string()));
    core.start(QStringLiteral(TVL_BIN_DIR "/dimsolv-Q"),
               {QString::fromStdString(work.string() + "/"), QStringLiteral("TIRVELO.REZ"), QString()});
    ASSERT_TRUE(core.waitForFinished(60000));
    ASSERT_EQ(core.exitCode(), 0) << core.readAll().toStdString();

    e.settings.contourFile = work / c.contourFile;
    ASSERT_GT(e.model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, tvl::TKTM_EDIT_MODE::ktm_Opers_ReadWrite,
                                                                  e.settings, e.ports),
              0);
    ASSERT_TRUE(e.scad.Is_OpenSCAD_exists());
    int models = 0;
    std::vector<std::filesystem::path> written;
    for (int i = 1; i <= tvl::kOpenSCADModels && !e.scad.lines(i).empty(); ++i) {
        // Both display modes of the export question: solid (difference) and transparent (union).
        for (bool transparent : {false, true}) {
            const std::string part =
                "TVLs.tmp/3D-rotate-model_" + std::to_string(i) + (transparent ? "_t" : "") + ".scad";
            const std::string name = e.scad.MakeOpenSCADfile(i, part, transparent);
            ASSERT_FALSE(name.empty());
            written.push_back(name);
        }
        ++models;
    }
    EXPECT_EQ(models, e.model.SurfAndCTRdef.OperationsUnicListSize());
    expectAllRender(written, work);
}

INSTANTIATE_TEST_SUITE_P(OpenSCADExport, SampleModels, ::testing::ValuesIn(kSamples),
                         [](const auto& i) { return std::string(i.param.sample); });

// --- the part's model against its drawing: the solid OpenSCAD computes, measured ----------------

/// The vertices of the triangles of an ASCII STL file, three per facet.
std::vector<std::array<double, 3>> stlTriangles(const std::filesystem::path& stl)
{
    std::vector<std::array<double, 3>> v;
    std::ifstream in(stl);
    for (std::string w; in >> w;)
        if (w == "vertex") {
            std::array<double, 3> p{};
            in >> p[0] >> p[1] >> p[2];
            v.push_back(p);
        }
    return v;
}

/// The radii (distance from the X axis) at which the solid's surface meets the plane x = c: where
/// each triangle edge that spans the plane crosses it, and the vertices lying on it.
std::vector<double> sectionRadii(const std::vector<std::array<double, 3>>& t, double c)
{
    std::vector<double> r;
    auto radius = [](const std::array<double, 3>& p) { return std::hypot(p[1], p[2]); };
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const auto& a = t[i + std::size_t(k)];
            const auto& b = t[i + std::size_t((k + 1) % 3)];
            if (std::fabs(a[0] - c) < 1e-4) r.push_back(radius(a));
            if ((a[0] - c) * (b[0] - c) < 0) {
                const double u = (c - a[0]) / (b[0] - a[0]);
                r.push_back(std::hypot(a[1] + u * (b[1] - a[1]), a[2] + u * (b[2] - a[2])));
            }
        }
    return r;
}

/// A radius of the section lies on the drawn radius `want`: a round surface of the solid is a polygon of
/// $fn sides whose corners stand on the drawn circle, so a section cuts it between want x cos(pi/$fn)
/// and want.
bool holdsRadius(const std::vector<double>& radii, double want, int fn)
{
    const double low = want * std::cos(3.14159265358979 / fn) - 2e-3;
    return std::any_of(radii.begin(), radii.end(), [&](double r) { return r >= low && r <= want + 2e-3; });
}

/// The segments of the part's main contour as the core drew them (the upper half, no mirror image,
/// no extension line), read from the contour file.
std::vector<tvl::TCTRline> partMainContour(const std::filesystem::path& ctrFile)
{
    std::ifstream in(ctrFile, std::ios::binary);
    std::vector<tvl::TCTRline> out;
    std::int32_t oper = 0;
    for (std::string line; std::getline(in, line);) {
        const auto f = tvl::ctr::FreeFields(line);
        if (f.size() == 4) {
            tvl::ctr::ReadFreeInt(f[2], oper);
            continue;
        }
        if (f.size() < 11 || oper != -1000) continue;
        tvl::TCTRline l;
        std::int32_t* ints[] = {&l.sID, &l.coordDir, &l.sContour_ID, &l.stype, &l.sAttr, &l.sOwnerID, &l.sExtAxeLineID};
        for (int k = 0; k < 7; ++k) tvl::ctr::ReadFreeInt(f[std::size_t(k)], *ints[k]);
        double* reals[] = {&l.x1, &l.y1, &l.x2, &l.y2};
        for (int k = 0; k < 4; ++k) tvl::ctr::ReadFreeReal(f[std::size_t(7 + k)], *reals[k]);
        if (l.sContour_ID == 1 && (l.sAttr & 1) && !(l.sAttr & (2 | 4))) out.push_back(l);
    }
    return out;
}

/// Every sample work folder whose part the core draws as a body of rotation: its options give the
/// part's contour (a sequence of its surfaces), and the part is not flat.
std::vector<std::string> turnedSamples()
{
    std::vector<std::string> out;
    for (const auto& d : std::filesystem::directory_iterator(std::filesystem::path(TVL_TESTDATA_DIR) / "samples")) {
        if (!d.is_directory() || d.path().filename() == "plate") continue;
        std::ifstream in(d.path() / "TIRVELO.OPT", std::ios::binary);
        bool contour = false;
        for (std::string line; std::getline(in, line);)
            contour = contour || (line.rfind("CONTOUR_SEQ0=", 0) == 0 &&
                                  line.find_first_of("0123456789", 13) != std::string::npos);
        if (contour) out.push_back(d.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class PartModelAgainstDrawing : public ::testing::TestWithParam<std::string> {};

/// The part sketch of the sample (command 1, contours on), its model exported and computed by
/// openscad: the solid is as long and as thick as the drawn contour, and at every face and in the
/// middle of every round surface of the contour its section has the drawn radii. A cone given by
/// its two sides (a face-like and a round leg, both marked as cone sides) is a straight slope from
/// the first leg to the next surface, so its legs are not sections of their own; the faces next to
/// it are.
TEST_P(PartModelAgainstDrawing, SolidHasTheDrawnDiametersAndLengths)
{
    Export e;
    const auto work = e.dir.path / "TVLs.tmp";
    std::filesystem::create_directories(work);
    for (const auto& f :
         std::filesystem::directory_iterator(std::filesystem::path(TVL_TESTDATA_DIR) / "samples" / GetParam())) {
        if (f.path().filename() == "TIRVELO.PLN") continue;
        std::filesystem::copy_file(f.path(), work / f.path().filename());
    }
    {
        std::ifstream in(work / "TIRVELO.OPT", std::ios::binary);
        std::string opt((std::istreambuf_iterator<char>(in)), {});
        auto set = [&opt](const std::string& key, const std::string& value) {
            const auto at = opt.find("\n" + key + "=");
            ASSERT_NE(at, std::string::npos) << key;
            const auto end = opt.find_first_of("\r\n", at + 1);
            opt.replace(at + 1, end - at - 1, key + "=" + value);
        };
        set("NORLITH-VX_cmd", "1");
        set("CONTOUR_MAKE", "1");
        std::ofstream(work / "TIRVELO.OPT", std::ios::binary) << opt;
    }
    QProcess core;
    core.setProcessChannelMode(QProcess::MergedChannels);
    core.setWorkingDirectory(QString::fromStdString(work.string()));
    core.start(QStringLiteral(TVL_BIN_DIR "/dimsolv-Q"),
               {QString::fromStdString(work.string() + "/"), QStringLiteral("TIRVELO.REZ"), QString()});
    ASSERT_TRUE(core.waitForFinished(60000));
    ASSERT_EQ(core.exitCode(), 0) << core.readAll().toStdString();
    const auto contour = partMainContour(work / "TIRVELO.CTR");
    ASSERT_FALSE(contour.empty());

    e.settings.contourFile = work / "TIRVELO.CTR";
    ASSERT_GT(e.model.LoadSurfaceseAndContourListFromCTRorLTRFile(true, tvl::TKTM_EDIT_MODE::ktm_Opers_ReadWrite,
                                                                  e.settings, e.ports),
              0);
    ASSERT_TRUE(e.scad.Is_OpenSCAD_exists());
    const std::string scad = e.scad.MakeOpenSCADfile(1, "TVLs.tmp/part.scad", false);
    ASSERT_FALSE(scad.empty());
    // The model kept for the reader of the test's report where TVL_SKETCH_PICTURES names a folder.
    if (const char* keep = std::getenv("TVL_SKETCH_PICTURES"); keep && *keep)
        std::filesystem::copy_file(scad, std::filesystem::path(keep) / (GetParam() + ".scad"),
                                   std::filesystem::copy_options::overwrite_existing);
    expectRenders(scad, work);
    const auto t = stlTriangles(work / "part.stl");
    ASSERT_GE(t.size(), 3u);

    // The drawn extent: along the axis and across it.
    double x0 = 1e30, x1 = -1e30, r = 0;
    for (const auto& l : contour) {
        x0 = std::min({x0, l.x1, l.x2});
        x1 = std::max({x1, l.x1, l.x2});
        r = std::max({r, std::fabs(l.y1), std::fabs(l.y2)});
    }
    double sx0 = 1e30, sx1 = -1e30, sr = 0;
    for (const auto& p : t) {
        sx0 = std::min(sx0, p[0]);
        sx1 = std::max(sx1, p[0]);
        sr = std::max(sr, std::hypot(p[1], p[2]));
    }
    EXPECT_NEAR(sx1 - sx0, x1 - x0, 1e-3) << "length of the solid";
    EXPECT_NEAR(sr, r, 1e-3) << "largest radius of the solid";

    const int fn = 72;
    for (const auto& l : contour) {
        if (l.sAttr & 256) continue;                                  // a cone leg
        if (l.stype == 4 || l.stype == 5 || l.stype == 11) continue;  // an axis
        const double lo = std::min(l.x1, l.x2) - x0 + sx0, hi = std::max(l.x1, l.x2) - x0 + sx0;
        if (l.coordDir == 1 && hi - lo > 1e-3) {
            // A round surface: in its middle the section holds its radius.
            const auto radii = sectionRadii(t, (lo + hi) / 2);
            EXPECT_TRUE(holdsRadius(radii, std::fabs(l.y1), fn))
                << "surface " << l.sID << ": no radius " << std::fabs(l.y1) << " at x=" << (lo + hi) / 2;
        } else if (l.coordDir == 0) {
            // A face: the solid reaches both of its radii at its place.
            const auto radii = sectionRadii(t, lo);
            for (double y : {std::fabs(l.y1), std::fabs(l.y2)}) {
                if (y > 1e-3) {
                    EXPECT_TRUE(holdsRadius(radii, y, fn)) << "face " << l.sID << ": no radius " << y << " at x=" << lo;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OpenSCADExport, PartModelAgainstDrawing, ::testing::ValuesIn(turnedSamples()),
                         [](const auto& i) { return i.param; });

TEST(OpenSCADExport, ModelFileIsUtf8)
{
    Export e;
    ASSERT_GT(e.load(shaftWithHole()), 0);
    const std::string name = e.scad.MakeOpenSCADfile(1, "u.scad", false);
    const QByteArray bytes = QByteArray::fromStdString(e.dir.read("u.scad"));
    auto decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder(bytes);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(text.contains(QStringLiteral("«A'TIRVELO-Норлит ВХ»")));
    EXPECT_TRUE(text.contains(QStringLiteral("// 1 ОСЬ")));
}

}  // namespace

namespace {

// A machined surface of a kind no band is made for is named in an error box and left out of the
// model; the kinds that have bands raise no box.
TEST(OpenSCADExport, MachinedSurfaceOfAnUnknownKindIsNamedAndLeftOut)
{
    for (const int kind : {3, 5}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Export e;
        ASSERT_GT(e.load(coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                                           {2, 0, 1, 1, 1 + 8, 0, 5, 0, 20},
                                           {3, 1, 1, 7, 1, 0, 20, 100, 20},
                                           {4, 0, 1, kind, 1 + 8, 100, 20, 100, 5},
                                           {5, 1, 1, 2, 1, 100, 5, 0, 5}})),
                  0);
        e.scad.MakeOpenSCADfile(1, "k.scad", false);
        std::vector<std::string> boxes;
        for (const auto& m : e.messages.all)
            if (m.kind == "box") boxes.push_back(m.text);
        EXPECT_EQ(boxes, std::vector<std::string>{"Неверный тип поверхности: " + std::to_string(kind)});
        const std::string text = e.dir.read("k.scad");
        EXPECT_EQ(std::count(text.begin(), text.end(), '$') - 2, 2);  // the band of surface 2 only
    }
    for (const int kind : {0, 1, 2, 6, 7}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        Export e;
        ASSERT_GT(e.load(coreBlock(-1000, {{1, 1, 1, 4, 1, 0, 0, 100, 0},
                                           {2, 0, 1, 1, 1 + 8, 0, 5, 0, 20},
                                           {3, 1, 1, 7, 1, 0, 20, 100, 20},
                                           {4, 0, 1, kind, 1 + 8, 100, 20, 100, 5},
                                           {5, 1, 1, 2, 1, 100, 5, 0, 5}})),
                  0);
        e.scad.MakeOpenSCADfile(1, "k.scad", false);
        for (const auto& m : e.messages.all) EXPECT_NE(m.kind, "box") << m.text;
    }
}

}  // namespace
