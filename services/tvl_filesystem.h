// services/tvl_filesystem.h: file-name constants of the main program and the paths of its two
// data files in the user's folders.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

namespace tvl {

/// Extension of project files.
inline const QString extTVLprj = QStringLiteral(".TVLq");
/// Work folder of a calculation inside the project folder.
inline const QString kWorkFolderName = QStringLiteral("TVLs.tmp/");

/// Makes the work folder `dir` (a project folder's "TVLs.tmp", with or without its trailing "/") a
/// folder of the project's own: a link standing at its name (to a folder elsewhere, as a received
/// archive may hold) is removed, never followed, and a folder is made in its place, so that no work
/// file is written, and no folder's rights changed, outside the project's folder. Returns "" when
/// the folder stands there, else the reason.
std::string MakeOwnWorkFolder(const std::string& dir);

/// Marks a run's scratch folder in the temporary folder (a QTemporaryDir, "Tirvelo-Q-XXXXXX", made
/// for this user alone) as in use while this object lives: an exclusive lock on its file ".inuse".
/// A killed run leaves its folder (with copies of the notes picture); the next start removes it.
class TScratchFolderInUse {
public:
    explicit TScratchFolderInUse(const QString& folder);
    ~TScratchFolderInUse();
    TScratchFolderInUse(const TScratchFolderInUse&) = delete;
    TScratchFolderInUse& operator=(const TScratchFolderInUse&) = delete;

private:
    int m_fd = -1;
};

/// Removes the scratch folders that runs gone since left in the temporary folder: the folders
/// beside `ownFolder` named as it is but for its last six characters, of this user, whose ".inuse"
/// lock no live run holds. A folder without that file (its run cannot be told) stays; links in it
/// are removed, never followed. Returns the folders removed.
QStringList RemoveDeadRunsScratchFolders(const QString& ownFolder);

/// The recent-projects list: APPDATA (the configuration folder) + "A'TIRVELO-Q/TIRVELO.PRM".
QString fnFULL_TIRVELOPreviosPRM();
/// The stage templates: PUBLIC (the shared folder) + "A'TIRVELO-Q/TIRVELO.ETT".
QString fnFULL_ETPtablesSystemFile();

}  // namespace tvl
