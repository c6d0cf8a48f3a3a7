// mainwin/tvl_mainwin.cpp: the main window's logic without widgets (see the header).
#include "mainwin/tvl_mainwin.h"

#include "exchange/tvl_core_input.h"
#include "exchange/tvl_option_groups.h"
#include "model/tvl_project_check.h"
#include "model/tvl_project_write.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_qstr.h"
#include "servicebase/tvl_text.h"
#include "servicebase/tvl_utils.h"
#include "services/tnvx_os_utils.h"
#include "services/tvl_filesystem.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

namespace fs = std::filesystem;

namespace {

std::string upper(std::string s)
{
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string extensionUpper(const std::string& name) { return upper(fs::path(name).extension().string()); }

/// Copies a file over another, keeping the source's modification time, permissions and group; a
/// link standing at `to` is replaced, never written through.
bool copyKeepingTime(const std::string& from, const std::string& to) { return CopyFileNoFollow(from, to).empty(); }

/// The bytes of a file ("" when it cannot be read).
std::string readWholeFile(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

/// The lines of a text file, line ends removed.
std::vector<std::string> readTextLines(const std::string& file)
{
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

/// When the backup `bak` holds something the project file `file` lacks, renames it to a dated name
/// beside it (never over another file) and returns that name, with what the file lacks in `what`;
/// otherwise "" and the backup stays where it is.
std::string keepRicherBackup(const std::string& file, const std::string& bak, std::string& what)
{
    struct stat st {};
    if (::lstat(bak.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    const std::string older = readWholeFile(bak), newer = readWholeFile(file);
    if (older == newer) return {};
    // A file this program saved whole holds what the user left in it (rows deleted on purpose too).
    if (SaveRecordOf(newer) == TSaveRecord::whole) return {};
    what = ProjectHoldsLess(ProjectContentOf(newer), ProjectContentOf(older));
    // A backup saved whole beside a file without its record: the file was cut since.
    if (what.empty() && SaveRecordOf(older) == TSaveRecord::whole && SaveRecordOf(newer) == TSaveRecord::none)
        what = "файл не дописан до конца (нет отметки о завершенном сохранении)";
    if (what.empty()) return {};
    const fs::path b(bak);
    const std::string stamp = QDateTime::fromSecsSinceEpoch(qint64(st.st_mtim.tv_sec))
                                  .toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"))
                                  .toStdString();
    const std::string stem = (b.parent_path() / b.stem()).string() + "." + stamp;
    for (int n = 0; n < 100; ++n) {
        const std::string dated = stem + (n ? "_" + std::to_string(n) : std::string()) + ".BAK";
        // link() takes the name only when it is free; the backup then loses its old name.
        if (::link(bak.c_str(), dated.c_str()) == 0) {
            ::unlink(bak.c_str());
            return dated;
        }
        if (errno != EEXIST) break;
    }
    return {};
}

/// Whether a name names something; a name that cannot be looked at (a link loop) names nothing usable.
bool fileExists(const std::string& name)
{
    std::error_code ec;
    return fs::exists(name, ec);
}

/// Whether a file or folder is marked read-only: no write permission for anyone. The system's
/// check lets root write it all the same; the project is refused as it is for everyone else.
bool markedReadOnly(const QFileInfo& fi)
{
    return !(fi.permissions() & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

bool folderWritable(const std::string& dir)
{
    const QFileInfo fi(q(dir.empty() ? std::string(".") : dir));
    return fi.isDir() && fi.isWritable() && !markedReadOnly(fi);
}

}  // namespace

// --- tables into grids ---------------------------------------------------------------------------
std::string ReplaceDigitalZerrobyBlank(std::string_view sVal)
{
    std::string t(trimWhitespace(sVal));
    if (t.empty()) return t;
    return StrToFloatDefTVL(t, NO_VALID_VALUE) == 0.0 ? std::string() : t;
}

int getUndoRedoIndexViaGrid(std::string_view gridName)
{
    for (int i = 0; i < kMainGridCount; ++i)
        if (kGridNames[std::size_t(i)] == gridName) return i;
    return -1;
}

void GridNumeringFirstColsRow(TStringGridModel& grid, bool technology)
{
    for (int r = 1; r < grid.rowCount(); ++r) {
        const std::string mark(trimWhitespace(grid.cell(0, r)));
        if (mark == "*") continue;
        if (mark.find('+') != std::string::npos) grid.setCell(0, r, "+" + std::to_string(r));
        // A technology row keeps the text of its number cell; a row inserted there has none (or
        // the exchange's empty-row mark) and gets its index like the rows of the other grids, so
        // no row header stays empty.
        else if (!technology ||
                 std::all_of(mark.begin(), mark.end(), [](char ch) { return static_cast<unsigned char>(ch) <= ' '; }))
            grid.setCell(0, r, std::to_string(r));
    }
}

// --- the model's link to the window ----------------------------------------------------------------
/// The model's errors go to the results view and to the user as a message, its plan section to
/// the plan table and its grid, its progress to the window.
class TMainWinController::ModelLink : public TModelView, public TStagePlanPort, public TLoadProgressPort {
public:
    explicit ModelLink(TMainWinController& c) : m_c(c) {}

    void appendResults(const std::string& textUtf8) override { m_c.m_ports.view.appendResults(lines(textUtf8)); }
    void replaceResultsWithFile(const std::string& path) override
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream buf;
        buf << in.rdbuf();
        const std::string bytes = buf.str();
        // The protocol holds the project's texts in its code page; UTF-8 when it reads as UTF-8.
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        if (utf8.hasError()) text = QString::fromStdString(CP1251ToUTF8(bytes));
        m_c.m_ports.view.setResults(text);
    }
    void showFixedFontText(const std::string& caption, const std::string& textUtf8) override
    {
        // Every error and warning of the load reaches the user, not only the protocol file.
        m_c.m_messages.ShowTIRVELO_Warning(q(caption), lines(textUtf8));
    }
    void modelConfigExecute() override { m_c.m_ports.optionControls.modelConfig(); }
    void setContourSeq0Field(const std::string& textUtf8) override
    {
        m_c.m_ports.optionControls.contourSeq0Field(q(textUtf8));
    }
    void setSurfListField(const std::string& textUtf8) override
    {
        m_c.m_ports.optionControls.surfListField(q(textUtf8));
    }

    void LoadTVLtPLN(const std::string& projectFile) override
    {
        TPlanTable& plan = m_c.m_plan;
        plan.marks = &m_c.m_model.errors().CheckGRIDsCellsArr();
        plan.loadErrorCount = &m_c.m_messages.checkTVLxTablesLoadRes;
        const int r = plan._readTABLE_PLN(readTextLines(projectFile), kSectionPLN);
        if (r == badTABLEmaxrows) {
            m_c.m_model.errors().WriteError(_BadTableTooManyRows_, {kSectionPLN, std::to_string(maxTABLEPLN)});
        } else if (r != 0 && r != badTABLEsection) {
            m_c.m_model.errors().WriteError(_BadTableDamaged_, {kSectionPLN, std::to_string(plan.Global_PLN_Size + 1)});
        }
    }
    void SaveTVLtPLN(TIniFile& project) override { m_c.SaveTVLtPLN(project); }

    void loadStep(int done, int total, const std::string& whatUtf8) override
    {
        m_c.m_ports.view.loadProgress(done, total, q(whatUtf8));
    }

private:
    static QString lines(const std::string& textUtf8)
    {
        QString t = q(textUtf8);
        t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        return t;
    }
    TMainWinController& m_c;
};

// --- controller ------------------------------------------------------------------------------------
TMainWinController::TMainWinController(TMessageService& msg, std::string systemDir, TIniFile* prm, TMainWinPorts p)
    : m_messages(msg),
      m_ports(std::move(p)),
      m_recent(prm),
      m_options(&TIRVELOx, &m_colors, &msg),
      m_locks(m_options),
      projectOptions(m_options, m_locks),
      m_modelLink(std::make_unique<ModelLink>(*this)),
      m_model(TModelPorts{&msg, &m_locks, &projectOptions, m_modelLink.get(), m_modelLink.get(), m_modelLink.get()}),
      m_undo(&m_model.errors().CheckGRIDsCellsArr(),
             [&msg](const QString& caption, const QString& text) { msg.ShowTIRVELO_Error(caption, text); }),
      m_optionsPort(m_options),
      m_calc(msg, TIRVELOx.WarnErr)
{
    TIRVELOx.TVLxSystemDir = systemDir;
    TIRVELOx.TVLxOptions = &m_options;
    TIRVELOx.TKR = &m_model.aTKR();
    TIRVELOx.TTR = &m_model.aTTR();
    m_model.setSystemDir(systemDir);
    m_calc.systemDir = systemDir;
    m_calc.aTKR = &m_model.aTKR();
    m_calc.aTTR = &m_model.aTTR();
    m_calc.marks = &m_model.errors().CheckGRIDsCellsArr();
    for (int i = 0; i < kMainGridCount; ++i) {
        m_gridCells[std::size_t(i)] = TStringGridModel(kGridColCounts[std::size_t(i)], 2);
        grids[std::size_t(i)] =
            std::make_unique<TStringGrid>(m_gridCells[std::size_t(i)], std::string(kGridNames[std::size_t(i)]));
        const auto& cols = gridColumns(i);
        for (int c = 0; c < int(cols.size()) && c < kGridColCounts[std::size_t(i)]; ++c)
            m_gridCells[std::size_t(i)].setCell(c, 0, cols[std::size_t(c)].header);
    }
}

TMainWinController::~TMainWinController() = default;

// --- changes on disk ----------------------------------------------------------------------------
QString TMainWinController::projectChangedQuestion() const
{
    const auto others = m_lock.otherHolders(TIRVELOx.TVLxFileName);
    if (others.empty())
        return QStringLiteral("CAD-система изменила файла проекта.\rЗагрузить обновленный файл с диска?");
    return QStringLiteral("Файл проекта изменен на диске. Проект открыт также в другом окне программы (") +
           others.front().describe() + QStringLiteral(").\rЗагрузить обновленный файл с диска?");
}

std::string TMainWinController::saveFingerprint(const TIniFile& ini)
{
    static constexpr std::string_view kSections[] = {"OPTIONS", "NORLITH-VX", "COMMONDATA", "SURFS",       "DIMS",
                                                     "DIMS.T",  "surfsPARAM", "dimsPARAM",  "dimsPARAM.T", "TABLPLN"};
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (std::string_view sec : kSections) {
        h.addData(QByteArrayView(sec.data(), qsizetype(sec.size())));
        for (const std::string& line : ini.readSectionRaw(sec, true)) {
            h.addData(QByteArrayView(line.data(), qsizetype(line.size())));
            h.addData(QByteArrayView("\n", 1));
        }
    }
    return h.result().toHex().toStdString();
}

bool TMainWinController::confirmOverwrite(const TIniFile& onDisk, const std::string& file)
{
    if (file != m_loadedFile) return true;
    if (!m_loadedFingerprint.empty() && fileExists(file) && saveFingerprint(onDisk) != m_loadedFingerprint) {
        const auto others = m_lock.otherHolders(file);
        QString who = others.empty() ? QStringLiteral("другой программой")
                                     : QStringLiteral("в другом окне программы (") + others.front().describe() + ")";
        if (m_messages.ShowTIRVELO_ConfirmationYesNo(
                kTvlCaption, QStringLiteral("Файл проекта изменен на диске после загрузки (") + who +
                                 QStringLiteral(").\rСохранение перезапишет эти изменения:\r") + q(file) +
                                 QStringLiteral("\rПерезаписать файл?")) != kAnswerYes)
            return false;
    }
    if (loadLostRows &&
        m_messages.ShowTIRVELO_ConfirmationYesNo(
            kTvlCaption, QStringLiteral("При загрузке проекта не все строки таблиц были загружены (см. ошибки "
                                        "модели).\rСохранение в тот же файл удалит их из файла:\r") +
                             q(file) + QStringLiteral("\rСохранить проект в этот файл?")) != kAnswerYes)
        return false;
    return true;
}

// --- stage plan ------------------------------------------------------------------------------------
TPlanGrid TMainWinController::planGrid() const
{
    const TStringGridModel& g = m_gridCells[indTablePLN];
    TPlanGrid out(std::size_t(g.rowCount()), std::vector<std::string>(std::size_t(g.colCount())));
    for (int r = 0; r < g.rowCount(); ++r)
        for (int c = 0; c < g.colCount(); ++c) out[std::size_t(r)][std::size_t(c)] = g.cell(c, r);
    return out;
}

void TMainWinController::LoadArrPLNtoGridPLN()
{
    m_undo.setOffUndoRedoSystemViaIndex(indTablePLN);
    TPlanGrid g = planGrid();
    m_plan.LoadArrPLNtoGridPLN(g);
    TStringGridModel& cells = m_gridCells[indTablePLN];
    cells.setRowCount(std::max<int>(2, int(g.size())));
    for (int r = 0; r < int(g.size()); ++r)
        for (int c = 0; c < cells.colCount() && c < int(g[std::size_t(r)].size()); ++c)
            cells.setCell(c, r, g[std::size_t(r)][std::size_t(c)]);
    addUndoHistory(indTablePLN);
    m_ports.view.gridsReloaded();
}

void TMainWinController::SaveTVLtPLN(TIniFile& project)
{
    // The section is written anew at the end of the file, after the other sections of the model.
    m_plan.DownloadGridPLNtoArrPLN(planGrid());
    project.eraseSection(kSectionPLN);
    std::string bytes = project.toBytes();
    const std::string eol = project.lineEnd() == TIniFile::LineEnd::CRLF ? "\r\n" : "\n";
    // Blank lines at the end go: the section brings its own, so saves do not pile them up.
    const auto last = bytes.find_last_not_of("\r\n \t");
    bytes.resize(last == std::string::npos ? 0 : last + 1);
    if (!bytes.empty()) bytes += eol;
    std::string section = m_plan._writeTABLE_PLN(kSectionPLN);
    if (eol == "\n") {
        std::string lf;
        for (char c : section)
            if (c != '\r') lf += c;
        section = lf;
    }
    bytes += section;
    project.loadFromBytes(bytes);
}

void TMainWinController::LoadTABLEtoGrid(TStringGrid& TABLEGrid, const TTKR_TTR& arrTable, bool FreezeGridUndoRedo)
{
    const int k = getUndoRedoIndexViaGrid(TABLEGrid.name);
    if (k == -1) {
        m_messages.ShowTIRVELO_Error(
            kTvlCaption, QStringLiteral("Ошибка модуля Undo/Redo. Неверная обработка таблицы:") + q(TABLEGrid.name));
    } else if (!FreezeGridUndoRedo) {
        m_undo.setOffUndoRedoSystemViaIndex(k);
    } else if (TGridUndoRedo* h = m_undo.getUndoRedoSystemContainer(k)) {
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
            g.setCell(i, j,
                      k == indTableTTR && i == iTTR_NOP ? std::string(trimWhitespace(text))
                                                        : ReplaceDigitalZerrobyBlank(text));
        }
    }
    g.deleteRow(g.lastRow());
    GridNumeringFirstColsRow(g, k == indTableTTR);
    if (k != -1) {
        if (!FreezeGridUndoRedo) {
            m_undo.AddTIRVELOGridToUndoRedoSystemContainer(k, TABLEGrid, actionUndo, actionRedo);
        } else if (TGridUndoRedo* h = m_undo.getUndoRedoSystemContainer(k)) {
            h->UndoRedoFreezeState = false;
        }
    }
    m_ports.view.gridsReloaded();
}

// --- project lifecycle -------------------------------------------------------------------------------
int TMainWinController::AskSavePreviosProject()
{
    int answer = kAnswerNo;
    if (GRIDEDITFLAG)
        answer =
            m_messages.ShowTIRVELO_Confirmation(kTvlShortCaption, QStringLiteral("Сохранить текущий файл проекта?"));
    else
        m_workFiles._ClearTVLxBAK();
    if (answer == kAnswerNo) GRIDEDITFLAG = false;
    return answer;
}

void TMainWinController::CreateNewTVLxOrTVLtProject()
{
    m_ports.cadFiles.tidyDrawingBackup();
    const int a = AskSavePreviosProject();
    if (a == kAnswerCancel) return;
    if (a == kAnswerYes && SaveTVLxOrTVLtProject(false) != 0) return;
    if (a == kAnswerNo) m_workFiles._ClearTVLxBAK();
    CreateStartPureTVLxOrTVLtProject({});
}

bool TMainWinController::CreateStartPureTVLxOrTVLtProject(const std::string& TVLxTVLtNewName)
{
    m_model.SetTirveloTo_Classic_or_Tavrik_mode(1);
    const bool copyTemplate = TVLxTVLtNewName.empty() || !fileExists(TVLxTVLtNewName);
    std::string name = TVLxTVLtNewName;
    if (name.empty()) {
        name = SetTVLxOrTVLtName({});
    }
    // The template is read through a copy of its own under a name nobody can foresee, created
    // exclusively in the temporary folder: nothing is written under the project's name (which a
    // link or another user's file may hold) until the user saves.
    std::string source = name;
    std::string temp;
    if (copyTemplate) {
        std::string pattern = (fs::path(GetTempOrTmpDir()) / "TVL_new_XXXXXX.TVLq").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        const int fd = ::mkostemps(buf.data(), 5, O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
            temp = buf.data();
        }
        if (temp.empty() || !copyKeepingTime(m_model.templateFile(), temp))
            m_messages.ShowTIRVELO_Warning(
                kTvlShortCaption,
                QStringLiteral("Файл инициализации модели интеграции не найден:\r") + q(m_model.templateFile()));
        source = temp.empty() ? name : temp;
    }
    const auto dropTemp = [&] {
        if (temp.empty()) return;
        std::error_code ec;
        fs::remove(temp, ec);
        fs::remove(temp + ".LOG", ec);
    };
    if (ReadExistTVLxOrTVLtToTIRVELOx(source, name) != 0) {
        dropTemp();
        m_messages.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_INI, q(m_model.templateFile()));
        return false;
    }
    // A start project lives only in memory under its name until it is saved.
    dropTemp();
    TVLxNameGenerated = TVLxTVLtNewName.empty();
    return true;
}

std::string TMainWinController::SetTVLxOrTVLtName(const std::string& TVLxName)
{
    std::string name = TVLxName;
    TVLxNameGenerated = name.empty();
    if (name.empty()) name = GetTIRVELOxUniqFileName(m_folders.newProjectsFolder(), ".TVLq");
    TIRVELOx.setProjectFile(name);
    // The project's folder and the fixed system values are options of the project: they follow
    // its name at once, so a save or a run writes them without collecting them first.
    DownLoad_opt_Sys(m_options, &TIRVELOx, 1);
    m_model.SetTirveloModeVia_EXT_of_FileName(name);
    m_calc.projectDir = TIRVELOx.TVLxProjectDir;
    m_calc.projectFile = name;
    return name;
}

void TMainWinController::SetTVLxOrTVLtProject()
{
    m_ports.view.showPage(indPageTKR);
    m_ports.view.setCaption(kTvlCaption + " " + m_publicVersion + "  " + q(TIRVELOx.TVLxFileName));
}

int TMainWinController::ReadExistTVLxOrTVLtToTIRVELOx(const std::string& FileNameToLoad,
                                                      const std::string& ProjectFileName)
{
    const std::string projectName = ProjectFileName.empty() ? FileNameToLoad : ProjectFileName;
    // A file that cannot be a project is refused before anything of the open project changes.
    // A start project reads the program's template, which holds no table rows.
    const TProjectFileKind kind =
        FileNameToLoad == projectName ? TProjectFileKind::project : TProjectFileKind::newProjectTemplate;
    if (const TProjectFileCheck c = CheckProjectFile(FileNameToLoad, kind); !c.ok()) {
        m_messages.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_TVLx, q(projectName) + "\r" + q(c.reason));
        return ierrBadTIRVELO_TVLx;
    }
    // The work files of the last run belong to the project that was open.
    if (!TIRVELOx.TVLxFileName.empty()) m_workFiles.ClearWorkFiles(false);
    m_ports.view.clearMessages();
    m_model.errors().CheckGRIDsCellsArr().ClearGridsCellsErrors(0);
    TIRVELOx.ClearWarnErr();
    m_messages.checkTVLxTablesLoadRes = 0;
    const auto progressOver = [this] { m_ports.view.loadProgress(0, 0, {}); };
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(m_loading);
    const std::int32_t r = m_model.Read_TVLT_file(FileNameToLoad);
    if (r != 0) {
        progressOver();
        m_messages.ShowTIRVELO_ERRMSG(int(r), q(FileNameToLoad));
        return r;
    }
    // Another project is in the window now: this window no longer has the old one open.
    if (projectName != m_lock.lockedFile()) m_lock.unlock();
    loadLostRows = false;
    for (const TErrorRec& e : m_model.errors().errors())
        if (e.err == _BadTableTooManyRows_ || e.err == _BadTableDamaged_) loadLostRows = true;
    m_ports.view.loadProgress(TTvlModel::kLoadSteps, TTvlModel::kLoadSteps, QStringLiteral("сетки"));
    LoadTABLEtoGrid(grid(indTableSURF), m_model.aSURF(), false);
    LoadTABLEtoGrid(grid(indTableTKR), m_model.aTKR(), false);
    LoadTABLEtoGrid(grid(indTableTTR), m_model.aTTR(), false);
    LoadArrPLNtoGridPLN();
    m_ports.optionControls.optionsToControls();
    SetTVLxOrTVLtName(projectName);
    SetTVLxOrTVLtProject();
    const TIniFile read(FileNameToLoad);
    m_ports.projectFile.readWithProject(read);
    // What a save must not write over unasked: the file as this window read it.
    m_loadedFile = FileNameToLoad == projectName ? projectName : std::string();
    m_loadedFingerprint = m_loadedFile.empty() ? std::string() : saveFingerprint(read);
    setGRIDEDITFLAG_OFF();
    m_ports.view.showPage(indPageTKR);
    progressOver();
    return 0;
}

bool TMainWinController::OpenTVLxOrTVLtProject(std::string TVLxName, bool OnClickOpen, const QString& sDir,
                                               bool OLD_TVLt_MODE)
{
    m_ports.cadFiles.tidyDrawingBackup();
    if (TVLxName.empty()) {
        const QString dir = q(m_folders.openDialogDir(sDir));
        TVLxName = m_ports.dialogs.askOpenName(dir, OLD_TVLt_MODE).toStdString();
        if (TVLxName.empty()) return false;
        m_folders.openedIn(fs::path(TVLxName).parent_path().string());
    }
    if (!fs::path(TVLxName).has_parent_path()) TVLxName = (fs::temp_directory_path() / TVLxName).string();
    const std::string dir = fs::path(TVLxName).parent_path().string();
    std::error_code ec;
    // A name that names nothing is said so: neither a write protection nor a damaged file.
    if (!fileExists(TVLxName)) {
        if (!fs::is_directory(dir, ec)) {
            m_messages.ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Ошибка! Каталог проекта не найден:\r") +
                                                            q(dir) + QStringLiteral("\rФайл проекта:\r") + q(TVLxName));
            return false;
        }
        if (!OnClickOpen) {
            m_messages.ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Файл проекта не найден:\r") + q(TVLxName));
            return false;
        }
    } else if (const TProjectFileCheck c = CheckProjectFile(TVLxName); !c.ok()) {
        // Refused before anything is asked or changed: the open project stays as it is.
        m_messages.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_TVLx, q(TVLxName) + "\r" + q(c.reason));
        return false;
    }
    if (extensionUpper(TVLxName) == ".TVLT") {
        m_model.sections().setOldStyleFormat(true);
        const std::string newName = (fs::path(TVLxName).replace_extension(".TVLq")).string();
        const int a = m_messages.ShowTIRVELO_ConfirmationYesNo(
            kTvlCaption,
            QStringLiteral("Открыт файл предыдущей версии системы. Он будет преобразован в новый формат:\r") +
                q(TVLxName) + "->" + "\r" + q(newName));
        if (a != kAnswerYes) return false;
        if (!copyKeepingTime(TVLxName, newName)) {
            m_messages.ShowTIRVELO_Warning(QStringLiteral("Ошибка! Не удалось записать копию файла проекта:\r") +
                                           q(newName));
            return false;
        }
        TIniFile ini(newName);
        for (const auto& g : kGridNames) ini.eraseSection("GRID_" + std::string(g));
        ini.updateFile();
        TVLxName = newName;
    }
    const QFileInfo projectInfo(q(TVLxName));
    const bool fileWritable = !fileExists(TVLxName) || (projectInfo.isWritable() && !markedReadOnly(projectInfo));
    if (!folderWritable(dir) || !fileWritable) {
        m_messages.ShowTIRVELO_Warning(
            QStringLiteral("Ошибка! Каталог размещения проекта\rили сам Файл TVLx-проекта защищен по записи:\r") +
            q(TVLxName));
        return false;
    }
    // Another window has the project open: the user decides before anything is changed.
    if (fileExists(TVLxName) && TVLxName != m_lock.lockedFile()) {
        const auto others = m_lock.otherHolders(TVLxName);
        if (!others.empty() &&
            m_messages.ShowTIRVELO_ConfirmationYesNo(
                kTvlCaption, QStringLiteral("Проект уже открыт в другом окне программы:\r") +
                                 others.front().describe() +
                                 QStringLiteral("\rИзменения, сохраненные в одном окне, другое окно может "
                                                "перезаписать своим сохранением.\r") +
                                 q(TVLxName) + QStringLiteral("\rОткрыть проект?")) != kAnswerYes)
            return false;
    }
    // What a window killed while saving this project left (its temporary copies, its line in the
    // lock file) goes now, once its process is known to be gone.
    if (fileExists(TVLxName)) {
        (void)RemoveDeadWritersLeftovers(TVLxName);
        m_lock.removeDeadHolders(TVLxName);
    }
    const int a = AskSavePreviosProject();
    if (a == kAnswerCancel) return false;
    if (a == kAnswerYes && SaveTVLxOrTVLtProject(false) != 0) return false;
    if (a == kAnswerNo) m_workFiles._ClearTVLxBAK();
    if (fileExists(TVLxName) && LoadTVLxOrTVLtProjectFile(TVLxName)) {
        m_lock.lock(TVLxName);
        // The backup is the file as it was read whole; a link planted in its place is replaced.
        const std::string bak = (fs::path(TVLxName).replace_extension(".TVLq.BAK")).string();
        // A backup that holds more than the file just opened (a file cut or emptied since) is not
        // replaced by less: it is kept under a dated name and the user is told where.
        std::string what;
        if (const std::string kept = keepRicherBackup(TVLxName, bak, what); !kept.empty())
            m_messages.ShowTIRVELO_Warning(
                kTvlCaption, QStringLiteral("Открытый файл проекта содержит меньше данных, чем его BAK-копия:\r") +
                                 q(what) + QStringLiteral("\rПрежняя BAK-копия сохранена под именем:\r") + q(kept));
        if (!copyKeepingTime(TVLxName, bak))
            m_messages.ShowTIRVELO_Warning(
                QStringLiteral("Ошибка! Не удалось записать BAK-копию TVLx-файла проекта:\r") + q(bak));
        return true;
    }
    if (OnClickOpen && !fileExists(TVLxName)) {
        m_lock.unlock();
        CreateStartPureTVLxOrTVLtProject(TVLxName);
    }
    return false;
}

bool TMainWinController::LoadTVLxOrTVLtProjectFile(const std::string& TVLxName)
{
    if (ReadExistTVLxOrTVLtToTIRVELOx(TVLxName) != 0) return false;
    if (m_messages.checkTVLxTablesLoadRes != 0) {
        m_ports.view.showPage(std::clamp<int>(TIRVELOx.WarnErr.Table, 0, indPagePLN));
        m_messages.ShowTIRVELO_ERRMSG(ierrWarnAboutLoadValues,
                                      QString::number(m_messages.checkTVLxTablesLoadRes) + ". Последняя ошибка:");
    } else {
        m_ports.view.showPage(indPageTKR);
    }
    return true;
}

void TMainWinController::DownLoadGridsToTables()
{
    DownLoadGRIDtoTABLE(m_gridCells[indTableSURF], m_model.aSURF(), -1);
    DownLoadGRIDtoTABLE(m_gridCells[indTableTKR], m_model.aTKR(), -1);
    DownLoadGRIDtoTABLE(m_gridCells[indTableTTR], m_model.aTTR(), -1);
    FILL_BLANK_OPERNUMs_in_TABLE_aTTR(m_model.aTTR());
}

int TMainWinController::SaveTVLxOrTVLtProject(bool flSaveAs)
{
    // A new project lives only in memory under its generated name: its first save asks the name.
    if (!flSaveAs && TVLxNameGenerated && !fileExists(TIRVELOx.TVLxFileName)) {
        SaveAsTVLxOrTVLtProject();
        return fileExists(TIRVELOx.TVLxFileName) && !GRIDEDITFLAG ? 0 : -1;
    }
    // The options table holds every option, every control's value and the states the modules
    // report into it as they change: the save writes it as it stands, as the autosave does.
    if (!m_ports.optionControls.checkBeforeSave()) return -1;
    DownLoadGridsToTables();
    if (SaveTIRVELOxToTVLxOrTVLtProjectFile(flSaveAs) != 0) return -1;
    if (!m_recent.add(TIRVELOx.TVLxFileName))
        m_messages.ShowTIRVELO_Error(QStringLiteral("ERROR: AddPreviosProjectFileName(") + q(TIRVELOx.TVLxFileName) +
                                     ")");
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
        m_messages.ShowTIRVELO_ERRMSG(badSaveTIRVELO_TVLx, q(file) + QStringLiteral("\rФайл проекта не читается"));
        return badSaveTIRVELO_TVLx;
    }
    if (!confirmOverwrite(ini, file)) return badSaveTIRVELO_TVLx;
    // A plan longer than the plan table holds would reach the file empty: nothing is written.
    if (TPlanTable probe; probe.DownloadGridPLNtoArrPLN(planGrid()) < 0) {
        m_ports.view.showPage(indPagePLN);
        m_messages.ShowTIRVELO_Warning(
            kTvlCaption, QStringLiteral("Таблица \"Этапы обработки\" содержит больше ") + QString::number(maxTABLEPLN) +
                             QStringLiteral(" строк с данными.\rПроект не сохранен:\r") + q(file));
        return badSaveTIRVELO_TVLx;
    }
    if (const std::int32_t r = m_model.BuildTVLtTables(ini, file); r != 0) return r;
    m_ports.projectFile.saveWithProject(ini);
    std::string backupNotKept;
    if (const std::string why =
            ReplaceProjectFile(file, WithSaveRecord(ini.toBytes()), m_workFiles.backupName(), {}, &backupNotKept);
        !why.empty()) {
        m_messages.ShowTIRVELO_ERRMSG(badSaveTIRVELO_TVLx, q(file) + "\r" + q(why));
        return badSaveTIRVELO_TVLx;
    }
    if (!backupNotKept.empty())
        m_messages.ShowTIRVELO_Warning(kTvlCaption, QStringLiteral("Проект сохранен без BAK-копии:\r") +
                                                        q(backupNotKept) + QStringLiteral("\rФайл проекта:\r") +
                                                        q(file));
    m_model.sections().setOldStyleFormat(false);
    // The file now holds what this window wrote: the rows lost on loading are gone by consent.
    m_loadedFile = file;
    m_loadedFingerprint = saveFingerprint(ini);
    loadLostRows = false;
    m_lock.lock(file);
    return 0;
}

void TMainWinController::SaveAsTVLxOrTVLtProject()
{
    std::string name;
    name = m_ports.dialogs
               .askSaveName(q(m_folders.saveDialogDir()), q(fs::path(TIRVELOx.TVLxRootFileName).filename().string()))
               .toStdString();
    if (name.empty()) return;
    m_folders.setProjectsDir(fs::path(name).parent_path().string());
    const std::string ext = extensionUpper(name);
    if (ext != ".TVLQ" && ext != ".TVLT") name += ".TVLq";
    if (fileExists(name)) {
        // Another window that holds that project open would lose the file under it: it is named.
        const auto others =
            name == TIRVELOx.TVLxFileName ? std::vector<TProjectLockHolder>{} : m_lock.otherHolders(name);
        const QString question =
            others.empty() ? QStringLiteral("Проект с таким именем существует. Перезаписать?\r") + q(name)
                           : QStringLiteral("Проект с таким именем открыт в другом окне программы:\r") +
                                 others.front().describe() +
                                 QStringLiteral("\rСохранение заменит файл, с которым работает другое окно:\r") +
                                 q(name) + QStringLiteral("\rПерезаписать?");
        if (m_messages.ShowTIRVELO_Confirmation(kTvlShortCaption, question) != kAnswerYes) return;
    }
    m_ports.cadFiles.tidyDrawingBackup();
    const std::string oldName = TIRVELOx.TVLxFileName;
    // The drawings go with the project to its new name; the same name in another letter case is
    // no new name.
    if (QString::compare(q(name), q(oldName), Qt::CaseInsensitive) != 0 &&
        m_ports.cadFiles.copyProjectCADfiles(TIRVELOx.TVLxRootFileName, fs::path(name).replace_extension().string()) ==
            kAnswerCancel)
        return;
    SetTVLxOrTVLtName(name);
    SetTVLxOrTVLtProject();
    if (SaveTVLxOrTVLtProject(true) != 0) {
        // Not written: the project keeps the name it had.
        SetTVLxOrTVLtName(oldName);
        SetTVLxOrTVLtProject();
        return;
    }
    m_workFiles.ClearWorkFiles(false);
}

void TMainWinController::Save_BACKUP_Project()
{
    if (TIRVELOx.TVLxFileName.find("AUTOSAVE.") != std::string::npos) return;
    // A timer may fire while a project is being read (the progress window lets events through):
    // half-filled grids are not saved.
    if (m_loading) return;
    const bool flag = GRIDEDITFLAG;
    DownLoadGridsToTables();
    (void)MakeOwnWorkFolder(m_workFiles.workDir());  // a link there is replaced, not written through
    m_model.SaveTVLtTables(m_workFiles.workDir() + "AUTOSAVE." + fs::path(TIRVELOx.TVLxFileName).filename().string());
    GRIDEDITFLAG = flag;
}

void TMainWinController::SetPreviosProjectFileSubMenus() { m_ports.view.recentChanged(m_recent.names()); }

bool TMainWinController::OpenProjectFromCommandLine(const std::string& fileName)
{
    if (fileName.empty()) return CreateStartPureTVLxOrTVLtProject({});
    if (!TTvlModel::IsItTirveloProjectFile(fileName)) {
        m_messages.ShowTIRVELO_Warning(
            kTvlShortCaption, QStringLiteral("Ошибка открытия проекта. Неизвестный тип файла:\r") + q(fileName));
        return false;
    }
    // There is always a project in the window: one that cannot be opened leaves a start project.
    if (!OpenTVLxOrTVLtProject(fileName, true) && TIRVELOx.TVLxFileName.empty())
        return CreateStartPureTVLxOrTVLtProject({});
    return true;
}

// --- sample projects -------------------------------------------------------------------------------
bool TMainWinController::LoadEtalonTVLx(const std::string& fnEtalonSample, TSampleDrawing drawing,
                                        const std::string& extCAD)
{
    namespace fs = std::filesystem;
    const QString notFound = QStringLiteral("Эталонный пример A'TIRVELO не найден:\r") + q(fnEtalonSample);
    try {
        m_model.SetTirveloTo_Classic_or_Tavrik_mode(1);
        const std::string newDir = m_folders.newProjectsFolder();
        std::string target = GetTIRVELOxUniqFileName(newDir, ".TVLq");
        std::error_code ec;
        // A fresh project lives in memory under a new-project name that is not on disk yet: the
        // copy must not take it, or saving that project would overwrite the copy.
        const std::string open = TIRVELOx.TVLxFileName;
        if (!open.empty() && fs::path(target) == fs::path(open) && !fs::exists(open, ec)) {
            // A placeholder made afresh (a link in its place is not followed), so the next name is free.
            if (const int fd = ::open(open.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                fd >= 0)
                ::close(fd);
            target = GetTIRVELOxUniqFileName(newDir, ".TVLq");
            fs::remove(open, ec);
        }
        fs::create_directories(fs::path(target).parent_path(), ec);
        ec.clear();
        // A sample that is not a file (a folder of that name) is as good as missing.
        if (!fs::is_regular_file(fnEtalonSample, ec))
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        else
            // Under a name foreseeable in a shared folder: a link found there is replaced, not followed.
            ec = CopyFileNoFollow(fnEtalonSample, target).empty() ? std::error_code()
                                                                  : std::make_error_code(std::errc::io_error);
        if (ec) {
            m_messages.ShowTIRVELO_Warning(kTvlShortCaption, notFound);
            m_messages.ShowTIRVELO_Information(QStringLiteral("Ошибка создания эталонного примера A'TIRVELO:\r") +
                                               q(target));
            return false;
        }
        // The copy is the user's new project: a sample shipped read-only gives a writable copy.
        fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
        ec.clear();
        if (drawing != TSampleDrawing::none && extCAD != ".???") {
            const std::string dwg = fs::path(fnEtalonSample).replace_extension(extCAD).string();
            const std::string copy = fs::path(target).replace_extension(extCAD).string();
            const bool present = fs::is_regular_file(dwg, ec);
            ec.clear();
            if (!present)
                ec = std::make_error_code(std::errc::no_such_file_or_directory);
            else
                ec =
                    CopyFileNoFollow(dwg, copy).empty() ? std::error_code() : std::make_error_code(std::errc::io_error);
            if (ec && (present || drawing == TSampleDrawing::copy))
                m_messages.ShowTIRVELO_Warning(
                    kTvlShortCaption,
                    QStringLiteral("CAD-файл, асоциированный с эталонным примером A'TIRVELO, не найден:\r") + q(dwg));
        }
        return OpenTVLxOrTVLtProject(target, false);
    } catch (const std::exception&) {
        m_messages.ShowTIRVELO_Warning(kTvlShortCaption, notFound);
        return false;
    }
}

// --- exit ----------------------------------------------------------------------------------------
int TMainWinController::ExitTIRVELOExecute()
{
    const int a = AskSavePreviosProject();
    if (a == kAnswerCancel) return kAnswerCancel;
    if (a == kAnswerYes && SaveTVLxOrTVLtProject(false) != 0) {
        // The save showed its own message; ending now would lose the edits.
        return kAnswerCancel;
    }
    if (a == kAnswerNo) m_workFiles._ClearTVLxBAK();
    m_ports.cadFiles.tidyDrawingBackup();
    m_ports.view.showPage(indPageREZ);
    m_recent.flush();
    m_workFiles.ClearWorkFiles(true);
    m_lock.unlock();
    m_ports.view.endProgram(0);
    return 0;
}

}  // namespace tvl
