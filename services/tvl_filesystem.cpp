// services/tvl_filesystem.cpp: see the header.
#include "services/tvl_filesystem.h"

#include "services/tvl_environment_registry.h"

namespace tvl {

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
