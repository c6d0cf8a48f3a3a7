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
    if (const std::optional<QString> refusal = tooLargeToLayOut(*graph.graph, dotFile)) {
        messages.showError(*refusal);
        return d;
    }
    graph.graph->Layout(*context, "dot");
    if (context->binding().lastLayoutResult < 0) {
        messages.showError(kLayoutFailed);
        return d;
    }
    if (!outputFile.isEmpty()) {
        // The user asked for this file: a file Graphviz could not write is said, not passed over.
        const int rc = graph.graph->RenderFilename(format.toStdString(), outputFile.toStdString());
        if (rc != 0 || !QFileInfo(outputFile).isFile())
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
        const std::optional<double> resolution = dpi->AsFloat();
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
    if (!graph.graph->GraphHandle() || tooLargeToLayOut(*graph.graph, dotFile)) return r;
    graph.graph->Layout(*context, "dot");
    if (context->binding().lastLayoutResult < 0) return r;
    // File names stay UTF-8, as the file system here takes them.
    const int rc = graph.graph->RenderFilename(format.toStdString(), fileName.toStdString());
    r.written = rc == 0 && QFileInfo(fileName).isFile();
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
