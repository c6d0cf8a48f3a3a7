// mainwin/tests/samples_path_test.cpp: every project the program ships (the File menu's samples in
// EXT and EXT/SAMPLES, found by walking the folders, so a new sample is covered by itself), taken
// through the whole sketch path in the real window with the real core, offscreen: open, calculate,
// the part and operation sketches switched on through the option page, the board with each diameter
// drawn across the axis, the board's pictures, the 3-D model that OpenSCAD reads, and the drafting
// board. CTest label "samples".
#include "board/tvl_ktm_form.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "drafting/tvl_zorora_widget.h"
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/surface_table_walk.h"
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_cad.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "model/tvl_dimfile.h"
#include "model/tvl_model.h"
#include "servicebase/tvl_utils.h"
#include "testsupport/tvl_test_files.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// Records the message boxes the engineer would have to read and close (errors, warnings, notices
/// that stay until closed); questions take the default answer and self-closing notices pass.
class SampleMessages : public RecordingMessageWindow {
public:
    std::vector<std::string> boxes;
    int execModal(MessagePresentation& p) override
    {
        if (!(p.noVisible || p.cancelVisible) && p.msecClose == 0)
            boxes.push_back((p.caption + "|" + p.text).toStdString());
        return RecordingMessageWindow::execModal(p);
    }
    /// The core's errors come as notices that stay on screen.
    void showNonModal(const MessagePresentation& p) override
    {
        if ((p.caption + p.text).contains(QStringLiteral("Ошибка")))
            boxes.push_back((p.caption + "|" + p.text).toStdString());
    }
    void platformMessage(const QString& caption, const QString& msg) override
    {
        boxes.push_back((caption + "|" + msg).toStdString());
        RecordingMessageWindow::platformMessage(caption, msg);
    }
};

/// The main window on the built program folder.
struct SampleBench : BasicWorkbench<SampleMessages> {
    explicit SampleBench(const std::string& name)
        : BasicWorkbench<SampleMessages>(std::string(TVL_BIN_DIR) + "/dimsolv-Q", name)
    {
    }
    TOptionPages& pages() { return *editModule(*form)->pages; }
    /// Message boxes shown since the last call, one a line.
    std::string newMessages()
    {
        std::string out;
        for (std::size_t i = m_seen; i < window.boxes.size(); ++i) out += window.boxes[i] + "\n";
        m_seen = window.boxes.size();
        return out;
    }
    void click(QCheckBox* b, bool want)
    {
        if (b->isChecked() != want) b->click();
    }

private:
    std::size_t m_seen = 0;
};

/// The direction across the axis: a diameter's dimension line is at right angles to the axis
/// (the part's axis runs along X on the board).
bool acrossTheAxis(const TDimGeom& g)
{
    const float dx = std::fabs(g.MainLine.p1.x - g.MainLine.p2.x), dy = std::fabs(g.MainLine.p1.y - g.MainLine.p2.y);
    return dy > 0.001f && dx <= 0.001f * std::max(1.0f, dy);
}

/// OpenSCAD reads the written model and makes a solid of it without a complaint.
void exportsAModelOpenSCADReads(SampleBench& w, const std::string& model)
{
    const std::string stl = w.dir.dir() + "part.stl";
    QProcess scad;
    scad.setProcessChannelMode(QProcess::MergedChannels);
    scad.start(QStringLiteral("openscad"),
               {QStringLiteral("-o"), QString::fromStdString(stl), QString::fromStdString(model)});
    ASSERT_TRUE(scad.waitForFinished(100000));
    const QString out = QString::fromUtf8(scad.readAll());
    EXPECT_EQ(scad.exitCode(), 0) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("ERROR")) || out.contains(QStringLiteral("WARNING"))) << out.toStdString();
    EXPECT_TRUE(fs::exists(stl) && fs::file_size(stl) > 0) << out.toStdString();
}

/// Two label boxes that share pixels.
bool overlap(const TTvlLabel& a, const TTvlLabel& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

/// A label box grown by `m` pixels on every side and the segment a-b share a point.
bool touches(const TTvlLabel& l, TPoint a, TPoint b, int m)
{
    const double x0 = l.left - m, y0 = l.top - m, x1 = l.left + l.width + m, y1 = l.top + l.height + m;
    // Clip the segment to the box (Liang-Barsky): it touches when something of it is left.
    double t0 = 0, t1 = 1;
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double p[4] = {-dx, dx, -dy, dy}, q[4] = {a.X - x0, x1 - a.X, a.Y - y0, y1 - a.Y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t0 <= t1;
}

/// A label box grown by `m` pixels on every side and the box (l, t, w, h) share a point.
bool touchesBox(const TTvlLabel& a, int l, int t, int w, int h, int m)
{
    return a.left - m <= l + w && l <= a.left + a.width + m && a.top - m <= t + h && t <= a.top + a.height + m;
}

/// The metrics the core wrote for the part drawing's dimensions, by their two surfaces.
std::vector<TDimensionSet> partDrawingMetrics(const std::string& dimFile)
{
    std::vector<TDimensionSet> out;
    std::ifstream in(dimFile, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        const TDimensionSet d = ReadDimensionLine(line, {-11111.0f});
        if (d.iNOP == -1000 && d.rMETRIX > -11111.0f + 0.1f) out.push_back(d);
    }
    return out;
}

/// The File menu's Open command (a project that no sample command opens).
const char* const kOpenCommand = "OpenTVLx";

class SamplePath : public ::testing::TestWithParam<ShippedProject> {};

TEST_P(SamplePath, OpensCalculatesSketchesBoardsAndExports)
{
    const ShippedProject& p = GetParam();
    ASSERT_FALSE(p.action.empty()) << p.file << " is shipped but no command of the File menu opens it";
    SampleBench w("samples_" + p.name);

    // --- open, through the File menu -----------------------------------------------------------
    if (p.action == kOpenCommand) {
        const std::string copy = w.project(fs::path(p.file).filename().string());
        // Writable, whatever the mode of the checkout's sample.
        copyFile(p.file, copy);
        w.form->fileDialogs().setOpenDialog([copy](const QString&, bool) { return QString::fromStdString(copy); });
    }
    ASSERT_TRUE(w.trigger(p.action.c_str())) << p.action;
    QCoreApplication::processEvents();
    ASSERT_FALSE(w.ctl().names().file().empty()) << w.newMessages();
    w.newMessages();

    // --- the dimensional calculation, its report on the results page ---------------------------
    ASSERT_TRUE(w.trigger("MakeCalc_0"));
    EXPECT_EQ(w.newMessages(), "") << "the dimensional calculation";
    EXPECT_EQ(w.form->pageControl()->currentIndex(), indPageREZ);
    EXPECT_FALSE(w.results().trimmed().isEmpty());
    EXPECT_TRUE(fs::exists(w.work() + "TIRVELO.REZ"));

    // --- the 3-D model before any sketch: none can be made yet, and the engineer is told why ------
    {
        const fs::path stub = fs::path(w.dir.dir()) / "openscad-early.sh";
        std::ofstream(stub) << "#!/bin/sh\nexit 0\n";
        fs::permissions(stub, fs::perms::owner_all);
        cadModule(*w.form)->area.cadSelect.OpenSCADlnk_exeName = stub.string();
        const std::size_t before = w.window.shown.size();
        calcWindowOf(*w.form)->resultsPage().btnOpenSCAD()->click();
        QCoreApplication::processEvents();
        const bool told = w.window.shown.size() > before;
        const bool written = fs::exists(w.work() + "3D-rotate-model_DET.scad");
        EXPECT_TRUE(told || written) << "the 3-D button neither wrote a model nor said why";
        if (told) {
            EXPECT_EQ(w.window.shown.back().find("Абрис"), std::string::npos)
                << "no outline mode is on: " << w.window.shown.back();
            const std::string& why = w.window.shown.back();
            EXPECT_TRUE(why.find("контур") != std::string::npos || why.find("ПЛОСКАЯ") != std::string::npos) << why;
        }
        fs::remove(w.work() + "3D-rotate-model_DET.scad");
        w.newMessages();
    }

    // --- the sketches, switched on through the option page --------------------------------------
    // A drawing in one direction (the assembly chain: joints and faces along the shaft) has no
    // second direction to sketch in: the core sketches two directions and more, and the board
    // shows the calculation's own model.
    const bool sketchable = directionsOf(w.ctl().gridCells(indTableSURF)) >= 2;
    if (sketchable) {
        TOptionPages& pages = w.pages();
        w.click(pages.control<QCheckBox>("CBContourAsList"), false);
        ASSERT_TRUE(pages.control<QCheckBox>("CBContour_Make")->isEnabled())
            << "the box that makes the contours can be ticked";
        w.click(pages.control<QCheckBox>("CBContour_Make"), true);
        w.click(pages.control<QCheckBox>("CBDim_Make"), true);
        // The main contour: as the project describes it, else given as the engineer gives it, round
        // the outline of the surface table.
        if (pages.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(0))->text().trimmed().isEmpty()) {
            const std::string walked = contourFromTheSurfaceTable(w.ctl().gridCells(indTableSURF));
            ASSERT_FALSE(walked.empty()) << p.file
                                         << ": the surface table's coordinates give no closed outline from the axis, "
                                            "so no main contour can be described for the sketches";
            pages.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(0))->setText(QString::fromStdString(walked));
        }
        w.click(pages.control<QCheckBox>(QStringLiteral("CBContour_Seq%1").arg(0)), true);
        ASSERT_TRUE(pages.control<QLineEdit>(QStringLiteral("EContour_Seq%1").arg(0))->isEnabled());
        for (const char* c : {"MakeCalc_1", "MakeCalc_2"}) {
            QAction* a = w.form->commands().action(QString::fromLatin1(c));
            ASSERT_NE(a, nullptr);
            ASSERT_TRUE(a->isEnabled()) << c << " stays greyed with the contours switched on";
        }
        ASSERT_TRUE(w.trigger("MakeCalc_1"));
        EXPECT_EQ(w.newMessages(), "") << "the part sketch";
        ASSERT_TRUE(fs::exists(w.work() + "TIRVELO.CTR"));
        ASSERT_TRUE(w.trigger("MakeCalc_2"));
        EXPECT_EQ(w.newMessages(), "") << "the operation sketches";
        // The sketches' dimensions are written; a core that refused the contour says why in its messages.
        ASSERT_TRUE(fs::exists(w.work() + "TIRVELO.DIM")) << w.form->messageArea()->toPlainText().toStdString();
    }

    // --- the board: every diameter across the axis ------------------------------------------------
    w.form->pageControl()->setCurrentIndex(indPagePlato);
    QCoreApplication::processEvents();
    auto* board = qobject_cast<Ttvl_KTMplatoForm*>(boardWindowOf(*w.form));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(board->TvlKTM(), nullptr) << w.newMessages() << (w.window.shown.empty() ? "" : w.window.shown.back());
    EXPECT_EQ(w.newMessages(), "") << "opening the board";
    // A turned part's diameters, a flat part's heights (between two surfaces that lie across its
    // base, direction 1): drawn across the axis or the base.
    const bool flat = w.ctl().optionsPort().option("DETAIL_3D_TYPE") == "0";
    int across = 0;
    for (const auto& o : board->TvlKTM()->OperFramesList)
        for (const auto& d : o->TvlDimsDC) {
            const bool height =
                flat && d->dimSurfNR && d->dimSurfKR && d->dimSurfNR->SurfDir == 1 && d->dimSurfKR->SurfDir == 1;
            if (d->DimTypeKind != 4 && !height) continue;
            ++across;
            EXPECT_TRUE(acrossTheAxis(d->DimGeomSet))
                << o->operAlias << " " << d->sdimNOM << ": (" << d->DimGeomSet.MainLine.p1.x << ", "
                << d->DimGeomSet.MainLine.p1.y << ") - (" << d->DimGeomSet.MainLine.p2.x << ", "
                << d->DimGeomSet.MainLine.p2.y << ")";
        }
    if (sketchable) {
        EXPECT_GT(across, 0) << (flat ? "a flat part has heights on its sketches"
                                      : "a turned part has diameters on its sketches");
        // The part drawing's dimension lines stand where the core placed them: a diameter of a
        // turned part, whose contour the core draws with its mirror image, too.
        std::vector<TDimensionSet> core = partDrawingMetrics(w.work() + "TIRVELO.DIM");
        for (const auto& d : board->TvlKTM()->OperFramesList.front()->TvlDimsDC) {
            if (d->Is_DimType_XTO_COAT()) continue;
            const auto it = std::find_if(core.begin(), core.end(), [&](const TDimensionSet& c) {
                return c.iNR == d->dimSurfNativeNR && c.iKR == d->dimSurfNativeKR;
            });
            if (it == core.end()) continue;
            EXPECT_NEAR(d->DimGeomSet.Metrix, it->rMETRIX, 0.051)
                << d->sdimNOM << " between " << it->iNR << " and " << it->iKR;
            core.erase(it);
        }
    }

    // --- the sketches as the engineer reads them, each selected in the list of sketches -----------
    board->show();
    QCoreApplication::processEvents();
    // As the board opens, the list under the drawing is the one of the sketch selected.
    {
        ASSERT_EQ(board->rgOpers().itemIndex(), board->TvlKTM()->ActiveOperIndex);
        std::vector<std::string> list;
        for (const auto& d : board->activeOper()->TvlDimsDC)
            list.insert(list.end(), {d->sdimNOM, d->sdimBO, d->sdimHO});
        EXPECT_EQ(board->TVLScrollBox()->arrNOM_BO_HO(), list)
            << "as the board opens on " << board->activeOper()->operAlias;
    }
    for (int k = 0; k < board->rgOpers().count(); ++k) {
        board->rgOpers().items()[std::size_t(k)]->click();
        QCoreApplication::processEvents();
        const TOperFrame* o = board->activeOper();
        ASSERT_NE(o, nullptr);
        ASSERT_EQ(board->TvlKTM()->ActiveOperIndex, k);
        const std::string sketch = o->operAlias;
        // A nominal is written without the dimension's direction sign.
        std::vector<std::string> list;
        for (const auto& d : o->TvlDimsDC) {
            EXPECT_TRUE(nominalLead(d->sdimNOM) != '+' && nominalLead(d->sdimNOM) != '-')
                << sketch << ": " << d->sdimNOM;
            if (d->ID) {
                EXPECT_TRUE(nominalLead(d->ID->text) != '+' && nominalLead(d->ID->text) != '-')
                    << sketch << ": " << d->ID->text;
            }
            list.insert(list.end(), {d->sdimNOM, d->sdimBO, d->sdimHO});
        }
        // The list under the drawing is the selected sketch's.
        EXPECT_EQ(board->TVLScrollBox()->arrNOM_BO_HO(), list) << sketch;

        // "Вписать эскиз в текущую рамку" (F9): the sketch's lines and labels inside the drawing area,
        // every label by its own line and clear of the others: a surface number touches its
        // segment, a dimension's text lies within a text line of its main line.
        const int cw = board->TVLScrollBox()->width(), ch = board->TVLScrollBox()->height();
        auto inside = [&](TPoint p) { return p.X >= 0 && p.X <= cw && p.Y >= 0 && p.Y <= ch; };
        // As the board opens, its sketches are already fitted into the drawing area.
        for (const auto& sf : o->TvlSurfsDC)
            EXPECT_TRUE(inside(sf->P1()) && inside(sf->P2()))
                << sketch << " as opened: surface " << sf->SurfNativeID << " at " << sf->P1().X << ", " << sf->P1().Y
                << " - " << sf->P2().X << ", " << sf->P2().Y << " outside " << cw << "x" << ch;
        QTest::keyClick(board, Qt::Key_F9);
        QCoreApplication::processEvents();
        const int line = board->TvlKTM()->dc.metrics().textHeight("@", board->TvlKTM()->settings.scrollBoxFontHeight);
        std::vector<const TTvlLabel*> shown;
        for (const auto& sf : o->TvlSurfsDC) {
            EXPECT_TRUE(inside(sf->P1()) && inside(sf->P2())) << sketch << ": surface " << sf->SurfNativeID;
            if (!sf->ID || !sf->ID->visible) continue;
            shown.push_back(sf->ID.get());
            EXPECT_TRUE(touchesBox(*sf->ID, sf->Left, sf->Top, sf->Width, sf->Height, 1))
                << sketch << ": the number of surface " << sf->ID->text << " at " << sf->ID->left << ", " << sf->ID->top
                << " is off its line's box " << sf->Left << ", " << sf->Top << " " << sf->Width << "x" << sf->Height;
        }
        for (const auto& d : o->TvlDimsDC) {
            EXPECT_TRUE(inside(d->P1()) && inside(d->P2())) << sketch << ": " << d->sdimNOM;
            if (!d->ID || !d->ID->visible) continue;
            shown.push_back(d->ID.get());
            EXPECT_TRUE(touches(*d->ID, d->P1(), d->P2(), line + 2))
                << sketch << ": the text " << d->ID->text << " at " << d->ID->left << ", " << d->ID->top
                << " is off its line " << d->P1().X << ", " << d->P1().Y << " - " << d->P2().X << ", " << d->P2().Y;
        }
        for (const TTvlLabel* l : shown)
            EXPECT_TRUE(l->left >= 0 && l->top >= 0 && l->left + l->width <= cw && l->top + l->height <= ch)
                << sketch << ": " << l->text << " at " << l->left << ", " << l->top << " outside " << cw << "x" << ch;
        int overlaps = 0;
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b)
                if (overlap(*shown[a], *shown[b])) {
                    ++overlaps;
                    ADD_FAILURE() << sketch << ": \"" << shown[a]->text << "\" at " << shown[a]->left << ", "
                                  << shown[a]->top << " and \"" << shown[b]->text << "\" at " << shown[b]->left << ", "
                                  << shown[b]->top << " overlap";
                }
        // Nor does a number or a text cover a sequence number in its circle or the number of a
        // surface the operation has not made yet, nor do those cover each other.
        std::vector<const TTvlLabel*> marks;
        for (const auto& d : o->TvlDimsDC)
            if (d->TMAR && d->TMAR->visible) marks.push_back(d->TMAR.get());
        for (const TTvlLabel* l : board->TvlKTM()->VisibleLabels())
            if (l->tag == -100) marks.push_back(l);
        for (const TTvlLabel* a : shown)
            for (const TTvlLabel* m : marks)
                if (overlap(*a, *m)) {
                    ++overlaps;
                    ADD_FAILURE() << sketch << ": \"" << a->text << "\" at " << a->left << ", " << a->top
                                  << " covers \"" << m->text << "\" at " << m->left << ", " << m->top;
                }
        for (std::size_t a = 0; a < marks.size(); ++a)
            for (std::size_t b = a + 1; b < marks.size(); ++b)
                if (overlap(*marks[a], *marks[b])) {
                    ++overlaps;
                    ADD_FAILURE() << sketch << ": \"" << marks[a]->text << "\" at " << marks[a]->left << ", "
                                  << marks[a]->top << " and \"" << marks[b]->text << "\" at " << marks[b]->left << ", "
                                  << marks[b]->top << " overlap";
                }
        ::testing::Test::RecordProperty("overlaps_" + std::to_string(k), overlaps);
        std::cout << "[ sketch   ] " << p.name << " " << sketch << ": " << shown.size() << " labels, " << overlaps
                  << " overlapping pairs at " << o->OperFrameScale << " px/mm in " << cw << "x" << ch << "\n";
    }

    // --- the board's pictures ---------------------------------------------------------------------
    board->boardExport().ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles();
    ASSERT_EQ(int(board->TvlKTM()->OperImageFileNames.size()), board->TvlKTM()->OperCount());
    for (const std::string& f : board->TvlKTM()->OperImageFileNames) {
        QImage img(QString::fromStdString(f));
        EXPECT_FALSE(img.isNull()) << f;
    }
    EXPECT_EQ(w.newMessages(), "") << "the pictures";

    // --- the 3-D model: written, and read by OpenSCAD --------------------------------------------
    const fs::path stub = fs::path(w.dir.dir()) / "openscad-stub.sh";
    std::ofstream(stub) << "#!/bin/sh\nexit 0\n";
    fs::permissions(stub, fs::perms::owner_all);
    cadModule(*w.form)->area.cadSelect.OpenSCADlnk_exeName = stub.string();
    calcWindowOf(*w.form)->resultsPage().btnOpenSCAD()->click();
    const std::string model = w.work() + "3D-rotate-model_DET.scad";
    if (!sketchable) {
        EXPECT_FALSE(fs::exists(model)) << "no solid without the part's outline";
    } else if (flat) {
        // A flat part has no model of a body of rotation, and the engineer is told so.
        EXPECT_FALSE(fs::exists(model));
        EXPECT_NE(::testing::PrintToString(w.window.shown).find("ПЛОСКАЯ"), std::string::npos)
            << ::testing::PrintToString(w.window.shown);
    } else {
        ASSERT_TRUE(fs::exists(model)) << w.newMessages();
        exportsAModelOpenSCADReads(w, model);
    }

    // --- the drafting board opens on the project --------------------------------------------------
    w.newMessages();
    ASSERT_TRUE(w.form->commands().trigger(QStringLiteral("act_ZororaClick")));
    QCoreApplication::processEvents();
    TZorora* z = cadModule(*w.form)->zororaWindow();
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->isVisible());
    EXPECT_EQ(w.newMessages(), "") << "opening the drafting board";
    z->close();
    board->hide();
}

INSTANTIATE_TEST_SUITE_P(Shipped, SamplePath, ::testing::ValuesIn(shippedProjects()),
                         [](const auto& info) { return info.param.name; });

// The reference fixture of the window tests (not shipped), opened through the Open command: its
// surface table starts at the axis, so its surface groups give a main contour the core accepts.
INSTANTIATE_TEST_SUITE_P(Fixture, SamplePath,
                         ::testing::Values(ShippedProject{"shaft_1251", TVL_TESTDATA_DIR "/projects/shaft_1251.TVLq",
                                                          kOpenCommand}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
