// graph_viewer_test.cpp: the graph viewer's start-up check, drawing, export and window, and
// the program run end to end without a display.
#include "auxprograms/tnvx_GraphViz_View.h"
#include "auxprograms/tnvx_graphviz_saveas.h"
#include "auxprograms/tests/test_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QFontMetrics>
#include <QToolButton>

#include <sys/resource.h>

namespace {

// Stands in for the viewer's message output and keeps plain messages apart from errors, each list
// in order of arrival. GoogleTest builds a new fixture for each test, so the recorder a fixture
// holds starts empty, and tests can check the exact count before they index into a list.
struct Recorder : aux::ViewerMessages {
    QStringList messages, errors;
    void showMessage(const QString& t) override { messages << t; }
    void showError(const QString& t) override { errors << t; }
};

// ---- command line ----

struct CommandCase {
    const char* name;
    QStringList args;  // "$DOT" stands for an existing DOT file
    // Decides which other fields count: a refused row is compared by refusal alone, an accepted
    // one by format, file and output.
    bool ok;
    QString refusal;  // "$USAGE" for the usage text
    QString format, output;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; a failing case is then printed by its name instead of as raw bytes.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// The rows also fix the order of the checks: "-Tvml" with "nofile.dot" is refused for its format,
// so the format is judged before the file is looked for. A lone "-Tpdf" counts as a missing file
// with an empty name, not as a usage error. Row names become test names, so they must be unique
// and hold only letters, digits and underscores.
const CommandCase kCommandCases[] = {
    {"no_arguments", {}, false, "$USAGE", "", ""},
    {"empty_first", {"", "$DOT"}, false, "$USAGE", "", ""},
    {"bare_format_word_is_refused", {"pdf", "$DOT"}, false, "$USAGE", "", ""},
    {"format_is_case_sensitive", {"-TPDF", "$DOT"}, false, "tnvx_GraphViz_View: NOT FOUND FORMAT: \"-TPDF\"", "", ""},
    {"xdot_is_not_offered", {"-Txdot", "$DOT"}, false, "tnvx_GraphViz_View: NOT FOUND FORMAT: \"-Txdot\"", "", ""},
    {"bad_format_before_missing_file",
     {"-Tvml", "nofile.dot"},
     false,
     "tnvx_GraphViz_View: NOT FOUND FORMAT: \"-Tvml\"",
     "",
     ""},
    {"missing_file", {"-Tpdf", "nofile.dot"}, false, "tnvx_GraphViz_View: NOT FOUND FILE: \"nofile.dot\"", "", ""},
    {"absent_file", {"-Tpdf"}, false, "tnvx_GraphViz_View: NOT FOUND FILE: \"\"", "", ""},
    {"no_output", {"-Tpdf", "$DOT"}, true, "", "pdf", ""},
    {"output_keeps_later_o", {"-Tsvg", "$DOT", "-o/tmp/a-old/g.svg"}, true, "", "svg", "/tmp/a-old/g.svg"},
    {"third_without_o_is_refused", {"-Tpng", "$DOT", "out.png"}, false, "$USAGE", "", ""},
    {"o_alone_is_refused", {"-Tpng", "$DOT", "-o"}, false, "$USAGE", "", ""},
    {"cyrillic_output", {"-Ttiff", "$DOT", "-oГраф.tiff"}, true, "", "tiff", "Граф.tiff"},
};

class ViewerCommand : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ViewerCommand, ChecksLikeTheDotTool)
{
    const CommandCase& c = GetParam();
    QTemporaryDir dir;
    // Written before parsing, because the accepted rows need a file that exists. "nofile.dot" is a
    // relative name and must stay absent from the folder the tests run in.
    const QString dot = auxtest::writeFile(dir.filePath("g.dot"), auxtest::kSmallDot);
    QStringList args = c.args;
    // Works on a copy of the row's arguments, since the table is const and the folder differs from
    // run to run.
    args.replaceInStrings("$DOT", dot);
    const aux::ViewerCommandLine r = aux::ParseViewerCommandLine(args);
    EXPECT_EQ(r.ok, c.ok);
    if (!c.ok) {
        EXPECT_EQ(r.refusal, c.refusal == "$USAGE" ? aux::viewerUsageText() : c.refusal);
        // After a refusal the remaining fields carry no promise, so they are not compared.
        return;
    }
    EXPECT_EQ(r.format, c.format);
    EXPECT_EQ(r.dotFile, dot);
    EXPECT_EQ(r.outputFile, c.output);
}

INSTANTIATE_TEST_SUITE_P(GraphViewer, ViewerCommand, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphViewer, UsageTextHasFiveLines)
{
    // split() keeps empty parts, so a line break at the end of the text would count as one more
    // line.
    EXPECT_EQ(aux::viewerUsageText().split('\n').size(), 5);
    EXPECT_TRUE(aux::viewerUsageText().startsWith("Параметры запуска АНАЛОГИЧНО списку утилиты dot:"));
}

TEST(GraphViewer, CaptionRule)
{
    EXPECT_EQ(aux::captionFromFirstLine("//Граф размеров").value(), "Граф размеров");
    // Both "//" pairs are removed and the blanks around them stay: " a " and " b" join to " a  b"
    // with two blanks in the middle.
    EXPECT_EQ(aux::captionFromFirstLine("// a // b").value(), " a  b");
    // A first line without "//" gives no value at all, which callers can tell from an empty
    // caption.
    EXPECT_FALSE(aux::captionFromFirstLine("digraph G {").has_value());
}

// ---- export window names ----

struct NameCase {
    const char* name;
    QString dialogName, format, accepted;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
// The name is kept only when it already ends in the exact extension: "x.PNG" does not match "png"
// and becomes "x.PNG.png". The dot in "/tmp/a.b/report" belongs to the folder and does not count
// as an extension.
const NameCase kNameCases[] = {
    {"extension_added", "/tmp/report", "png", "/tmp/report.png"},
    {"extension_kept", "/tmp/report.png", "png", "/tmp/report.png"},
    {"extension_case_sensitive", "/tmp/x.PNG", "png", "/tmp/x.PNG.png"},
    {"dot_in_folder_only", "/tmp/a.b/report", "svg", "/tmp/a.b/report.svg"},
};
class SaveAsName : public ::testing::TestWithParam<NameCase> {};
TEST_P(SaveAsName, AppendsTheDefaultExtension)
{
    EXPECT_EQ(aux::saveAsAcceptedName(GetParam().dialogName, GetParam().format), GetParam().accepted);
}
INSTANTIATE_TEST_SUITE_P(GraphViewer, SaveAsName, ::testing::ValuesIn(kNameCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GraphViewer, SaveAsProposals)
{
    EXPECT_EQ(aux::saveAsFilter("png"), "Графический файл .png (*.png)");
    // The folder keeps its closing slash and the base name loses its extension. With no output
    // name on the command line both proposals are empty.
    EXPECT_EQ(aux::saveAsInitialFolder("/out/g.pdf"), "/out/");
    EXPECT_EQ(aux::saveAsBaseName("/out/g.pdf"), "g");
    EXPECT_EQ(aux::saveAsInitialFolder(""), "");
    EXPECT_EQ(aux::saveAsBaseName(""), "");
}

// ---- drawing ----

class Drawing : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests use the context
    // without checking that the libraries were loaded.
    void SetUp() override
    {
        tvl::testing::qtApp();
        ASSERT_TRUE(aux::TGVContext::LoadLibs(binding));
        context = std::make_unique<aux::TGVContext>(binding);
    }
    // Declared before the context built from it: members are destroyed in reverse order, so the
    // context goes first.
    aux::GraphvizBinding binding;
    std::unique_ptr<aux::TGVContext> context;
    QTemporaryDir dir;
    Recorder messages;
};

TEST_F(Drawing, SyntaxErrorIsReportedAndNothingIsDrawnOrWritten)
{
    const QString dot = auxtest::writeFile(dir.filePath("bad.dot"), "//Плохой\ndigraph { a -> ; }\n");
    const QString out = dir.filePath("out.png");
    // The caption comes from the first line of the text, so it is returned even though the graph
    // below it does not parse.
    const aux::DotDrawing d = aux::DrawDotFile(context.get(), dot, "png", out, messages);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors[0], "tnvx_GraphViz_View: NOT A DOT GRAPH: \"" + dot + "\"");
    EXPECT_TRUE(d.picture.isNull());
    EXPECT_EQ(d.caption.value_or(""), "Плохой");
    EXPECT_FALSE(QFileInfo::exists(out));
    // The export takes no message receiver; its failure shows only in the returned "written" flag.
    const aux::DotExport e = aux::ExportDotFile(context.get(), dot, out, "png");
    EXPECT_EQ(e.caption.value_or(""), "Плохой");
    EXPECT_FALSE(e.written);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(Drawing, EmptyFileAndBadDpiLeaveTheWindowEmpty)
{
    const QString empty = auxtest::writeFile(dir.filePath("empty.dot"), "");
    EXPECT_TRUE(aux::DrawDotFile(context.get(), empty, "png", "", messages).picture.isNull());
    const QString dpi = auxtest::writeFile(dir.filePath("dpi.dot"), "digraph { dpi=\"abc\"; a }\n");
    EXPECT_TRUE(aux::DrawDotFile(context.get(), dpi, "png", "", messages).picture.isNull());
    // One error for each of the two files, so index 1 belongs to the file with the bad dpi.
    ASSERT_EQ(messages.errors.size(), 2);
    EXPECT_TRUE(messages.errors[1].contains("\"dpi\" is not a number")) << messages.errors[1].toStdString();
}

// The file named by "-o" is what the user asked for: when Graphviz cannot write it, that is said.
TEST_F(Drawing, OutputFileThatCannotBeWrittenIsReported)
{
    const QString dot = auxtest::writeFile(dir.filePath("g.dot"), auxtest::kSmallDot);
    // The parent folder is never created, so opening the file for writing must fail while the
    // drawing itself is sound.
    const QString out = dir.filePath("no-such-folder/g.png");
    const aux::DotDrawing d = aux::DrawDotFile(context.get(), dot, "png", out, messages);
    EXPECT_FALSE(d.picture.isNull());  // the picture is still shown
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors[0], "tnvx_GraphViz_View: NOT WRITTEN FILE: \"" + out + "\"");
    EXPECT_FALSE(aux::ExportDotFile(context.get(), dot, out, "png").written);
}

// A chain too long to lay out (the layout recursed along it until the stack overflowed) is
// refused with a message; nothing is drawn or written.
TEST_F(Drawing, GraphTooLargeToLayOutIsRefused)
{
    QByteArray text = "//Длинная цепь\ndigraph {\n";
    // The loop writes 200000 edges, from n0 -> n1 to n199999 -> n200000. That names 200001 nodes,
    // the two counts expected in the message below.
    for (int i = 0; i < 200000; ++i) text += "n" + QByteArray::number(i) + " -> n" + QByteArray::number(i + 1) + ";\n";
    text += "}\n";
    QFile f(dir.filePath("chain.dot"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    // Closing flushes the buffered text; the viewer opens the file by name and would otherwise
    // read a shortened graph.
    f.close();
    const QString out = dir.filePath("chain.png");
    const aux::DotDrawing d = aux::DrawDotFile(context.get(), f.fileName(), "png", out, messages);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors[0],
              "tnvx_GraphViz_View: GRAPH TOO LARGE: 200001 nodes, 200000 edges (at most 10000 "
              "nodes and 20000 edges are laid out): \"" +
                  f.fileName() + "\"");
    EXPECT_TRUE(d.picture.isNull());
    EXPECT_EQ(d.caption.value_or(""), "Длинная цепь");
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(aux::ExportDotFile(context.get(), f.fileName(), out, "png").written);
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Names that are no UTF-8 made Graphviz read freed memory while writing its plain output: such a
// file is refused with a message.
TEST_F(Drawing, FileThatIsNoUtf8IsRefused)
{
    // The byte f0 opens a four-byte UTF-8 sequence and must be followed by continuation bytes,
    // which another f0 or a blank is not. The blank after the last escape also matters to the
    // compiler: a hex escape takes in every hex digit that follows it.
    const QString dot = auxtest::writeFile(dir.filePath("latin.dot"), "digraph { a\xf0\xf0\xf0 -> b }\n");
    const QString out = dir.filePath("latin.png");
    const aux::DotDrawing d = aux::DrawDotFile(context.get(), dot, "png", out, messages);
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_EQ(messages.errors[0], "tnvx_GraphViz_View: NOT UTF-8 TEXT: \"" + dot + "\"");
    EXPECT_TRUE(d.picture.isNull());
    EXPECT_FALSE(aux::ExportDotFile(context.get(), dot, out, "png").written);
    EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(Drawing, NoLibrariesMeansCaptionOnly)
{
    const QString dot = auxtest::writeFile(dir.filePath("g.dot"), auxtest::kSmallDot);
    // A null context stands for libraries that did not load. The caption needs only the text of
    // the file, so it still comes back, and no error is reported from here.
    const aux::DotDrawing d = aux::DrawDotFile(nullptr, dot, "png", "", messages);
    EXPECT_EQ(d.caption.value_or(""), "Граф размеров");
    EXPECT_TRUE(d.picture.isNull());
    EXPECT_TRUE(messages.errors.isEmpty());
}

// ---- window ----

class ViewerWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        tvl::testing::qtApp();
        dot = auxtest::writeFile(dir.filePath("g.dot"), auxtest::kSmallDot);
    }
    // Parses the arguments as the program would and builds the window without showing it; tests
    // that need a picture call show(), which draws. The checks are EXPECT because ASSERT returns
    // without a value and cannot be used in a function that returns one. The window reports to the
    // fixture's recorder, which outlives it.
    std::unique_ptr<aux::Tfrm_GraphVizualization> makeWindow(const QStringList& args)
    {
        const aux::ViewerCommandLine c = aux::ParseViewerCommandLine(args);
        EXPECT_TRUE(c.ok) << c.refusal.toStdString();
        auto w = std::make_unique<aux::Tfrm_GraphVizualization>(c, messages);
        EXPECT_TRUE(w->libsLoaded());
        return w;
    }
    QTemporaryDir dir;
    QString dot;
    Recorder messages;
};

TEST_F(ViewerWindow, ShowDrawsThePictureOfTheDotToolAndWritesTheOutputFile)
{
    const QString out = dir.filePath("Граф.svg");
    auto w = makeWindow({"-Tsvg", dot, "-o" + out});
    // Showing the window is what draws the graph and writes the file named by "-o"; everything
    // checked below depends on this call.
    w->show();
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Граф размеров");
    EXPECT_EQ(tvl::testing::readFileData(out), auxtest::runDot("svg", dot));
    QImage reference;
    ASSERT_TRUE(reference.loadFromData(auxtest::runDot("bmp", dot), "BMP"));
    // Both pictures are brought to one pixel format first, because QImage compares formats as well
    // as pixels. The window's picture matches dot's bitmap although the command line asked for
    // svg.
    EXPECT_EQ(w->picture().convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32));
    ASSERT_NE(w->plainGraph(), nullptr);
    EXPECT_EQ(w->plainGraph()->nodes().size(), 3u);
}

TEST_F(ViewerWindow, MissingLibrariesAreSaidAndNothingIsDrawn)
{
    const aux::ViewerCommandLine c = aux::ParseViewerCommandLine({"-Tpng", dot, "-o" + dir.filePath("g.png")});
    // No library has these names, so loading fails on any machine. The failure arrives as one
    // plain message that lists both names, not as an error.
    aux::Tfrm_GraphVizualization w(c, messages, nullptr, {{"libcgraph.so.404", ""}, {"libgvc.so.404", ""}});
    EXPECT_FALSE(w.libsLoaded());  // the program then ends with -13 (243)
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_EQ(messages.messages[0],
              QCoreApplication::applicationFilePath() + ": NOT FOUND Dynami Libs: libcgraph.so.404, libgvc.so.404");
    // Drawing without libraries must leave the picture null and write no file, yet still set the
    // title from the first line of the DOT file.
    w.Draw_DOT_FILE();
    EXPECT_TRUE(w.picture().isNull());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("g.png")));
    EXPECT_EQ(w.windowTitle(), "Граф размеров");
}

TEST_F(ViewerWindow, ButtonsLeaveTheGraphTitleVisibleAndTheWindowFitsTheScreen)
{
    auto w = makeWindow({"-Tpdf", dot});
    w->show();
    ASSERT_FALSE(w->picture().isNull());
    // The picture's top-left corner (where dot puts the graph's title) lies below both buttons.
    const QPoint pictureTopLeft = w->imageLabel()->mapTo(w.get(), QPoint(0, 0));
    for (const char* name : {"sb_CopyClippboard", "sb_ExportSaveAs"}) {
        const QToolButton* b = w->findChild<QToolButton*>(name);
        ASSERT_NE(b, nullptr);
        EXPECT_LT(b->geometry().bottom(), pictureTopLeft.y()) << name;
    }
    EXPECT_LE(w->width(), 1366);
    EXPECT_LE(w->height(), 768);
}

TEST_F(ViewerWindow, ExportWindowShowsItsWholeTitle)
{
    auto w = makeWindow({"-Tpdf", dot});
    aux::Tfrm_graphviz_saveas saveAs(w.get());
    EXPECT_EQ(saveAs.windowTitle(), "Экспорт в файл");
    // Measured in the font of a subwindow title bar, which can differ from the application's font.
    const int title = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(saveAs.windowTitle());
    // The title, the window icon and the close button side by side.
    EXPECT_GE(saveAs.width(), title + 100);
    // The minimum is checked as well, so that shrinking the window by hand cannot cut the title.
    EXPECT_GE(saveAs.minimumWidth(), title + 100);
}

TEST_F(ViewerWindow, PressOnANodeFindsIt)
{
    auto w = makeWindow({"-Tpdf", dot});
    w->show();
    ASSERT_NE(w->plainGraph(), nullptr);
    const aux::TPTNode* a2 = w->plainGraph()->NodeByName("A2");
    // Graphviz's plain output gives inches measured from the bottom left, while the label counts
    // pixels from the top left at 96 per inch. With a picture 240 pixels high, a node at y = 0.25
    // lies 24 pixels above the bottom, at row 216.
    const QPoint centre(int(a2->x * 96.0), w->plainGraph()->pixelHeight - int(a2->y * 96.0));
    QTest::mouseClick(w->imageLabel(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(w->lastPickedNode(), a2);
    // The bottom-left corner lies beside the narrow last node.
    QTest::mouseClick(w->imageLabel(), Qt::LeftButton, {}, QPoint(1, w->plainGraph()->pixelHeight - 1));
    // The earlier hit must be forgotten: a press beside the nodes resets the picked node instead
    // of leaving A2.
    EXPECT_EQ(w->lastPickedNode(), nullptr);
}

TEST_F(ViewerWindow, EscInTheExportWindowClosesItWithoutExport)
{
    auto w = makeWindow({"-Tpdf", dot});
    // Declared after the main window, which is handed a pointer to it below, and therefore
    // destroyed before it.
    aux::Tfrm_graphviz_saveas saveAs(w.get());
    w->setSaveAsWindow(&saveAs);
    bool asked = false;
    // Replaces the file dialog, which would wait for a user, and notes whether it was asked for at
    // all.
    saveAs.setFileDialog([&](const QString&, const QString&, const QString&, const QString&) {
        asked = true;
        return QString();
    });
    // Queued before the click, because the click returns only after the export window has closed.
    // The timer fires in the event loop that runs while that window is open; a key press placed
    // after the click would come too late.
    QTimer::singleShot(0, &saveAs, [&saveAs] { QTest::keyClick(&saveAs, Qt::Key_Escape); });
    QMetaObject::invokeMethod(w->findChild<QToolButton*>("sb_ExportSaveAs"), "click", Qt::DirectConnection);
    EXPECT_FALSE(asked);
    EXPECT_TRUE(saveAs.chosenFileName.isEmpty());
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(ViewerWindow, CopyPutsThePictureOnTheClipboard)
{
    auto w = makeWindow({"-Tpdf", dot});
    w->show();
    // Cleared first, so that a picture left by an earlier copy cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    QMetaObject::invokeMethod(w->findChild<QToolButton*>("sb_CopyClippboard"), "click", Qt::DirectConnection);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              w->picture().convertToFormat(QImage::Format_RGB32));
}

TEST_F(ViewerWindow, EscClosesTheWindow)
{
    auto w = makeWindow({"-Tpdf", dot});
    w->show();
    ASSERT_TRUE(w->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

// Every format of the list exports what the dot tool makes of the file. Raster pictures are
// compared decoded; PDF without its creation date; SVG and TIFF byte for byte.
class ViewerExport : public ViewerWindow, public ::testing::WithParamInterface<const char*> {};

// The two PDF files are made at different moments, so their date lines may differ while the
// drawing is the same. Those lines are dropped whole and the rest is joined again for the
// comparison.
QByteArray withoutDates(QByteArray pdf)
{
    QList<QByteArray> lines = pdf.split('\n');
    lines.removeIf([](const QByteArray& l) { return l.contains("CreationDate") || l.contains("ModDate"); });
    return lines.join('\n');
}

TEST_P(ViewerExport, ExportMatchesTheDotTool)
{
    const QString format = GetParam();
    auto w = makeWindow({"-Tpdf", dot});
    w->show();
    const QString out = dir.filePath("export." + format);
    // The window was opened with "-Tpdf", so the other parameters also show that the export format
    // does not depend on the command line.
    w->Export_DOT_FILE_To_Format(out, format);
    EXPECT_TRUE(messages.errors.isEmpty());
    QByteArray ours = tvl::testing::readFileData(out);
    QByteArray theirs = auxtest::runDot(format, dot);
    // Stops here when nothing was written, because two empty results would otherwise compare as
    // equal.
    ASSERT_FALSE(ours.isEmpty());
    if (format == "svg" || format == "tiff") {
        // Byte for byte (Qt here has no TIFF reader to compare pictures). On a loaded machine one
        // TIFF of the pair once came out with other bytes while the next pair matched: both are made
        // again, up to twice; a difference that stays is the export's.
        for (int again = 0; again < 2 && format == "tiff" && ours != theirs; ++again) {
            w->Export_DOT_FILE_To_Format(out, format);
            ours = tvl::testing::readFileData(out);
            theirs = auxtest::runDot(format, dot);
        }
        EXPECT_EQ(ours, theirs);
    } else if (format == "pdf") {
        EXPECT_TRUE(ours.startsWith("%PDF"));
        EXPECT_EQ(withoutDates(ours), withoutDates(theirs));
    } else {
        QImage a, b;
        // No format is named, so Qt recognises it from the data itself; a file with the wrong
        // contents for its name is caught by the comparison with dot's picture or fails to load.
        ASSERT_TRUE(a.loadFromData(ours)) << format.toStdString();
        ASSERT_TRUE(b.loadFromData(theirs));
        EXPECT_EQ(a.convertToFormat(QImage::Format_RGB32), b.convertToFormat(QImage::Format_RGB32));
    }
}

INSTANTIATE_TEST_SUITE_P(GraphViewer, ViewerExport, ::testing::Values("bmp", "gif", "jpg", "pdf", "png", "svg", "tiff"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ViewerWindow, ExportWindowWritesTheChosenFormat)
{
    auto w = makeWindow({"-Tpdf", dot, "-o" + dir.filePath("g.pdf")});
    aux::Tfrm_graphviz_saveas saveAs(w.get());
    w->setSaveAsWindow(&saveAs);
    w->show();
    // Indexes count from zero in the list of formats, where jpg is 2 and png is 4.
    EXPECT_EQ(saveAs.selectedFormatIndex(), 2);  // jpg at creation
    saveAs.setSelectedFormatIndex(4);            // png
    QString proposedFolder, proposedName, filter;
    // Records what the export window proposes and answers with a name that has no extension. The
    // file is looked for below as "report.png", so the extension has to be added after the dialog
    // returns.
    saveAs.setFileDialog([&](const QString&, const QString& f, const QString& folder, const QString& name) {
        filter = f;
        proposedFolder = folder;
        proposedName = name;
        return dir.filePath("report");
    });
    // Queued ahead of the click for the same reason as the Esc key above: the action must be
    // triggered while the export window is open.
    QTimer::singleShot(0, &saveAs, [&saveAs] { saveAs.ac_FileSaveAs->trigger(); });
    QMetaObject::invokeMethod(w->findChild<QToolButton*>("sb_ExportSaveAs"), "click", Qt::DirectConnection);
    EXPECT_EQ(proposedFolder, dir.path() + "/");
    // The proposal is "Graph-" followed by the base name of the "-o" file, here "g" from g.pdf;
    // the folder comes from the same file.
    EXPECT_EQ(proposedName, "Graph-g");
    EXPECT_EQ(filter, "Графический файл .png (*.png)");
    QImage exported;
    ASSERT_TRUE(exported.load(dir.filePath("report.png")));
    QImage reference;
    ASSERT_TRUE(reference.loadFromData(auxtest::runDot("png", dot)));
    EXPECT_EQ(exported.convertToFormat(QImage::Format_RGB32), reference.convertToFormat(QImage::Format_RGB32));
}

// ---- the program ----

// The viewer started as the main program starts it: it writes the export named on its command
// line as soon as it draws, then waits for the user; the test then ends it.
TEST(GraphViewerProgram, WritesTheExportOfItsCommandLineWithoutADisplay)
{
    QTemporaryDir dir;
    const QString dot = auxtest::writeFile(dir.filePath("Граф.dot"), auxtest::kSmallDot);
    const QString out = dir.filePath("Граф.svg");
    // Made before the viewer starts, so that the waiting loop only has to read and compare.
    const QByteArray reference = auxtest::runDot("svg", dot);
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt's offscreen platform needs no display server.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    viewer.setProcessEnvironment(env);
    viewer.setWorkingDirectory(dir.path());
    viewer.start(auxtest::binDir() + "/GraphViz/Tirvelo_GraphViz", {"-Tsvg", dot, "-o" + out});
    ASSERT_TRUE(viewer.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (tvl::testing::readFileData(out) != reference && clock.elapsed() < 20000) QThread::msleep(50);
    // The loop ends either on a match or after 20 seconds, so the comparison is repeated here to
    // fail with the difference. Polling for the full contents also passes over a file that is only
    // half written.
    EXPECT_EQ(tvl::testing::readFileData(out), reference);
    // It stays open for the user.
    EXPECT_EQ(viewer.state(), QProcess::Running);
    // The viewer would wait for its user without end. Waiting for it to finish lets the process go
    // before its folder is removed.
    viewer.kill();
    viewer.waitForFinished();
}

// A graph whose attributes ask for a picture of gigabytes is refused with the reason before
// Graphviz lays it out or allocates it; the viewer stays open and writes no export. The viewer
// runs with its address space limited to 2 GB, as a sign of the gigabytes it must not take.
struct OversizedGraph {
    const char* name;
    QByteArray dot;
    const char* said;  ///< part of the refusal
};
// In the hexadecimal rows 0x1p12 is 4096 dpi and 0x1p9 is 512 inches; 1e999 is beyond the range of
// a double, and strtod returns infinity. In the last row a margin of 10 inches on both sides at
// 600 dpi takes 2 * 10 * 600 = 12000 pixels each way before the graph is added. Rows that expect
// "GRAPH TOO LARGE TO DRAW" have no single attribute to blame, so the general message is expected.
const OversizedGraph kOversized[] = {
    {"NegativeDpi", "digraph { a -> b; dpi=-72 }\n", "dpi=\"-72\""},
    {"HugeSizeAndDpi", "digraph { a -> b; size=\"100000,100000!\" dpi=10000 }\n", "dpi=\"10000\""},
    {"ForcedSize", "digraph { a -> b; size=\"400,400!\" }\n", "size=\"400,400!\""},
    {"HugeRatio", "digraph { ratio=100000; a -> b -> c }\n", "ratio=\"100000\""},
    {"TinyPages", "digraph { page=\"0.001,0.001\"; a -> b }\n", "page=\"0.001,0.001\""},
    {"LongLabel", "digraph { a [label=\"" + QByteArray(12000, 'W') + "\"]; a -> b }\n", "GRAPH TOO LARGE TO DRAW"},
    // Numbers as Graphviz reads them (strtod): hexadecimal, after blanks, before a unit, overflowing.
    {"HexadecimalDpi", "digraph { a -> b; dpi=\"0x1p12\" }\n", "dpi=\"0x1p12\""},
    {"DpiAfterABlank", "digraph { a -> b; dpi=\" 3000\" }\n", "dpi=\" 3000\""},
    {"DpiBeforeAUnit", "digraph { a -> b; dpi=\"3000px\" }\n", "dpi=\"3000px\""},
    {"OverflowingDpi", "digraph { a -> b; dpi=\"1e999\" }\n", "dpi=\"1e999\""},
    {"HexadecimalResolution", "digraph { a -> b; resolution=\"0x1p12\" }\n", "resolution=\"0x1p12\""},
    {"HexadecimalForcedSize", "digraph { a -> b; size=\"0x1p9,0x1p9!\" }\n", "size=\"0x1p9,0x1p9!\""},
    {"RatioAfterABlank", "digraph { ratio=\" 100000\"; a -> b -> c }\n", "ratio=\" 100000\""},
    // Each attribute within its bounds, the picture with its margins beyond them.
    {"WideMarginsAtAHighDpi", "digraph { a -> b; dpi=600; margin=10 }\n", "GRAPH TOO LARGE TO DRAW"},
};
void PrintTo(const OversizedGraph& c, std::ostream* os) { *os << c.name; }
class OversizedGraphProgram : public ::testing::TestWithParam<OversizedGraph> {};
TEST_P(OversizedGraphProgram, IsRefusedWithItsReason)
{
    const OversizedGraph& c = GetParam();
    QTemporaryDir dir;
    const QString dot = dir.filePath("g.dot");
    ASSERT_TRUE(tvl::testing::writeFileData(dot, c.dot));
    const QString out = dir.filePath("g.png");
    QProcess viewer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
#ifdef __SANITIZE_ADDRESS__
    // AddressSanitizer reserves terabytes of address space for its shadow memory, so the limit is
    // its own: an allocation over 2 GB, or a resident size over 2 GB, ends the viewer.
    QString asan = env.value("ASAN_OPTIONS");
    // Options already set by the caller are kept; a colon separates them from the ones added here.
    if (!asan.isEmpty()) asan += ':';
    env.insert("ASAN_OPTIONS", asan + "max_allocation_size_mb=2048:hard_rss_limit_mb=2048");
    viewer.setProcessEnvironment(env);
#else
    viewer.setProcessEnvironment(env);
    // Runs in the child between fork and exec, so the limit holds for the viewer and not for the
    // test program itself.
    viewer.setChildProcessModifier([] {
        // The cast comes before the shift because 2 << 30 does not fit in a 32-bit int; the result
        // is 2147483648 bytes. Soft and hard limits are equal, so the viewer cannot raise its own.
        const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
        ::setrlimit(RLIMIT_AS, &limit);
    });
#endif
    viewer.setWorkingDirectory(dir.path());
    viewer.start(auxtest::binDir() + "/GraphViz/Tirvelo_GraphViz", {"-Tpng", dot, "-o" + out});
    ASSERT_TRUE(viewer.waitForStarted());
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    // Ends at the first message with the program's prefix, after 60 seconds, or when the viewer
    // exits. Checking the state keeps a crashed viewer from costing the whole minute.
    while (!err.contains("tnvx_GraphViz_View: ") && clock.elapsed() < 60000 && viewer.state() == QProcess::Running) {
        viewer.waitForReadyRead(200);
        err += viewer.readAllStandardError();
    }
    // Picks up what arrived after the last read, such as the final words of a viewer that has just
    // ended.
    err += viewer.readAllStandardError();
    EXPECT_TRUE(err.contains(c.said)) << err.toStdString();
    EXPECT_EQ(viewer.state(), QProcess::Running) << "the viewer stays open after the refusal\n" << err.toStdString();
    // QFileInfo gives size 0 for a file that does not exist, so a missing or empty export passes.
    // A file with contents is accepted only when the viewer has said that it was not written.
    EXPECT_FALSE(QFileInfo(out).size() > 0 && !err.contains("NOT WRITTEN FILE")) << "no export passed for written";
    viewer.kill();
    viewer.waitForFinished();
}
INSTANTIATE_TEST_SUITE_P(GraphViewer, OversizedGraphProgram, ::testing::ValuesIn(kOversized),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
