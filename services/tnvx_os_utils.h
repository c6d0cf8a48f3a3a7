// services/tnvx_os_utils.h: small operating-system services of the main program: environment values
// with %NAME% expansion, the temporary folder, writability tests, opening text files with the
// standard error texts, the platform message box that works before any window exists, starting and
// ending programs, files held by other processes, and unique temporary file names.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace tvl {

/// Rounds of %NAME% expansion after which CheckEnvVarValue stops: a variable whose value names
/// itself would otherwise expand for ever. Real settings nest two or three levels at most.
constexpr int kMaxEnvExpansionRounds = 32;

/// The process environment value in UTF-8; empty when not set. XDG_DOCUMENTS_DIR, when not set,
/// is the user's documents folder (XdgDocumentsDir), so settings can name it as %XDG_DOCUMENTS_DIR%.
std::string GetEnvVarValue(const std::string& VarName);
/// The user's documents folder as the desktop names it: XDG_DOCUMENTS_DIR of
/// $XDG_CONFIG_HOME/user-dirs.dirs (with $HOME expanded), else $HOME/Documents; no trailing "/".
std::string XdgDocumentsDir();
/// The value with its %NAME% references expanded; a name that is not set disappears with its
/// percent signs; a single stray "%" stays. Stops after kMaxEnvExpansionRounds rounds.
std::string CheckEnvVarValue(const std::string& Value);

/// The temporary folder with a trailing "/": TEMP, else TMP, else TMPDIR, else "/tmp"; its last
/// level is created when missing; empty when it cannot be created.
std::string GetTempOrTmpDir();
/// The folder exists and a file can be written in it.
bool CheckDirExistsAndWritable(const std::string& sDir);
/// Creates the folder with its parents when missing, then tests that a file can be written in it.
bool ForceCheckDirExistsAndWritable(const std::string& sDir);
/// An existing file: writable and not held by another process; a new file: its folder is
/// writable (a missing folder is created).
bool IsFileReadyToRewrite(const std::string& FileName);
/// False for a missing file; true when it cannot be opened for reading and writing or another
/// process holds a lock on it.
bool IsFileUsed(const std::string& sFileName);

/// A name Dir/Prefix + 5-digit counter + dotExt that does not exist yet (Prefix "TMP" when empty,
/// Dir the temporary folder when empty): TMP00000.txt, TMP00001.txt, ...
std::string GetPrefixAndExtTempFileNameUTF8(const std::string& Dir, const std::string& Prefix,
                                            const std::string& dotExt);
/// "Linux 64-bit".
std::string GetTargetOSname_and_bits();

/// Box flags as the program passes them (-1 means 0).
namespace mb {
constexpr int OK = 0, OKCANCEL = 1, YESNOCANCEL = 3, YESNO = 4;
constexpr int ICONERROR = 16, ICONQUESTION = 32, ICONWARNING = 48, ICONINFORMATION = 64;
}  // namespace mb

/// The platform's application message box. The program passes one over QMessageBox (or stderr
/// when no display exists: QtPlatformMessageBox of services/tvl_platform_msgbox.h, a GUI service);
/// tests pass a recorder.
class PlatformMessageBox {
public:
    virtual ~PlatformMessageBox() = default;
    /// Returns the id of the button pressed: 1 OK, 2 Cancel, 6 Yes, 7 No.
    virtual int show(const QString& caption, const QString& msg, int flags) = 0;
};

/// The standard error texts of the file routines (UTF-8, CR LF line breaks).
extern const char* const kErrReadAccess;
extern const char* const kErrReadMissing;
extern const char* const kErrWriteAccess;
constexpr const char* kCriticalErrorCaption = "Критическая ошибка";

/// A started program (the platform process object).
using TProcessUTF8 = QProcess;

/// Opens an assigned file for reading, creates or empties it for writing, or opens it for
/// appending; true when that worked.
bool ResetFile(std::ifstream& F, const std::string& FileName);
bool RewriteFile(std::ofstream& F, const std::string& FileName);
bool AppendFile(std::ofstream& F, const std::string& FileName);

/// Options of a started program.
struct ProcessOptions {
    bool wait = false;         ///< return after the program has ended
    bool pipes = false;        ///< the caller reads the output
    bool mergeStderr = false;  ///< standard error joins standard output
};

/// The file and message routines, bound to the application's message box.
class TOsUtils {
public:
    explicit TOsUtils(PlatformMessageBox& box) : m_box(box) {}

    /// The box with msg and caption; flags -1 means 0.
    int ShowErrMessage(const QString& caption, const QString& msg, int mKey);

    /// Shows the reading message (by whether the file exists, or sErrMsg), caption
    /// "Критическая ошибка", CR LF and the file name.
    void ErrMsgResetFile(const std::string& FileName, const QString& sErrMsg);
    void ErrMsgRewriteFile(const std::string& FileName, const QString& sErrMsg);
    /// Open for reading, creating/emptying, appending; on failure the message and false.
    bool AssignResetFile(std::ifstream& F, const std::string& FileName, const QString& sErrMsg = {});
    bool AssignRewriteFile(std::ofstream& F, const std::string& FileName, const QString& sErrMsg = {});
    bool AssignAppendFile(std::ofstream& F, const std::string& FileName, const QString& sErrMsg = {});
    /// True when the file is gone or was never there; false after the writing message.
    bool TVL_DeleteFile(const std::string& FileName);
    /// The name to write to: the file itself, a fresh temporary name when it is held and the user
    /// says Yes, or empty when the user says No.
    std::string CheckFileIsWriteAble_and_ifNot_GiveNewTmpFileName(const std::string& sFileName,
                                                                  const QString& warnMessage);
    /// The last I/O status taken away by ClearIOResult (0: none).
    int _IO_ERR_ = 0;
    void ClearIOResult() { _IO_ERR_ = 0; }

private:
    PlatformMessageBox& m_box;
};

/// How a started program is waited for. The platform layer has no windows: a program with
/// windows installs a waiter that keeps them painting behind a modal wait window
/// (`InstallProgramWait` of the GUI services); without one the wait blocks.
using ProgramWaiter = std::function<bool(QProcess& p, int limitMs, const QString& caption, const QString& text)>;
void SetProgramWaiter(ProgramWaiter waiter);
/// Waits until `p` ends, at most `limitMs` (-1: no limit), through the installed waiter; true when
/// it ended within the limit.
bool WaitForStartedProgram(QProcess& p, int limitMs, const QString& caption, const QString& text);
/// The generic text of the wait window for a program: its file name.
QString ProgramWaitText(const QString& program);

/// Starts a program with one argument per parameter. The caller owns the process; `started`
/// is false (with the reason in `error`) when the program could not be started. With the option
/// to wait, the call returns when the program has ended (`WaitForStartedProgram`).
struct ProcessStart {
    std::unique_ptr<QProcess> process;
    bool started = false;
    QString error;
};
ProcessStart ExecAppExeWithProcess(const QString& sFullExeName, const QStringList& Params,
                                   const ProcessOptions& options);
/// Ends the program and frees the process; the pointer is empty afterwards.
void KillProceesViaPID(std::unique_ptr<QProcess>& AProcess);

}  // namespace tvl
