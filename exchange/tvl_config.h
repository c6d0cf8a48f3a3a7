// exchange/tvl_config.h: the settings dialog's logic: the three working folders (changed only in
// the service mode "/admin"), the program that opens result documents, the run-time switches
// (no pop-ups, autosave every 10 minutes) and the icon size, kept in the settings store and the
// user's environment. The dialog's state is a plain control tree (`form`), so a cancel puts back
// the copied states and the widgets of `Tfrm_config` only mirror it.
#pragma once

#include "servicebase/tvl_dialogs.h"
#include "exchange/tvl_uoptions.h"
#include "services/tvl_environment_registry.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace tvl {

inline const QString TVL_KEY_ADMIN = QStringLiteral("/admin");
enum TWorkModelMode : std::int32_t { wrkmodeCLASSIC = 0, wrkmodeTAVRIK = 1, wrkmodeHYBRID = 2, wrkmodeUSERASK = 3 };
enum TUserInterfaceItem : int { UI_LockPopUp = 0, UI_AutoSave_10 = 1 };
enum TofficeKind : int { SYSTEMOFFICEkind = 0, TIRVELOINTERNALkind = 1 };
inline const std::array<QString, 2> OfficeKindNames = {QStringLiteral("SYSTEMOFFICE"),
                                                       QStringLiteral("TIRVELOINTERNAL")};
inline constexpr int kAutoSaveIntervalMs = 600000;
inline constexpr int mrYes = mr::Yes;
inline constexpr int mrCancel = 2;

inline const QString kConfigCaption = QStringLiteral("«A'TIRVELO-Норлит ВХ»");
inline const QString kBadFolderMessage = QStringLiteral("Указанный каталог не существует или не доступен по записи:\r");
inline const QString kSaveRegMessage = QStringLiteral(
    "\r\nПроизводится сохранение измененных значений\r\nслужебных каталогов системы в реестр текущего\r\n"
    "пользователя \"A'TIRVELO-Норлит ВХ\". Полное обновление\r\nпроизойдет после повторного запуска системы.");
inline const QString kEnvNotStoredMessage = QStringLiteral("Не удалось сохранить переменную окружения пользователя:\r");
inline const QString kIconsChangedMessage =
    QStringLiteral("Для корректного отображения изменений интерфейса\rрекомендуется выйти и повторно зайти в систему");
inline const QString kIconsButtonCaption = QStringLiteral("Размер иконок");
inline const QString kAutoSaveCaption = QStringLiteral("Автосохранение..");

/// True when one argument is exactly "/admin".
bool IsTirveloExecWith_TVL_KEY_ADMIN(const QStringList& args);

/// The MIME type of the results document the office setting is about.
inline const QString kDocxMimeType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");
/// The desktop's program for DOCX documents as the settings dialog shows it under the system
/// choice: the default of the freedesktop MIME lists (`configDirs` then `dataDirs`/applications),
/// else the first installed program that declares the type; the text names it, or says none was found.
QString SystemOfficeText(const QStringList& configDirs, const QStringList& dataDirs);
/// The same for the folders of this desktop ($XDG_CONFIG_HOME, $XDG_CONFIG_DIRS, $XDG_DATA_HOME,
/// $XDG_DATA_DIRS with their defaults).
QString SystemOfficeText();
/// The office suite's program on PATH ("soffice", else "libreoffice"), as the CAD and OpenSCAD
/// lookups find theirs: LibreOffice installed without a desktop entry for DOCX (its packages
/// without a GUI) still opens the documents. Empty when there is none.
QString OfficeProgramOnPath();

/// What the settings dialog needs of the rest of the program.
struct TConfigPorts {
    std::function<void(const QString& caption, const QString& text)> showWarning;
    std::function<void(const QString& text)> showMessage;  ///< plain message box
    std::function<void(bool on)> setPopUpOn;               ///< SetTIRVELO_PopUp_ON_OFF
    std::function<int()> getIconsSize;                     ///< Get_TIRVELO_System_IconsSize
    std::function<void(int)> setIconsSize;                 ///< Set_EXTRNAL_IconsSize_to_TIRVELO_System
    std::function<bool()> showIconsSizeDialog;             ///< modal; SetNewIconSize after it closed
    std::function<void(const QString& name, TofficeKind kind)> officeChanged;  ///< the office setting
    std::function<bool()> projectModified;                                     ///< GRIDEDITFLAG
    std::function<QString()> mainCaption;
    std::function<void(const QString&)> setMainCaption;
    std::function<void()> saveBackupProject;  ///< Save_BACKUP_Project
};

class TConfigDialogModel {
public:
    TConfigDialogModel(TEnvironmentRegistry& env, TConfigPorts ports);

    // --- unit state -------------------------------------------------------------------------------
    bool isTVLexeModeAdmin = false;
    bool EnableConfigChange = false;
    std::int32_t itt = 0;  ///< autosaves done in this run
    std::array<QString, 3> TVLxEnvVarsPrev;
    QString OfficeSettingName = OfficeKindNames[0];
    TofficeKind OfficeSettingKind = SYSTEMOFFICEkind;
    std::int32_t WORKMODELMODE = wrkmodeTAVRIK;
    bool USERINTERFACE_LockPopUp = false;
    bool timerEnabled = false;
    bool stSaveRegMsgVisible = false;
    QString iconsButtonCaption = kIconsButtonCaption;

    // --- the dialog's controls (plain) --------------------------------------------------------------
    TUIPlainControl form{"TForm"};
    std::array<TUIPlainControl*, 3> folderEdits{}, folderRegEdits{};
    std::array<TUIPlainControl*, 2> rbOfficeses{};  ///< SYSTEMOFFICE, TIRVELOINTERNAL
    TUIPlainControl* cgUserInterface = nullptr;

    // --- handlers -------------------------------------------------------------------------------------
    void FormCreate();
    void FormShow();
    void bbYesClick();
    /// Answers whether the dialog may close (false: a folder was refused; the entries stay).
    bool FormClose(int modalResult);
    void bbChangeIconsSizeClick();
    void cgUserInterfaceItemClick(int index);
    void TVL_ConfigDLG_TimerTimer();

    void LoadTIRVELOenvVarsAndPrepareEditStatus();
    void RewriteTIRVELOenvVars(const std::array<QString, 3>& NewTVLxEnvVars, const std::array<QString, 3>& Captions);
    TofficeKind GetOfficeKind() const;
    void LoadOfficeSettings();
    void SaveOfficeSettings();

private:
    TEnvironmentRegistry& m_env;
    TConfigPorts m_ports;
    std::unique_ptr<TSaveRestoreFormOptions> m_copy;  ///< OptStateTVL_ConfigDLG
};

}  // namespace tvl
