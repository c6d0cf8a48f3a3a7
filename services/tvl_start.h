// services/tvl_start.h: what the main program does at start-up before its forms exist: the
// command-line switches (project, CAD import file, service mode, multi-user setup), then the
// preparation of the environment and the antivirus write test.
#pragma once

#include "services/tvl_antivirus.h"
#include "services/tvl_extapp.h"
#include "services/tvl_init.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tvl {

/// Exit codes of the start-up.
constexpr int kExitSetupNoAdmin = 49;
constexpr int kExitSetupNoFolder = 51;
constexpr int kExitSetupClosed = 52;
constexpr int kExitSetupFailed = 53;
/// The CAD import file named on the command line does not exist: the program did not do
/// what it was started for, so it does not end with 0.
constexpr int kExitImportFileMissing = 4;

/// Multi-user setup modes.
constexpr int _Inst_Mode_ = 1;
constexpr int _UnInst_Mode_ = 2;

struct TStartSwitches {
    bool _TAVRIK_IMPORT_STATUS_ = false;
    QString FileName_TAVRIK_IMPORT_FromParams;
    QString FileNameFromParams;
    bool IsTVLexeModeAdmin = false;
    int WorkMode = 0;
    QString sTVLxPath;
};

/// What the start-up needs from outside: messages, the administrator check and the
/// multi-user setup window (returns the exit code it ends with).
struct TStartPorts {
    TShowMessage showMessage;
    std::function<bool()> isAdmin;
    std::function<int(int workMode, const QString& sTVLxPath)> runSetup;
};

/// The program's own ports: the platform message box, the root check and the setup window.
TStartPorts programStartPorts(TEnvironmentRegistry& reg);

/// Reads the switches of `args` (without the program name). Returns the project file named
/// on the command line (may be empty); `exitCode` is set when the program must end here.
QString Read_Analize_Clear_ProgramParams(const QStringList& args, TStartSwitches& sw, TEnvironmentRegistry& reg,
                                         const TStartPorts& ports, std::optional<int>& exitCode);
/// Runs the multi-user setup when `text` is exactly "/I" or "/U"; returns its exit code,
/// nullopt for any other text.
std::optional<int> CheckInitSetup_UpDate(const QString& text, const QStringList& args, TStartSwitches& sw,
                                         TEnvironmentRegistry& reg, const TStartPorts& ports);

/// The program's start-up services in order: switches, environment, antivirus test.
struct TStartupResult {
    std::optional<int> exitCode;
    TStartSwitches switches;
    TStartupRecord record;
};
TStartupResult RunStartupServices(const QStringList& args, const QString& programDir, TEnvironmentRegistry& reg,
                                  const TInitHooks& hooks, const TStartPorts& ports);

}  // namespace tvl
