// exchange/tvl_calc_run.cpp: the common calculation run and its steps.
#include "exchange/tvl_calc_run.h"

#include "model/tvl_const.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_errout.h"
#include "servicebase/tvl_qstr.h"
#include "servicebase/tvl_utils.h"
#include "servicebase/tvl_text.h"
#include "services/tvl_filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

namespace {

const QString kCaptionNorlith = QStringLiteral("«A'TIRVELO-Норлит ВХ»");
const QString kCaptionTirvelo = QStringLiteral("A'TIRVELO");

// Besides the core's files, the last error keeps its texts in code page 866, errors found in the
// grids included. Both must pass through here before they are shown.
QString fromCp866(const std::string& s) { return cp866ToText(s); }

// The result of the removal is ignored: a file that is missing or cannot be deleted passes without
// a message. An empty path is left out.
void removeFile(const std::string& path)
{
    if (!path.empty()) QFile::remove(q(path));
}

}  // namespace

TCalcRunState::TCalcRunState(TMessageService& messages, TWarnErrTIRVELO& warnErr) : WarnErr(warnErr), m_msg(messages) {}

TCalcRun::TCalcRun(const TCalcRunPorts& ports, TCalcRunState& state, TMessageService& messages,
                   CoreProcessPort& process, OptionsPort& options)
    : m_ports(ports), m_state(state), m_msg(messages), m_process(process), m_options(options)
{
}

// The collecting list is set only while RunInfo is at work. The line goes to the message area in
// either case.
void TCalcRun::appendMessage(const QString& line, bool red)
{
    if (m_collected) m_collected->append(line);
    m_ports.results.appendMessage(line, red);
}

std::string TCalcRunState::DIMmodelFileName() const { return TVLxProjectDir() + "TIRVELO.DIM"; }

// Execute bits are dropped and the owner's read and write are added. A project of 0640 gives 0640,
// one of 0755 gives (0755 & 0066) | 0600 = 0644. Without a regular project file the result is
// 0666.
unsigned TCalcRunState::workFileMode() const
{
    // The owner keeps reading and writing; the group and others get what the project gives them.
    struct stat st {};
    if (projectFile.empty() || ::stat(projectFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0666;
    return unsigned((st.st_mode & 0066) | 0600);
}

// Takes permissions away and never adds any, first from the folder and then from the regular files
// directly in it. It is called again after each step that writes files, since those may come with
// wider modes.
void TCalcRunState::restrictWorkFiles() const
{
    const mode_t files = mode_t(workFileMode());
    // A folder is entered by whoever may read the project, and written by whoever may write it.
    mode_t folder = S_IRWXU;
    // Reading a folder's files also needs the right to enter it, so read brings execute with it. A
    // project of 0640 gives a folder of 0750.
    if (files & S_IRGRP) folder |= S_IRGRP | S_IXGRP;
    if (files & S_IWGRP) folder |= S_IWGRP;
    if (files & S_IROTH) folder |= S_IROTH | S_IXOTH;
    if (files & S_IWOTH) folder |= S_IWOTH;
    std::string dir = TVLxProjectDir();
    // O_NOFOLLOW looks at the name's last part only: with a trailing "/" a link is followed.
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The folder is checked and changed through one descriptor, so both act on the same object
    // even if the name changes meanwhile. If it cannot be opened, for instance because it is a
    // link, the files are left alone as well.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) return;
    struct stat st {};
    // Only the owner may normally change a mode, so folders of others are passed over. With a
    // limit of 0750, a folder of 0775 has the extra bits 0025 and becomes 0750, while one of 0700
    // stays. Bits above 0777, such as set-group-ID, are kept.
    if (::fstat(dfd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 0777 & ~folder) != 0)
        ::fchmod(dfd, st.st_mode & 07777 & (folder | ~mode_t(0777)));
    ::close(dfd);
    // With the error code given, a folder that cannot be listed yields an empty range here instead
    // of an exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        // Links are not followed: only the files of the folder itself are narrowed.
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // With a limit of 0600, a file of 0644 has the extra bits 0044 and is set to 0600. A file
        // already within the limit is not touched.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            (st.st_mode & 0777 & ~files) != 0)
            ::fchmod(fd, st.st_mode & 0777 & files);
        ::close(fd);
    }
}

// Prepares the work folder before anything is written there. A failure is only reported, not
// returned, so the callers go on and meet it at their own writes.
void TCalcRunState::Init_TIRVELO_WorkFiles_Dir()
{
    // A link at the work folder's name is replaced by a folder, not followed.
    (void)MakeOwnWorkFolder(TVLxProjectDir());
    const QString dir = q(TVLxProjectDir());
    QFileInfo fi(dir);
    // The result of the first attempt is not used: this test judges what stands there now, and
    // mkpath is tried only when it is not a writable folder.
    if (!(fi.isDir() && fi.isWritable()) && !QDir().mkpath(dir))
        m_msg.TNVX_ErrorMessage(QStringLiteral("ERROR CREATE DIR\r") + dir);
    // Comes last so that a folder just created is narrowed before files are put into it.
    restrictWorkFiles();
}

// Deletes what earlier runs left, so that a file found after a run was made by it. The plan file
// is not among them: modes 4 and 5 write it before the run that calls this.
void TCalcRunState::ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG()
{
    const std::string w = TVLxProjectDir();
    for (const char* f : {kFileOPT, kFileTKR, kFileTTR, "TIRVELO.TTP", kFileREZ, kFileREZerr, kFileERR, "TIRVELO.RTR"})
        removeFile(w + f);
    removeFile(DIMmodelFileName());
    for (const char* f : {"TIRVELO.CTR", "TIRVELO.LTR", "TIRVELO.ETR"}) removeFile(w + f);
    // This one stands in the project's folder, not in the work folder like the others.
    removeFile(projectDir + "TIRVELO.FRWLIST");
    m_msg.SetErrorMsg(QString());
    // The graph files as the core names them ("TIRVELO.GV", "TIRVELO.GV0".."TIRVELO.GV9") and the
    // UTF-8 copies made of them for the graph program (the same name with "U" appended).
    const std::string gv = w + kFileGV;
    removeFile(gv);
    removeFile(gv + "U");
    // Each digit is appended as a character, and each name has its copy: with the two removals
    // above, 22 names are tried.
    for (char d = '0'; d <= '9'; ++d) {
        removeFile(gv + d);
        removeFile(gv + d + "U");
    }
    // Without a project the name would shrink to a bare ".LOG" in the current folder, hence the
    // test.
    if (!projectFile.empty()) removeFile(projectFile + ".LOG");
}

void TCalcRunState::ClearTIRVELOplnFile() { removeFile(TVLxProjectDir() + "TIRVELO.PLN"); }

// The stored lines and the view are cleared together; clearing just one would let the page and the
// loaded report differ. The buttons go too, since they belong to the old results.
void TCalcRun::ClearErrorsRezultsForms()
{
    m_ports.results.ClearTVLMessage();
    m_state.results.lines.clear();
    m_ports.results.clearResultsView();
    m_ports.results.setResultButtonsVisible(false, false);
}

void TCalcRun::HideLoadDimMetrixAndOpenSCADButtons() { m_ports.results.setResultButtonsVisible(false, false); }

void TCalcRun::ShowLoadDimMetrixAndOpenSCADButton()
{
    // Only "0" hides the metrics button; an option that is empty or has another value shows it.
    m_ports.results.setResultButtonsVisible(true, m_options.option("DIM_MAKE") != "0");
}

// Runs the core and turns the way it ended into one status number. The core gets the work folder,
// the name of its result file and the extra parameter, which is empty for an ordinary calculation.
int TCalcRun::ExecDimsolvTVLx(const QString& ParamInfo)
{
    // The two parts are joined as they are, with no separator put between them.
    const QString program = q(m_state.systemDir) + QLatin1String(kCoreProgram);
    const QStringList args = {q(m_state.TVLxProjectDir()), QLatin1String(kFileREZ), ParamInfo};
    const CoreProcessResult r = m_process.run(program, args);
    int status = dimsolvRetOK;
    switch (r.end) {
    // The exit code is passed on unchanged, so the core's codes and the dimsolvRet values share
    // one range of numbers. A new constant must not collide with a code of the core.
    case CoreProcessResult::End::finished: status = r.exitCode; break;
    case CoreProcessResult::End::failedToStart: status = dimsolvRetNOT_STARTED; break;
    case CoreProcessResult::End::crashed: status = dimsolvRetCRASHED; break;
    // Stopped by the user and stopped for time give the same status, because the caller treats
    // both alike: the half-written files are removed.
    case CoreProcessResult::End::cancelled:
        status = dimsolvRetSTILL_RUNNING;
        appendMessage(QStringLiteral("Расчет прерван пользователем."), true);
        break;
    case CoreProcessResult::End::timedOut:
        status = dimsolvRetSTILL_RUNNING;
        m_msg.ShowTIRVELO_Warning(kCaptionTirvelo,
                                  QStringLiteral("Модуль расчета не завершил работу за отведенное время и был "
                                                 "остановлен.\r") +
                                      program);
        break;
    }
    // The core writes its console as UTF-8 text (its files keep code page 866). A core the user
    // stopped is not heard any further.
    if (!r.output.isEmpty() && r.end != CoreProcessResult::End::cancelled) {
        const QString text = QString::fromUtf8(r.output);
        // The status picks the caption: output of a run that ended well is shown as a warning,
        // that of others as an internal error with its number.
        const QString caption = status != dimsolvRetOK ? QStringLiteral("<err ") + QString::number(status) +
                                                             QStringLiteral(": Внутренняя ошибка расчета>")
                                                       : QStringLiteral("<war ") + QString::number(status) +
                                                             QStringLiteral(": Предупреждение модуля расчета>");
        m_msg.TNVX_ErrorMessage(caption, text);
    }
    return status;
}

// A missing file simply means that the core had nothing to say. The file is read whole in binary,
// so the bytes reach the conversion from code page 866 unchanged.
void TCalcRun::Loaad_TIRVELO_REZ_err_To_MTVLmessage()
{
    std::ifstream f(m_state.TVLxProjectDir() + kFileREZerr, std::ios::binary);
    if (!f) return;
    std::ostringstream ss;
    ss << f.rdbuf();
    for (const std::string& line : splitLines(ss.str())) appendMessage(fromCp866(line), false);
}

bool TCalcRun::workDirFitsCore()
{
    // The limit counts UTF-8 bytes, not characters: a Cyrillic letter takes two, so 100 of them
    // use up 200 bytes. A path of exactly the limit is still accepted.
    const QByteArray dir = q(m_state.TVLxProjectDir()).toUtf8();
    if (dir.size() <= kCoreWorkDirMaxBytes) return true;
    m_msg.ShowTIRVELO_Warning(kCaptionTirvelo,
                              QStringLiteral("Путь к рабочему каталогу проекта длиннее %1 байт, которые принимает "
                                             "модуль расчета:\r%2\rРасчет не выполнен. Перенесите проект в каталог "
                                             "с более коротким путем.")
                                  .arg(kCoreWorkDirMaxBytes)
                                  .arg(q(m_state.TVLxProjectDir())));
    return false;
}

bool TCalcRun::coreOutputsWritable()
{
    // The core passes over a file of its own it cannot open (its error file among them): a folder
    // standing at such a name would cost the run's errors and warnings without a word.
    const std::string w = m_state.TVLxProjectDir();
    for (const char* f :
         {kFileREZ, kFileREZerr, kFileERR, "TIRVELO.TTP", "TIRVELO.CTR", "TIRVELO.DIM", "TIRVELO.LTR", "TIRVELO.ETR"}) {
        struct stat st {};
        // lstat looks at the name itself, so a link is not taken for the folder it points to. A
        // missing file is the normal case and passes. The first folder found ends the check.
        if (::lstat((w + f).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        m_msg.ShowTIRVELO_Error(QStringLiteral("Ошибка записи файла обмена с расчетным модулем:\r") + q(w + f) +
                                QStringLiteral("\rна месте файла находится каталог\rРасчет не выполнен."));
        return false;
    }
    return true;
}

// The two checks come before the core is started, and each tells the user its own reason, so
// callers need no message for dimsolvRetNOT_RUN. Messages about the run itself are given here too;
// callers only look at the status.
int TCalcRun::ExecTIRVELOprogram(const QString& ParamInfo, bool ShowMsg)
{
    if (!workDirFitsCore() || !coreOutputsWritable()) return dimsolvRetNOT_RUN;
    if (ShowMsg)
        m_msg.ShowTIRVELO_NoModal(kCaptionTirvelo, QStringLiteral("Идет расчет размерной структуры и моделей...\r"));
    // Lets the notice opened above be painted before the core takes over.
    m_ports.results.letWindowAnswer();
    const int status = ExecDimsolvTVLx(ParamInfo);
    // A core stopped before its end (cancelled, or over its time) leaves its files half-written:
    // none is read, and none stays for the pages, the board and the CAD link to read later.
    if (status == dimsolvRetSTILL_RUNNING)
        m_state.ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    else
        Loaad_TIRVELO_REZ_err_To_MTVLmessage();
    if (ShowMsg) m_msg.ShowTIRVELO_NoModal_Close();
    // Neither of these two statuses passes the test in Exec_DIMSOLV_TIRVELOcalc, which is how the
    // incomplete result files stay unread.
    if (status == dimsolvRetNO_ROOM_TO_WRITE || status == dimsolvRetWRITE_FAILED) {
        // The core's files are incomplete: nothing of them is read, the user learns why.
        m_msg.ShowTIRVELO_Warning(
            kCaptionTirvelo,
            (status == dimsolvRetNO_ROOM_TO_WRITE
                 ? QStringLiteral("Диск заполнен: модулю расчета не хватило места для записи файлов в каталог\r")
                 : QStringLiteral("Ошибка записи: модуль расчета не смог записать файлы в каталог\r")) +
                q(m_state.TVLxProjectDir()) +
                QStringLiteral("\rРасчет не выполнен, его результаты неполны. Освободите место на диске и повторите "
                               "расчет."));
    } else if (status != dimsolvRetOK && status != dimsolvRetERROR && status != dimsolvRetSTILL_RUNNING) {
        // What remains is a core that did not start, crashed or gave an unexpected code.
        // dimsolvRetERROR is left out because the error file explains it, and a stopped core was
        // reported when it was stopped.
        m_msg.ShowTIRVELO_ERRMSG(ierrBadTIRVELO_CALC, q(m_state.systemDir) + QLatin1String(kCoreProgram));
        if (m_options.option("ERROROFF") == "1")
            m_msg.ShowTIRVELO_Warning(
                kCaptionTirvelo, QStringLiteral("В <Параметрах A'TIRVELO> установлен режим игнорирования "
                                                "ошибок,\rчто может привести к сбою модуля проектного расчета.\r"));
    }
    return status;
}

// Records an error found in a grid in the same place as the core's errors. The code "GRID" tells
// the later display steps that the user has already seen it.
void TCalcRunState::SetGridErrorsToTIRVELOx_WarnErr(int indTable, int iErr, int iCol, int iRow, const QString& errText)
{
    if (iErr == 0) return;
    WarnErr.Table = std::uint16_t(indTable);
    WarnErr.errCol = iCol;
    WarnErr.errRow = iRow;
    WarnErr.errCODE = "GRID";
    // The key lands above 100 whatever the sign: -7 and 7 both give 107. Above 100 is also where
    // ShowDIMSOLVexeGridErrorsOrResults sees an error.
    WarnErr.errKEY = std::abs(iErr) + 100;
    WarnErr.warn_errMSG = UTF8ToCP866(getTIRVELO_ERRMSG(iErr, errText).toStdString());
    // A negative column or row means that no cell is known, so there is nothing to mark.
    if (iCol >= 0 && iRow >= 0 && marks) marks->set(indTable, iCol, iRow);
}

void TCalcRun::ShowGridValueErrorOnTVLMessageArea(int indTable)
{
    const QString text = fromCp866(m_state.WarnErr.warn_errMSG).trimmed();
    // Errors of the main grids replace the contents of the message area, those of the stage
    // template go to its own form, and other tables show nothing here.
    if (indTable >= indTableSURF && indTable <= indTablePLN) {
        m_ports.results.ClearTVLMessage();
        appendMessage(text, true);
    } else if (indTable == indTableETP) {
        m_ports.results.showStageTemplateError(text);
    }
}

// Writes the input files of the core from the tables and options, and reports what stops it. False
// means that the core must not be started.
bool TCalcRun::MakeTIRVELO_OPT_TKR_TTR(int iCalc, bool TKRonly)
{
    TDimsolvDataSet ds;
    ds.workDir = m_state.TVLxProjectDir();
    ds.aTKR = m_state.aTKR;
    ds.aTTR = m_state.aTTR;
    ds.roots = m_state.roots;
    ds.options = &m_options;
    ds.marks = m_state.marks;
    ds.calcModeFilter = m_state.calcModeFilter;
    ds.platformMessage = [this](const QString& c, const QString& t) { m_msg.TNVX_ErrorMessage(c, t); };
    ds.showError = [this](const QString& t) { m_msg.ShowTIRVELO_Error(t); };
    ds.fileMode = m_state.workFileMode();
    const DataSetResult r = MakeDimsolvDATASet(ds, iCalc, false, TKRonly);
    // The files have just been written, so they are narrowed here, before the core starts and
    // whether or not the writing succeeded.
    m_state.restrictWorkFiles();
    if (r.writeFailed) {
        // A file that cannot be written (a full disk, a folder in its place) stops the calculation
        // only: the program and the user's edits stay.
        m_msg.ShowTIRVELO_Error(r.message);
    } else if (r.code != 0 && r.badCheckCol > 0 && r.badCheckRow > 0) {
        // Used when the bad cell is known, which takes both numbers above 0. The grid must be
        // shown before the cell is selected, because selectCell works on the grid on display.
        m_state.SetGridErrorsToTIRVELOx_WarnErr(r.iTABLE, r.code, r.badCheckCol, r.badCheckRow, r.message);
        m_ports.grids.ShowGridTable(r.iTABLE);
        m_ports.grids.selectCell(r.badCheckCol, r.badCheckRow);
        m_msg.SetErrorMsg(r.message);
        m_msg.ShowTIRVELO_ERRMSG(r.code, QString());
        ShowGridValueErrorOnTVLMessageArea(r.iTABLE);
    } else if (r.code != 0) {
        // An error without a cell and without a text of its own gets the work folder as its
        // detail, so the user at least sees where it arose.
        m_msg.ShowTIRVELO_ERRMSG(r.code, r.message.isEmpty() ? q(ds.workDir) : QString());
    }
    return r.code == 0;
}

void TCalcRun::PopUpLastDIMSOLV_exeError()
{
    if (m_state.WarnErr.errCODE.empty()) {
        m_msg.ShowTIRVELO_PopUp(QStringLiteral(" A'TIRVELO "), QStringLiteral("Ошибки нет или она уже сброшена"),
                                popUp_period);
        return;
    }
    // A grid error was put on screen when it was found, so it gets no second message.
    if (m_state.WarnErr.errCODE == "GRID") return;
    m_msg.ShowTIRVELO_PopUp(QStringLiteral(" A'TIRVELO Ошибка расчета: ") + q(m_state.WarnErr.errCODE),
                            fromCp866(m_state.WarnErr.errMSGonly), popUp_period);
}

// Decides after a run between errors and results: a key above 100 leads to the error's table and
// cell, a lower one to the results page. Warnings with a low key therefore do not keep the results
// from being shown.
void TCalcRun::ShowDIMSOLVexeGridErrorsOrResults(int iCalc, bool NoAddErrToTVLMessageAreaAgain)
{
    if (m_state.WarnErr.errCODE == "GRID") return;
    if (m_state.WarnErr.errKEY > 100) {
        // In this mode the error is only popped up. The page stays as it is, and the command asks
        // afterwards whether to go on with the technology table.
        if (iCalc == NVX_LOAD_PLAN_AND_TIRVELO_TTP) {
            PopUpLastDIMSOLV_exeError();
            return;
        }
        m_ports.grids.ShowGridTable(m_state.WarnErr.Table);
        PopUpLastDIMSOLV_exeError();
        if (!NoAddErrToTVLMessageAreaAgain) appendMessage(fromCp866(m_state.WarnErr.warn_errMSG).trimmed(), true);
        const int c = m_state.WarnErr.errCol, r = m_state.WarnErr.errRow;
        // One number is enough to select, since a 0 stands for the whole row or column, but a mark
        // needs a real cell. Column 0 with row 5 selects row 5 and marks nothing.
        if (c != 0 || r != 0) m_ports.grids.selectCell(c, r);
        if (c != 0 && r != 0 && m_state.marks) m_state.marks->set(m_state.WarnErr.Table, c, r);
        return;
    }
    if (!NoAddErrToTVLMessageAreaAgain) m_ports.results.ShowRezultsOrPlatoNVX(iCalc);
}

// The common path of the core modes: prepare the folder, check the model, clear the old files,
// write the input, run the core, load its results. Each step that fails ends the run with its
// status, and the user has been told by then.
int TCalcRun::Exec_DIMSOLV_TIRVELOcalc(int iCalc)
{
    m_state.Last_TVL_CALC_MODE = iCalc;
    setDateTimeFormatForTIRVELO();
    // The window answers between the first steps (the page switch and its paint, the clearing
    // of the last run's report, the check of the model): each alone takes a while at the limit.
    if (m_ports.results.isResultsPageShown()) m_ports.grids.ShowTKR();
    m_ports.results.statusBar(
        QStringLiteral("Первичная проверка исходных данных, удаление предыдущих моделей и "
                       "сообщений об ошибках..."));
    m_ports.results.letWindowAnswer();
    m_state.Init_TIRVELO_WorkFiles_Dir();
    ClearErrorsRezultsForms();
    m_ports.results.letWindowAnswer();
    // The old work files and the board are still in place here, so a model that fails the check
    // costs the user neither. The previous report has already been cleared from view.
    if (!m_ports.grids.DownLoadGridsAndOptionsToTIRVELOx()) {
        const int t = m_ports.grids.lastModelErrorTable();
        if (t >= indTableSURF && t <= indTablePLN) m_ports.grids.ShowGridTable(t);
        return dimsolvRetNOT_RUN;
    }
    m_ports.results.letWindowAnswer();
    m_state.ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    m_ports.results.statusBar(QStringLiteral("Выгрузка и проверка исходных данных и параметров расчета..."));
    m_ports.board.ClearAllArrays_PLATONVX();
    m_ports.board.DestroyTirveloKTMplato();
    // Must be emptied before the input is written, since that step may record a grid error. An old
    // "GRID" left here would silence the display after this run.
    m_state.WarnErr = TWarnErrTIRVELO{};
    m_ports.results.letWindowAnswer();
    if (!MakeTIRVELO_OPT_TKR_TTR(iCalc, false)) return dimsolvRetNOT_RUN;

    const int status = ExecTIRVELOprogram(QString(), true);
    m_ports.results.bringToFront();
    // Both a good run and one with calculation errors leave complete files to load. Other statuses
    // end here, already reported by ExecTIRVELOprogram.
    if (status != dimsolvRetOK && status != dimsolvRetERROR) return status;

    loadRunResults(status == dimsolvRetERROR);
    m_ports.results.enableCompareRezults();
    m_ports.results.letWindowAnswer();
    // The command of this mode reports failures itself and builds its own board, so the usual
    // display is left out.
    if (iCalc != NVX_UNLOAD_GPLN_TO_PLAN_PLN_AND_RUN_DIMSOLV_FOR_MAKE_ETAPS_PLATO)
        ShowDIMSOLVexeGridErrorsOrResults(iCalc, false);
    m_ports.results.letWindowAnswer();
    return status;
}

void TCalcRun::loadRunResults(bool failed)
{
    // The core, or the chain, has written new files since the last narrowing, so the permissions
    // are brought into line before anything is read.
    m_state.restrictWorkFiles();
    m_msg.ShowTIRVELO_NoModal(kCaptionNorlith, QStringLiteral("Загрузка и конвертация файла результатов расчета...\r"));
    TRezultsLoad load;
    load.fileName = m_state.TVLxProjectDir() + kFileREZ;
    // 1 is handed over as the fallback for an option that holds no number.
    load.canvasDecValue = StrToIntDefTVL(m_options.option("CANVASDECVALUE"), 1);
    load.grChemeDecValue = StrToIntDefTVL(m_options.option("GRCHEMEDECVALUE"), 1);
    load.versionText = m_state.versionText;
    load.statusBar = [this](const QString& s) { m_ports.results.statusBar(s); };
    m_ports.results.letWindowAnswer();
    // The report at the limit takes a while to read, show and compare: the window answers
    // between these steps.
    const int loaded = LoadCalcRezults(m_state.results, load);
    m_ports.results.letWindowAnswer();
    m_ports.results.resultsViewChanged();
    m_ports.results.letWindowAnswer();
    m_ports.results.ErasePreviosRezultMSWord97_2003file();
    m_ports.results.RefreshAndCompareRezults();
    m_ports.results.letWindowAnswer();
    m_msg.ShowTIRVELO_NoModal_Close();
    m_ports.results.letWindowAnswer();
    // The warning waits until the notice has been closed. It does not end the loading: the errors
    // are still read below, as they come from another file.
    if (loaded == -1)
        m_msg.ShowTIRVELO_Warning(QStringLiteral("Ошибка открытия файла результатов расчета. Возможно файл уже "
                                                 "открыт.\r") +
                                  q(load.fileName));

    m_state.LoadErrorsOrWarinings(failed);
}

// Repeats the opening steps of Exec_DIMSOLV_TIRVELOcalc for a calculation without the core,
// leaving out the model check and the core's input files. A change to the cleaning order there has
// to be looked at here too.
void TCalcRun::prepareChainRun()
{
    setDateTimeFormatForTIRVELO();
    if (m_ports.results.isResultsPageShown()) m_ports.grids.ShowTKR();
    m_state.Init_TIRVELO_WorkFiles_Dir();
    ClearErrorsRezultsForms();
    m_state.ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    m_ports.results.statusBar(QStringLiteral("Выгрузка и проверка исходных данных и параметров расчета..."));
    m_ports.board.ClearAllArrays_PLATONVX();
    m_ports.board.DestroyTirveloKTMplato();
    m_state.WarnErr = TWarnErrTIRVELO{};
}

// Fills the last error from the error file. The tables and the root count go along so that the
// core's row numbers can be matched to the grids, unless the flag set by modes 4 and 5 turns that
// correction off.
int TCalcRunState::LoadErrorsOrWarinings(bool afterFailedRun)
{
    TErrRowMapping map;
    map.aTKR = aTKR;
    map.aTTR = aTTR;
    map.rootCount = int(roots.size());
    map.NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load = NoCorrectWarnErr_Row_Col_via_TIRVELO_ERR_load;
    const std::string errFile = TVLxProjectDir() + kFileERR;
    return afterFailedRun ? LoadErrorsAfterFailedRun(errFile, WarnErr, map)
                          : LoadTIRVELO_Warn_and_Err(errFile, WarnErr, map);
}

// Asks the core for information instead of a calculation and returns its lines. An empty list
// means that the input could not be written; otherwise there is at least the blank first line.
QStringList TCalcRun::RunInfo()
{
    m_ports.results.ClearTVLMessage();
    m_ports.grids.DownLoad_All_Options();
    QStringList lines;
    m_state.Init_TIRVELO_WorkFiles_Dir();
    // No tables are handed over: for the information call only the folder and the options are
    // filled in.
    TDimsolvDataSet ds;
    ds.workDir = m_state.TVLxProjectDir();
    ds.options = &m_options;
    if (MakeDimsolvDATASet(ds, -1, true, false).code != 0) return lines;
    // The core's message lines are collected as they go to the message area.
    m_collected = &lines;
    ExecTIRVELOprogram(QLatin1String(kInfoParam), false);
    // The pointer refers to a local list, so it has to be cleared before returning; the next
    // message would otherwise be written into a list that is gone.
    m_collected = nullptr;
    lines.prepend(QString());
    return lines;
}

}  // namespace tvl
