// services/tvl_init.h: the start-up sequence that prepares the program's environment before
// its forms exist (settings, first-start preparation, folders, the fresh project, version
// data, the 3-D export defaults), and the program's version texts.
#pragma once

#include "services/tvl_environment_registry.h"
#include "services/tvl_filesystem.h"
#include "servicebase/tvl_inifile.h"

#include <QString>

#include <functional>
#include <optional>

namespace tvl {

/// Version data of the program file.
struct TVersionData {
    QString TVLxExeVersion;
    QString TVLxPublicVersion;
    QString TVLxBuildDateInfo;  ///< dd.mm.yyyy
    QString TIRVELO_CompanyName;
    QString TIRVELO_ProductName;
};

/// The built-in version text, used until the version data are read.
inline const QString kDefaultVersionText = QStringLiteral("1.0");
/// yyyy/mm/dd -> dd.mm.yyyy (characters 9-10, 6-7, 1-4).
QString buildDateToDisplay(const QString& yyyymmdd);
/// Reads the version data of the running program (built into it); false with the fallback
/// names when they cannot be read.
bool LoadFrom_TIRVELOexe_registryRecords(TVersionData& v);
/// TVLxExeVersion followed by " ωQ".
QString GetTIRVELOexeVersion(const TVersionData& v);
QString GetTIRVELOPublicVersion(const TVersionData& v);
QString GetTIRVELObuildDateInfo(const TVersionData& v);
/// "ver. " + exe version + " - " + release name + " (" + build date + ") " + target + " ".
QString GetTIRVELOversion(const TVersionData& v);

/// Defaults of the 3-D export set at start-up.
struct TOpenSCADDefaults {
    QString OpenSCADTVLNVXID;     ///< first comment line of an exported model
    QString OpenSCADHeader;       ///< the model's header line
    QString OpenSCADLnk_ExeName;  ///< replaced only for an old system; never here
    bool _WinXP_OpenSCAD = false;
};
TOpenSCADDefaults openSCADDefaults(const TVersionData& v);

/// What the start-up sequence fixes for the run.
struct TStartupRecord {
    QString TVLxSystemDir;               ///< program folder, trailing "/"
    QString TVLxFileName;                ///< the fresh project's file
    QString TVLxRootFileName;            ///< that name without extension
    QString TVLxProjectDir;              ///< its folder, trailing "/"
    QString workDir;                     ///< "WORKDIR" of EXT/TIRVELO.INI, or the data folder
    QString fnFULL_TIRVELOPreviosPRM;    ///< recent-projects list
    QString fnFULL_ETPtablesSystemFile;  ///< stage templates
    TIniFile TVLxSystemPRM;              ///< the recent-projects list, opened
    TVersionData version;
    TOpenSCADDefaults openSCAD;
    int codePageCheck = 0;  ///< result of the code-page check
    int firstStart = 0;     ///< result of the first-start preparation
};

/// Steps that belong to other parts of the program, called in their place in the sequence.
struct TInitHooks {
    /// A fresh unique project file name in the folder for new projects (the options unit).
    std::function<QString(const QString& newProjectsDir)> newProjectFileName;
    /// Clears the project record's current error.
    std::function<void()> clearWarnErr;
    /// Reads the CAD settings (CAD kind, OpenSCAD path).
    std::function<void()> initCadSettings;
    /// Registers the main window's backup save with the exception panel.
    std::function<void()> registerAutosave;
};

/// The start-up sequence. Returns the exit code when the program must end (1: no installation
/// stamp in the template; 2: the user's settings could not be prepared), else nullopt.
std::optional<int> InitTIRVELOenvironment(bool ForceCopyRegister, const QString& programDir, TEnvironmentRegistry& reg,
                                          const TInitHooks& hooks, TStartupRecord& record);

/// The user's login name.
QString currentUserName();

}  // namespace tvl
