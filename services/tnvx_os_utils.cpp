// services/tnvx_os_utils.cpp: operating-system services of the main program.
#include "services/tnvx_os_utils.h"

#include <QFileInfo>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tvl {

// Wraps the environment, file, message and process calls that the rest of the program uses. The
// file functions report by a bool or an empty string and show nothing; the TOsUtils methods call
// them and turn a failed open or delete into a message box. Environment values supply the
// temporary folder, which supplies the temporary file names. Started programs are waited for
// through one process-wide waiter, so it has to be installed before the first wait that needs it.
const char* const kErrReadAccess =
    "Ошибка обработки служебного файла системы.\r\nПроверьте права доступа (чтение) к каталогу/файлу\r\nили "
    "запустите систему с правами Администратора. Файл:";
const char* const kErrReadMissing = "Ошибка чтения служебного файла системы.\r\nКаталог/файл не обнаружен: ";
const char* const kErrWriteAccess =
    "Ошибка обработки служебного файла системы.\r\nПроверьте права доступа (запись) к каталогу/файлу\r\nили "
    "запустите систему с правами Администратора. Файл:";

std::string GetEnvVarValue(const std::string& VarName)
{
    const char* v = std::getenv(VarName.c_str());
    // getenv returns null for an unset name alone, so an XDG_DOCUMENTS_DIR that is set but empty
    // skips this fallback and comes back empty.
    if (!v && VarName == "XDG_DOCUMENTS_DIR") return XdgDocumentsDir();
    return v ? std::string(v) : std::string();
}

std::string XdgDocumentsDir()
{
    const char* h = std::getenv("HOME");
    // A std::string must not be built from null. Without HOME the last fallback of this function
    // becomes "/Documents".
    const std::string home = h ? h : "";
    const char* c = std::getenv("XDG_CONFIG_HOME");
    const std::string config = c && *c ? std::string(c) : home + "/.config";
    // Lines of the form XDG_DOCUMENTS_DIR="$HOME/Documents" (a path, or one starting with $HOME/).
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=\"";
        // rfind with position 0 matches at the start of the line alone, so a line commented out
        // with "#" is passed over.
        if (line.rfind(key, 0) != 0) continue;
        const auto end = line.find('"', key.size());
        if (end == std::string::npos) break;
        // With HOME=/home/u, the line XDG_DOCUMENTS_DIR="$HOME/Docs/" has its value cut after the
        // 19 characters of the key; the 5 characters of $HOME become /home/u, and the trailing
        // slash goes, leaving /home/u/Docs.
        std::string dir = line.substr(key.size(), end - key.size());
        if (dir.rfind("$HOME", 0) == 0)
            dir = home + dir.substr(5);
        else if (dir.empty() || dir[0] != '/')
            break;
        while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        // A documents folder that is the home folder itself would put the projects straight in $HOME.
        if (dir != home) return dir;
        // The first matching line decides: an unusable value leads to the default folder, and
        // later lines are not tried.
        break;
    }
    return home + "/Documents";
}

std::string CheckEnvVarValue(const std::string& Value)
{
    std::string s = Value;
    // A round replaces one name, and the next round scans the result again, so values may contain
    // references themselves. With A=%B%/x and B=/tmp, "%A%" becomes "%B%/x", then "/tmp/x", and
    // the third round returns it because no percent sign is left.
    for (int round = 0; round < kMaxEnvExpansionRounds; ++round) {
        const auto p1 = s.find('%');
        if (p1 == std::string::npos) return s;
        const auto p2 = s.find('%', p1 + 1);
        if (p2 == std::string::npos) return s;
        const std::string key = s.substr(p1 + 1, p2 - p1 - 1);
        const std::string ref = "%" + key + "%";
        // Two adjacent signs, "%%", give an empty key and both disappear.
        const std::string val = key.empty() ? std::string() : GetEnvVarValue(key);
        std::string out;
        std::size_t from = 0;
        // The search runs on s while the result grows in out. Inserted text is therefore not
        // searched in this loop, and a value that names itself cannot keep it running; the round
        // limit ends the outer loop.
        for (auto at = s.find(ref); at != std::string::npos; at = s.find(ref, from)) {
            out += s.substr(from, at - from) + val;
            from = at + ref.size();
        }
        out += s.substr(from);
        s = out;
    }
    return s;
}

std::string GetTempOrTmpDir()
{
    std::string dir;
    // A variable that is set but empty counts as missing, and the next name is tried.
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        dir = GetEnvVarValue(name);
        if (!dir.empty()) break;
    }
    if (dir.empty()) dir = "/tmp";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        // create_directory makes one level, so a missing parent folder ends in the empty result
        // that callers have to test for.
        if (!fs::create_directory(dir, ec)) return {};
    }
    if (dir.back() != '/') dir += '/';
    return dir;
}

namespace {

bool canWriteIn(const fs::path& dir)
{
    // Really creating a file also catches a read-only file system, which mode bits would not show.
    // mkstemp writes the chosen name over the X characters, so it needs a modifiable buffer, and
    // unlink then finds the real name in it.
    std::string tmpl = (dir / ".tvl_write_testXXXXXX").string();
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(tmpl.c_str());
    return true;
}

}  // namespace

bool CheckDirExistsAndWritable(const std::string& sDir)
{
    std::error_code ec;
    return !sDir.empty() && fs::is_directory(sDir, ec) && canWriteIn(sDir);
}

bool ForceCheckDirExistsAndWritable(const std::string& sDir)
{
    if (sDir.empty()) return false;
    std::error_code ec;
    // The error code is dropped on purpose of the next call: the write test there decides,
    // whatever went wrong here.
    if (!fs::is_directory(sDir, ec)) fs::create_directories(sDir, ec);
    return CheckDirExistsAndWritable(sDir);
}

bool IsFileUsed(const std::string& sFileName)
{
    std::error_code ec;
    if (!fs::exists(sFileName, ec)) return false;
    const int fd = ::open(sFileName.c_str(), O_RDWR);
    // A file that this user may not write, and a directory, also end here and count as used.
    if (fd < 0) return true;
    // Linux shares files freely; a lock that another process holds is the nearest to "in use".
    struct flock lk {};
    // F_GETLK asks whether this write lock could be placed and sets l_type to F_UNLCK if so. A
    // write lock conflicts with read and write locks alike, and the zeroed start and length cover
    // the whole file. Locks of this same process are not reported.
    lk.l_type = F_WRLCK;
    lk.l_whence = SEEK_SET;
    const bool locked = ::fcntl(fd, F_GETLK, &lk) == 0 && lk.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

bool IsFileReadyToRewrite(const std::string& FileName)
{
    std::error_code ec;
    const fs::path p(FileName);
    if (fs::exists(p, ec)) return ::access(FileName.c_str(), W_OK) == 0 && !IsFileUsed(FileName);
    // A bare name such as "report.txt" has no parent path, so the current folder is tested
    // instead.
    const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (fs::is_directory(dir, ec)) return canWriteIn(dir);
    // The test has a side effect: the missing folder exists afterwards, even if the caller then
    // writes nothing.
    return ForceCheckDirExistsAndWritable(dir.string());
}

std::string GetPrefixAndExtTempFileNameUTF8(const std::string& Dir, const std::string& Prefix,
                                            const std::string& dotExt)
{
    std::string base = Dir.empty() ? GetTempOrTmpDir() : Dir;
    // base can still be empty when no temporary folder could be made, and back() must not be
    // called on an empty string.
    if (!base.empty() && base.back() != '/') base += '/';
    base += Prefix.empty() ? "TMP" : Prefix;
    std::error_code ec;
    for (unsigned long counter = 0;; ++counter) {
        char num[32];
        // Five digits are a minimum: 42 gives 00042, and 100000 simply takes six.
        std::snprintf(num, sizeof num, "%05lu", counter);
        const std::string candidate = base + num + dotExt;
        // The name is not reserved. Until the caller creates the file, another call with the same
        // arguments returns the same name.
        if (!fs::exists(candidate, ec)) return candidate;
    }
}

std::string GetTargetOSname_and_bits()
{
    char buf[32];
    // The pointer size tells the width of the built program: 8 bytes give " 64-bit".
    std::snprintf(buf, sizeof buf, " %d-bit", int(sizeof(void*) * 8));
    return std::string("Linux") + buf;
}

bool ResetFile(std::ifstream& F, const std::string& FileName)
{
    F.open(FileName, std::ios::binary);
    return F.is_open();
}

bool RewriteFile(std::ofstream& F, const std::string& FileName)
{
    // Opening already empties an existing file, before anything is written.
    F.open(FileName, std::ios::binary | std::ios::trunc);
    return F.is_open();
}

bool AppendFile(std::ofstream& F, const std::string& FileName)
{
    F.open(FileName, std::ios::binary | std::ios::app);
    return F.is_open();
}

int TOsUtils::ShowErrMessage(const QString& caption, const QString& msg, int mKey)
{
    return m_box.show(caption, msg, mKey < 0 ? 0 : mKey);
}

void TOsUtils::ErrMsgResetFile(const std::string& FileName, const QString& sErrMsg)
{
    QString text = sErrMsg;
    if (text.isEmpty()) {
        std::error_code ec;
        text = QString::fromUtf8(fs::exists(FileName, ec) ? kErrReadAccess : kErrReadMissing);
    }
    ShowErrMessage(QString::fromUtf8(kCriticalErrorCaption),
                   text + QStringLiteral("\r\n") + QString::fromStdString(FileName), 0);
}

void TOsUtils::ErrMsgRewriteFile(const std::string& FileName, const QString& sErrMsg)
{
    const QString text = sErrMsg.isEmpty() ? QString::fromUtf8(kErrWriteAccess) : sErrMsg;
    ShowErrMessage(QString::fromUtf8(kCriticalErrorCaption),
                   text + QStringLiteral("\r\n") + QString::fromStdString(FileName), 0);
}

bool TOsUtils::AssignResetFile(std::ifstream& F, const std::string& FileName, const QString& sErrMsg)
{
    ClearIOResult();
    if (ResetFile(F, FileName)) return true;
    // Read straight after the failed open, before the message box can change errno. The non-zero
    // fallback keeps a failure from looking like status 0, which means no error.
    _IO_ERR_ = errno ? errno : 2;
    ErrMsgResetFile(FileName, sErrMsg);
    return false;
}

bool TOsUtils::AssignRewriteFile(std::ofstream& F, const std::string& FileName, const QString& sErrMsg)
{
    ClearIOResult();
    if (RewriteFile(F, FileName)) return true;
    _IO_ERR_ = errno ? errno : 5;
    ErrMsgRewriteFile(FileName, sErrMsg);
    return false;
}

bool TOsUtils::AssignAppendFile(std::ofstream& F, const std::string& FileName, const QString& sErrMsg)
{
    ClearIOResult();
    if (AppendFile(F, FileName)) return true;
    _IO_ERR_ = errno ? errno : 5;
    ErrMsgRewriteFile(FileName, sErrMsg);
    return false;
}

bool TOsUtils::TVL_DeleteFile(const std::string& FileName)
{
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and is removed.
    if (!fs::exists(fs::symlink_status(FileName, ec))) return true;
    if (fs::remove(FileName, ec) && !ec) return true;
    ErrMsgRewriteFile(FileName, {});
    return false;
}

std::string TOsUtils::CheckFileIsWriteAble_and_ifNot_GiveNewTmpFileName(const std::string& sFileName,
                                                                        const QString& warnMessage)
{
    if (!IsFileUsed(sFileName)) return sFileName;
    const QString text = (warnMessage.isEmpty() ? QStringLiteral("Файл занят другим процессом") : warnMessage) +
                         QStringLiteral("\r\n") + QString::fromStdString(sFileName) +
                         QStringLiteral("\r\nДа-переименовать, Нет-прервать");
    const int answer = ShowErrMessage(QStringLiteral("Ошибка записи файла."), text, mb::YESNO | mb::ICONQUESTION);
    // Closing the box or any answer other than Yes gives the empty name, which callers must take
    // as "do not write".
    if (answer != 6) return {};
    // The other process may have let go of the file while the question was open; then the original
    // name is kept.
    if (!IsFileUsed(sFileName)) return sFileName;
    // The new name lies in the temporary folder, not beside the original, and keeps the extension:
    // a held plan.txt becomes TMP00000.txt if that is free.
    return GetPrefixAndExtTempFileNameUTF8({}, {}, fs::path(sFileName).extension().string());
}

namespace {
ProgramWaiter& installedWaiter()
{
    // Created on first use, so setting or reading it does not depend on the order in which static
    // objects are built.
    static ProgramWaiter waiter;
    return waiter;
}
}  // namespace

void SetProgramWaiter(ProgramWaiter waiter) { installedWaiter() = std::move(waiter); }

bool WaitForStartedProgram(QProcess& p, int limitMs, const QString& caption, const QString& text)
{
    // waitForFinished returns false for a process that has already ended, so that case is answered
    // here as success.
    if (p.state() == QProcess::NotRunning) return true;
    if (const ProgramWaiter& w = installedWaiter()) return w(p, limitMs, caption, text);
    return p.waitForFinished(limitMs);
}

QString ProgramWaitText(const QString& program)
{
    return QStringLiteral("Ожидается завершение программы ") + QFileInfo(program).fileName() +
           QStringLiteral(".\rРабота с проектом продолжится после её завершения.");
}

ProcessStart ExecAppExeWithProcess(const QString& sFullExeName, const QStringList& Params,
                                   const ProcessOptions& options)
{
    ProcessStart r;
    r.process = std::make_unique<QProcess>();
    // Channel mode and redirection take effect at start, so they have to be set before it.
    if (options.mergeStderr) r.process->setProcessChannelMode(QProcess::MergedChannels);
    if (!options.pipes) {
        // Output that nobody reads would pile up in the QProcess buffers. Merged standard error
        // follows standard output, so it needs no redirection of its own.
        r.process->setStandardOutputFile(QProcess::nullDevice());
        if (!options.mergeStderr) r.process->setStandardErrorFile(QProcess::nullDevice());
    }
    r.process->start(sFullExeName, Params);
    r.started = r.process->waitForStarted(-1);
    if (!r.started) {
        r.error = r.process->errorString();
        // The process object is returned on failure too, so callers must test started and not the
        // pointer.
        return r;
    }
    if (options.wait) WaitForStartedProgram(*r.process, -1, QStringLiteral("A'TIRVELO"), ProgramWaitText(sFullExeName));
    return r;
}

void KillProceesViaPID(std::unique_ptr<QProcess>& AProcess)
{
    if (!AProcess) return;
    if (AProcess->state() != QProcess::NotRunning) {
        AProcess->kill();
        // kill does not wait for the end. Waiting here means that reset destroys a process that is
        // no longer running.
        AProcess->waitForFinished(-1);
    }
    AProcess.reset();
}

}  // namespace tvl
