// services/tvl_filesystem.h: file-name constants of the main program and the paths of its two
// data files in the user's folders.
#pragma once

#include <QString>

namespace tvl {

/// Extension of project files.
inline const QString extTVLprj = QStringLiteral(".TVLq");
/// Work folder of a calculation inside the project folder.
inline const QString kWorkFolderName = QStringLiteral("TVLs.tmp/");

/// The recent-projects list: APPDATA (the configuration folder) + "A'TIRVELO-Q/TIRVELO.PRM".
QString fnFULL_TIRVELOPreviosPRM();
/// The stage templates: PUBLIC (the shared folder) + "A'TIRVELO-Q/TIRVELO.ETT".
QString fnFULL_ETPtablesSystemFile();

}  // namespace tvl
