// mainwin/tvl_project_lock.h: the lock file beside a project, by which the windows of the program
// (of any of its instances, on any computer sharing the folder) know who else has it open.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tvl {

/// Another program window that has a project open, as its lock file beside the project says.
struct TProjectLockHolder {
    std::string user, host, since;
    long pid = 0;
    std::string token;
    /// "пользователь <user> на компьютере <host>, с <since>".
    QString describe() const;
};

/// The lock file of a project: ".~lock.<file name>#" in the project's folder, one line per window
/// (of any instance of the program) that has the project open.
std::string projectLockFileName(const std::string& projectFile);

/// One window's entry in the lock files: it holds at most one project at a time. A window of this
/// process is told from one that is gone by a token of its own; a window of another process on
/// this host is alive while its process is; one on another computer cannot be asked and counts as
/// alive.
class TProjectLock {
public:
    TProjectLock();
    /// Leaves the lock file of the project held.
    ~TProjectLock();
    TProjectLock(const TProjectLock&) = delete;
    TProjectLock& operator=(const TProjectLock&) = delete;

    /// Enters this window into the lock file of `projectFile`, and leaves the one it had.
    void lock(const std::string& projectFile);
    /// Leaves the lock file of the project held (none: nothing happens).
    void unlock();
    /// The project whose lock file holds this window, or "".
    const std::string& lockedFile() const { return m_lockedFile; }
    /// The other live windows that have `projectFile` open, this one left out.
    std::vector<TProjectLockHolder> otherHolders(const std::string& projectFile) const;
    /// Removes the lines of windows whose process is gone from the lock file of `projectFile`.
    void removeDeadHolders(const std::string& projectFile) const;

private:
    std::string m_token;
    std::string m_lockedFile;
};

}  // namespace tvl
