// tests/desktop/desktop_sketch_labels_test.cpp: the sketches of every shipped project as the
// engineer reads them on a real X desktop (Xvfb, openbox, 1366x768, ru_RU.UTF-8, the real fonts):
// the project opened in the main window, the sketches calculated, the board opened from its tab,
// and on each sketch, chosen in the board's list by a click, "Вписать эскиз в текущую рамку" (F9)
// pressed on the keyboard after the sketch was zoomed out of its frame. Then the sketch fills its
// drawing area, its texts (measured in the font they are painted in) cover none of each other, no
// nominal keeps a sign, and the list under the drawing is the sketch's own.
#include "board/tvl_ktm_form.h"
#include "reports/tnvx_reports_ports.h"
#include "reports/tnvx_rezultspagesetting.h"
#include "reports/tnvx_rve_docx.h"
#include "board/tvl_surf_and_dim_drawcontrol.h"
#include "mainwin/tests/sketch_options.h"
#include "mainwin/tests/shipped_projects.h"
#include "mainwin/tests/surface_table_walk.h"
#include "mainwin/tvl_calc_window.h"
#include "mainwin/tvl_mainform.h"
#include "mainwin/tvl_mainform_edit.h"
#include "mainwin/tvl_optionpages.h"
#include "servicebase/tvl_utils.h"
#include "testsupport/tvl_office.h"
#include "tests/desktop/desktop_program.h"
#include "tests/desktop/desktop_sketch_run.h"
#include "tests/desktop/desktop_watch.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTextDocument>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tvl;
using namespace tvl::desktop;
using tvl::testing::contourFromTheSurfaceTable;
using tvl::testing::directionsOf;
using tvl::testing::nominalLead;
using tvl::testing::ShippedProject;
namespace fs = std::filesystem;

/// What a label covers on the screen: its box as painted (the frame two pixels wider than the
/// label) and its text in the font the scroll box paints it with, from one pixel in.
QRect seenBox(const TTvlLabel& l, const QFont& boxFont)
{
    QFont f = boxFont;
    f.setPixelSize(std::max(1, l.fontHeight));
    const QFontMetrics fm(f);
    const QRect frame(l.left, l.top, l.width + 2, l.height);
    const QRect text(l.left + 1, l.top + 1, fm.horizontalAdvance(QString::fromStdString(l.text)), fm.height());
    return frame.united(text);
}

std::string describe(const TTvlLabel& l, const QRect& r)
{
    std::ostringstream s;
    s << "\"" << l.text << "\" at " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " (its box "
      << l.left << "," << l.top << " " << l.width << "x" << l.height << ", font " << l.fontHeight << " px"
      << (l.tag == -100 ? ", a part-drawing line's number" : "") << ")";
    return s.str();
}

/// Distance in pixels between a box and a segment: 0 when the segment runs through the box.
double boxToSegment(const QRect& r, QPointF a, QPointF b)
{
    const QRectF f(r);
    auto pointToSegment = [](QPointF p, QPointF u, QPointF v) {
        const QPointF d = v - u;
        const double l2 = d.x() * d.x() + d.y() * d.y();
        const double t = l2 > 0 ? std::clamp(((p - u).x() * d.x() + (p - u).y() * d.y()) / l2, 0.0, 1.0) : 0.0;
        const QPointF q = u + t * d - p;
        return std::hypot(q.x(), q.y());
    };
    for (int i = 0; i <= 64; ++i)
        if (f.contains(a + (b - a) * (i / 64.0))) return 0;
    double best = 1e9;
    for (QPointF c : {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()})
        best = std::min(best, pointToSegment(c, a, b));
    for (QPointF p : {a, b}) {
        const double dx = std::max({f.left() - p.x(), 0.0, p.x() - f.right()});
        const double dy = std::max({f.top() - p.y(), 0.0, p.y() - f.bottom()});
        best = std::min(best, std::hypot(dx, dy));
    }
    return best;
}

/// The box of the picture's non-white pixels inside `area` (darker than 200 in every channel, or
/// coloured), empty when there is none.
QRect inkBox(const QImage& img, const QRect& area)
{
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 235 && c.green() > 235 && c.blue() > 235) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    return x1 < 0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

/// The results document's messages and questions in the test: files may be written.
struct PagesUi : tvl::reports::ReportsUiPort {
    std::vector<std::string> said;
    void message(const QString& t) override { said.push_back(t.toStdString()); }
    void information(const QString&, const QString& t) override { said.push_back(t.toStdString()); }
    void warning(const QString&, const QString& t) override { said.push_back(t.toStdString()); }
    int confirmation(const QString&, const QString&) override { return 6; }
    std::string checkFileIsWriteAble(const std::string& f, const QString&) override { return f; }
    bool isFileReadyToRewrite(const std::string&) override { return true; }
    void openDocument(const QString&) override {}
    void fileRewriteError(const std::string& f) override { said.push_back(f); }
};

/// The pages of a PDF file as pictures (pdftoppm, `dpi` dots per inch), in page order.
std::vector<QImage> pdfPages(const std::string& pdf, const std::string& prefix, int dpi)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                         QString::fromStdString(pdf), QString::fromStdString(prefix)});
    std::vector<QImage> out;
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return out;
    std::vector<std::string> names;
    const fs::path dir = fs::path(prefix).parent_path();
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string n = e.path().string();
        if (n.rfind(prefix + "-", 0) == 0 && e.path().extension() == ".png") names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    for (const auto& n : names) out.emplace_back(QString::fromStdString(n));
    return out;
}

/// A page with the sketch pictures as the paper shows it: what is printed lies inside the printable
/// area (at least 5 mm from every edge) with margins equal on the left and the right.
void expectSketchPageLaidOut(const QImage& page, int dpi, const std::string& what)
{
    const QRect ink = inkBox(page, page.rect());
    ASSERT_FALSE(ink.isNull()) << what << ": a blank page";
    const double mm = dpi / 25.4;
    const double left = ink.left() / mm, right = (page.width() - 1 - ink.right()) / mm, top = ink.top() / mm;
    std::cout << "[ page     ] " << what << ": margins left " << left << " mm, right " << right << " mm, top " << top
              << " mm\n";
    EXPECT_GE(left, 5.0) << what << ": the frame starts " << left << " mm from the left edge of the paper";
    EXPECT_GE(top, 5.0) << what << ": the frame starts " << top << " mm from the top edge of the paper";
    EXPECT_GE(right, 5.0) << what;
    EXPECT_NEAR(left, right, 2.0) << what << ": margins left " << left << " mm and right " << right << " mm";
}

/// Where a picture of the board should be saved for the reader of the test's report
/// (TVL_SKETCH_PICTURES names a folder); empty when none is asked for.
std::string keepPictureAs(const std::string& name)
{
    const char* dir = std::getenv("TVL_SKETCH_PICTURES");
    if (!dir || !*dir) return {};
    fs::create_directories(dir);
    return (fs::path(dir) / name).string();
}

/// The projects the test walks: every shipped one and the reference fixture of the window tests.
std::vector<ShippedProject> projects()
{
    std::vector<ShippedProject> out = tvl::testing::shippedProjects();
    out.push_back({"shaft_1251", TVL_TESTDATA_DIR "/projects/shaft_1251.TVLq", ""});
    return out;
}

class SketchesOnDesktop : public ::testing::TestWithParam<ShippedProject> {};

TEST_P(SketchesOnDesktop, EverySketchFitsWithF9AndItsTextsStandClear)
{
    TVL_REQUIRE_DESKTOP();
    const ShippedProject& sample = GetParam();
    ProgramOnDesktop p;
    const QStringList args = shippedProjectArgs(p, sample);
    const std::string shot = p.dir.file("screen.png");
    int sketches = 0;
    ASSERT_EQ(
        p.run(
            args,
            [&](TTVLMainForm& form, QuestionWatch& q) {
                ASSERT_NO_FATAL_FAILURE(calculateWithSketches(form, q, sample));
                Ttvl_KTMplatoForm* board = nullptr;
                ASSERT_NO_FATAL_FAILURE(openBoardFromItsTab(form, q, board));
                ASSERT_TRUE(seenWhole(board, "the board"));

                // The board's "+" button, which zooms the sketch in.
                QWidget* plus = nullptr;
                for (QToolBar* bar : board->findChildren<QToolBar*>())
                    if (QWidget* w = bar->widgetForAction(board->actions().actScalePlus); w && w->isVisible()) plus = w;
                ASSERT_NE(plus, nullptr) << "the board shows no zoom button";

                const QFont boxFont = board->TVLScrollBox()->font();
                sketches = board->rgOpers().count();
                ASSERT_GT(sketches, 0);
                for (int k = 0; k < sketches; ++k) {
                    QRadioButton* item = board->rgOpers().items()[std::size_t(k)];
                    // On the button's circle (the button may stretch wider than what answers a click).
                    ASSERT_TRUE(XDesktop::inputUntil(
                        [&] { XDesktop::click(onScreen(item, QPoint(item->height() / 2, item->height() / 2))); },
                        [&] { return board->TvlKTM()->ActiveOperIndex == k; }, 5000))
                        << "a click on " << item->text().toStdString() << " did not select its sketch";
                    const TOperFrame* o = board->activeOper();
                    ASSERT_NE(o, nullptr);
                    const std::string sketch = o->operAlias;
                    SCOPED_TRACE(sample.name + " " + sketch);

                    // No nominal keeps a sign, and the list under the drawing is this sketch's.
                    std::vector<std::string> list;
                    for (const auto& d : o->TvlDimsDC) {
                        EXPECT_TRUE(nominalLead(d->sdimNOM) != '+' && nominalLead(d->sdimNOM) != '-') << d->sdimNOM;
                        if (d->ID) {
                            EXPECT_TRUE(nominalLead(d->ID->text) != '+' && nominalLead(d->ID->text) != '-')
                                << d->ID->text;
                        }
                        list.insert(list.end(), {d->sdimNOM, d->sdimBO, d->sdimHO});
                    }
                    EXPECT_EQ(board->TVLScrollBox()->arrNOM_BO_HO(), list);
                    if (!o->TvlDimsDC.empty()) {
                        EXPECT_TRUE(board->TVLScrollBox()->pnlDimsInfo()->isVisible())
                            << "the list under the drawing is hidden";
                    }

                    // Zoomed in until the sketch leaves its frame, then fitted again with F9.
                    QWidget* box = board->TVLScrollBox();
                    auto area = [&] {
                        const int bottom = board->TVLScrollBox()->pnlDimsInfo()->isVisible()
                                               ? board->TVLScrollBox()->pnlDimsInfo()->y()
                                               : box->height();
                        return QRect(0, 0, box->width(), bottom);
                    };
                    auto extent = [&] {
                        QRect e;
                        for (const auto& s : o->TvlSurfsDC)
                            e = e.united(
                                QRect(QPoint(s->P1().X, s->P1().Y), QPoint(s->P2().X, s->P2().Y)).normalized());
                        for (const auto& d : o->TvlDimsDC)
                            e = e.united(
                                QRect(QPoint(d->P1().X, d->P1().Y), QPoint(d->P2().X, d->P2().Y)).normalized());
                        // The part drawing's lines drawn under an operation's sketch.
                        const TKTMFrame& ktm = *board->TvlKTM();
                        if (ktm.ptrExtDrawDETAILlines && ktm.dc.colors.DrawDETAILlinesMode)
                            for (const auto& l : *ktm.ptrExtDrawDETAILlines)
                                e = e.united(
                                    QRect(QPoint(l.ipnts.p1.X, l.ipnts.p1.Y), QPoint(l.ipnts.p2.X, l.ipnts.p2.Y))
                                        .normalized());
                        return e;
                    };
                    const float fitted = o->OperFrameScale;
                    for (int i = 0; i < 5; ++i) {
                        // Each click once the one before has zoomed; a click a loaded server lost (or one
                        // the board took for the second of a double click) is given again.
                        const float before = o->OperFrameScale;
                        XDesktop::clickUntil(
                            plus, [&] { return o->OperFrameScale > before * 1.1f; }, 4000);
                    }
                    ASSERT_TRUE(waitUntil([&] { return o->OperFrameScale > fitted * 2.0f; }, 5000))
                        << "the zoom button did not zoom: " << fitted << " -> " << o->OperFrameScale;
                    ASSERT_FALSE(area().contains(extent())) << "zoomed in, the sketch still lies in its frame";
                    EXPECT_TRUE(XDesktop::keyUntil(
                        QStringLiteral("F9"), [&] { return area().contains(extent()); }, 5000))
                        << "F9 did not fit the sketch into the frame: the sketch " << extent().x() << ","
                        << extent().y() << " " << extent().width() << "x" << extent().height() << ", the frame "
                        << area().width() << "x" << area().height();
                    // F9 fits the board's extent (the part drawing's frame, which holds every sketch,
                    // so that all sketches come at one scale): it fills the frame one way.
                    const QRect a = area();
                    const TRectFloat& f = board->TvlKTM()->dc.SurfsAndDimsFrame;
                    const double fw = (f.xMax - f.xMin) * o->OperFrameScale, fh = (f.yMax - f.yMin) * o->OperFrameScale;
                    EXPECT_GE(std::max(fw / a.width(), fh / a.height()), 0.5)
                        << "F9 left the sketches small: " << fw << "x" << fh << " in " << a.width() << "x"
                        << a.height();
                    EXPECT_EQ(board->TvlKTM()->ActiveOperIndex, k) << "F9 changed the sketch";

                    // The texts as they stand on the screen: inside the frame, none covering another.
                    std::vector<const TTvlLabel*> shown = board->TvlKTM()->VisibleLabels();
                    std::vector<QRect> boxes;
                    for (const TTvlLabel* l : shown) {
                        boxes.push_back(seenBox(*l, boxFont));
                        // A surface number or a dimension text (a sequence number hangs where its line
                        // points it).
                        if (l->tag == _TMAR_) continue;
                        EXPECT_TRUE(a.contains(boxes.back()))
                            << describe(*l, boxes.back()) << " leaves the frame " << a.width() << "x" << a.height();
                    }
                    int overlaps = 0;
                    for (std::size_t i = 0; i < shown.size(); ++i)
                        for (std::size_t j = i + 1; j < shown.size(); ++j)
                            if (boxes[i].intersects(boxes[j])) {
                                ++overlaps;
                                ADD_FAILURE() << describe(*shown[i], boxes[i]) << " and "
                                              << describe(*shown[j], boxes[j]) << " overlap";
                            }
                    std::cout << "[ sketch   ] " << sample.name << " " << sketch << ": " << shown.size() << " texts, "
                              << overlaps << " overlapping pairs\n";

                    // No text on the drawing or in the list under it is a dimension without its value
                    // ("D9=Ø*", "A3="), nor two dimensions on one line ("D9=Ø*  D10=Ø*").
                    auto saysItsValue = [](const std::string& t) {
                        const QString q = QString::fromStdString(t).trimmed();
                        std::string why;
                        if (q.endsWith(QStringLiteral("Ø*")) || q.endsWith(QLatin1Char('=')) ||
                            q.endsWith(QStringLiteral("=*")) || q.contains(QStringLiteral("=?")))
                            why = "no value";
                        if (q.count(QLatin1Char('=')) > 1) why = "two dimensions on one line";
                        return why;
                    };
                    for (const TTvlLabel* l : shown)
                        if (const std::string why = saysItsValue(l->text); !why.empty())
                            ADD_FAILURE() << "the text \"" << l->text << "\" on the drawing: " << why;
                    for (const std::string& t : board->TVLScrollBox()->arrNOM_BO_HO())
                        if (const std::string why = saysItsValue(t); !why.empty())
                            ADD_FAILURE() << "the text \"" << t << "\" in the list under the drawing: " << why;

                    // In the list under the drawing each dimension's text (its nominal, and its deviations
                    // in half the height beside it) keeps to its own cell, clear of its neighbour's.
                    if (board->TVLScrollBox()->pnlDimsInfo()->isVisible()) {
                        const TPoint cell = board->TvlKTM()->lblNOM_BO_HO;
                        QFont pf = board->TVLScrollBox()->pnlDimsInfo()->font();
                        const int h0 = pf.pixelSize() > 0 ? pf.pixelSize() : board->TvlKTM()->dimsPanelHeight;
                        pf.setPixelSize(h0);
                        QFont half = pf;
                        half.setPixelSize(std::max(1, h0 / 2));
                        const QFontMetrics fmNom(pf), fmDev(half);
                        const auto& a = board->TVLScrollBox()->arrNOM_BO_HO();
                        for (std::size_t i = 0; i + 2 < a.size(); i += 3) {
                            const int need = fmNom.horizontalAdvance(QString::fromStdString(a[i])) + 5 +
                                             std::max(fmDev.horizontalAdvance(QString::fromStdString(a[i + 1])),
                                                      fmDev.horizontalAdvance(QString::fromStdString(a[i + 2])));
                            EXPECT_LE(need, cell.X - 1)
                                << "\"" << a[i] << " " << a[i + 1] << " " << a[i + 2] << "\" needs " << need
                                << " px of its " << cell.X << " px cell in the list under the drawing";
                        }
                    }

                    // Every dimension says what it measures: a value, and its text at its own line.
                    for (const auto& d : o->TvlDimsDC) {
                        const std::string nom = d->sdimNOM;
                        const std::string value =
                            nom.substr(nom.find('=') == std::string::npos ? 0 : nom.find('=') + 1);
                        EXPECT_NE(value.find_first_of("0123456789"), std::string::npos)
                            << "a dimension without its value: \"" << nom << "\"";
                        // A diameter stands across the axis within the length of its round surface.
                        if (d->Is_DimType_Diam_Radius_Simm() && d->dimSurfKR) {
                            const int lo = std::min(d->dimSurfKR->P1().X, d->dimSurfKR->P2().X),
                                      hi = std::max(d->dimSurfKR->P1().X, d->dimSurfKR->P2().X);
                            const int x0 = std::min(d->P1().X, d->P2().X), x1 = std::max(d->P1().X, d->P2().X);
                            EXPECT_TRUE(x0 >= lo - 2 && x1 <= hi + 2)
                                << "the diameter " << nom << " stands at x " << x0 << ".." << x1
                                << ", away from its surface "
                                << (d->dimSurfKR->ID ? d->dimSurfKR->ID->text : std::string()) << " at x " << lo << ".."
                                << hi;
                        }
                        if (!d->ID || !d->ID->visible || d->Is_DimType_XTO_COAT()) continue;
                        const QRect box = seenBox(*d->ID, boxFont);
                        const QPointF a(d->P1().X, d->P1().Y), b(d->P2().X, d->P2().Y);
                        const double own = boxToSegment(box, a, b);
                        EXPECT_LE(own, 1.5 * d->ID->fontHeight + 2)
                            << describe(*d->ID, box) << " stands " << own << " px from its dimension line " << a.x()
                            << "," << a.y() << " - " << b.x() << "," << b.y();
                        for (const auto& e : o->TvlDimsDC) {
                            if (e.get() == d.get() || e->Is_DimType_XTO_COAT()) continue;
                            const double other =
                                boxToSegment(box, QPointF(e->P1().X, e->P1().Y), QPointF(e->P2().X, e->P2().Y));
                            EXPECT_FALSE(other + 2 < own) << describe(*d->ID, box) << " stands nearer the line of "
                                                          << (e->ID ? e->ID->text : std::string("?")) << " (" << other
                                                          << " px) than its own (" << own << " px)";
                        }
                    }
                }

                // The sketches' pictures as the board exports them for the results document.
                board->boardExport().ExportOperFramesListDrawingsViaTvlScrollBoxToPngFiles();
                const std::vector<std::string> pictures = board->TvlKTM()->OperImageFileNames;
                ASSERT_EQ(int(pictures.size()), sketches);
                for (int k = 0; k < sketches; ++k) {
                    const TOperFrame& o = *board->TvlKTM()->OperFramesList[std::size_t(k)];
                    SCOPED_TRACE(sample.name + " picture " + o.operAlias);
                    const QImage pic(QString::fromStdString(pictures[std::size_t(k)]));
                    ASSERT_FALSE(pic.isNull()) << pictures[std::size_t(k)];
                    if (const std::string keep = keepPictureAs(sample.name + "_" + o.operAlias + ".png"); !keep.empty())
                        pic.save(QString::fromStdString(keep));
                    // The caption as its own font writes it on white: nothing of the drawing in its box.
                    const QFont f;  // a painter on a picture writes in the program's font
                    const QFontMetrics fm(f);
                    const QString caption = QString::fromStdString(o.operAlias);
                    const QRect cbox(4, 4, fm.horizontalAdvance(caption) + 2, fm.height() + 2);
                    QImage clean(pic.size(), QImage::Format_RGB32);
                    clean.fill(Qt::white);
                    {
                        QPainter cp(&clean);
                        cp.setFont(f);
                        cp.setPen(Qt::black);
                        cp.drawText(5, 5 + cp.fontMetrics().ascent(), caption);
                    }
                    const QRect cleanInk = inkBox(clean, cbox), seenInk = inkBox(pic, cbox);
                    EXPECT_EQ(seenInk, cleanInk)
                        << "the caption \"" << o.operAlias << "\" is struck through: ink at " << seenInk.x() << ","
                        << seenInk.y() << " " << seenInk.width() << "x" << seenInk.height()
                        << " where the text alone covers " << cleanInk.x() << "," << cleanInk.y() << " "
                        << cleanInk.width() << "x" << cleanInk.height();
                    // The drawing (below the caption, inside the dotted frame) fills at least half the
                    // frame one way, the part's and every operation's.
                    const QRect inner(3, 3 + cbox.bottom() + 1, pic.width() - 6, pic.height() - cbox.bottom() - 8);
                    const QRect drawn = inkBox(pic, inner);
                    ASSERT_FALSE(drawn.isNull()) << "an empty picture";
                    const double fill =
                        std::max(double(drawn.width()) / pic.width(), double(drawn.height()) / pic.height());
                    std::cout << "[ fill     ] " << sample.name << " " << o.operAlias << ": " << drawn.width() << "x"
                              << drawn.height() << " of " << pic.width() << "x" << pic.height() << ", "
                              << int(std::lround(fill * 100)) << " %\n";
                    EXPECT_GE(fill, 0.5) << "the sketch fills " << drawn.width() << "x" << drawn.height() << " of its "
                                         << pic.width() << "x" << pic.height() << " picture";
                }

                // The results document with the pictures (the default page layout), and the printed
                // pages of the same document, rendered by outside programs.
                const std::string rtf = p.dir.file("pages.rtf");
                {
                    std::ofstream(rtf) << "{\\rtf1\\ansi .\\par}";
                }
                PagesUi ui;
                tvl::reports::TRezultsPageSetting layout;
                QStringList list;
                for (const auto& n : pictures) list << QString::fromStdString(n);
                QTextDocument doc;
                const QString docx = tvl::reports::RVE_plato_FormCreate(
                    doc, QString::fromStdString(rtf), QString::fromStdString(p.dir.file("pages.docx")), list,
                    QStringLiteral("A4P11"), layout, ui);
                ASSERT_FALSE(docx.isEmpty()) << (ui.said.empty() ? std::string() : ui.said.front());
                fs::create_directories(p.dir.file("pdf"));
                const tvl::testing::OfficeConversion lo = tvl::testing::convertWithLibreOffice(
                    docx, QStringLiteral("pdf"), QString::fromStdString(p.dir.file("pdf")));
                ASSERT_TRUE(lo.ok()) << lo;
                const std::string docxPdf = lo.file.toStdString();
                const int dpi = 50;
                const auto docxPages = pdfPages(docxPdf, p.dir.file("pdf/docx"), dpi);
                ASSERT_FALSE(docxPages.empty());
                for (std::size_t i = 0; i < docxPages.size(); ++i) {
                    const QImage& pg = docxPages[i];
                    if (i == 0) {
                        if (const std::string keep = keepPictureAs(sample.name + "_docx_page.png"); !keep.empty())
                            pg.save(QString::fromStdString(keep));
                    }
                    expectSketchPageLaidOut(pg, dpi, sample.name + " DOCX page " + std::to_string(i + 1));
                }
                {
                    QPrinter printer(QPrinter::HighResolution);
                    printer.setOutputFormat(QPrinter::PdfFormat);
                    printer.setOutputFileName(QString::fromStdString(p.dir.file("printed.pdf")));
                    printer.setPageSize(QPageSize(QPageSize::A4));
                    ASSERT_GT(tvl::reports::PrintDocument(doc, printer), 0);
                }
                const auto printed = pdfPages(p.dir.file("printed.pdf"), p.dir.file("pdf/printed"), dpi);
                ASSERT_FALSE(printed.empty());
                for (std::size_t i = 0; i < printed.size(); ++i) {
                    if (i == 0) {
                        if (const std::string keep = keepPictureAs(sample.name + "_printed_page.png"); !keep.empty())
                            printed[i].save(QString::fromStdString(keep));
                    }
                    expectSketchPageLaidOut(printed[i], dpi, sample.name + " printed page " + std::to_string(i + 1));
                }

                // The board as the screen shows it, read from the X server by an outside tool.
                fs::remove(shot);
                int rc = -1;
                xtool(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QString::fromStdString(shot)}, &rc);
                ASSERT_EQ(rc, 0) << "import could not read the screen";
                const QImage screen(QString::fromStdString(shot));
                ASSERT_FALSE(screen.isNull());
                const QRect drawing(onScreen(board->TVLScrollBox(), QPoint(0, 0)), board->TVLScrollBox()->size());
                EXPECT_TRUE(XDesktop::notBlank(screen.copy(drawing))) << "the sketch on the screen is blank";
                board->close();
            }),
        0);
    EXPECT_GT(sketches, 0);
}

INSTANTIATE_TEST_SUITE_P(Projects, SketchesOnDesktop, ::testing::ValuesIn(projects()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
