// mainwin/tvl_mainwin.cpp: the main window's logic without widgets (see the header).
#include "mainwin/tvl_mainwin.h"

#include "exchange/tvl_core_input.h"
#include "model/tvl_project_write.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_utils.h"

#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace tvl {

namespace fs = std::filesystem;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(std::string_view s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string extensionUpper(const std::string& name) { return upper(fs::path(name).extension().string()); }

/// Copies a file over another, keeping the source's modification time.
bool copyKeepingTime(const std::string& from, const std::string& to)
{
    std::error_code ec;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    const auto t = fs::last_write_time(from, ec);
    if (!ec) fs::last_write_time(to, t, ec);
    return true;
}

bool folderWritable(const std::string& dir)
{
    const QFileInfo fi(q(dir.empty() ? std::string(".") : dir));
    return fi.isDir() && fi.isWritable();
}

}  // namespace

// --- grid columns --------------------------------------------------------------------------------
const std::vector<TGridColumnDef>& gridColumns(int gridIndex)
{
    static const std::vector<TGridColumnDef> surf{{"", 38},       {"Номер", 50},   {"Тип", 35},  {"Направ ление", 98},
                                                  {"Группа", 58}, {"Скры ты", 58}, {"X1", 40},   {"Y1", 38},
                                                  {"X2", 35},     {"Y2", 38},      {"Вид", 2},   {"Модиф.", 0},
                                                  {"Пар1", 2},    {"Пар2", 0},     {"CAD-id", 0}};
    static const std::vector<TGridColumnDef> tkr{{"", 35},
                                                 {"Начало размера", 58},
                                                 {"Конец размера", 58},
                                                 {"Тип поверхн.", 45},
                                                 {"Направ ление", 52},
                                                 {"Номинальное значение", 98},
                                                 {"Верхнее отклонение", 62},
                                                 {"Нижнее отклонение", 62},
                                                 {"Метрика размера", 62},
                                                 {"Тэг", 48},
                                                 {"Файл CAD-системы", 2},
                                                 {"Tx", 0},
                                                 {"Ty", 2},
                                                 {"CAD-id", 0}};
    static const std::vector<TGridColumnDef> ttr{{"", 35},
                                                 {"Номер операц.", 58},
                                                 {"Технол. база", 62},
                                                 {"Допуск располож.", 62},
                                                 {"Начало р-ра", 58},
                                                 {"Конец р-ра", 48},
                                                 {"DIR", 0},
                                                 {"Номинальное значение", 98},
                                                 {"Верхнее откл.", 62},
                                                 {"Нижнее откл.", 58},
                                                 {"Квал итет", 38},
                                                 {"Минимал. припуск", 68},
                                                 {"Метрика размера", 65},
                                                 {"Тэг", 42},
                                                 {"Файл CAD-системы", 0},
                                                 {"Tx", 0},
                                                 {"Ty", 0},
                                                 {"CAD-id", 0}};
    static const std::vector<TGridColumnDef> pln = [] {
        std::vector<TGridColumnDef> v{{"", 35}, {"Пов сти", 50}};
        static const char* stages[] = {"Заг IT", "МО1 IT", "ТО1 IT", "МО2 IT", "ХТО IT", "МХТ IT", "ТО2 IT",
                                       "МО3 IT", "ПОК IT", "МПО IT", "МО4 IT", "ГАЛ IT", "Фин IT"};
        for (const char* s : stages) {
            v.push_back({s, 45});
            v.push_back({"Zmin", 45});
        }
        v.push_back({"Дет IT", 45});
        v.push_back({"Пов сти", 50});
        return v;
    }();
    switch (gridIndex) {
    case 0: return surf;
    case 1: return tkr;
    case 2: return ttr;
    default: return pln;
    }
}

// --- tables into grids ---------------------------------------------------------------------------
std::string ReplaceDigitalZerrobyBlank(std::string_view sVal)
{
    std::string t = trimmed(sVal);
    if (t.empty()) return t;
    return StrToFloatDefTVL(t, NO_VALID_VALUE) == 0.0 ? std::string() : t;
}

int getUndoRedoIndexViaGrid(std::string_view gridName)
{
    for (int i = 0; i < kMainGridCount; ++i)
        if (kGridNames[std::size_t(i)] == gridName) return i;
    return -1;
}

void GridNumeringFirstColsRow(TStringGridModel& grid)
{
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string mark = trimmed(grid.cell(0, r));
        if (mark == "*" || mark == "+") continue;
        grid.setCell(0, r, std::to_string(r));
    }
}

// --- recent projects -------------------------------------------------------------------------------
namespace {
std::string prevKey(int i) { return std::string(kPrevKey) + std::to_string(i); }
}  // namespace

void AddPreviosProjectFileName(TIniFile& prm, const std::string& fileName)
{
    int pos = kPrevCount;
    for (int i = 1; i <= kPrevCount; ++i) {
        const std::string v = prm.readString(kPrevSection, prevKey(i), "@");
        if (v == "@") break;
        if (v == fileName) {
            pos = i;
            break;
        }
    }
    for (int i = pos - 1; i >= 1; --i)
        prm.writeString(kPrevSection, prevKey(i + 1), prm.readString(kPrevSection, prevKey(i), ""));
    prm.writeString(kPrevSection, prevKey(1), fileName);
}

std::vector<std::string> ReadAllPreviosProjectFileNames(const TIniFile& prm)
{
    std::vector<std::string> names;
    for (int i = 1; i <= kPrevCount; ++i) names.push_back(prm.readString(kPrevSection, prevKey(i), ""));
    return names;
}

int GetMenuLoadPreviosViaHint(const QString& hint)
{
    bool ok = false;
    const int n = hint.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= kPrevCount ? n : 0;
}

// --- controller ------------------------------------------------------------------------------------
TMainWinController::TMainWinController(TMessageService& msg, std::string systemDir, TIniFile* prm, TMainWinPorts p)
    : messages(msg),
      ports(std::move(p)),
      TVLxSystemPRM(prm),
      options(&TIRVELOx, &colors, &msg),
      locks(options),
      projectOptions(options, locks),
      model(TModelPorts{&msg, &locks, &projectOptions, nullptr, nullptr}),
      undo(&model.CheckGRIDsCellsArr,
           [&msg](const QString& caption, const QString& text) { msg.ShowTIRVELO_Error(caption, text); }),
      optionsPort(options),
      calc(calcHost, msg, coreProcess, optionsPort, TIRVELOx.WarnErr)
{
    TIRVELOx.TVLxSystemDir = systemDir;
    TIRVELOx.TVLxOptions = &options;
    TIRVELOx.TKR = &model.aTKR;
    TIRVELOx.TTR = &model.aTTR;
    model.TVLxSystemDir = systemDir;
    calc.systemDir = systemDir;
    calc.aTKR = &model.aTKR;
    calc.aTTR = &model.aTTR;
    calc.marks = &model.CheckGRIDsCellsArr;
    for (int i = 0; i < kMainGridCount; ++i) {
        gridCells[std::size_t(i)] = TStringGridModel(kGridColCounts[std::size_t(i)], 2);
        grids[std::size_t(i)] =
            std::make_unique<TStringGrid>(gridCells[std::size_t(i)], std::string(kGridNames[std::size_t(i)]));
        const auto& cols = gridColumns(i);
        for (int c = 0; c < int(cols.size()) && c < kGridColCounts[std::size_t(i)]; ++c)
            gridCells[std::size_t(i)].setCell(c, 0, cols[std::size_t(c)].header);
    }
}

void TMainWinController::LoadTABLEtoGrid(TStringGrid& TABLEGrid, const TTKR_TTR& arrTable, bool FreezeGridUndoRedo)
{
    const int k = getUndoRedoIndexViaGrid(TABLEGrid.name);
    if (k == -1) {
        messages.ShowTIRVELO_Error(
            kTvlCaption, QStringLiteral("Ошибка модуля Undo/Redo. Неверная обработка таблицы:") + q(TABLEGrid.name));
    } else if (!FreezeGridUndoRedo) {
        undo.setOffUndoRedoSystemViaIndex(k);
    } else if (TGridUndoRedo* h = undo.getUndoRedoSystemContainer(k)) {
        h->UndoRedoFreezeState = true;
    }
    TStringGridModel& g = TABLEGrid.cells;
    g.setRowCount(1);
    g.setRowCount(2);
    const int cols = g.colCount();
    const int rows = std::min<int>(arrTable.maxRow, kTableRows - 1);
    for (int j = 1; j <= rows; ++j) {
        g.insertRowAfter(j);
        for (int i = 0; i < cols; ++i) {
            if (!TTKR_TTR::inside(i, j)) {
                g.setCell(i, j, std::string());
                continue;
            }
            const std::string text = CP866ToUTF8(arrTable.at(i, j));
            // Operation 0 is the blank; a blank operation cell means "the operation above", so
            // the technology grid's operation column keeps its zero.
            g.setCell(i, j, k == indTableTTR && i == iTTR_NOP ? trimmed(text) : ReplaceDigitalZerrobyBlank(text));
        }
    }
    g.deleteRow(g.lastRow());
    GridNumeringFirstColsRow(g);
    if (k != -1) {
        if (!FreezeGridUndoRedo) {
            undo.AddTIRVELOGridToUndoRedoSystemContainer(k, TABLEGrid, actionUndo, actionRedo);
        } else if (TGridUndoRedo* h = undo.getUndoRedoSystemContainer(k)) {
            h->UndoRedoFreezeState = false;
        }
    }
    if (ports.gridsReloaded) ports.gridsReloaded();
}

// --- project lifecycle -------------------------------------------------------------------------------
int TMainWinController::AskSavePreviosProject()
{
    int answer = kAnswerNo;
    if (GRIDEDITFLAG)
        answer = messages.ShowTIRVELO_Confirmation(kTvlShortCaption, QStringLiteral("Сохранить текущий файл проекта?"));
    else
        _ClearTVLxBAK();
    if (answer == kAnswerNo) GRIDEDITFLAG = false;
    return answer;
}

void TMainWinController::CreateNewTVLxOrTVLtProject()
{
    if (ports.tidyDrawingBackup) ports.tidyDrawingBackup();
    const int a = AskSavePreviosProject();
    if (a == kAnswerCancel) return;
    if (a == kAnswerYes && SaveTVLxOrTVLtProject(false) != 0) return;
    if (a == kAnswerNo) _ClearTVLxBAK();
    CreateStartPureTVLxOrTVLtProject({});
}

bool TMainWinController::CreateStartPureTVLxOrTVLtProject(const std::string& TVLxTVLtNewName)
{
    model.SetTirveloTo_Classic_or_Tavrik_mode(1);
    const bool copyTemplate = TVLxTVLtNewName.empty() || !fs::exists(TVLxTVLtNewName);
    std::string name = TVLxTVLtNewName;
    if (name.empty()) {
        name = SetTVLxOrTVLtName({});
    }
    if (copyTemplate) {
        std::error_code ec;
        fs::create_directories(fs::path(name).parent_path(), ec);
        if (!copyKeepingTime(model.templateFile(), name))
            messages.ShowTIRVELO_Warning(
                kTvlShortCaption,
                QStringLiteral("Файл инициализации модели интеграции не найден:\r") + q(model.templateFile()));
    }
    if (ReadExistTVLxOrTVLtToTIRVELOx(name) != 0) {
        // A start project that cannot be read is the template's fault: the user's file stays.
        if (copyTemplate) {
            std::error_code ec;
            fs::remove(name, ec);
        }
        messages.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_INI, q(model.templateFile()));
        return false;
    }
    // A start project lives only in memory under its name until it is saved; only the template
    // copy made here is deleted, never a file that was there before.
    if (copyTemplate) {
        std::error_code ec;
        fs::remove(name, ec);
        fs::remove(name + ".LOG", ec);
    }
    TVLxNameGenerated = TVLxTVLtNewName.empty();
    return true;
}

std::string TMainWinController::SetTVLxOrTVLtName(const std::string& TVLxName)
{
    std::string name = TVLxName;
    TVLxNameGenerated = name.empty();
    if (name.empty()) name = GetTIRVELOxUniqFileName(GetTirveloNewFileDir(TVLxUSETMPDIRFORNEW), ".TVLq");
    TIRVELOx.setProjectFile(name);
    model.SetTirveloModeVia_EXT_of_FileName(name);
    calc.projectDir = TIRVELOx.TVLxProjectDir;
    calc.projectFile = name;
    return name;
}

void TMainWinController::captionUpdate()
{
    if (ports.setCaption) ports.setCaption(kTvlCaption + " " + publicVersion + "  " + q(TIRVELOx.TVLxFileName));
}

void TMainWinController::SetTVLxOrTVLtProject()
{
    if (ports.showPage) ports.showPage(indPageTKR);
    captionUpdate();
}

int TMainWinController::ReadExistTVLxOrTVLtToTIRVELOx(const std::string& FileNameToLoad)
{
    // The work files of the last run belong to the project that was open.
    if (!TIRVELOx.TVLxFileName.empty()) ClearWorkFiles(false);
    if (ports.clearMessages) ports.clearMessages();
    model.CheckGRIDsCellsArr.clear(-1);
    TIRVELOx.ClearWarnErr();
    const std::int32_t r = model.Read_TVLT_file(FileNameToLoad);
    if (r != 0) {
        messages.ShowTIRVELO_ERRMSG(int(r), q(FileNameToLoad));
        return r;
    }
    LoadTABLEtoGrid(grid(0), model.aSURF, false);
    LoadTABLEtoGrid(grid(1), model.aTKR, false);
    LoadTABLEtoGrid(grid(2), model.aTTR, false);
    if (ports.optionsToControls) ports.optionsToControls();
    SetTVLxOrTVLtName(FileNameToLoad);
    SetTVLxOrTVLtProject();
    if (ports.restoreGridWidths) ports.restoreGridWidths(TIniFile(FileNameToLoad));
    setGRIDEDITFLAG_OFF();
    if (ports.showPage) ports.showPage(indPageTKR);
    return 0;
}

bool TMainWinController::OpenTVLxOrTVLtProject(std::string TVLxName, bool OnClickOpen, const QString& sDir,
                                               bool OLD_TVLt_MODE)
{
    if (ports.tidyDrawingBackup) ports.tidyDrawingBackup();
    if (TVLxName.empty()) {
        const QString dir = q(openDialogDir(sDir));
        if (ports.askOpenName) TVLxName = ports.askOpenName(dir, OLD_TVLt_MODE).toStdString();
        if (TVLxName.empty()) return false;
        lastOpenDialogDir = fs::path(TVLxName).parent_path().string();
    }
    if (extensionUpper(TVLxName) == ".TVLT") {
        model.OLD_STYLE_FORMAT_TVLt = true;
        const std::string newName = (fs::path(TVLxName).replace_extension(".TVLq")).string();
        const int a = messages.ShowTIRVELO_ConfirmationYesNo(
            kTvlCaption,
            QStringLiteral("Открыт файл предыдущей версии системы. Он будет преобразован в новый формат:\r") +
                q(TVLxName) + "->" + "\r" + q(newName));
        if (a != kAnswerYes) return false;
        if (!copyKeepingTime(TVLxName, newName)) {
            messages.ShowTIRVELO_Warning(QStringLiteral("Ошибка! Не удалось записать копию файла проекта:\r") +
                                         q(newName));
            return false;
        }
        TIniFile ini(newName);
        for (const auto& g : kGridNames) ini.eraseSection("GRID_" + std::string(g));
        ini.updateFile();
        TVLxName = newName;
    }
    if (!fs::path(TVLxName).has_parent_path()) TVLxName = (fs::temp_directory_path() / TVLxName).string();
    const std::string dir = fs::path(TVLxName).parent_path().string();
    const bool fileWritable = !fs::exists(TVLxName) || QFileInfo(q(TVLxName)).isWritable();
    if (!folderWritable(dir) || !fileWritable) {
        messages.ShowTIRVELO_Warning(
            QStringLiteral("Ошибка! Каталог размещения проекта\rили сам Файл TVLx-проекта защищен по записи:\r") +
            q(TVLxName));
        return false;
    }
    const int a = AskSavePreviosProject();
    if (a == kAnswerCancel) return false;
    if (a == kAnswerYes && SaveTVLxOrTVLtProject(false) != 0) return false;
    if (a == kAnswerNo) _ClearTVLxBAK();
    if (fs::exists(TVLxName) && LoadTVLxOrTVLtProjectFile(TVLxName)) {
        const std::string bak = (fs::path(TVLxName).replace_extension(".TVLq.BAK")).string();
        if (!copyKeepingTime(TVLxName, bak))
            messages.ShowTIRVELO_Warning(QStringLiteral("Ошибка! Не удалось записать BAK-копию TVLx-файла проекта:\r") +
                                         q(bak));
        return true;
    }
    if (OnClickOpen && !fs::exists(TVLxName))
        CreateStartPureTVLxOrTVLtProject(TVLxName);
    else if (!fs::exists(TVLxName))
        messages.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_TVLx, q(TVLxName));
    return false;
}

bool TMainWinController::LoadTVLxOrTVLtProjectFile(const std::string& TVLxName)
{
    if (ReadExistTVLxOrTVLtToTIRVELOx(TVLxName) != 0) return false;
    if (messages.checkTVLxTablesLoadRes != 0) {
        if (ports.showPage) ports.showPage(std::clamp<int>(TIRVELOx.WarnErr.Table, 0, indPagePLN));
        messages.ShowTIRVELO_ERRMSG(ierrWarnAboutLoadValues,
                                    QString::number(messages.checkTVLxTablesLoadRes) + ". Последняя ошибка:");
    } else if (ports.showPage) {
        ports.showPage(indPageTKR);
    }
    return true;
}

void TMainWinController::DownLoadGridsToTables()
{
    DownLoadGRIDtoTABLE(gridCells[0], model.aSURF, -1);
    DownLoadGRIDtoTABLE(gridCells[1], model.aTKR, -1);
    DownLoadGRIDtoTABLE(gridCells[2], model.aTTR, -1);
    FILL_BLANK_OPERNUMs_in_TABLE_aTTR(model.aTTR);
}

int TMainWinController::SaveTVLxOrTVLtProject(bool flSaveAs)
{
    // A new project lives only in memory under its generated name: its first save asks the name.
    if (!flSaveAs && TVLxNameGenerated && !fs::exists(TIRVELOx.TVLxFileName)) {
        SaveAsTVLxOrTVLtProject();
        return fs::exists(TIRVELOx.TVLxFileName) && !GRIDEDITFLAG ? 0 : -1;
    }
    // The autosave writes the options table as it is; a save takes the controls first.
    if (ports.controlsToOptions) ports.controlsToOptions();
    if (ports.checkBeforeSave && !ports.checkBeforeSave()) return -1;
    DownLoadGridsToTables();
    if (SaveTIRVELOxToTVLxOrTVLtProjectFile(flSaveAs) != 0) return -1;
    if (TVLxSystemPRM) {
        AddPreviosProjectFileName(*TVLxSystemPRM, TIRVELOx.TVLxFileName);
        TVLxSystemPRM->updateFile();
    } else {
        messages.ShowTIRVELO_Error(QStringLiteral("ERROR: AddPreviosProjectFileName(") + q(TIRVELOx.TVLxFileName) +
                                   ")");
    }
    SetPreviosProjectFileSubMenus();
    setGRIDEDITFLAG_OFF();
    return 0;
}

int TMainWinController::SaveTIRVELOxToTVLxOrTVLtProjectFile(bool /*flSaveAs*/)
{
    // The whole file is made in memory (model, options, grid layouts) and replaces the old one in one
    // step, the previous version kept as ".BAK"; on any failure the old file stays and the user is told.
    const std::string& file = TIRVELOx.TVLxFileName;
    TIniFile ini;
    if (ini.load(file) == TIniFile::LoadStatus::unreadable) {
        messages.ShowTIRVELO_ERRMSG(badSaveTIRVELO_TVLx, q(file) + QStringLiteral("\rФайл проекта не читается"));
        return badSaveTIRVELO_TVLx;
    }
    if (const std::int32_t r = model.BuildTVLtTables(ini, file); r != 0) return r;
    if (ports.saveGridWidths) ports.saveGridWidths(ini);
    if (const std::string why = ReplaceProjectFile(file, ini.toBytes(), backupName()); !why.empty()) {
        messages.ShowTIRVELO_ERRMSG(badSaveTIRVELO_TVLx, q(file) + "\r" + q(why));
        return badSaveTIRVELO_TVLx;
    }
    model.OLD_STYLE_FORMAT_TVLt = false;
    return 0;
}

void TMainWinController::SaveAsTVLxOrTVLtProject()
{
    if (ports.tidyDrawingBackup) ports.tidyDrawingBackup();
    std::string name;
    if (ports.askSaveName)
        name = ports.askSaveName(q(saveDialogDir()), q(fs::path(TIRVELOx.TVLxRootFileName).filename().string()))
                   .toStdString();
    if (name.empty()) return;
    TVLxPROJECTS = fs::path(name).parent_path().string();
    const std::string ext = extensionUpper(name);
    if (ext != ".TVLQ" && ext != ".TVLT") name += ".TVLq";
    if (fs::exists(name) && messages.ShowTIRVELO_Confirmation(
                                kTvlShortCaption, QStringLiteral("Проект с таким именем существует. Перезаписать?\r") +
                                                      q(name)) != kAnswerYes)
        return;
    const std::string oldName = TIRVELOx.TVLxFileName;
    SetTVLxOrTVLtName(name);
    SetTVLxOrTVLtProject();
    if (SaveTVLxOrTVLtProject(true) != 0) {
        // Not written: the project keeps the name it had.
        SetTVLxOrTVLtName(oldName);
        SetTVLxOrTVLtProject();
        return;
    }
    ClearWorkFiles(false);
}

std::string TMainWinController::openDialogDir(const QString& sDir) const
{
    if (!sDir.isEmpty()) return sDir.toStdString();
    if (trimmed(TVLxPROJECTS).empty()) return TIRVELOx.TVLxProjectDir;
    return lastOpenDialogDir.empty() ? TVLxPROJECTS : lastOpenDialogDir;
}

std::string TMainWinController::saveDialogDir() const
{
    // A project that still lies in the folder of new projects is saved into the projects folder.
    const auto norm = [](const std::string& d) {
        std::string s = fs::path(d).lexically_normal().string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    const bool inNewFolder = norm(TIRVELOx.TVLxProjectDir) == norm(GetTirveloNewFileDir(TVLxUSETMPDIRFORNEW));
    if (inNewFolder && !trimmed(TVLxPROJECTS).empty()) return TVLxPROJECTS;
    return TIRVELOx.TVLxProjectDir;
}

void TMainWinController::Save_BACKUP_Project()
{
    if (TIRVELOx.TVLxFileName.find("AUTOSAVE.") != std::string::npos) return;
    const bool flag = GRIDEDITFLAG;
    DownLoadGridsToTables();
    std::error_code ec;
    fs::create_directories(workDir(), ec);
    model.SaveTVLtTables(workDir() + "AUTOSAVE." + fs::path(TIRVELOx.TVLxFileName).filename().string());
    GRIDEDITFLAG = flag;
}

void TMainWinController::SetPreviosProjectFileSubMenus()
{
    if (ports.recentChanged)
        ports.recentChanged(TVLxSystemPRM ? ReadAllPreviosProjectFileNames(*TVLxSystemPRM)
                                          : std::vector<std::string>(kPrevCount));
}

bool TMainWinController::OpenProjectFromCommandLine(const std::string& fileName)
{
    if (fileName.empty()) return CreateStartPureTVLxOrTVLtProject({});
    if (!TTvlModel::IsItTirveloProjectFile(fileName)) {
        messages.ShowTIRVELO_Warning(kTvlShortCaption,
                                     QStringLiteral("Ошибка открытия проекта. Неизвестный тип файла:\r") + q(fileName));
        return false;
    }
    OpenTVLxOrTVLtProject(fileName, true);
    return true;
}

// --- exit ----------------------------------------------------------------------------------------
void TMainWinController::_ClearTVLxBAK()
{
    const std::string f = TIRVELOx.TVLxFileName, b = backupName();
    std::error_code e1, e2;
    const auto t1 = fs::last_write_time(f, e1);
    const auto t2 = fs::last_write_time(b, e2);
    if (!e1 && !e2 && t1 == t2) fs::remove(b, e1);
}

void TMainWinController::ClearWorkFiles(bool plan)
{
    if (TIRVELOx.TVLxProjectDir.empty()) return;
    calc.projectDir = TIRVELOx.TVLxProjectDir;
    calc.ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    if (plan) calc.ClearTIRVELOplnFile();
}

int TMainWinController::ExitTIRVELOExecute()
{
    const int a = AskSavePreviosProject();
    if (a == kAnswerCancel) return kAnswerCancel;
    if (a == kAnswerYes && SaveTVLxOrTVLtProject(false) != 0) {
        // The save showed its own message; ending now would lose the edits.
        return kAnswerCancel;
    }
    if (a == kAnswerNo) _ClearTVLxBAK();
    if (ports.tidyDrawingBackup) ports.tidyDrawingBackup();
    if (ports.showPage) ports.showPage(indPageREZ);
    if (TVLxSystemPRM) TVLxSystemPRM->updateFile();
    ClearWorkFiles(true);
    if (ports.exitProgram) ports.exitProgram(0);
    return 0;
}

}  // namespace tvl
