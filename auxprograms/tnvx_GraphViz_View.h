// tnvx_GraphViz_View.h: the graph viewer Tirvelo_GraphViz. Its start-up check of the command
// line (in the manner of the dot tool), the drawing of a DOT file through Graphviz (layout, the
// export named on the command line, the picture, the plain rendering for node lookup), the
// export of the graph to a file, and the viewer window that shows the picture.
//
// Exit statuses are 8-bit: the refusal code -13 reaches the caller as 243.
#pragma once

#include "auxprograms/OGLGraphvizObjectSeeker.h"
#include "auxprograms/OGLGraphvizWrapper.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;
class QToolButton;

namespace aux {

class Tfrm_graphviz_saveas;

/// Exit code of every start-up refusal; a shell or QProcess sees it as 243.
inline constexpr int kViewerRefusalExitCode = -13;

/// The seven export formats, in the order of the export window's list.
const std::array<QString, 7>& graphvizFormats();

/// The usage text, one line per row.
QString viewerUsageText();

/// What the start-up check made of the command line (program name excluded).
struct ViewerCommandLine {
    bool ok = false;
    QString refusal;         ///< the message to show when not ok
    QString format;          ///< e.g. "pdf"
    QString formatArgument;  ///< the first argument as typed
    QString dotFile;         ///< UTF-8 DOT file, exists
    QString outputFile;      ///< export written while drawing, or empty
};
ViewerCommandLine ParseViewerCommandLine(const QStringList& args);

/// The caption a DOT file's first line gives: every "//" removed, when it holds one.
std::optional<QString> captionFromFirstLine(const QString& firstLine);

/// How the viewer shows its messages. The program shows boxes; tests record.
class ViewerMessages {
public:
    virtual ~ViewerMessages() = default;
    virtual void showMessage(const QString& text) = 0;  ///< the simple box with OK
    virtual void showError(const QString& text) = 0;    ///< the application's error box
};

/// Message boxes (with a copy of each line on standard error).
class BoxViewerMessages : public ViewerMessages {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
};

/// Result of drawing a DOT file.
/// The largest graph laid out: Graphviz's layout recurses along the graph's paths (a long chain
/// overflows the stack) and its time grows fast with the size; the core's graphs stay far below.
inline constexpr int kMaxLaidOutNodes = 10000;
inline constexpr int kMaxLaidOutEdges = 20000;
/// The largest picture drawn: a resolution and a side in pixels that Graphviz's renderers allocate
/// without trouble (a side of 16384 pixels at 4 bytes each), and at most 25 million pixels.
inline constexpr double kMaxGraphDpi = 600.0;
inline constexpr double kMaxPictureSide = 16384.0;
inline constexpr double kMaxPicturePixels = 25e6;

struct DotDrawing {
    std::optional<QString> caption;   ///< from the file's first line
    QImage picture;                   ///< null when nothing was drawn
    std::unique_ptr<TPTGraph> plain;  ///< null when the plain rendering did not parse
};

/// Reads `dotFile`, lays it out with "dot", writes `outputFile` (when not empty) in `format`,
/// renders the picture and the plain rendering. Failures are reported through `messages`.
DotDrawing DrawDotFile(TGVContext* context, const QString& dotFile, const QString& format, const QString& outputFile,
                       ViewerMessages& messages);

/// Result of an export.
struct DotExport {
    std::optional<QString> caption;  ///< from the file's first line
    bool written = false;            ///< Graphviz wrote the file
};

/// Lays `dotFile` out anew and writes it to `fileName` in `format`.
DotExport ExportDotFile(TGVContext* context, const QString& dotFile, const QString& fileName, const QString& format);

/// The viewer window.
class Tfrm_GraphVizualization : public QWidget {
    Q_OBJECT
public:
    /// Loads `libraries` (the system's Graphviz unless a test names others).
    Tfrm_GraphVizualization(ViewerCommandLine commandLine, ViewerMessages& messages, QWidget* parent = nullptr,
                            std::vector<GraphvizLibraryName> libraries = graphvizLibraries());
    ~Tfrm_GraphVizualization() override;

    /// False when the Graphviz libraries did not load; the program then ends with -13.
    bool libsLoaded() const { return m_context != nullptr; }

    /// \name Window events
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void FormUTF8KeyPress(QChar key);

    void Draw_DOT_FILE();
    void Export_DOT_FILE_To_Format(const QString& fileName, const QString& format);

    /// \name For the program's tests
    const TPTGraph* plainGraph() const { return m_plain.get(); }
    const TPTNode* lastPickedNode() const { return m_lastPicked; }
    QImage picture() const;
    QLabel* imageLabel() const { return img_GraphViz; }
    void setSaveAsWindow(Tfrm_graphviz_saveas* window) { m_saveAs = window; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sb_CopyClippboardClick();
    void sb_ExportSaveAsClick();
    void img_GraphVizMouseDown(const QPoint& pos);

    ViewerCommandLine m_commandLine;
    std::vector<GraphvizLibraryName> m_libraries;
    ViewerMessages& m_messages;
    std::unique_ptr<GraphvizBinding> m_binding;
    std::unique_ptr<TGVContext> m_context;
    std::unique_ptr<TPTGraph> m_plain;
    const TPTNode* m_lastPicked = nullptr;
    bool m_drawn = false;
    QScrollArea* sb_Image = nullptr;
    QLabel* img_GraphViz = nullptr;
    QToolButton* sb_CopyClippboard = nullptr;
    QToolButton* sb_ExportSaveAs = nullptr;
    Tfrm_graphviz_saveas* m_saveAs = nullptr;
};

}  // namespace aux
