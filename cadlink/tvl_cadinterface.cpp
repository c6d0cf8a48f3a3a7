// cadlink/tvl_cadinterface.cpp: CAD export and import logic.
#include "cadlink/tvl_cadinterface.h"

#include "cadlink/tvl_cad_utils.h"
#include "services/os_win_env.h"
#include "services/tnvx_os_utils.h"
#include "services/tvl_program_wait.h"
#include "services/tvl_filesystem.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace tvl::cad {

namespace {

// Carries a project's model to a CAD system and back: it checks that the CAD system and the model
// files are there, finds or makes the target drawing, writes the startup files and starts the
// program. The methods share the operation list in `nvx`, the selected row and the CADFILEMODE and
// CADEXPORTMODE values, which are also stored as options. An export goes from
// PrepareCADexport_importForm to LoadCADfileToCADsystem, which settles backup and template before
// the start. Questions, warnings and process probes pass through the ports. Other methods look
// after the project template and copy drawings along with a project.
bool exists(const std::string& f)
{
    // With the error code a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return fs::exists(f, ec);
}

std::string withExt(const std::string& f, const std::string& ext)
{
    // Replaces what follows the last dot of the file name, so "part.v2" with ".DWG" becomes
    // "part.DWG". An empty `ext` strips the extension, which the DWG start relies on.
    return fs::path(f).replace_extension(ext).string();
}

const std::string kCopyWarning =
    "Ошибка при копировании файла-шаблона CAD-системы в в CAD-файла проекта.\rВозможно "
    "DWT-шаблон поврежден или CAD-файл доступен \"только по чтению\":\r";
const std::string kNoModelFiles =
    "Выходные файлы описания контура и/или размеров отсутствуют. Для генерации\rмодели Детали или Технологии "
    "выполните расчет с генерацией Чертежа или \rЭскизов. В режиме размерного технологического расчета снимите "
    "запрет на \rиспользование координат поверхностей из таблицы \"Поверхности\" (панель\rнастройки модели "
    "интеграции размерного каркаса) для формирования эскизов.";

}  // namespace

// Fills in the two probes that CheckCADAlreadyExec asks; the other ports stay as they were.
void UsePlatformProbes(TCADinterfacePorts& ports)
{
    ports.isRunning = [](const std::string& exe) {
        // The table names Windows executables ("ACAD.EXE"); a process here runs without ".EXE".
        std::string name = fs::path(exe).filename().string();
        // Strips ".EXE" in upper or lower case, so "ACAD.EXE" is searched for as "ACAD". The
        // length test keeps a name that is just ".EXE" from becoming empty.
        if (name.size() > 4 && QString::fromStdString(name.substr(name.size() - 4)).toUpper() == ".EXE")
            name.resize(name.size() - 4);
        return FindAppByExe(QString::fromStdString(name));
    };
    ports.windowTitleWith = [](const std::string& part) {
        return FindFullAppWindowTitle(QString::fromStdString(part)).toStdString();
    };
}

TCADinterface::TCADinterface(TNvx& n, TCADinterfacePorts ports) : nvx(n), m_ports(std::move(ports)) {}

// On failure the user has already been warned, so callers simply give up on false.
bool TCADinterface::copyTemplate(const std::string& templ, const std::string& target) const
{
    if (CopyFileReplace(templ, target)) return true;
    warn(kCopyWarning + templ + " -> \r" + target);
    return false;
}

int TCADinterface::MaxDwgBackupOption() const
{
    const std::string v = option("MAXDWGBACKUP");
    int n = 0;
    // The whole text must be a number of at least 0; "", "3x" and "-1" all count as 0.
    auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    return (r.ec == std::errc() && r.ptr == v.data() + v.size() && n >= 0) ? n : 0;
}

// Returns 0 with the first row selected when the form can go on. It returns -1 when the CAD system
// or the model files are not there, after a warning or an offer to open the root drawing instead.
int TCADinterface::PrepareCADexport_importForm(int Model_MODE)
{
    TCadSelect& cad = nvx.cad;
    if (cad.currCADsystem == TsetOfCAD::emptyCAD) {
        warn("CAD-система не задана. Используйте меню:\rКонфигурация->Конфигурация CAD-системы");
        return -1;
    }
    if (cad.currCADsystem == TsetOfCAD::TavrikCAD && !TCadSelect::TavrikReachable()) {
        warn(TCadSelect::TavrikNotFoundText());
        return -1;
    }
    if (Model_MODE == ModelExportMODE) {
        if (nvx.LoadOperationArr_DIM(true) && !nvx.nvxOperationArr.empty()) {
            selected = 0;
            return 0;
        }
        const std::string CADfile = withExt(nvx.project.TVLxFileName, cad.extCAD);
        if (exists(CADfile)) {
            if (ask(kNoModelFiles + "\rДля открытия корневого файла проекта (Чертежа) выберите \"Да\". Имя файла:\r" +
                        CADfile,
                    false) == mrYes)
                LoadCADfileToCADsystem(CADfile);
        } else if (ask(kNoModelFiles +
                           "\rДля создания корневого файла проекта (Чертежа) выберите \"Да\". Имя файла:\r" + CADfile,
                       false) == mrYes) {
            // CADFILEMODE tells how the drawing came about: 0 from the built-in template, 1 an
            // existing drawing, 2 from the project template. It must be set before the load, which
            // stores it as an option.
            CADFILEMODE = 0;
            if (copyTemplate(cad.systemDir() + "NVX/" + cad.current().CADdwt, CADfile)) LoadCADfileToCADsystem(CADfile);
        }
        // Also returned after a successful start: the root drawing was opened right here and the
        // form has nothing left to do.
        return -1;
    }
    if (Model_MODE == ModelImportMODE) {
        // The result is ignored; for an import it is enough that the list is not empty.
        nvx.LoadOperationArr_DIM(false);
        if (!nvx.nvxOperationArr.empty()) {
            selected = 0;
            return 0;
        }
        warn(kNoModelFiles);
        return -1;
    }
    selected = 0;
    return 0;
}

// Works out which export modes the form may offer for a row. The restrictions follow the general
// rule, so a later line wins: without a contour file modes 0, 1 and 5 go, without a dimension file
// 0, 2 and 3.
TExportEnables TCADinterface::EnablesFor(int item) const
{
    TExportEnables e;
    const bool dwg = nvx.getStatusCADfileName(item + 1);
    // Modes 2 and 3 depend on the status of the row's drawing; the others start out enabled.
    for (int m = 0; m <= 5; ++m) e.mode[m] = dwg || m == 0 || m == 1 || m == 4 || m == 5;
    e.mode[irbCADAPI] = false;
    if (!nvx.nvxCTRfileExist) e.mode[0] = e.mode[1] = e.mode[5] = false;
    if (!nvx.nvxDIMfileExist) {
        e.mode[0] = e.mode[2] = e.mode[3] = false;
        e.mode[4] = true;
    }
    e.useProjectDWT = nvx.nvxDIMfileExist;
    // The batch row is the last one, marked "-2000". The test for `item >= 0` must come before
    // `back()`: with -1 and an empty list the sizes match as 0 == 0, and `back()` on an empty
    // vector is undefined.
    const bool batch = std::size_t(item + 1) == nvx.nvxOperationArr.size() && item >= 0 &&
                       nvx.nvxOperationArr.back().OperNativeNum == "-2000";
    e.openSCAD = exportMode == irbCAD3D && !batch && nvx.nvxCTRfileExist;
    return e;
}

std::string TCADinterface::RootNameWarning() const
{
    const QString name = QString::fromStdString(fs::path(nvx.project.TVLxRootFileName).filename().string());
    // The length is counted in QString characters, so a Cyrillic letter counts as one although it
    // takes two bytes in UTF-8.
    if (name.size() <= kMaxRootNameChars) return {};
    return "Длина имени файла TVLx-проекта превышает 45 символов.\rЭто может исказить передачу модели между "
           "CAD-системой и Норлит ВХ:\r" +
           name.toStdString();
}

// Combines two signs: the CAD program is running, and some window title contains the drawing's
// name. Both give -1, the program alone 1, the window alone 2 and neither 0. A port that is not
// set counts as "no", and `title` is filled for 2 alone.
int TCADinterface::CheckCADAlreadyExec(const std::string& DWGfile, const std::string& CADapp0, std::string* title) const
{
    const std::string CADapp = CADapp0.empty() ? nvx.cad.current().CADexe : CADapp0;
    const bool running = m_ports.isRunning && m_ports.isRunning(CADapp);
    const std::string t = m_ports.windowTitleWith ? m_ports.windowTitleWith(DWGfile) : std::string();
    const bool window = !t.empty();
    if (running && window) return -1;
    if (running) return 1;
    if (window) {
        if (title) *title = t;
        return 2;
    }
    return 0;
}

// Decides what happens to an existing drawing before an export. The user's answer and the check
// for running programs come first and the backup copy last, so an abort leaves the files as they
// were.
TCAD_dwg_prepare TCADinterface::AskAboutEraseDWG(int Oper, int mode)
{
    const std::string drawing = nvx.getCADfileName(Oper);
    if (drawing.empty() || !exists(drawing)) return TCAD_dwg_prepare::DWGisAbsent;
    std::string BAKfile;
    const bool needBackup = nvx.GetBakUpNameForDWGfile(drawing, BAKfile);
    const std::string note = needBackup ? "Копия существующего CAD-файл сохранена под именем:\r" + BAKfile + "\r" : "";
    // Modes that ask no question keep this value and so go on with the existing drawing.
    int answer = mrYes;
    if (mode == irbContourAndDims || mode == irbOnlyContour || mode == irbCAD3D) {
        answer = ask("Целевой CAD-файл, связанный с TVLx-проектом, уже существует:\r<" + drawing + ">\r" + note +
                         "Для экспорта модели в существующий CAD-файл проекта нажмите \"Да\".\rДля экспорта в новый "
                         "\"чистый\" файл на основе шаблона нажмите \"Нет\".\rДля отказа от экспорта модели в "
                         "CAD-систему нажмите \"Отмена\".",
                     true);
        if (answer == mrCancel) return TCAD_dwg_prepare::DWGisUserAbort;
    }
    const std::string brand = nvx.cad.current().CADbrandName;
    const std::string fileName = fs::path(drawing).filename().string();
    std::string title;
    switch (CheckCADAlreadyExec(fileName, "", &title)) {
    // The one state that stops the export, since the CAD system already holds this drawing. The
    // other two warn and go on.
    case -1:
        if (m_ports.warn)
            m_ports.warn("Dariz AZO",
                         "CAD-система уже выполняется и в нее загружен CAD-файл, совпадающий с именем "
                         "проекта.\rЭто может привести к нестабильной работе систем и потере "
                         "информации:\r" +
                             brand + " [" + fileName + "]");
        return TCAD_dwg_prepare::DWGisUserAbort;
    case 1: warn("CAD-система уже загружена и выполняется.\rБудет запущена еще одна копия системы " + brand); break;
    case 2:
        warn(
            "CAD-файл проекта уже загружен в стороннее приложение.\rФайл недоступен для системы и работа с ним "
            "ограничена.\r" +
            title);
        break;
    default: break;
    }
    // A failed backup ends the export. Otherwise the "Нет" answer would let the template overwrite
    // a drawing of which no copy exists.
    if (needBackup && !CopyFileReplace(drawing, BAKfile)) {
        warn(
            "Ошибка при резервном сохранении CAD-файла проекта в файл с расширением \".BAKxx\".\rВозможно CAD-файл "
            "проекта уже заблокирован и удерживается сторонним приложением или\rBAKxx-файл создан, удерживается "
            "сторонним приложением и доступен \"только по чтению\":\r" +
            drawing + " -> " + fs::path(BAKfile).filename().string());
        return TCAD_dwg_prepare::DWGisErrorBackup;
    }
    // Cancel has already returned above, so what is left besides "Да" is the wish for a fresh
    // drawing from the template.
    return answer == mrYes ? TCAD_dwg_prepare::DWGisOriginal : TCAD_dwg_prepare::DWGisDWT;
}

// Gives the drawing to load, or an empty text when the export must stop. For a single operation it
// follows the answer of AskAboutEraseDWG; for the batch row it prepares the listed drawings and
// asks once for the whole package.
std::string TCADinterface::AskUserMakeBackUpAndCopyDWT(int mode, const std::string& oper)
{
    const int iOper = selected + 1;
    std::string CADfile = nvx.getCADfileName(iOper);
    TCadSelect& cad = nvx.cad;
    const std::string builtIn = cad.systemDir() + "NVX/" + cad.current().CADdwt;
    if (oper != "-2000") {
        switch (AskAboutEraseDWG(iOper, mode)) {
        // A missing drawing and a request for a fresh one take the same path: the template is
        // copied to the target, replacing what is there.
        case TCAD_dwg_prepare::DWGisAbsent:
        case TCAD_dwg_prepare::DWGisDWT: {
            std::string templ = builtIn;
            CADFILEMODE = 0;
            const std::string projectDWT = option("PROJECTDWTFILE");
            // The project template is used when its option is on and a file is named; otherwise
            // the built-in one stays.
            if (option("USEPROJECTDWT") == "1" && !projectDWT.empty()) {
                templ = projectDWT;
                CADFILEMODE = 2;
            }
            const std::string target = withExt(CADfile, cad.extCAD);
            return copyTemplate(templ, target) ? CADfile : std::string();
        }
        case TCAD_dwg_prepare::DWGisOriginal: CADFILEMODE = 1; return CADfile;
        // An abort or a failed backup: the empty name makes LoadCADfileToCADsystem return without
        // starting anything.
        default: return {};
        }
    }
    std::string names;
    for (std::size_t k = 1; k + 1 < nvx.nvxOperationArr.size(); ++k) {
        const TOperDWGFile& e = nvx.nvxOperationArr[k - 1];
        if (e.DWGfilename.empty()) continue;
        // Drawings that already exist are left as they are; for DWG systems a missing one is made
        // from the built-in template.
        if (isDWGkind(cad.currCADsystem) && !exists(e.DWGfilename) && !copyTemplate(builtIn, e.DWGfilename))
            return CADfile;
        if (k >= 2) names += "\r" + e.DWGfilename;
    }
    if (ask("Будет проведена пакетная загрузка указанных файлов в CAD-систему.\rЭто может занять время, связанное "
            "с обработкой пакета CAD-системой." +
                names,
            false) == mrYes)
        return CADfile;
    return {};
}

// With a file name it opens that file in load-only mode. With an empty name it exports the
// selected row in `exportMode`, asking about backup and template first. After that both ways are
// the same: options, startup script, startup file, options file, program start. The first step
// that reports a failure ends it with false.
bool TCADinterface::LoadCADfileToCADsystem(const std::string& CADfile0)
{
    TCadSelect& cad = nvx.cad;
    // Without TAVRIK no drawing is made for it (an empty drawing file would be left behind).
    if (cad.currCADsystem == TsetOfCAD::TavrikCAD && !TCadSelect::TavrikReachable()) {
        warn(TCadSelect::TavrikNotFoundText());
        return false;
    }
    std::string CADfile = CADfile0;
    // These values stand for a plain load with no operation; the export branch replaces them.
    int iOper = -1, mode = irbCADloadOnly;
    if (CADfile.empty()) {
        mode = exportMode;
        // Applies the same rules as the form, so a mode that is disabled for the row is refused
        // before any file is touched.
        if (!EnablesFor(selected).mode[mode]) return false;
        iOper = selected + 1;
        const std::string oper =
            iOper <= int(nvx.nvxOperationArr.size()) ? nvx.nvxOperationArr[std::size_t(iOper - 1)].OperNativeNum : "";
        if (oper == "-2000") {
            std::vector<std::string> aliases;
            for (const auto& e : nvx.nvxOperationArr) aliases.push_back(e.OperNumAlias);
            std::vector<int> ticks;
            // A missing picker or a cancelled choice ends the export before any drawing is
            // prepared.
            if (!m_ports.pickBatch || !m_ports.pickBatch(aliases, ticks)) return false;
            std::string err;
            if (!nvx.get_nvxOperationArrLAST_LIST_OPERS_and_MAKEfileLIST(ticks, &err)) {
                warn(err);
                return false;
            }
        }
        CADfile = AskUserMakeBackUpAndCopyDWT(mode, oper);
        if (CADfile.empty()) return false;
    }
    // Members and options must be set before saveOptionsFile runs below, and after
    // AskUserMakeBackUpAndCopyDWT, which may change CADFILEMODE.
    CADEXPORTMODE = mode;
    setOption("CADEXPORTMODE", std::to_string(CADEXPORTMODE));
    setOption("CADFILEMODE", std::to_string(CADFILEMODE));
    const bool dwg = isDWGkind(cad.currCADsystem);
    if (dwg) {
        std::string err;
        // An empty result means the script was not made; without it the start below would point to
        // a script that was not renewed.
        if (nvx.MakeStartUpSCRfile(&err).empty()) {
            warn(err);
            return false;
        }
        const std::string act = nvx.MakeACTstring(iOper, mode);
        // The startup file gets a full drawing name: "part_0010" becomes "part_0010.DWG".
        if (fs::path(CADfile).extension().empty()) CADfile += ".DWG";
        if (nvx.CopyLISPstartupFile("(setq $TVLx-LoadMode T)", act, CADfile, &err).empty()) {
            if (!err.empty()) warn(err);
            return false;
        }
    }
    if (m_ports.saveOptionsFile) m_ports.saveOptionsFile(nvx.project.TVLxProjectDir + "TVLs.tmp/TIRVELO.OPT");
    int rc;
    if (dwg) {
        // DWG systems get the drawing without its extension, then the load key and the script
        // path. The others, below, get the file name as it is and the project folder in quotes.
        rc = nvx.ExecCADsystem(withExt(CADfile, ""),
                               {cad.current().CADloadKey, nvx.project.TVLxProjectDir + cad.current().CADScriptFile});
    } else {
        rc = nvx.ExecCADsystem(CADfile, {"\"" + nvx.project.TVLxProjectDir + "\""});
    }
    if (rc == 0 && m_ports.popUp)
        m_ports.popUp("«A'TIRVELO-Норлит ВХ»", "Выполняется загрузка CAD-системы " + cad.current().CADbrandName);
    return rc == 0;
}

// Starts the CAD system on an existing drawing for reading the model back. It resembles a load,
// but the startup file sets the load mode to NIL, and no drawing is copied, backed up or asked
// about.
bool TCADinterface::ImportModelFromCAD(const std::string& CADfile)
{
    TCadSelect& cad = nvx.cad;
    if (cad.currCADsystem == TsetOfCAD::TavrikCAD && !TCadSelect::TavrikReachable()) {
        warn(TCadSelect::TavrikNotFoundText());
        return false;
    }
    CADEXPORTMODE = irbCADloadOnly;
    setOption("CADEXPORTMODE", "4");
    if (isDWGkind(cad.currCADsystem)) {
        std::string err;
        // The two steps are joined by `||`, so the startup file is not attempted when the script
        // could not be made.
        if (nvx.MakeStartUpSCRfile(&err).empty() ||
            nvx.CopyLISPstartupFile("(setq $TVLx-LoadMode NIL)", nvx.MakeACTstring(-1, 4), "***", &err).empty()) {
            if (!err.empty()) warn(err);
            return false;
        }
    }
    const fs::path p(CADfile);
    const std::string folder = p.parent_path().string() + "/";
    // The operation suffix is cut off to reach the project's own files: "part_0010K.DWG" leads to
    // the root "part" in the same folder.
    const std::string root = folder + getRootTVLxProjectName(CADfile);
    const std::string opt = folder + "TVLs.tmp/TIRVELO.OPT";
    (void)MakeOwnWorkFolder(folder + "TVLs.tmp");  // a link there is replaced, not written through
    // Options saved with the project come before the current ones: an existing .TVLq is copied as
    // TIRVELO.OPT, and the port writes the file when there is none.
    if (exists(root + ".TVLq"))
        CopyFileReplace(root + ".TVLq", opt);
    else if (m_ports.saveOptionsFile)
        m_ports.saveOptionsFile(opt);
    std::vector<std::string> params;
    if (isDWGkind(cad.currCADsystem))
        params = {cad.current().CADloadKey, nvx.project.TVLxProjectDir + cad.current().CADScriptFile};
    else
        params = {"\"" + nvx.project.TVLxProjectDir + "\""};
    // Unlike an export, the name goes to the program with its extension in both kinds of system.
    const int rc = nvx.ExecCADsystem(CADfile, params);
    if (rc == 0 && m_ports.popUp)
        m_ports.popUp("«A'TIRVELO-Норлит ВХ»", "Выполняется загрузка CAD-системы " + cad.current().CADbrandName);
    return rc == 0;
}

// Gives true once the file is really gone. No drawing, a refusal by the user and a failed removal
// all give false, the last with a message.
bool TCADinterface::DeleteProjectDrawing(int item)
{
    const std::string drawing = nvx.getCADfileName(item + 1);
    if (drawing.empty() || !exists(drawing)) return false;
    const std::string shown = nvx.project.TVLxProjectDir + fs::path(drawing).filename().string();
    if (ask("Будет проведено удаление существующего CAD-файл проекта:\r" + shown, false) != mrYes) return false;
    std::error_code ec;
    // `remove` returns false without an error when the file has vanished in the meantime; that too
    // is treated as not deleted.
    if (!fs::remove(drawing, ec) || ec) {
        if (m_ports.popUp)
            m_ports.popUp("Dariz AZO",
                          "Не удалось удалить существующий CAD-файл проекта. Возможно он удерживается "
                          "сторонним приложением:\r" +
                              drawing);
        return false;
    }
    // The list was built while the drawing still existed, so it is loaded again.
    nvx.LoadOperationArr_DIM(true);
    return true;
}

bool TCADinterface::CopyProjectTemplateToDrawing(int item)
{
    const std::string templ = option("PROJECTDWTFILE");
    // A negative `item` turns into a huge unsigned number and fails this range test as well.
    if (templ.empty() || std::size_t(item) >= nvx.nvxOperationArr.size()) return false;
    const std::string drawing = withExt(nvx.getCADfileName(item + 1), nvx.cad.extCAD);
    const std::string head =
        exists(drawing) ? "Будет проведено копирование шаблона проекта с перезаписью существующего CAD-файл проекта:\r"
                        : "Будет проведено копирование шаблона проекта с созданием нового CAD-файл проекта:\r";
    if (ask(head + nvx.nvxOperationArr[std::size_t(item)].OperNumAlias + "->" + drawing, false) != mrYes) return false;
    // Here the template replaces an existing drawing without a backup; the question above is the
    // user's one chance to stop it.
    if (!copyTemplate(templ, drawing)) return false;
    nvx.LoadOperationArr_DIM(true);
    return true;
}

// Opens the template itself. Because its name is passed on, the load skips the export branch with
// its questions about backup and overwriting.
bool TCADinterface::LoadProjectTemplate()
{
    const std::string templ = option("PROJECTDWTFILE");
    if (templ.empty()) return false;
    if (ask("Будет проведена загрузка шаблона проекта в CAD-систему:\r" + templ, false) != mrYes) return false;
    return LoadCADfileToCADsystem(templ);
}

bool TCADinterface::SetProjectTemplate(const std::string& file)
{
    // A text of blanks and tabs is refused, so it cannot replace a template already stored.
    if (file.find_first_not_of(" \t") == std::string::npos) return false;
    setOption("PROJECTDWTFILE", file);
    return true;
}

// Lists, sorted by path, the files beside the project whose name is the project name followed by a
// tail that fits `mask`. Case matters in the project name but not in the tail.
std::vector<std::string> TCADinterface::FindTVLxProjectDWGfiles(const std::string& TVLxName,
                                                                const std::string& mask) const
{
    // mask: extCAD, "_????" + extCAD or "_????K" + extCAD; '?' stands for one character.
    const fs::path p(TVLxName);
    // The whole last part of the path is used, dots included, so `TVLxName` has to come without an
    // extension.
    const std::string stem = p.filename().string();
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& e : fs::directory_iterator(p.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.size() != stem.size() + mask.size() || name.compare(0, stem.size(), stem) != 0) continue;
        bool match = true;
        for (std::size_t i = 0; i < mask.size() && match; ++i) {
            const char m = mask[i], c = name[stem.size() + i];
            // The casts are needed because `toupper` is undefined for negative values, which bytes
            // of Cyrillic names can have as plain char.
            match = m == '?' || std::toupper((unsigned char)m) == std::toupper((unsigned char)c);
        }
        if (!match) continue;
        const std::size_t q = mask.find('?');
        // So far '?' let any character through. The four characters from the first '?' must also
        // form a number, so "part_0010.DWG" stays and "part_copy.DWG" is dropped.
        if (q != std::string::npos) {
            int v = 0;
            const char* b = name.data() + stem.size() + q;
            auto r = std::from_chars(b, b + 4, v);
            if (r.ec != std::errc() || r.ptr != b + 4) continue;
        }
        out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Joins the root drawing, the operation drawings and those with K, in that order. The three masks
// differ in length, so no file appears twice.
std::vector<std::string> TCADinterface::ProjectCADfiles(const std::string& sTVLxName) const
{
    const TCadSelect& cad = nvx.cad;
    std::vector<std::string> all = FindTVLxProjectDWGfiles(sTVLxName, cad.extCAD);
    for (const std::string& m : {cad.cad_0000_mask, cad.cad_0000K_mask}) {
        auto v = FindTVLxProjectDWGfiles(sTVLxName, m);
        all.insert(all.end(), v.begin(), v.end());
    }
    return all;
}

// Names the project template if it has to travel with the project, and gives an empty text if it
// is switched off, blank, not a regular file or already on the target's file system.
std::string TCADinterface::ProjectTemplateToCarry(const std::string& sTargetTVLxName) const
{
    if (option("USEPROJECTDWT") != "1") return {};
    const std::string templ = option("PROJECTDWTFILE");
    if (templ.find_first_not_of(" \t") == std::string::npos) return {};
    // A template on the project's own file system stays reachable where it is; one elsewhere (a
    // network share, another disk) is carried along. A missing template lies nowhere.
    struct stat t {
    }, p{};
    const std::string newDir = fs::path(sTargetTVLxName).parent_path().string();
    if (::stat(templ.c_str(), &t) != 0 || !S_ISREG(t.st_mode)) return {};
    // An empty folder means the current one, written as "." because `stat` fails on an empty path.
    // The target folder must already exist, or nothing is carried.
    if (::stat((newDir.empty() ? std::string(".") : newDir).c_str(), &p) != 0) return {};
    return t.st_dev != p.st_dev ? templ : std::string();
}

// Offers the project's drawings, and the template if needed, for copying to the target. mrYes
// means that the caller may go on, even if nothing was copied; mrCancel means that the whole
// procedure was called off.
int TCADinterface::CopyTVLxProjectCADfiles(const std::string& sTVLxName, const std::string& sTargetTVLxName)
{
    // With no CAD linked there is no drawing extension: its placeholder ".???" would take any file
    // of the project's name (the results document, a script) for a drawing.
    if (nvx.cad.currCADsystem == TsetOfCAD::emptyCAD) return mrYes;
    std::vector<std::string> sources = ProjectCADfiles(sTVLxName);
    TProjectCADfilesChoice choice;
    for (const std::string& f : sources) choice.items.push_back(fs::path(f).filename().string());
    if (const std::string templ = ProjectTemplateToCarry(sTargetTVLxName); !templ.empty()) {
        // The angle brackets mark the template, so that CopyTickedProjectCADfiles keeps its name
        // instead of renaming it like a drawing. `sources` and `choice.items` must keep the same
        // order, since the ticks are matched by index.
        sources.push_back("<" + templ + ">");
        choice.items.push_back("<" + fs::path(templ).filename().string() + ">");
    }
    if (sources.empty()) return mrYes;
    choice.fromDir = fs::path(sTVLxName).parent_path().string() + "/";
    choice.toDir = fs::path(sTargetTVLxName).parent_path().string() + "/";
    choice.ticked.assign(sources.size(), true);
    // Without a picker the answer is "no": drawings are not copied unless someone has chosen them.
    const int answer = m_ports.pickProjectCADfiles ? m_ports.pickProjectCADfiles(choice) : mrNo;
    if (answer == mrCancel) return mrCancel;
    if (answer != mrYes) return mrYes;
    std::vector<std::string> ticked;
    // The index test covers a tick list that is shorter than the sources; entries beyond its end
    // count as not ticked.
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (i < choice.ticked.size() && choice.ticked[i]) ticked.push_back(sources[i]);
    return CopyTickedProjectCADfiles(sTVLxName, sTargetTVLxName, ticked);
}

int TCADinterface::CopyTickedProjectCADfiles(const std::string& sTVLxName, const std::string& sTargetTVLxName,
                                             const std::vector<std::string>& ticked)
{
    const std::string oldRoot = fs::path(sTVLxName).filename().string();
    const std::string newRoot = fs::path(sTargetTVLxName).filename().string();
    const std::string newDir = fs::path(sTargetTVLxName).parent_path().string() + "/";
    std::string copied;
    for (const std::string& item : ticked) {
        std::string src, target;
        // More than two characters are required, so that a name is left between the brackets.
        if (item.size() > 2 && item.front() == '<' && item.back() == '>') {
            src = item.substr(1, item.size() - 2);
            target = newDir + fs::path(src).filename().string();
        } else {
            src = item;
            QString name = QString::fromStdString(fs::path(src).filename().string());
            // The first match of the old project name is replaced, whatever its case: with "gear"
            // as the new name "part_0010.DWG" becomes "gear_0010.DWG". A file name without the old
            // one keeps its own.
            const int pos = name.indexOf(QString::fromStdString(oldRoot), 0, Qt::CaseInsensitive);
            if (pos >= 0)
                name.replace(pos, int(QString::fromStdString(oldRoot).size()), QString::fromStdString(newRoot));
            target = withExt(newDir + name.toStdString(), nvx.cad.extCAD);
        }
        // A failed copy of the template is asked about like a drawing's: never taken for done.
        if (!CopyFileReplace(src, target)) {
            const int a =
                ask("Ошибка при переносе/копировании ассоциированного с проектом CAD-файла.\rПродолжить "
                    "копирование CAD-файлов (Да), отказаться (Нет) или отменить процедуру?\r" +
                        src + "->" + target,
                    true);
            // "Да" skips this file and goes on with the next. "Нет" stops the copying but lets the
            // project procedure continue, hence mrYes, while "Отмена" ends both. Files copied
            // before that stay in place.
            if (a == mrYes) continue;
            return a == mrNo ? mrYes : mrCancel;
        }
        // Reached after a successful copy, so the closing message does not list files that failed.
        copied += fs::path(target).filename().string() + "\r";
    }
    if (!ticked.empty() && m_ports.popUp)
        m_ports.popUp(
            "«A'TIRVELO-Норлит ВХ»",
            "Асоциированные CAD-файлы были скопированы в каталог размещения проекта:\r" + newDir + "\r" + copied);
    return mrYes;
}

// True means that WaitForProgramEnd reported the end within the limit; the exit code is not looked
// at here. A program that does not start within ten seconds, or is stopped after the wait, gives
// false.
bool RunProgramAndWait(const std::string& program, const std::vector<std::string>& args, int limitMs)
{
    QProcess p;
    QStringList a;
    for (const std::string& s : args) a << QString::fromStdString(s);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QString::fromStdString(program), a);
    if (!p.waitForStarted(10000)) return false;
    // The windows keep painting behind a modal wait window while the program runs.
    if (WaitForProgramEnd(p, limitMs, QStringLiteral("A'TIRVELO"), ProgramWaitText(p.program()))) return true;
    // After the kill it waits up to five seconds for the process to end, because `p` is destroyed
    // on return and should not still be running then.
    p.kill();
    p.waitForFinished(5000);
    return false;
}

std::string PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(
    const std::string& fNameCTR, const std::string& programDir,
    const std::function<bool(const std::string&, const std::vector<std::string>&)>& runAndWait)
{
    // The program's result is not used: the same name is returned whether it ran, failed or was
    // not called. `fNameCTR` comes without its extension, which is added below.
    if (runAndWait) runAndWait(programDir + "Tirvelo_RaduVeriz", {fNameCTR, "--SHOW"});
    return fNameCTR + ".CTR";
}

}  // namespace tvl::cad
