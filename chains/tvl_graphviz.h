// chains/tvl_graphviz.h: showing dimension graphs through a graph program outside the main
// program. The core's graph files (code page 866) are listed, one is chosen with an output
// format, copied to UTF-8 and handed to the configured graph program; the DOT file of the table in
// view is handed to the system's own graph viewer. Programs are started with argument lists and
// never waited for.
#pragma once

#include "services/tnvx_os_utils.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>

namespace tvl {

/// The viewer's path below the program folder.
constexpr const char* _GraphVizUtil_ = "GraphViz/Tirvelo_GraphViz";
/// The core's graph file of location deviations; the graphs of dimension links per coordinate
/// direction d carry the digit d after it.
constexpr const char* _GV_ROOT_NAME_ = "TIRVELO.GV";
constexpr char _Uext_ = 'U';
constexpr const char* kGraphVizSetting = "GraphViz";
constexpr const char* kGraphVizCaption = "«A'TIRVELO-Норлит ВХ»";
/// Output formats offered for a core graph, the first preselected.
const QStringList& GraphVizFormats();

/// One graph file of the core found in the work folder.
struct TGraphFile {
    std::string file;
    QString title;
};
/// The core's graph files that exist for the given root name, in the order: no suffix, 0 .. 9.
std::vector<TGraphFile> ListCoreGraphFiles(const std::string& sRootGVfileName);

/// Writes a UTF-8 copy of a code-page-866 text file, replacing oldS by newS in every line; lines
/// end with CR LF. False when the source cannot be read or the copy cannot be written.
bool FileDOStoUTF8(const std::string& sDOSfileName, const std::string& sUTF8fileName, const std::string& oldS,
                   const QString& newS);

/// Starts a program with its arguments, no shell, without waiting; false when it cannot start.
bool StartDetachedProgram(const QString& program, const QStringList& args);

/// What the launcher needs of the program around it.
struct TGraphVizPorts {
    std::function<QString(const QString& name)> readSetting;
    std::function<QString(const QString& name, const QString& value)> writeSetting;  ///< returns the value read back
    std::function<bool(const QString& program, const QStringList& args)> startDetached;
    std::function<QString(const QString& mask)> findWindowTitle;
    std::function<void(const QString& caption, const QString& text)> warning;
    std::function<void(const QString& caption, const QString& text)> errorBox;
    /// The dialog: the titles of the graphs found; the chosen graph's position and format, or
    /// nothing when the user cancels.
    std::function<std::optional<std::pair<int, QString>>(const QStringList& titles)> askGraph;
};

class TGraphVizLauncher {
public:
    enum class Outcome { started, noGraphFiles, cancelled, outputHeld, copyFailed, startFailed };

    /// `box` shows the file routines' errors; both must outlive the launcher.
    TGraphVizLauncher(QString programFolder, TGraphVizPorts ports, PlatformMessageBox& box);

    /// Sets the current graph program when none is set (setting "GraphViz", else the viewer).
    void InitGraphVizApp();
    /// Stores and uses appName as the graph program.
    void ConfigGraphVizApp(const QString& appName);
    const QString& GraphVizlnk_exeName() const { return m_exe; }
    /// The configuration button's hint: its own text, a line break and the current program.
    QString configHint(const QString& ownHint) const { return ownHint + "\n" + m_exe; }

    /// Lists, asks, converts and starts the graph program on the chosen core graph.
    Outcome PrepareGraphViz(const std::string& sRootGVfileName);
    /// Starts the graph program with the arguments; 0, or -2 after the error box.
    int RunGraphViz_After_Dimsolv(const QString& program, const QStringList& args, const QString& sErrMsg);
    /// Starts the system's viewer on a DOT file ("-Tpdf", the file, "-o" + export or an empty
    /// argument) without waiting; 0 in every case.
    int Run_LITE_TIRVELO_GraphViz(const QString& sGraphFileName, const QString& sExportFileName);

    /// The ports, to bind the dialog after both exist.
    TGraphVizPorts& ports() { return m_ports; }

    /// Program and arguments of the last start (for the caller's log and the tests).
    QString lastProgram;
    QStringList lastArgs;

private:
    QString m_folder;
    TGraphVizPorts m_ports;
    PlatformMessageBox& m_box;
    QString m_exe;
};

}  // namespace tvl
