// model/tvl_project_write.cpp: the atomic replacement of a project file (see the header).
#include "model/tvl_project_write.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

namespace {

namespace fs = std::filesystem;

std::string reason(const char* what, int err) { return std::string(what) + ": " + std::strerror(err); }

/// Reads the whole regular file; false with the reason when it cannot.
bool readAll(const std::string& name, std::string& out, std::string& error)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = reason("Файл проекта не читается", errno);
        return false;
    }
    out.clear();
    char buf[65536];
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = reason("Файл проекта не читается", errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
    }
    ::close(fd);
    return true;
}

/// Writes `bytes` to a new file created exclusively beside `target` and flushes it; returns its name,
/// or "" with the reason (nothing left behind).
/// The permissions and group a replacement takes over (none: a new file, made as the umask says).
struct TKeepMode {
    bool keep = false;
    mode_t mode = 0;
    gid_t group = 0;
};

std::string writeTemp(const std::string& target, std::string_view bytes, std::string& error, const TKeepMode& keep = {})
{
    const fs::path t(target);
    // The writer's computer and process number are in the name: what a killed writer leaves is
    // known as its own, and a window on another computer sharing the folder leaves it alone.
    std::string pattern = (t.parent_path() / ("." + t.filename().string() + "." + TempCopyHostName() + "." +
                                              std::to_string(::getpid()) + ".XXXXXX"))
                              .string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemp opens with O_CREAT | O_EXCL and mode 0600: no planted link is followed.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = reason("Не удалось создать временный файл в каталоге проекта", errno);
        return {};
    }
    const std::string tmp(name.data());
    auto fail = [&](const char* what) {
        error = reason(what, errno);
        ::close(fd);
        ::unlink(tmp.c_str());
        return std::string();
    };
    // A replaced file keeps its permissions and group: a private 600 project stays private, a
    // group-shared 664 one stays shared with its group. A new file is made as the umask says.
    mode_t mode = 0;
    if (keep.keep) {
        mode = keep.mode & 07777 & ~mode_t(S_ISUID | S_ISGID);
        // A group the user may not give the file to cannot keep its rights: they go to nobody
        // rather than to the user's own group.
        struct stat own {};
        if (::fstat(fd, &own) == 0 && own.st_gid != keep.group && ::fchown(fd, uid_t(-1), keep.group) != 0)
            mode &= ~mode_t(S_IRWXG) | ((mode & S_IRWXO) << 3);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd, mode) != 0) return fail("Не удалось задать права временного файла");
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("Ошибка записи (нет места на диске?)");
        done += std::size_t(n);
    }
    if (::fsync(fd) != 0) return fail("Ошибка сброса файла на диск");
    if (::close(fd) != 0) {
        error = reason("Ошибка записи файла", errno);
        ::unlink(tmp.c_str());
        return {};
    }
    return tmp;
}

void syncFolder(const std::string& file)
{
    const std::string dir = fs::path(file).parent_path().string();
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string TempCopyHostName()
{
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "localhost";
    // Only what a file name may hold and the parse of a copy's name can split on.
    std::string host(buf);
    for (char& c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.'))
            c = '_';
    return host;
}

std::string ReplaceProjectFile(const std::string& fileName, std::string_view bytes, const std::string& backupName,
                               const std::function<void(TProjectWriteStep)>& afterStep, std::string* backupNotKept)
{
    std::string error;
    // A project reached through a link keeps its link: the file it names is replaced.
    std::string target = fileName;
    struct stat st {};
    if (::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        const fs::path real = fs::weakly_canonical(fileName, ec);
        if (!ec) target = real.string();
    }
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return reason("Файл проекта недоступен", errno);
    std::string oldBytes;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return "На месте файла проекта находится каталог";
        if (!S_ISREG(st.st_mode)) return "Файл проекта не является обычным файлом";
        // A file without the right to write it is not replaced: the rename would pass over the
        // protection (it asks only for the folder's rights), and the administrator passes every
        // check of the rights, so for him the file's mode itself decides.
        const bool writable =
            ::geteuid() == 0 ? (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 : ::access(target.c_str(), W_OK) == 0;
        if (!writable) return "Файл проекта защищен от записи (только для чтения)";
        if (!readAll(target, oldBytes, error)) return error;
    }

    const TKeepMode keep{exists, st.st_mode, st.st_gid};
    const std::string tmp = writeTemp(target, bytes, error, keep);
    if (tmp.empty()) return error;
    if (afterStep) afterStep(TProjectWriteStep::tempWritten);

    // A folder (or anything but a file or a link) at the backup's name cannot be replaced by a
    // file: the project is saved all the same, without its backup, and the caller says so; a
    // save that always failed there would cost every edit.
    bool keepBackup = exists && !backupName.empty();
    struct stat bst {};
    if (keepBackup && ::lstat(backupName.c_str(), &bst) == 0 && !S_ISREG(bst.st_mode) && !S_ISLNK(bst.st_mode)) {
        keepBackup = false;
        if (backupNotKept)
            *backupNotKept = (S_ISDIR(bst.st_mode) ? "на месте BAK-копии находится каталог: "
                                                   : "на месте BAK-копии находится не файл: ") +
                             backupName;
    }
    if (keepBackup) {
        const std::string bakTmp = writeTemp(backupName, oldBytes, error, keep);
        if (bakTmp.empty()) {
            ::unlink(tmp.c_str());
            return "BAK-копия не записана: " + error;
        }
        // The copy carries the time of the version it keeps, as the copy made on opening does.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, bakTmp.c_str(), times, 0);
        if (::rename(bakTmp.c_str(), backupName.c_str()) != 0) {
            error = reason("BAK-копия не записана", errno);
            ::unlink(bakTmp.c_str());
            ::unlink(tmp.c_str());
            return error;
        }
        if (afterStep) afterStep(TProjectWriteStep::backupWritten);
    }

    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        error = reason("Не удалось заменить файл проекта", errno);
        ::unlink(tmp.c_str());
        return error;
    }
    syncFolder(target);
    if (afterStep) afterStep(TProjectWriteStep::renamed);
    return {};
}

std::string WriteFileNoFollow(const std::string& fileName, std::string_view bytes, const std::string& rightsOf)
{
    std::string error;
    TKeepMode keep;
    struct stat st {};
    if (!rightsOf.empty() && ::stat(rightsOf.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // No more rights than that file has (nor than the umask gives), and its group.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        keep = TKeepMode{true, ((st.st_mode & 0066) | 0600) & (0666 & ~mask), st.st_gid};
    }
    const std::string tmp = writeTemp(fileName, bytes, error, keep);
    if (tmp.empty()) return error;
    if (::rename(tmp.c_str(), fileName.c_str()) != 0) {
        error = reason("Не удалось записать файл", errno);
        ::unlink(tmp.c_str());
        return error;
    }
    return {};
}

std::string CopyFileNoFollow(const std::string& from, const std::string& to)
{
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return reason("Файл не найден", errno);
    if (!S_ISREG(st.st_mode)) return "Файл не является обычным файлом";
    std::string bytes, error;
    if (!readAll(from, bytes, error)) return error;
    const std::string tmp = writeTemp(to, bytes, error, TKeepMode{true, st.st_mode, st.st_gid});
    if (tmp.empty()) return error;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, tmp.c_str(), times, 0);
    // rename() replaces a link at `to` itself, never the file it points to.
    if (::rename(tmp.c_str(), to.c_str()) != 0) {
        error = reason("Не удалось записать копию", errno);
        ::unlink(tmp.c_str());
        return error;
    }
    syncFolder(to);
    return {};
}

std::vector<std::string> RemoveDeadWritersLeftovers(const std::string& fileName)
{
    std::vector<std::string> removed;
    const fs::path t(fileName);
    const fs::path dir = t.parent_path().empty() ? fs::path(".") : t.parent_path();
    const std::string prefixes[] = {"." + t.filename().string() + ".", "." + t.filename().string() + ".BAK."};
    const std::string host = TempCopyHostName();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) {
        const std::string name = e.path().filename().string();
        for (const std::string& prefix : prefixes) {
            if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
            // <prefix><computer>.<process>.<six characters>. Only this computer's processes can be
            // asked whether they still live; a copy without a computer's name (of an older version)
            // may be another computer's and stays.
            const std::string rest = name.substr(prefix.size());
            if (rest.size() < host.size() + 1 + 1 + 1 + 6 || rest.compare(0, host.size(), host) != 0 ||
                rest[host.size()] != '.')
                continue;
            const std::string numbered = rest.substr(host.size() + 1);
            const auto dot = numbered.find('.');
            if (dot == 0 || dot == std::string::npos || numbered.size() - dot - 1 != 6) continue;
            if (numbered.find_first_not_of("0123456789") != dot || dot > 9) continue;
            const long pid = std::strtol(numbered.substr(0, dot).c_str(), nullptr, 10);
            if (pid <= 0 || pid == long(::getpid())) continue;
            // Only a process that is gone: a writer still at work keeps its file.
            if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
            struct stat st {};
            if (::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            if (::unlink(e.path().c_str()) == 0) removed.push_back(e.path().string());
            break;
        }
    }
    return removed;
}

}  // namespace tvl
