// tnvx_GraphViz_View.cpp: start-up check, drawing and export of a DOT file, the viewer window.
#include "auxprograms/tnvx_GraphViz_View.h"

#include "auxprograms/tnvx_graphviz_saveas.h"
#include "drafting/tvl_screen_fit.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QRegularExpression>
#include <QUtf8StringView>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>
#include <cstdio>

namespace aux {

namespace {

// The window was laid out at 120 pixels per inch; it is scaled to the screen's resolution.
constexpr double kDesignDpi = 120.0;
constexpr int kDesignWidth = 1185;
constexpr int kDesignHeight = 792;
// Room around the picture when the window is fitted to it (scroll box frame).
constexpr int kPictureMargin = 13;

const QString kViewerPrefix = QStringLiteral("tnvx_GraphViz_View: ");
const QString kDefaultCaption = QStringLiteral("Визуализация графа размерной структуры");
const QString kLayoutFailed = QStringLiteral("Ошибка. Не установлен пакет graphviz.");

QString quoted(const QString& s) { return "\"" + s + "\""; }

// The DOT file as bytes, or nothing when it cannot be read.
std::optional<QByteArray> readDotFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

QString firstLineOf(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const qsizetype end = text.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return end < 0 ? text : text.left(end);
}

// The refusal of a graph too large to lay out, or nothing when it may be laid out.
std::optional<QString> tooLargeToLayOut(const TGVCntxGraph& graph, const QString& dotFile)
{
    const int nodes = graph.NodeCount(), edges = graph.EdgeCount();
    if (nodes <= kMaxLaidOutNodes && edges <= kMaxLaidOutEdges) return std::nullopt;
    return kViewerPrefix +
           QStringLiteral(
               "GRAPH TOO LARGE: %1 nodes, %2 edges (at most %3 nodes and %4 edges are "
               "laid out): ")
               .arg(nodes)
               .arg(edges)
               .arg(kMaxLaidOutNodes)
               .arg(kMaxLaidOutEdges) +
           quoted(dotFile);
}

/// A point or size attribute ("7.5,10", "10", "7.5,10!"): its numbers and whether it ends in "!".
struct AttrNumbers {
    std::vector<double> values;
    bool bang = false;
};

/// The numbers of a point or size attribute as Graphviz reads them (sscanf "%lf,%lf%c", else
/// "%lf%c"): a first number, a second one when a comma follows the first at once, and "!" when it
/// follows the last number read at once. Nothing when the text does not start with a number.
std::optional<AttrNumbers> attrNumbers(std::string_view text)
{
    AttrNumbers r;
    std::size_t n1 = 0, n2 = 0;
    const std::optional<double> first = graphvizReadsDouble(text, &n1);
    if (!first) return std::nullopt;
    r.values.push_back(*first);
    std::string_view after = text.substr(n1);
    if (!after.empty() && after.front() == ',')
        if (const std::optional<double> second = graphvizReadsDouble(after.substr(1), &n2)) {
            r.values.push_back(*second);
            after = after.substr(1 + n2);
        }
    r.bang = !after.empty() && after.front() == '!';
    return r;
}

/// The value of a root-graph attribute ("" when the graph does not set it).
std::string rootAttr(const TGVCntxGraph& graph, const std::string& name)
{
    const IGVGraph root = graph.Root();
    return root ? root->AttrDef(name, "")->AsString() : std::string();
}

QString sizeRefusal(const QString& what, const std::string& value, const QString& allowed, const QString& dotFile)
{
    return kViewerPrefix +
           QStringLiteral("GRAPH TOO LARGE TO DRAW: %1=\"%2\" (%3): ")
               .arg(what, QString::fromStdString(value), allowed) +
           quoted(dotFile);
}

/// The attribute that gives the resolution, as Graphviz picks it: "dpi" when it is set, else
/// "resolution".
std::string dpiText(const TGVCntxGraph& graph)
{
    std::string dpi = rootAttr(graph, "dpi");
    if (dpi.empty()) dpi = rootAttr(graph, "resolution");
    return dpi;
}

/// The resolution the picture is drawn with: the graph's "dpi" (or "resolution") as Graphviz
/// reads it, else 96.
double drawingDpi(const TGVCntxGraph& graph)
{
    const std::optional<double> v = graphvizReadsDouble(dpiText(graph));
    return v && *v > 0 ? *v : 96.0;
}

/// Gives the graph the resolution the bounds were checked with, as a plain number, before it is
/// laid out (Graphviz takes it then): the picture is drawn at the resolution its size was
/// bounded by, however the graph spelled it.
void pinDrawingDpi(TGVCntxGraph& graph)
{
    const std::optional<double> v = graphvizReadsDouble(dpiText(graph));
    if (!v || *v <= 0) return;  // Graphviz takes its own default: the one the bounds assume
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", *v);
    // %.17g writes "." or ","  as the C library's locale says; Graphviz reads under "C".
    for (char* c = text; *c; ++c)
        if (*c == ',') *c = '.';
    if (const IGVGraph root = graph.Root()) root->SafeSetAttr("dpi", text, "");
}

// The refusal of a graph whose attributes ask for a picture larger than is drawn (Graphviz would
// allocate gigabytes for it), or nothing. Checked before the layout.
std::optional<QString> drawingAttributesRefusal(const TGVCntxGraph& graph, const QString& dotFile)
{
    for (const char* name : {"dpi", "resolution"}) {
        const std::string v = rootAttr(graph, name);
        if (v.empty()) continue;
        // A value that is no number is said after the drawing (Graphviz draws at its default).
        const std::optional<double> dpi = graphvizReadsDouble(v);
        if (dpi && (!std::isfinite(*dpi) || *dpi < 1.0 || *dpi > kMaxGraphDpi))
            return sizeRefusal(QString::fromLatin1(name), v,
                               QStringLiteral("допустимо от 1 до %1 точек на дюйм").arg(kMaxGraphDpi), dotFile);
    }
    const double dpi = drawingDpi(graph);
    if (const std::string v = rootAttr(graph, "size"); !v.empty()) {
        const std::optional<AttrNumbers> n = attrNumbers(v);
        bool ok = n && !n->values.empty() && n->values.size() <= 2;
        if (ok)
            for (double x : n->values) ok = ok && x > 0;
        // Only "!" makes the drawing as large as the size; without it the size only shrinks it.
        if (ok && n->bang) {
            const double w = n->values[0] * dpi, h = n->values.back() * dpi;
            ok = w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
        }
        if (!ok)
            return sizeRefusal(QStringLiteral("size"), v,
                               QStringLiteral("положительные размеры в дюймах, рисунок не более %1 точек по стороне "
                                              "и %2 млн точек")
                                   .arg(kMaxPictureSide)
                                   .arg(kMaxPicturePixels / 1e6),
                               dotFile);
    }
    if (const std::string v = rootAttr(graph, "ratio"); !v.empty()) {
        const std::optional<double> r = graphvizReadsDouble(v);
        const bool word = v == "fill" || v == "compress" || v == "expand" || v == "auto";
        if (!word && !(r && *r >= 0.01 && *r <= 100.0))
            return sizeRefusal(QStringLiteral("ratio"), v,
                               QStringLiteral("fill, compress, expand, auto или число от 0.01 до 100"), dotFile);
    }
    if (const std::string v = rootAttr(graph, "page"); !v.empty()) {
        const std::optional<AttrNumbers> n = attrNumbers(v);
        bool ok = n && !n->values.empty() && n->values.size() <= 2;
        if (ok)
            for (double x : n->values) ok = ok && x >= 1.0 && x * dpi <= kMaxPictureSide;
        if (!ok)
            return sizeRefusal(
                QStringLiteral("page"), v,
                QStringLiteral("страница не меньше 1 дюйма и не более %1 точек по стороне").arg(kMaxPictureSide),
                dotFile);
    }
    for (const char* name : {"pad", "margin"}) {
        const std::string v = rootAttr(graph, name);
        if (v.empty()) continue;
        const std::optional<AttrNumbers> n = attrNumbers(v);
        bool ok = n && !n->values.empty() && n->values.size() <= 2 && !n->bang;
        if (ok)
            for (double x : n->values) ok = ok && x >= 0 && x <= 10.0;
        if (!ok) return sizeRefusal(QString::fromLatin1(name), v, QStringLiteral("от 0 до 10 дюймов"), dotFile);
    }
    if (const std::string v = rootAttr(graph, "scale"); !v.empty()) {
        const std::optional<AttrNumbers> n = attrNumbers(v);
        bool ok = n && !n->values.empty() && n->values.size() <= 2 && !n->bang;
        if (ok)
            for (double x : n->values) ok = ok && x > 0 && x <= 10.0;
        if (!ok)
            return sizeRefusal(QStringLiteral("scale"), v, QStringLiteral("число больше 0 и не более 10"), dotFile);
    }
    if (const std::string v = rootAttr(graph, "viewport"); !v.empty())
        return sizeRefusal(QStringLiteral("viewport"), v, QStringLiteral("не поддерживается"), dotFile);
    return std::nullopt;
}

// The refusal of a laid-out graph whose picture would be larger than is drawn, or nothing: the
// drawing's size as the plain rendering gives it ("graph scale width height", inches, the scale
// being that of the size attribute), at its resolution, with its margins.
std::optional<QString> laidOutSizeRefusal(TGVCntxGraph& graph, const QString& dotFile)
{
    const auto plain = graph.RenderData("plain");
    const std::string_view text = plain->bytes();
    const std::string first(text.substr(0, text.find('\n')));
    std::istringstream in(first);
    std::string word;
    double scale = 0, w = 0, h = 0;
    if (!(in >> word >> scale >> w >> h) || word != "graph") return std::nullopt;
    const double dpi = drawingDpi(graph);
    // The picture is the drawing with its pad and the graph's margin on every side (each as
    // Graphviz reads it), at the resolution it is drawn with.
    double padX = 4.0 / 72.0, padY = padX, marginX = 0, marginY = 0;
    if (const std::optional<AttrNumbers> p = attrNumbers(rootAttr(graph, "pad"))) {
        padX = padY = p->values[0];
        if (p->values.size() > 1) padY = p->values[1];
    }
    if (const std::optional<AttrNumbers> m = attrNumbers(rootAttr(graph, "margin"))) {
        marginX = marginY = m->values[0];
        if (m->values.size() > 1) marginY = m->values[1];
    }
    const double pw = (w * scale + 2 * padX + 2 * marginX) * dpi, ph = (h * scale + 2 * padY + 2 * marginY) * dpi;
    // Written so that a number that is none (NaN) is refused too.
    if (pw >= 0 && ph >= 0 && pw <= kMaxPictureSide && ph <= kMaxPictureSide && pw * ph <= kMaxPicturePixels)
        return std::nullopt;
    return kViewerPrefix +
           QStringLiteral(
               "GRAPH TOO LARGE TO DRAW: %1 x %2 points (at most %3 points a side and "
               "%4 million points are drawn): ")
               .arg(qint64(pw))
               .arg(qint64(ph))
               .arg(kMaxPictureSide)
               .arg(kMaxPicturePixels / 1e6) +
           quoted(dotFile);
}

// Closes a graph on every path out of a drawing.
struct GraphCloser {
    IGVCntxGraph graph;
    ~GraphCloser()
    {
        if (graph) graph->Close();
    }
};

}  // namespace

const std::array<QString, 7>& graphvizFormats()
{
    static const std::array<QString, 7> kFormats = {"bmp", "gif", "jpg", "pdf", "png", "svg", "tiff"};
    return kFormats;
}

QString viewerUsageText()
{
    return QStringLiteral(
        "Параметры запуска АНАЛОГИЧНО списку утилиты dot:\n"
        "Tirvelo_GraphViz -Tfmt gfile.dot -ogfile.pdf\n"
        " -Tfmt        :Формат (bmp gif jpg pdf png svg tiff)\n"
        " gfile.dot    :входной DOT-файл В КОДИРОВКЕ UTF8!\n"
        " -ogfile.ext :выходной файл заданного Формата");
}

ViewerCommandLine ParseViewerCommandLine(const QStringList& args)
{
    ViewerCommandLine c;
    auto refuse = [&c](const QString& message) {
        c.ok = false;
        c.refusal = message;
        return c;
    };
    const QString first = args.value(0);
    // The first argument must have the dot tool's form "-T<format>": anything else (empty,
    // or a bare word that would be handed to Graphviz unchecked) gets the usage text.
    if (first.isEmpty() || !first.startsWith("-T")) return refuse(viewerUsageText());
    c.formatArgument = first;
    const QString name = first.mid(2);
    bool known = false;
    for (const QString& f : graphvizFormats()) known = known || f == name;
    if (!known) return refuse(kViewerPrefix + "NOT FOUND FORMAT: " + quoted(first));
    c.format = name;

    c.dotFile = args.value(1);
    if (c.dotFile.isEmpty() || !QFileInfo(c.dotFile).isFile())
        return refuse(kViewerPrefix + "NOT FOUND FILE: " + quoted(c.dotFile));

    const QString third = args.value(2);
    if (!third.isEmpty()) {
        // Only "-o<file>" is an output option; "-o" alone or another word is refused.
        if (!third.startsWith("-o") || third.size() == 2) return refuse(viewerUsageText());
        c.outputFile = third.mid(2);
    }
    c.ok = true;
    return c;
}

std::optional<QString> captionFromFirstLine(const QString& firstLine)
{
    if (!firstLine.contains("//")) return std::nullopt;
    QString caption = firstLine;
    caption.remove("//");
    return caption;
}

void BoxViewerMessages::showMessage(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    QMessageBox::information(nullptr, QCoreApplication::applicationName(), text);
}

void BoxViewerMessages::showError(const QString& text)
{
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), text);
}

DotDrawing DrawDotFile(TGVContext* context, const QString& dotFile, const QString& format, const QString& outputFile,
                       ViewerMessages& messages)
{
    DotDrawing d;
    const std::optional<QByteArray> bytes = readDotFile(dotFile);
    if (!bytes) {
        messages.showError(kViewerPrefix + "CANNOT READ FILE: " + quoted(dotFile));
        return d;
    }
    if (bytes->isEmpty()) {
        messages.showError(kViewerPrefix + "EMPTY DOT FILE: " + quoted(dotFile));
        return d;
    }
    if (!QUtf8StringView(*bytes).isValidUtf8()) {
        // Graphviz reads freed memory when it writes names that are no UTF-8 (its plain output).
        messages.showError(kViewerPrefix + "NOT UTF-8 TEXT: " + quoted(dotFile));
        return d;
    }
    d.caption = captionFromFirstLine(firstLineOf(*bytes));
    if (!context || !TGVContext::LibsLoaded(context->binding())) return d;

    GraphCloser graph{context->NewGraph(bytes->toStdString())};
    if (!graph.graph->GraphHandle()) {
        // Graphviz writes the syntax error itself on standard error.
        messages.showError(kViewerPrefix + "NOT A DOT GRAPH: " + quoted(dotFile));
        return d;
    }
    if (std::optional<QString> refusal = tooLargeToLayOut(*graph.graph, dotFile);
        refusal || (refusal = drawingAttributesRefusal(*graph.graph, dotFile))) {
        messages.showError(*refusal);
        return d;
    }
    pinDrawingDpi(*graph.graph);
    graph.graph->Layout(*context, "dot");
    if (context->binding().lastLayoutResult < 0) {
        messages.showError(kLayoutFailed);
        return d;
    }
    if (const std::optional<QString> refusal = laidOutSizeRefusal(*graph.graph, dotFile)) {
        messages.showError(*refusal);
        if (!outputFile.isEmpty()) messages.showError(kViewerPrefix + "NOT WRITTEN FILE: " + quoted(outputFile));
        return d;
    }
    if (!outputFile.isEmpty()) {
        // The user asked for this file: a file Graphviz could not write (or wrote empty) is said,
        // not passed over.
        const int rc = graph.graph->RenderFilename(format.toStdString(), outputFile.toStdString());
        const QFileInfo written(outputFile);
        if (rc != 0 || !written.isFile() || written.size() == 0)
            messages.showError(kViewerPrefix + "NOT WRITTEN FILE: " + quoted(outputFile));
    }

    QImage picture;
    {
        const auto bmp = graph.graph->RenderData("bmp");
        if (!picture.loadFromData(reinterpret_cast<const uchar*>(bmp->bytes().data()), int(bmp->size()), "BMP")) {
            // Without the picture the window would stay empty with no word why.
            messages.showError(kViewerPrefix + "NO PICTURE: Graphviz did not render \"bmp\"");
            return d;
        }
    }
    {
        const auto plain = graph.graph->RenderData("plain");
        const IGVAttr dpi = graph.graph->Root()->AttrDef("dpi", "96");
        const std::optional<double> resolution = graphvizReadsDouble(dpi->AsString());
        if (!resolution) {
            messages.showError(kViewerPrefix +
                               "\"dpi\" is not a number: " + quoted(QString::fromStdString(dpi->AsString())));
            return d;
        }
        PlainParseResult parsed = TPlainTextParser::Parse(plain->bytes(), *resolution);
        if (parsed.error)
            messages.showMessage(kViewerPrefix + QString::fromStdString(parsed.error->message));
        else
            d.plain = std::move(parsed.graph);
    }
    d.picture = std::move(picture);
    return d;
}

DotExport ExportDotFile(TGVContext* context, const QString& dotFile, const QString& fileName, const QString& format)
{
    DotExport r;
    const std::optional<QByteArray> bytes = readDotFile(dotFile);
    if (!bytes || bytes->isEmpty() || !QUtf8StringView(*bytes).isValidUtf8()) return r;
    r.caption = captionFromFirstLine(firstLineOf(*bytes));
    if (!context || !TGVContext::LibsLoaded(context->binding())) return r;
    GraphCloser graph{context->NewGraph(bytes->toStdString())};
    if (!graph.graph->GraphHandle() || tooLargeToLayOut(*graph.graph, dotFile) ||
        drawingAttributesRefusal(*graph.graph, dotFile))
        return r;
    pinDrawingDpi(*graph.graph);
    graph.graph->Layout(*context, "dot");
    if (context->binding().lastLayoutResult < 0 || laidOutSizeRefusal(*graph.graph, dotFile)) return r;
    // File names stay UTF-8, as the file system here takes them.
    const int rc = graph.graph->RenderFilename(format.toStdString(), fileName.toStdString());
    const QFileInfo written(fileName);
    r.written = rc == 0 && written.isFile() && written.size() > 0;
    return r;
}

// ---- window ----

Tfrm_GraphVizualization::Tfrm_GraphVizualization(ViewerCommandLine commandLine, ViewerMessages& messages,
                                                 QWidget* parent, std::vector<GraphvizLibraryName> libraries)
    : QWidget(parent), m_commandLine(std::move(commandLine)), m_libraries(std::move(libraries)), m_messages(messages)
{
    FormCreate();
}

void Tfrm_GraphVizualization::FormCreate()
{
    setWindowTitle(kDefaultCaption);

    sb_Image = new QScrollArea(this);
    sb_Image->setWidgetResizable(false);
    sb_Image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    img_GraphViz = new QLabel;
    img_GraphViz->setObjectName("img_GraphViz");
    img_GraphViz->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    img_GraphViz->installEventFilter(this);
    sb_Image->setWidget(img_GraphViz);

    sb_CopyClippboard = new QToolButton(this);
    sb_CopyClippboard->setObjectName("sb_CopyClippboard");
    sb_CopyClippboard->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sb_CopyClippboard->setToolTip(QStringLiteral("Скопировать изображение в буфер обмена."));
    sb_ExportSaveAs = new QToolButton(this);
    sb_ExportSaveAs->setObjectName("sb_ExportSaveAs");
    sb_ExportSaveAs->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    sb_ExportSaveAs->setToolTip(QStringLiteral("Сохранить файл в выбранном графическом формате."));
    connect(sb_CopyClippboard, &QToolButton::clicked, this, [this] { sb_CopyClippboardClick(); });
    connect(sb_ExportSaveAs, &QToolButton::clicked, this, [this] { sb_ExportSaveAsClick(); });
    // The buttons sit in a strip of their own above the picture, so they never hide the graph's
    // title in its top-left corner.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(1, 1, 1, 1);
    buttons->setSpacing(0);
    buttons->addWidget(sb_CopyClippboard);
    buttons->addWidget(sb_ExportSaveAs);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(sb_Image, 1);

    const double dpi = screen() ? screen()->logicalDotsPerInch() : 96.0;
    resize(int(kDesignWidth * dpi / kDesignDpi), int(kDesignHeight * dpi / kDesignDpi));

    m_binding = std::make_unique<GraphvizBinding>();
    if (TGVContext::LoadLibs(*m_binding, m_libraries)) {
        m_context = std::make_unique<TGVContext>(*m_binding);
    } else {
        QString names;
        for (const GraphvizLibraryName& lib : m_libraries)
            names += (names.isEmpty() ? "" : ", ") + QString::fromStdString(lib.name);
        m_messages.showMessage(QCoreApplication::applicationFilePath() + ": NOT FOUND Dynami Libs: " + names);
    }
}

Tfrm_GraphVizualization::~Tfrm_GraphVizualization() { FormDestroy(); }

void Tfrm_GraphVizualization::FormDestroy()
{
    // The context goes before the libraries that hold its code.
    m_context.reset();
    m_plain.reset();
    if (m_binding) TGVContext::UnloadLibs(*m_binding);
}

QImage Tfrm_GraphVizualization::picture() const { return img_GraphViz->pixmap().toImage(); }

void Tfrm_GraphVizualization::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void Tfrm_GraphVizualization::FormShow()
{
    if (m_drawn) return;
    m_drawn = true;
    Draw_DOT_FILE();
}

void Tfrm_GraphVizualization::Draw_DOT_FILE()
{
    m_plain.reset();
    m_lastPicked = nullptr;
    DotDrawing d =
        DrawDotFile(m_context.get(), m_commandLine.dotFile, m_commandLine.format, m_commandLine.outputFile, m_messages);
    if (d.caption) setWindowTitle(*d.caption);
    m_plain = std::move(d.plain);
    if (d.picture.isNull()) return;
    img_GraphViz->setPixmap(QPixmap::fromImage(d.picture));
    img_GraphViz->resize(d.picture.size());
    QSize want(d.picture.width() + kPictureMargin,
               d.picture.height() + kPictureMargin + sb_ExportSaveAs->sizeHint().height() + 2);
    // A large graph scrolls inside a window that stays on the screen.
    if (screen()) want = want.boundedTo(screen()->availableGeometry().size() - QSize(16, 40));
    resize(want);
    // The window grew after it was placed: its frame is kept inside the screen's available area.
    tvl::FitWindowIntoScreen(*this);
}

void Tfrm_GraphVizualization::Export_DOT_FILE_To_Format(const QString& fileName, const QString& format)
{
    const DotExport r = ExportDotFile(m_context.get(), m_commandLine.dotFile, fileName, format);
    if (r.caption) setWindowTitle(*r.caption);
    // The user chose this file in the export window: a file that was not written is said.
    if (!r.written) m_messages.showError(kViewerPrefix + "NOT WRITTEN FILE: " + quoted(fileName));
}

void Tfrm_GraphVizualization::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        FormUTF8KeyPress(QChar(27));
        return;
    }
    QWidget::keyPressEvent(event);
}

void Tfrm_GraphVizualization::FormUTF8KeyPress(QChar key)
{
    if (key.unicode() == 27) close();
}

bool Tfrm_GraphVizualization::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == img_GraphViz && event->type() == QEvent::MouseButtonPress) {
        img_GraphVizMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    return QWidget::eventFilter(watched, event);
}

void Tfrm_GraphVizualization::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void Tfrm_GraphVizualization::sb_CopyClippboardClick()
{
    if (!img_GraphViz->pixmap().isNull()) QGuiApplication::clipboard()->setImage(picture());
}

void Tfrm_GraphVizualization::sb_ExportSaveAsClick()
{
    Tfrm_graphviz_saveas local(this);
    Tfrm_graphviz_saveas* window = m_saveAs ? m_saveAs : &local;
    window->initialFolder = saveAsInitialFolder(m_commandLine.outputFile);
    window->baseName = saveAsBaseName(m_commandLine.outputFile);
    if (window->exec() == QDialog::Accepted) Export_DOT_FILE_To_Format(window->chosenFileName, window->chosenFormat);
}

void Tfrm_GraphVizualization::img_GraphVizMouseDown(const QPoint& pos)
{
    // The node under the press is looked up and kept; nothing in the system acts on it yet.
    if (m_plain) m_lastPicked = m_plain->NodeAt(pos.x(), pos.y());
}

}  // namespace aux
