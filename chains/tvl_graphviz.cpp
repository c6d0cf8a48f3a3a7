// chains/tvl_graphviz.cpp: the core's graph files and the start of the graph programs.
#include "chains/tvl_graphviz.h"

#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_text.h"

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tvl {

// Takes a core graph file through to a started graph program: PrepareGraphViz lists the files,
// asks for one through a port, clears the old output, writes a UTF-8 copy and starts the program
// on it. A step that fails ends the run with its own Outcome, so the later steps don't happen. The
// program path m_exe is shared state: InitGraphVizApp fills it once, ConfigGraphVizApp replaces
// it, and PrepareGraphViz reads it. Ports may be left empty; each is tested before it is called,
// and a missing one counts as no answer or no message.
const QStringList& GraphVizFormats()
{
    static const QStringList f{"pdf", "svg", "tiff", "png", "jpg", "xdot", "bmp", "gif", "vml"};
    return f;
}

bool StartDetachedProgram(const QString& program, const QStringList& args)
{
    return QProcess::startDetached(program, args);
}

// The order of the result matters: the dialog returns a position in the titles, and
// PrepareGraphViz uses that position as an index into this list. Gaps are closed up, so with only
// the root file and suffix 3 present, position 1 is direction 3.
std::vector<TGraphFile> ListCoreGraphFiles(const std::string& root)
{
    std::vector<TGraphFile> out;
    if (std::filesystem::is_regular_file(root)) out.push_back({root, QStringLiteral("Граф отклонений расположения")});
    for (int d = 0; d <= 9; ++d) {
        const std::string f = root + std::to_string(d);
        if (std::filesystem::is_regular_file(f))
            out.push_back({f, QStringLiteral("Граф размерных связей по направлению ") + QString::number(d)});
    }
    return out;
}

bool FileDOStoUTF8(const std::string& src, const std::string& dst, const std::string& oldS, const QString& newS)
{
    // Binary mode on both streams keeps the line ends under this function's control; text mode on
    // Windows would turn the written CR LF into CR CR LF.
    std::ifstream in(src, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    const std::string repl = newS.toStdString();
    std::string out;
    for (const std::string& line : splitLines(bytes)) {
        std::string u = CP866ToUTF8(line);
        // An empty oldS would match at every position, so it means no replacement. The search
        // resumes behind the inserted text, which keeps it finite even if newS contains oldS: "wZ"
        // at 4 becomes the three bytes of "ωZ", and the next search starts at 7.
        if (!oldS.empty())
            for (std::size_t p = u.find(oldS); p != std::string::npos; p = u.find(oldS, p + repl.size()))
                u.replace(p, oldS.size(), repl);
        out += u + "\r\n";
    }
    std::ofstream o(dst, std::ios::binary | std::ios::trunc);
    o << out;
    // Flushing before the state is read lets a write error, such as a full disk, show in the
    // result.
    o.flush();
    return bool(o);
}

TGraphVizLauncher::TGraphVizLauncher(QString programFolder, TGraphVizPorts ports, PlatformMessageBox& box)
    : m_folder(std::move(programFolder)), m_ports(std::move(ports)), m_box(box)
{
    // An empty folder stays empty, so the viewer path is then relative instead of starting at the
    // root.
    if (!m_folder.isEmpty() && !m_folder.endsWith('/')) m_folder += '/';
}

void TGraphVizLauncher::InitGraphVizApp()
{
    // A program already set is kept, so a choice made through ConfigGraphVizApp survives the call
    // at the start of every PrepareGraphViz.
    if (!m_exe.isEmpty()) return;
    if (m_ports.readSetting) m_exe = m_ports.readSetting(kGraphVizSetting);
    if (m_exe.isEmpty()) m_exe = m_folder + _GraphVizUtil_;
}

void TGraphVizLauncher::ConfigGraphVizApp(const QString& appName)
{
    m_exe = m_ports.writeSetting ? m_ports.writeSetting(kGraphVizSetting, appName) : appName;
    if (m_exe.isEmpty()) m_exe = appName;  // a setting that cannot be stored still serves this run
}

int TGraphVizLauncher::RunGraphViz_After_Dimsolv(const QString& program, const QStringList& args,
                                                 const QString& sErrMsg)
{
    // Recorded before the start, so the caller can log a failed attempt too.
    lastProgram = program;
    lastArgs = args;
    if (!m_ports.startDetached || !m_ports.startDetached(program, args)) {
        if (m_ports.errorBox) m_ports.errorBox(QStringLiteral("Построение графа"), sErrMsg);
        return -2;
    }
    return 0;
}

TGraphVizLauncher::Outcome TGraphVizLauncher::PrepareGraphViz(const std::string& sRootGVfileName)
{
    InitGraphVizApp();
    const std::vector<TGraphFile> files = ListCoreGraphFiles(sRootGVfileName);
    if (files.empty()) {
        if (m_ports.warning)
            m_ports.warning(kGraphVizCaption,
                            QStringLiteral("Файлы описания графа не обнаружены в каталоге проекта.\n"
                                           "Для формирования выполните Проектный расчет размерных цепей."));
        return Outcome::noGraphFiles;
    }
    QStringList titles;
    for (const TGraphFile& f : files) titles << f.title;
    const auto choice = m_ports.askGraph ? m_ports.askGraph(titles) : std::nullopt;
    // The position comes from outside and is checked before indexing; a dialog with no button
    // checked gives -1, which ends as cancelled.
    if (!choice || choice->first < 0 || std::size_t(choice->first) >= files.size()) return Outcome::cancelled;
    const std::string F = files[std::size_t(choice->first)].file;
    const QString X = choice->second;
    // For direction 3 and pdf the names are TIRVELO.GV3 for the source, TIRVELO.GV3U for the copy
    // and TIRVELO.GV3.pdf for the output.
    const std::string out = F + "." + X.toStdString();

    TOsUtils os(m_box);
    // The old output is deleted before the start, since the program isn't waited for and couldn't
    // report a file it cannot replace. A file that is still there and in use means another
    // application holds it.
    os.TVL_DeleteFile(out);
    if (std::filesystem::exists(out) && IsFileUsed(out)) {
        const QString name = QString::fromStdString(std::filesystem::path(out).filename().string());
        // The window title is looked up by the bare file name, without its folder; if none is
        // found, the message shows the full path instead.
        const QString title = m_ports.findWindowTitle ? m_ports.findWindowTitle(name) : QString();
        const QString first = QStringLiteral("Выходной файл образа графа уже загружен в профильное приложение.\n");
        if (m_ports.warning) {
            if (!title.isEmpty())
                m_ports.warning(kGraphVizCaption,
                                first +
                                    QStringLiteral("Необходимо закрыть его в приложении и повторить попытку. "
                                                   "Файл/Приложение:\n") +
                                    title);
            else
                m_ports.warning(kGraphVizCaption,
                                first +
                                    QStringLiteral("Необходимо закрыть его в приложении и повторить попытку. Файл:\n") +
                                    QString::fromStdString(out));
        }
        return Outcome::outputHeld;
    }
    const std::string copy = F + _Uext_;
    if (!FileDOStoUTF8(F, copy, "wZ", QStringLiteral("ωZ"))) {
        os.ErrMsgRewriteFile(copy, QString());
        return Outcome::copyFailed;
    }
    const QStringList args{"-T" + X, QString::fromStdString(copy), "-o" + QString::fromStdString(out)};
    const int r =
        RunGraphViz_After_Dimsolv(m_exe, args, QStringLiteral("Ошибка выполнения утилиты GraphViz:\n") + m_exe);
    // Zero only means that the process was started; whether the output gets written isn't known
    // here. On failure this warning follows the error box that RunGraphViz_After_Dimsolv has
    // already shown.
    if (r != 0) {
        if (m_ports.warning)
            m_ports.warning(kGraphVizCaption,
                            QStringLiteral("Ошибка выполнения утилиты пакета GraphViz. Проверьте конфигурацию\n"
                                           "в меню \"Расчет->Загрузка графа размерных связей\". Текущее значение:\n") +
                                m_exe);
        return Outcome::startFailed;
    }
    return Outcome::started;
}

int TGraphVizLauncher::Run_LITE_TIRVELO_GraphViz(const QString& sGraphFileName, const QString& sExportFileName)
{
    // Uses the viewer in the program folder and not m_exe, so the configured graph program has no
    // effect on this path.
    lastProgram = m_folder + _GraphVizUtil_;
    lastArgs = QStringList{"-Tpdf", sGraphFileName, sExportFileName.isEmpty() ? QString() : "-o" + sExportFileName};
    // A viewer that cannot be started is not reported: nothing is waited for, as with any viewer.
    if (m_ports.startDetached) m_ports.startDetached(lastProgram, lastArgs);
    return 0;
}

}  // namespace tvl
