// mainwin/tests/normalised_board_workflow_test.cpp: every shipped sample, as the engineer takes it
// through the drawing normaliser onto the drafting board: opened from the File menu, normalised by
// the real normaliser, taken to the drafting board, and "Сформировать модель" pressed on the board's
// menu. The model is made without a complaint about the walk of the contour, and the tables keep the
// part's own surfaces (numbers and coordinates).
#include "mainwin/tests/cad_test_support.h"
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/workbench.h"

#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_widget.h"
#include "model/tvl_model.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

const std::string kBin = TVL_BIN_DIR;

/// Answers as the engineer does: Yes to every question, but the surfaces table keeps its
/// coordinates (the normalised outline is a picture of the part). The board knows the project's
/// part type, so it never asks whether a part without an axis is flat (a No would stop the build).
class EngineerAnswers : public RecordingWindow {
public:
    int execModal(MessagePresentation& p) override
    {
        const int a = RecordingWindow::execModal(p);
        if (p.text.contains(QStringLiteral("Провести перенос новых координат поверхностей в таблицу?"))) return mr::No;
        if (p.text.startsWith(QStringLiteral("ОСЬ не обнаружна"))) return mr::No;
        return a;
    }
};

struct NormalisingBench : BasicWorkbench<EngineerAnswers> {
    explicit NormalisingBench(const std::string& name) : BasicWorkbench(kBin + "/dimsolv-Q", name)
    {
        writeNormaliserThatSaves(programDir, kBin);
    }
    TCadModule& cad() { return *cadModule(*form); }
    TStringGridModel& grid(int i) { return ctl().gridCells(i); }
    /// The surfaces of the surfaces table that are not commented out: number -> X1, Y1, X2, Y2.
    std::map<std::string, std::string> types()
    {
        std::map<std::string, std::string> out;
        TStringGridModel& g = grid(indTableSURF);
        for (int r = 1; r <= g.lastRow(); ++r)
            if (!g.cell(iSURF_ID, r).empty() && g.cell(0, r) != "*") out[g.cell(iSURF_ID, r)] = g.cell(iSURF_TYPE, r);
        return out;
    }
    std::map<std::string, std::vector<std::string>> surfaces()
    {
        std::map<std::string, std::vector<std::string>> out;
        TStringGridModel& g = grid(indTableSURF);
        for (int r = 1; r <= g.lastRow(); ++r) {
            const std::string id = g.cell(iSURF_ID, r);
            if (id.empty() || g.cell(0, r) == "*") continue;
            out[id] = {g.cell(iSURF_X1, r), g.cell(iSURF_Y1, r), g.cell(iSURF_X2, r), g.cell(iSURF_Y2, r)};
        }
        return out;
    }
};

/// The numbers of a contour description ("20,1,(+1002,+2002),3"), without signs and brackets.
std::set<std::string> numbersOf(const std::string& description)
{
    std::set<std::string> out;
    std::string n;
    for (char c : description + ",") {
        if (c >= '0' && c <= '9') {
            n += c;
        } else if (c == ',') {
            if (!n.empty()) out.insert(n);
            n.clear();
        }
    }
    return out;
}

/// The samples whose outline the board refuses as its own rules say, with the board's words.
const std::map<std::string, std::string> kRefused = {
    // An assembly chain without a part contour: three surfaces.
    {"TIRVELO_ETK", "Модель облика детали должна содержать, как минимум, 4 поверхности."},
    // The axis is numbered between the part's surfaces (1..13) and its additional ones (41..44);
    // sorted by number, the axis must come first or last.
    {"TIRVELO_ETADDSURF",
     "Неверно задана ОСЬ главного контура. Ее номер должен быть или\rсамым маленьким или самым "
     "большим. Выявленные оси: 20"},
    // The bores from both ends leave the axis touched in its middle by their bottoms (2 and 3): a
    // T contact, not a joint at an end.
    {"TIRVELO_ET3",
     "Ошибка в последовательности обхода контура.\rНе найдена связь поверхностей. Проверьте "
     "нумерацию\r(по возрастанию) и точность их сопряжения в одном узле: 3 - 2"},
};

class NormalisedOutline : public ::testing::TestWithParam<ShippedProject> {};

TEST_P(NormalisedOutline, MakesTheModelOnTheDraftingBoardWithThePartsOwnSurfaces)
{
    const ShippedProject& p = GetParam();
    ASSERT_FALSE(p.action.empty()) << p.file;
    NormalisingBench w("normboard_" + p.name);
    ASSERT_TRUE(w.trigger(p.action.c_str()));
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.ctl().names().file().empty()) << w.window.all();
    const std::string partType = w.ctl().optionsPort().option("DETAIL_3D_TYPE");
    // The drafting board holds the project's part type from the moment the project opens.
    EXPECT_EQ(w.cad().zororaModel.DETAIL_3D_TYPE_option(), partType == "0" ? "0" : "1");
    const auto before = w.surfaces();
    const auto typesBefore = w.types();
    w.window.shown.clear();

    // Normalise the part drawing and take it to the drafting board.
    ASSERT_TRUE(w.trigger("M_RaduVeriz"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.window.saw("Перенести нормализованный облик чертежа Детали в Чертилку?")) << w.window.all();
    ASSERT_GT(w.cad().zororaModel.nonEmptyPairCount(), 0) << w.window.all();
    // "Сформировать модель" on the board's menu.
    ASSERT_TRUE(w.trigger("act_ZororaClick"));
    TZorora* z = w.cad().zororaWindow();
    ASSERT_NE(z, nullptr);
    QAction* make = nullptr;
    for (QAction* a : z->popupMenu()->actions())
        if (a->text() == QStringLiteral("Сформировать &модель размерного каркаса")) make = a;
    ASSERT_NE(make, nullptr);
    w.window.shown.clear();
    make->trigger();
    QCoreApplication::processEvents();
    z->close();

    const auto after = w.surfaces();
    if (const auto refused = kRefused.find(p.name); refused != kRefused.end()) {
        EXPECT_TRUE(w.window.saw(refused->second)) << w.window.all();
        EXPECT_EQ(after, before) << "nothing is handed over";
        return;
    }
    EXPECT_FALSE(w.window.saw("ОСЬ не обнаружна")) << w.window.all();
    EXPECT_EQ(w.ctl().optionsPort().option("DETAIL_3D_TYPE"), partType);
    EXPECT_FALSE(w.window.saw("Ошибка")) << w.window.all();
    EXPECT_FALSE(w.window.saw("не распознана")) << w.window.all();
    ASSERT_TRUE(w.window.saw("Главный контур ДЕТАЛИ")) << w.window.all();
    // The tables hold the part's surfaces, each with its own coordinates, and the main contour's
    // description goes round all of them.
    std::set<std::string> had, has;
    for (const auto& [id, xy] : before) had.insert(id);
    for (const auto& [id, xy] : after) has.insert(id);
    EXPECT_EQ(has, had) << w.window.all();
    for (const auto& [id, xy] : after) {
        if (before.count(id)) {
            EXPECT_EQ(xy, before.at(id)) << "surface " << id;
        }
    }
    EXPECT_EQ(w.types(), typesBefore);
    EXPECT_EQ(numbersOf(w.ctl().optionsPort().option("CONTOUR_SEQ0")), had)
        << w.ctl().optionsPort().option("CONTOUR_SEQ0");
}

// The drafting board takes the project's part type: when a project opens (the flat plate, then the
// bush with a contour, a body of revolution), when the engineer clicks the box "Тело вращения", and
// the box follows the board when the board sets the type itself.
TEST(DraftingBoardPartType, FollowsTheProjectTheBoxAndTheBoard)
{
    NormalisingBench w("parttype");
    TZororaModel& board = w.cad().zororaModel;
    QCheckBox* box = w.optionBox("cb_DETAIL_3D_TYPE");
    ASSERT_NE(box, nullptr);

    ASSERT_TRUE(w.trigger("LoadEtalonFTVLx"));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.ctl().optionsPort().option("DETAIL_3D_TYPE"), "0") << "the plate is a flat part";
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(board._ROTATION_DETAIL_()) << "opening the plate tells the board it is flat";

    ASSERT_TRUE(w.trigger("LoadEtalonCTVLx"));
    QCoreApplication::processEvents();
    ASSERT_EQ(w.ctl().optionsPort().option("DETAIL_3D_TYPE"), "1") << "the bush is a body of revolution";
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(board._ROTATION_DETAIL_()) << "opening the bush tells the board it is a body of revolution";

    // The engineer clears and ticks the box.
    ASSERT_TRUE(w.tickOption("cb_DETAIL_3D_TYPE", false));
    EXPECT_FALSE(board._ROTATION_DETAIL_());
    EXPECT_EQ(w.ctl().optionsPort().option("DETAIL_3D_TYPE"), "0");
    ASSERT_TRUE(w.tickOption("cb_DETAIL_3D_TYPE", true));
    EXPECT_TRUE(board._ROTATION_DETAIL_());
    EXPECT_EQ(w.ctl().optionsPort().option("DETAIL_3D_TYPE"), "1");

    // The board sets the type (as its build does on the engineer's answer): the option and the box
    // follow at once.
    board.SET_DETAIL_3D_TYPE(_DETAIL_3D_TYPE_FLAT_);
    EXPECT_EQ(w.ctl().optionsPort().option("DETAIL_3D_TYPE"), "0");
    EXPECT_FALSE(box->isChecked());
    board.SET_DETAIL_3D_TYPE(_DETAIL_3D_TYPE_ROTATE_);
    EXPECT_EQ(w.ctl().optionsPort().option("DETAIL_3D_TYPE"), "1");
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(board._ROTATION_DETAIL_());
}

std::vector<ShippedProject> menuSamples()
{
    std::vector<ShippedProject> out;
    for (const ShippedProject& p : shippedProjects())
        if (!p.action.empty()) out.push_back(p);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Shipped, NormalisedOutline, ::testing::ValuesIn(menuSamples()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
