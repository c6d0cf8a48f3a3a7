// services/os_win_env.h: the operating-system environment: the system's name and version
// line, running programs found by their executable (/proc) or by a window title (X11),
// environment variables of the process and of the user, and the administrator check.
#pragma once

#include "services/tvl_settings_store.h"

#include <QString>

namespace tvl {

enum class TOSbits { OS32, OS64, OSunknown };

/// The version record of the running system (the kernel's numbers here).
struct TOSVersionInfo {
    int major = 0, minor = 0, build = 0, platformId = 0;
    QString csd;  ///< the full kernel release text
};

bool IsWindows64();
TOSbits getOSbits();
/// The program is a native 64-bit process: no 32-bit layer and no redirection to switch.
inline bool IsWow64() { return false; }
inline bool DisableWow64Redirection() { return true; }
inline bool RevertWow64Redirection() { return true; }
/// The system's name: PRETTY_NAME of os-release without quotes, else "Linux".
QString GetWinVer();
TOSVersionInfo GetWinVerExt();
/// Name, bits ("32", "64", "Unknown bits") and the version numbers joined by ".", e.g.
/// "Debian GNU/Linux 12 (bookworm) 64 6.1.0.2".
QString GetFullLongOSversion();

/// Whether a running process has this executable: a bare name matches the process name or the
/// file name of its executable, a full path matches the executable's path. Letter case is ignored.
bool FindAppByExe(const QString& exeName, const QString& procDir = QStringLiteral("/proc"));
/// The first top-level window of another program whose title holds `mask` (ASCII letters of
/// any case): its id, or 0. Without a display there is no such window.
quint64 FindApp(const QString& mask);
/// That window's whole title, or empty.
QString FindFullAppWindowTitle(const QString& mask);

/// The folder of 64-bit programs: ProgramW6432 when set, else "/usr/bin".
QString GetEnvProgramFilesDir();
/// Sets a variable of this process; true when it reads back as the value.
bool SetEnvVarValue(const QString& name, const QString& value);
/// Key of the user's environment in the settings store; the start-up puts its values into
/// the process environment (where not already set), as a logon would.
inline const QString kUserEnvironmentKey = QStringLiteral("\\Environment");
/// Stores a variable of the user's environment (`User` true) in the settings store; true when
/// it was written and reads back as the value. The machine's environment (`User` false) is not
/// the program's to change: false.
bool SetGlobalEnvironment(TSettingsStore& store, const QString& name, const QString& value, bool User);
/// Puts the stored user environment into the process environment, leaving variables that
/// are already set alone.
void ApplyUserEnvironment(const TSettingsStore& store);
/// The process runs as root.
bool IsAdmin();
/// Whether a running process belongs to the user `uid`: the real user of some process, as its
/// "status" file below `procDir` gives it ("Uid:" real, effective, saved, file system).
bool UserHasProcess(uint uid, const QString& procDir = QStringLiteral("/proc"));

}  // namespace tvl
