// services/tvl_environment_registry.h: the program's own settings (its "registry key"), the
// settings read from the environment first, the first-start preparation of a user's settings
// from the setup template, the code-page check and the three folder settings.
#pragma once

#include "services/tvl_os_bridge.h"
#include "services/tvl_settings_store.h"

#include <QString>

#include <array>

namespace tvl {

/// Key paths of the program's settings: the user's own and the setup template.
inline const QString register_TIRVELO_RootRecord = QStringLiteral("\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");
inline const QString register_Inst_TIRVELO_RootRecord =
    QStringLiteral("\\.DEFAULT\\Software\\Велкорд (velKord)\\A'TIRVELO-Q");

/// Value names of the program key.
inline const QString registerTVLxDATE = QStringLiteral("TVLxDATE");
inline const QString registerTVLxTEST = QStringLiteral("TVLxTEST");
inline const QString registerTVLxUSERLIST = QStringLiteral("TVLxUSERLIST");
inline const QString registerSetupFolder = QStringLiteral("A'TIRVELO-Q");
inline const QString registerCAD_system = QStringLiteral("CAD-system");
inline const QString registerWORKMODELMODE = QStringLiteral("WORKMODELMODE");
inline const QString registerICONsSIZE = QStringLiteral("ICONSSIZE");
inline const QString registerOpenSCAD = QStringLiteral("OpenSCAD");
inline const QString registerGraphViz = QStringLiteral("GraphViz");
inline const QString registerOFFICESETTINGS = QStringLiteral("OFFICESETTINGS");
/// The shared folder that stands in for PUBLIC and ALLUSERSPROFILE when they are not set.
inline const QString registerPUBLIC = QStringLiteral("PUBLIC");

/// The three folder settings: each an environment variable and a value name.
inline const std::array<QString, 3> TVLxEnvVarsName = {QStringLiteral("TVLxREZULT"), QStringLiteral("TVLxPROJECTS"),
                                                       QStringLiteral("TVLxUSETMPDIRFORNEW")};

/// Names the CAD start-up scripts use.
inline const QString CADEnvVarTIRVELO = QStringLiteral("A'TIRVELO");
inline const QString CADEnvVarTVL_RootName = QStringLiteral("TVL_ROOTNAME");
inline const QString CADEnvVarTVL_Target = QStringLiteral("TVL_TARGET");
inline const QString CADEnvVarTargetTVLxTMP = QStringLiteral("TVL_tmp");
inline const QString CADEnvVarTVL_INTEGRATIONMODE = QStringLiteral("TVL_INTEGRATIONMODE");
inline const QString CADEnvVarTVL_DWGName = QStringLiteral("TVL_DWGNAME");
inline const QString CADEnvVarTVL_OS = QStringLiteral("TVL_OS");
inline const QString CADsetenv = QStringLiteral("setenv");

/// Results of the first-start preparation.
constexpr int _FIRST_RUN_AFTER_INSTALL_ = 1;
constexpr int _BAD_TRY_REG_COPY_ = -2;
constexpr int _NO_VALID_INSTALL_ = -200;

/// The probe text of the code-page check.
inline const QString _ETALON = QStringLiteral("123РазДваТри");

/// The program's settings as one object the application owns (tests make several).
class TEnvironmentRegistry {
public:
    TEnvironmentRegistry(TSettingsStore& store, TShowMessage showMessage)
        : m_store(store), m_show(std::move(showMessage))
    {
    }

    TSettingsStore& store() { return m_store; }
    const TShowMessage& showMessage() const { return m_show; }

    /// Root and key path of the program-key calls (set by InitEnvRegSettings).
    HKey HK_ROOT_TVL = HKey::CurrentUser;
    QString register_TIRVELO_RootRecord_CP1251 = QStringLiteral("*");
    /// The folder settings as stored, and the effective folders (environment, then the
    /// settings, then the temporary folder).
    std::array<QString, 3> TVLxEnvVarsREG;
    std::array<QString, 3> TVLxEnvVars;

    /// A value of any key: a string unchanged, a number as its decimal text; empty for
    /// bytes, a missing value or a missing key.
    QString GetRegistryValueUTF8(HKey rootKey, const QString& keyUTF8, const QString& name) const;
    /// A value of the program key (created when missing); empty when missing.
    QString GetTIRELORegistryValueUTF8(const QString& key);
    /// Writes a value of the program key; returns it as read back, empty when the key
    /// cannot be opened (nothing is written then).
    QString SetTIRELORegistryValueUTF8(const QString& key, const QString& value);
    /// The environment value of envName, %NAME% expanded; when empty, the program-key value
    /// regName ("*": the same name), expanded too.
    QString GetTIRVELOValueViaEnvOrRegVarName(const QString& envName, const QString& regName = QStringLiteral("*"));

    /// The first-start preparation: copies the template's values into the user's settings
    /// when the user's installation stamp differs from the template's. 0 nothing to do,
    /// _FIRST_RUN_AFTER_INSTALL_ prepared, _NO_VALID_INSTALL_ no template stamp,
    /// _BAD_TRY_REG_COPY_ the copy failed (the user's settings are left as they were).
    int CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY();

    /// Fills TVLxEnvVarsREG and TVLxEnvVars; false (with one message per folder) when a
    /// folder cannot be created or written.
    bool LoadTIRVELOEnvRegSettings();
    /// 0 when the environment and the settings carry non-ASCII text unchanged; -1 the
    /// environment does not, -2 the settings do not, -3 neither. msgFlag has no effect.
    int _CheckEnvironmentAndRegistryCodePages(bool msgFlag = false);
    /// Selects the key of the program-key calls (the user's own for CurrentUser, else the
    /// template), loads the folder settings and returns the code-page check's result.
    int InitEnvRegSettings(HKey root);

private:
    TSettingsStore& m_store;
    TShowMessage m_show;
};

/// The first writable data folder among PROGRAMDATA, ALLUSERSPROFILE, APPDATA and USERPROFILE
/// (each as folderOfWindowsVar gives it), followed by "A'TIRVELO-Q/"; "/A'TIRVELO-Q/" when
/// none can be written. A candidate that cannot be written is reported before the next.
QString getTIRVELO_Q_PROGRAMDATAdir(const TShowMessage& showMessage);

/// The folder a Windows folder variable names here: its value when set; otherwise APPDATA is
/// the configuration folder, LOCALAPPDATA the data folder, PUBLIC, ALLUSERSPROFILE and
/// PROGRAMDATA the shared folder, USERPROFILE the home folder, ProgramW6432 "/usr/bin".
/// Empty for any other name that is not set.
QString folderOfWindowsVar(const QString& name);
/// The shared folder: the program-key value "PUBLIC" when given, else
/// xdgDataHome() + "/A'TIRVELO-Q/PUBLIC".
QString sharedDataFolder();

}  // namespace tvl
