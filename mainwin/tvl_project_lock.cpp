// mainwin/tvl_project_lock.cpp: reading and writing the lock files of projects (see the header).
#include "mainwin/tvl_project_lock.h"

#include "model/tvl_project_write.h"
#include "servicebase/tvl_text.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tvl {

namespace {

// One line per window that has the project open: user, host, process, the window's token, since.
// The tokens of the live windows of this process.
std::set<std::string>& liveTokens()
{
    static std::set<std::string> tokens;
    return tokens;
}

std::string hostName()
{
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0) return "?";
    return buf;
}

std::string userName()
{
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) return pw->pw_name;
    return std::to_string(::getuid());
}

std::string lockField(std::string s)
{
    for (char& c : s)
        if (c == ',' || c == '\n' || c == '\r') c = ' ';
    return s;
}

std::vector<TProjectLockHolder> readLockFile(const std::string& lockFile)
{
    std::vector<TProjectLockHolder> out;
    // A lock file is a small text file; a link or anything else in its place is not read.
    struct stat st {};
    if (::lstat(lockFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > 65536) return out;
    std::ifstream in(lockFile, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    for (std::string line : splitLines(bytes.str())) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string part; std::getline(ss, part, ',');) f.push_back(part);
        if (f.size() < 5) continue;
        TProjectLockHolder h;
        h.user = f[0];
        h.host = f[1];
        h.pid = std::strtol(f[2].c_str(), nullptr, 10);
        h.token = f[3];
        h.since = f[4];
        out.push_back(h);
    }
    return out;
}

bool holderAlive(const TProjectLockHolder& h)
{
    if (h.host != hostName()) return true;  // another computer: it cannot be asked, so it counts
    if (h.pid == long(::getpid())) return liveTokens().count(h.token) != 0;
    if (h.pid <= 0) return false;
    return ::kill(pid_t(h.pid), 0) == 0 || errno == EPERM;
}

/// Writes the holders into the lock file (removes it when there are none); a link in its place is
/// replaced, not followed.
void writeLockFile(const std::string& lockFile, const std::vector<TProjectLockHolder>& holders,
                   const std::string& projectFile)
{
    if (holders.empty()) {
        ::unlink(lockFile.c_str());
        return;
    }
    std::string text;
    for (const TProjectLockHolder& h : holders)
        text += lockField(h.user) + "," + lockField(h.host) + "," + std::to_string(h.pid) + "," + h.token + "," +
                lockField(h.since) + "\n";
    // The lock is a note for other windows: a folder that takes no file simply has none.
    // It tells who has the project open: it takes no more rights than the project itself.
    (void)WriteFileNoFollow(lockFile, text, projectFile);
}

}  // namespace

QString TProjectLockHolder::describe() const
{
    return QStringLiteral("пользователь %1 на компьютере %2, с %3")
        .arg(QString::fromStdString(user), QString::fromStdString(host), QString::fromStdString(since));
}

std::string projectLockFileName(const std::string& projectFile)
{
    const std::filesystem::path p(projectFile);
    return (p.parent_path() / (".~lock." + p.filename().string() + "#")).string();
}

TProjectLock::TProjectLock() : m_token(QString::number(QRandomGenerator::system()->generate64(), 16).toStdString())
{
    liveTokens().insert(m_token);
}

TProjectLock::~TProjectLock()
{
    unlock();
    liveTokens().erase(m_token);
}

std::vector<TProjectLockHolder> TProjectLock::otherHolders(const std::string& projectFile) const
{
    std::vector<TProjectLockHolder> out;
    for (const TProjectLockHolder& h : readLockFile(projectLockFileName(projectFile)))
        if (h.token != m_token && holderAlive(h)) out.push_back(h);
    return out;
}

void TProjectLock::lock(const std::string& projectFile)
{
    if (m_lockedFile == projectFile) return;
    unlock();
    std::vector<TProjectLockHolder> holders = otherHolders(projectFile);
    TProjectLockHolder me;
    me.user = userName();
    me.host = hostName();
    me.pid = long(::getpid());
    me.token = m_token;
    me.since = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString();
    holders.push_back(me);
    writeLockFile(projectLockFileName(projectFile), holders, projectFile);
    m_lockedFile = projectFile;
}

void TProjectLock::unlock()
{
    if (m_lockedFile.empty()) return;
    writeLockFile(projectLockFileName(m_lockedFile), otherHolders(m_lockedFile), m_lockedFile);
    m_lockedFile.clear();
}

void TProjectLock::removeDeadHolders(const std::string& projectFile) const
{
    const std::string lockFile = projectLockFileName(projectFile);
    const std::vector<TProjectLockHolder> holders = readLockFile(lockFile);
    std::vector<TProjectLockHolder> alive;
    for (const TProjectLockHolder& h : holders)
        if (holderAlive(h)) alive.push_back(h);
    if (alive.size() != holders.size()) writeLockFile(lockFile, alive, projectFile);
}

}  // namespace tvl
