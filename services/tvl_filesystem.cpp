// services/tvl_filesystem.cpp: see the header.
#include "services/tvl_filesystem.h"

#include "services/tvl_environment_registry.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

std::string MakeOwnWorkFolder(const std::string& dir)
{
    // Without its trailing "/": lstat and unlink then look at the name itself, not through a link.
    std::string name = dir;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return {};
        if (!S_ISLNK(st.st_mode)) return "на месте рабочего каталога находится файл: " + name;
        if (::unlink(name.c_str()) != 0)
            return "ссылку на месте рабочего каталога не удалось удалить: " + name + ": " + std::strerror(errno);
    } else if (errno != ENOENT) {
        return "рабочий каталог недоступен: " + name + ": " + std::strerror(errno);
    }
    if (::mkdir(name.c_str(), 0777) != 0 && errno == ENOENT) {
        // A project folder not made yet (a new project's): its folders first.
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
        ::mkdir(name.c_str(), 0777);
    }
    if (::lstat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "рабочий каталог не создан: " + name;
    return {};
}

namespace {
constexpr const char* kInUseFile = "/.inuse";
}

TScratchFolderInUse::TScratchFolderInUse(const QString& folder)
{
    if (folder.isEmpty()) return;
    const std::string name = QFile::encodeName(folder).toStdString() + kInUseFile;
    // The lock file is made and locked under another name and only then given its own: a program
    // starting at the same moment sees either no lock file (and keeps the folder) or a held one,
    // never an unlocked one it would take for a dead run's and remove with the folder.
    const std::string fresh = name + "-new";
    m_fd = ::open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0) return;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::rename(fresh.c_str(), name.c_str()) != 0) {
        ::close(m_fd);
        ::unlink(fresh.c_str());
        m_fd = -1;
    }
}

TScratchFolderInUse::~TScratchFolderInUse()
{
    if (m_fd >= 0) ::close(m_fd);
}

QStringList RemoveDeadRunsScratchFolders(const QString& ownFolder)
{
    QStringList removed;
    const QFileInfo own(ownFolder);
    const QString ownName = own.fileName();
    if (ownName.size() <= 6) return removed;
    const QString prefix = ownName.left(ownName.size() - 6);
    const QDir temp = own.dir();
    for (const QString& n :
         temp.entryList({prefix + QStringLiteral("??????")}, QDir::Dirs | QDir::Hidden | QDir::System)) {
        if (n == ownName || n.size() != ownName.size()) continue;
        const std::string dir = QFile::encodeName(temp.filePath(n)).toStdString();
        struct stat st {};
        // Only this user's own folders (never one reached through a link).
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        const int fd = ::open((dir + kInUseFile).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        // A live run holds the lock; the lock of a run that is gone went with it.
        const bool gone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (gone) {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);  // removes links, does not follow them
            if (!ec) removed << temp.filePath(n);
        }
        ::close(fd);
    }
    return removed;
}

QString fnFULL_TIRVELOPreviosPRM()
{
    return withTrailingSlash(folderOfWindowsVar(QStringLiteral("APPDATA"))) + kSettingsFolderName +
           QStringLiteral("/TIRVELO.PRM");
}

QString fnFULL_ETPtablesSystemFile()
{
    return withTrailingSlash(folderOfWindowsVar(QStringLiteral("PUBLIC"))) + kSettingsFolderName +
           QStringLiteral("/TIRVELO.ETT");
}

}  // namespace tvl
