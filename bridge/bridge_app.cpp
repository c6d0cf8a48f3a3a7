// bridge/bridge_app.cpp: the run: command line, start checks, connection, drawings, end.
#include "bridge/bridge_app.h"

#include "bridge/bridge_text.h"
#include "bridge/ini_reader.h"

#include <filesystem>
#include <fstream>

namespace bridge {

namespace fs = std::filesystem;

void CBrgprjApp::Show(const std::string& pattern, const std::vector<std::string>& args)
{
    messages_.Show(Format(pattern, args));
}

std::string CBrgprjApp::InProject(const std::string& path) const
{
    if (!path.empty() && path[0] == '/') return path;
    return JoinPath(m_projectFolder, path);
}

// A failed read returns nothing and sets m_inputFailed, which stays set for the rest of the run.
// The caller can therefore go on to the next drawing, and InitInstance still ends with
// inputUnreadable.
std::optional<std::string> CBrgprjApp::ReadWorkFile(const std::string& rel)
{
    std::optional<std::string> bytes = ReadFileBytes(InProject(rel));
    if (!bytes) {
        Show("Ошибка при открытии файла %s", {rel});
        m_inputFailed = true;
    }
    return bytes;
}

// The start checks all come before ConnectCad, so a run that fails one of them leaves the CAD
// system untouched and needs no closing calls.
RunEnd CBrgprjApp::InitInstance(const std::string& commandLine)
{
    // 1-2: arguments and the kind of the first.
    std::vector<std::string> args = SplitCommandLine(commandLine);
    // The four arguments are the drawing or list file, the project folder, the project file and
    // the operation number. A list run needs the fourth too, although its operation numbers come
    // from the lines of the list.
    if (args.size() < 4) {
        Show("Недостаточно параметров");
        Show(commandLine);
        return RunEnd::stoppedAtStart;
    }
    FileKind kind = GetFileKind(args[0]);
    if (kind == FileKind::unknown) {
        Show("Неизвестный тип файла %s", {args[0]});
        return RunEnd::stoppedAtStart;
    }
    // 3-5: project folder, project file, options file.
    m_projectFolder = args[1];
    // With an error code the filesystem calls report trouble as a plain false instead of throwing.
    // That matters here because these checks stand outside the try block below.
    std::error_code ec;
    if (!fs::is_directory(m_projectFolder, ec)) {
        Show("Папка проекта  %s  не найдена", {m_projectFolder});
        return RunEnd::stoppedAtStart;
    }
    m_projectFile = JoinPath(m_projectFolder, args[2]);
    if (!fs::exists(m_projectFile, ec)) {
        Show("Файл %s  не найден", {m_projectFile});
        return RunEnd::stoppedAtStart;
    }
    const std::string work = JoinPath(m_projectFolder, kWorkFolder);
    const std::string options = JoinPath(work, kOptionsFile);
    if (!fs::exists(options, ec)) {
        Show("Файл  %s  не найден", {options});
        return RunEnd::stoppedAtStart;
    }
    // 6-7: modes and the used contour sequences (the options file is in code page 866).
    IniReader opt;
    if (!opt.Load(options)) {
        Show("Ошибка при открытии файла %s", {options});
        return RunEnd::stoppedAtStart;
    }
    m_exportMode = opt.ReadIniInt(kOptionsSection, "CADEXPORTMODE");
    m_fileMode = opt.ReadIniInt(kOptionsSection, "CADFILEMODE");
    m_contourSeqs.clear();
    // Empty sequences and those starting with '*' are skipped, so positions in m_contourSeqs can
    // differ from the key numbers: with "A", "*B" and "C" under keys 0 to 2, "C" lands at index 1.
    for (int i = 0; i <= 9; ++i) {
        std::string seq = opt.ReadIniString(kOptionsSection, "CONTOUR_SEQ" + std::to_string(i), CodePage::cp866);
        if (!seq.empty() && seq[0] != '*') m_contourSeqs.push_back(seq);
    }
    // 8-10: the files the modes need.
    if (m_fileMode == 1 && !fs::exists(args[0], ec)) {
        Show("Файл  %s  не найден", {args[0]});
        return RunEnd::stoppedAtStart;
    }
    const std::string contour = JoinPath(work, kContourFile);
    // Export mode 0 needs both exchange files, modes 1 and 5 just the contour file, and modes 2
    // and 3 just the dimension file.
    if ((m_exportMode == 0 || m_exportMode == 1 || m_exportMode == 5) && !fs::exists(contour, ec)) {
        Show("Файл  %s  не найден", {contour});
        return RunEnd::stoppedAtStart;
    }
    const std::string dims = JoinPath(work, kDimensionFile);
    if ((m_exportMode == 0 || m_exportMode == 2 || m_exportMode == 3) && !fs::exists(dims, ec)) {
        Show("Файл  %s  не найден", {dims});
        return RunEnd::stoppedAtStart;
    }
    // 11: connection; relative paths count from the project folder from here on.
    ConnectCad();
    m_inputFailed = false;
    fs::current_path(m_projectFolder, ec);
    // Remembered now because ReleaseCad empties m_cad before the end status is chosen.
    const bool linked = m_cad != nullptr;
    // Whatever goes wrong while drawing, the CAD session is closed and released below.
    try {
        // 12-13: one drawing or those of the list file.
        if (kind == FileKind::drawing) {
            m_drawingFile = args[0];
            m_operation = LeadingInt(args[3]);
            BuildDrawing();
            if (m_exportMode == 5) BuildPart3D();
        } else {
            std::ifstream list(InProject(args[0]), std::ios::binary);
            std::string line;
            while (list && std::getline(list, line)) {
                // The line is decoded before it is split, so the file name is already UTF-8 when
                // stored. A line such as "3" "a.frw" gives operation 3 and drawing a.frw; a blank
                // line yields no texts and is reported and skipped.
                std::vector<std::string> texts = SplitQuoted(ToUtf8(line, CodePage::cp1251));
                if (texts.size() != 2) {
                    Show("Недостаточно параметров в строке файла frwlist");
                    continue;
                }
                m_operation = LeadingInt(texts[0]);
                m_drawingFile = texts[1];
                BuildDrawing();
                if (m_exportMode == 5) BuildPart3D();
            }
        }
    } catch (const std::exception& e) {
        // An exception ends the remaining drawings of a list as well, since the try block
        // surrounds the whole loop. The run then reports inputUnreadable.
        Show("Внутренняя ошибка: %s", {e.what()});
        m_inputFailed = true;
    }
    // 14: closing calls and release of the link.
    if (m_cad) {
        // Both closing calls need the live link, so they precede ReleaseCad, with finishCommands
        // first.
        m_cad->finishCommands();
        m_cad->finishSession();
    }
    ReleaseCad();
    // A missing CAD system takes precedence over an unreadable input.
    if (!linked) return RunEnd::cadNotFound;
    return m_inputFailed ? RunEnd::inputUnreadable : RunEnd::done;
}

void CBrgprjApp::ConnectCad()
{
    // A link already held is kept, then a running instance is preferred, and a new one is started
    // when neither exists.
    if (!m_cad) m_cad = locator_.running(kTavrikProgId);
    if (!m_cad) m_cad = locator_.create(kTavrikProgId);
    if (m_cad) {
        m_cad->setVisible(true);
        m_cad->mainWindow();  // brought to the foreground by the system that shows it
    } else {
        Show("Таврик не найден");
    }
}

void CBrgprjApp::ReleaseCad() { m_cad.reset(); }

// Walks the open drawings and compares file names as exact text, so the same file spelled as
// another path does not match.
bool CBrgprjApp::FindOpenDrawing(cad::Doc2D& doc, const std::string& path)
{
    if (!m_cad) return false;
    auto it = m_cad->newIterator();
    auto params = cad::NewParams<cad::DocumentParams>(*m_cad, cad::kParDocument);
    if (!it || !params) return false;
    bool found = false;
    if (it->start(cad::kObjOpenDrawings, 0)) {
        for (cad::Ref r = it->step("F"); r != 0 && !found; r = it->step("N")) {
            // The structure is reused for each drawing; clearing the name keeps the previous one
            // from being compared again if the call fills nothing.
            params->fileName.clear();
            doc.objectParams(r, *params, cad::kParDocument);
            found = params->fileName == path;
        }
    }
    m_cad->afterSearch();
    return found;
}

// Draws into m_drawingFile, which the caller must set first. File modes 1 and 2 open the existing
// drawing and mode 0 creates a new one; with another mode ok stays false and nothing is drawn.
void CBrgprjApp::BuildDrawing()
{
    if (!m_cad) return;
    std::shared_ptr<cad::Doc2D> doc = m_cad->newDocument2D();
    if (!doc) return;
    if (FindOpenDrawing(*doc, m_drawingFile)) {
        Show("Файл %s нужно  закрыть", {m_drawingFile});
        return;
    }
    bool ok = false;
    if (m_fileMode == 1 || m_fileMode == 2) {
        ok = doc->open(m_drawingFile, false);
    } else if (m_fileMode == 0) {
        // The drawing that stood there is kept as a backup copy instead of being deleted.
        std::error_code ec;
        if (fs::exists(m_drawingFile, ec)) {
            // For example a.frw becomes a.frw.BAK, replacing an earlier backup of that name. If
            // the rename fails the method returns, so the old drawing is not overwritten.
            const std::string backup = m_drawingFile + ".BAK";
            fs::rename(m_drawingFile, backup, ec);
            if (ec) {
                Show("Не удалось сохранить резервную копию файла %s", {m_drawingFile});
                return;
            }
        }
        auto params = cad::NewParams<cad::DocumentParams>(*m_cad, cad::kParDocument);
        if (!params) return;
        params->type = 3;
        params->fileName = m_drawingFile;
        ok = doc->create(*params);
    }
    if (ok) {
        DrawContour(*doc);
        DrawDimensions(*doc);
    }
}

}  // namespace bridge
