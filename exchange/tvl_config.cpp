// exchange/tvl_config.cpp: the settings dialog's logic.
#include "exchange/tvl_config.h"

#include "services/os_win_env.h"
#include "services/tnvx_os_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tvl {

// Holds the logic of the settings dialog over in-memory controls, reaching the rest of the program
// through optional callbacks that are skipped when unset. FormCreate applies the stored settings,
// and FormShow fills the controls and takes the copy that a cancel restores. FormShow must come
// before FormClose, because the folder comparison there uses the values it remembered. bbYesClick
// stores the office and icon settings, while FormClose handles the folders and the pop-up switch.
// The functions at the end look up the desktop's program for DOCX documents.
bool IsTirveloExecWith_TVL_KEY_ADMIN(const QStringList& args)
{
    return args.contains(TVL_KEY_ADMIN, Qt::CaseSensitive);
}

TConfigDialogModel::TConfigDialogModel(TEnvironmentRegistry& env, TConfigPorts ports)
    : m_env(env), m_ports(std::move(ports))
{
    // The form owns the controls through the unique_ptr passed to add; the members only point at
    // them and stay valid as long as the form keeps them.
    auto& folders = form.add(std::make_unique<TUIPlainControl>("TGroupBox"));
    for (std::size_t i = 0; i < 3; ++i) {
        folderEdits[i] = &folders.add(std::make_unique<TUIPlainControl>("TLabeledEdit"));
        folderRegEdits[i] = &folders.add(std::make_unique<TUIPlainControl>("TLabeledEdit"));
        // These edits show the registry's values beside the current ones and are never enabled in
        // this code.
        folderRegEdits[i]->setEnabled(false);
    }
    auto& office = form.add(std::make_unique<TUIPlainControl>("TGroupBox"));
    rbOfficeses[0] = &office.add(std::make_unique<TUIPlainControl>("TRadioButton"));
    rbOfficeses[1] = &office.add(std::make_unique<TUIPlainControl>("TRadioButton"));
    // The order of the captions must agree with the indexes UI_LockPopUp and UI_AutoSave_10, by
    // which the items are read.
    cgUserInterface = &form.add(std::make_unique<TUIPlainControl>(
        "TCheckGroup",
        std::vector<std::string>{"Подавление всплывающих информационных окон", "Автосохранение каждые 10 минут"}));
}

void TConfigDialogModel::FormCreate()
{
    USERINTERFACE_LockPopUp = cgUserInterface->itemChecked(UI_LockPopUp);
    // The checkbox suppresses pop-ups while the port switches them on, hence the negation.
    if (m_ports.setPopUpOn) m_ports.setPopUpOn(!USERINTERFACE_LockPopUp);
    WORKMODELMODE = wrkmodeTAVRIK;
    const QString office = m_env.GetTIRELORegistryValueUTF8(registerOFFICESETTINGS);
    // An empty registry value keeps the present name. The name has to be settled before
    // GetOfficeKind, which derives the kind from it.
    if (!office.isEmpty()) OfficeSettingName = office;
    OfficeSettingKind = GetOfficeKind();
    // Autosave is switched on at each creation, whatever the checkbox held before, and the timer
    // flag is then read from it.
    cgUserInterface->setItemChecked(UI_AutoSave_10, true);
    timerEnabled = cgUserInterface->itemChecked(UI_AutoSave_10);
    bool ok = false;
    const int size = m_env.GetTIRELORegistryValueUTF8(registerICONsSIZE).trimmed().toInt(&ok);
    // A missing or non-numeric size is passed on as 0. The caption below asks the port for the
    // size again instead of repeating the number sent.
    if (m_ports.setIconsSize) m_ports.setIconsSize(ok ? size : 0);
    iconsButtonCaption =
        kIconsButtonCaption + QStringLiteral(": ") + QString::number(m_ports.getIconsSize ? m_ports.getIconsSize() : 0);
}

void TConfigDialogModel::FormShow()
{
    stSaveRegMsgVisible = false;
    LoadTIRVELOenvVarsAndPrepareEditStatus();
    LoadOfficeSettings();
    // The copy is taken once the shown state is loaded, so a cancel puts back what was shown.
    m_copy = std::make_unique<TSaveRestoreFormOptions>(&form, 100);
}

void TConfigDialogModel::LoadTIRVELOenvVarsAndPrepareEditStatus()
{
    for (std::size_t i = 0; i < 3; ++i) {
        folderEdits[i]->setText(m_env.TVLxEnvVars[i].toStdString());
        folderRegEdits[i]->setText(m_env.TVLxEnvVarsREG[i].toStdString());
        folderEdits[i]->setEnabled(EnableConfigChange);
    }
    // FormClose compares the accepted folders with this snapshot to find the ones that changed.
    TVLxEnvVarsPrev = m_env.TVLxEnvVars;
}

// The position in OfficeKindNames is taken as the enum value, so both must keep the same order. An
// unknown name gives SYSTEMOFFICEkind.
TofficeKind TConfigDialogModel::GetOfficeKind() const
{
    for (std::size_t i = 0; i < OfficeKindNames.size(); ++i)
        if (OfficeKindNames[i] == OfficeSettingName) return TofficeKind(i);
    return SYSTEMOFFICEkind;
}

void TConfigDialogModel::LoadOfficeSettings()
{
    // A name that matches neither entry leaves both buttons unchecked; SaveOfficeSettings then
    // stores nothing and the earlier choice stays.
    for (std::size_t i = 0; i < rbOfficeses.size(); ++i)
        rbOfficeses[i]->setChecked(OfficeKindNames[i] == OfficeSettingName);
}

void TConfigDialogModel::SaveOfficeSettings()
{
    for (std::size_t i = 0; i < rbOfficeses.size(); ++i)
        if (rbOfficeses[i]->checked()) {
            OfficeSettingName = OfficeKindNames[i];
            OfficeSettingKind = TofficeKind(i);
            m_env.SetTIRELORegistryValueUTF8(registerOFFICESETTINGS, OfficeSettingName);
            if (m_ports.officeChanged) m_ports.officeChanged(OfficeSettingName, OfficeSettingKind);
            return;
        }
}

void TConfigDialogModel::bbYesClick()
{
    WORKMODELMODE = wrkmodeTAVRIK;
    m_env.SetTIRELORegistryValueUTF8(registerWORKMODELMODE, QStringLiteral("1"));
    SaveOfficeSettings();
    m_env.SetTIRELORegistryValueUTF8(registerICONsSIZE,
                                     QString::number(m_ports.getIconsSize ? m_ports.getIconsSize() : 0));
}

// False tells the caller that the dialog must stay open. The copy is kept in that case, so a later
// cancel can still restore the controls.
bool TConfigDialogModel::FormClose(int modalResult)
{
    if (modalResult == mrYes) {
        if (EnableConfigChange) {
            std::array<QString, 3> expanded, captions;
            // All three folders are tested before any is stored, so a bad third folder leaves the
            // first two unchanged as well.
            for (std::size_t i = 0; i < 3; ++i) {
                captions[i] = QString::fromStdString(folderEdits[i]->text());
                // The result of CheckEnvVarValue serves for the folder test and the comparison,
                // while the text as typed is what gets stored and shown in the warning.
                expanded[i] = QString::fromStdString(CheckEnvVarValue(folderEdits[i]->text()));
                if (!CheckDirExistsAndWritable(expanded[i].toStdString())) {
                    if (m_ports.showWarning) m_ports.showWarning(kConfigCaption, kBadFolderMessage + captions[i]);
                    return false;
                }
            }
            RewriteTIRVELOenvVars(expanded, captions);
        }
        USERINTERFACE_LockPopUp = cgUserInterface->itemChecked(UI_LockPopUp);
        if (m_ports.setPopUpOn) m_ports.setPopUpOn(!USERINTERFACE_LockPopUp);
    } else if (m_copy) {
        m_copy->RestoreAllComponentsDataCopy();
        // A click on the autosave item changes the timer at once, so after a cancel the flag must
        // be read again from the restored checkbox.
        timerEnabled = cgUserInterface->itemChecked(UI_AutoSave_10);
    }
    m_copy.reset();
    return true;
}

void TConfigDialogModel::RewriteTIRVELOenvVars(const std::array<QString, 3>& NewTVLxEnvVars,
                                               const std::array<QString, 3>& Captions)
{
    for (std::size_t i = 0; i < 3; ++i) {
        if (NewTVLxEnvVars[i] == TVLxEnvVarsPrev[i]) continue;
        stSaveRegMsgVisible = true;
        // The store call stands first in the condition, so it runs even without a warning port. A
        // failed store only warns; the new folder is still used by the running program.
        if (!SetGlobalEnvironment(m_env.store(), TVLxEnvVarsName[i], Captions[i].trimmed(), true) &&
            m_ports.showWarning)
            m_ports.showWarning(kConfigCaption, kEnvNotStoredMessage + TVLxEnvVarsName[i]);
        m_env.TVLxEnvVars[i] = NewTVLxEnvVars[i];
        TVLxEnvVarsPrev[i] = NewTVLxEnvVars[i];
    }
}

void TConfigDialogModel::bbChangeIconsSizeClick()
{
    // Without a dialog port nothing counts as changed, but the caption is refreshed either way.
    const bool changed = m_ports.showIconsSizeDialog && m_ports.showIconsSizeDialog();
    iconsButtonCaption =
        kIconsButtonCaption + QStringLiteral(": ") + QString::number(m_ports.getIconsSize ? m_ports.getIconsSize() : 0);
    if (changed && m_ports.showMessage) m_ports.showMessage(kIconsChangedMessage);
}

void TConfigDialogModel::cgUserInterfaceItemClick(int index)
{
    // Only autosave takes effect on the click; the pop-up switch waits until the dialog is
    // accepted in FormClose.
    if (index == UI_AutoSave_10) timerEnabled = cgUserInterface->itemChecked(UI_AutoSave_10);
}

void TConfigDialogModel::TVL_ConfigDLG_TimerTimer()
{
    // An unmodified project, or a missing port, ends the tick here, so itt counts autosaves and
    // not timer ticks.
    if (!m_ports.projectModified || !m_ports.projectModified()) return;
    ++itt;
    // The caption is saved first because the next call overwrites it with the autosave text and
    // number; it is put back once the backup is done.
    const QString caption = m_ports.mainCaption ? m_ports.mainCaption() : QString();
    if (m_ports.setMainCaption) m_ports.setMainCaption(kAutoSaveCaption + QString::number(itt));
    if (m_ports.saveBackupProject) m_ports.saveBackupProject();
    if (m_ports.setMainCaption) m_ports.setMainCaption(caption);
}

// --- the desktop's program for DOCX documents ------------------------------------------------------
namespace {

/// The value of `key` in group `group` of a desktop or MIME-list file; empty when missing.
QString desktopValue(const QString& file, const QString& group, const QString& key)
{
    QFile f(file);
    // A file that cannot be opened gives the same empty result as a missing key, so callers simply
    // try the next place.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    bool inGroup = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Each header line switches the flag on or off, so keys of the same name in other
            // groups are ignored.
            inGroup = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        if (!inGroup) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        // The line is split at its first "=", so the value may contain more of them. The key must
        // match whole: "Name[ru]" is not taken for "Name". The first match wins.
        if (eq > 0 && line.left(eq).trimmed() == key) return line.mid(eq + 1).trimmed();
    }
    return {};
}

QString programName(const QString& desktopId, const QStringList& dataDirs)
{
    for (const QString& d : dataDirs) {
        const QString file = d + QStringLiteral("/applications/") + desktopId;
        // The first folder that has the file decides, even when the file gives no name; the id is
        // then returned. An empty result means that no folder has it.
        if (!QFileInfo::exists(file)) continue;
        const QString name = desktopValue(file, QStringLiteral("Desktop Entry"), QStringLiteral("Name"));
        return name.isEmpty() ? desktopId : name;
    }
    return {};
}

}  // namespace

QString SystemOfficeText(const QStringList& configDirs, const QStringList& dataDirs)
{
    const QString none = QStringLiteral("программа для документов DOCX не найдена");
    // The order of this list is the priority: the configuration folders come before the data
    // folders, each in the order given by the caller.
    QStringList lists;
    for (const QString& d : configDirs) lists << d + QStringLiteral("/mimeapps.list");
    for (const QString& d : dataDirs)
        lists << d + QStringLiteral("/applications/mimeapps.list") << d + QStringLiteral("/applications/defaults.list");
    for (const QString& list : lists) {
        // Within one list a default program is preferred to an added association.
        for (const QString& group : {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")}) {
            const QString ids = desktopValue(list, group, kDocxMimeType);
            // The value may name several programs, as in "a.desktop;b.desktop;". Ids without a
            // file in the data folders are passed over, so a removed program does not hide the
            // next one.
            for (const QString& id : ids.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString name = programName(id.trimmed(), dataDirs);
                if (!name.isEmpty()) return name;
            }
        }
    }
    // Reached only when no list leads to an installed program: any desktop file that declares the
    // DOCX type will do. Sorting by name makes the pick repeatable within a folder.
    for (const QString& d : dataDirs) {
        const QDir apps(d + QStringLiteral("/applications"));
        for (const QString& f : apps.entryList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
            const QString types =
                desktopValue(apps.filePath(f), QStringLiteral("Desktop Entry"), QStringLiteral("MimeType"));
            if (types.split(QLatin1Char(';'), Qt::SkipEmptyParts).contains(kDocxMimeType)) {
                const QString name =
                    desktopValue(apps.filePath(f), QStringLiteral("Desktop Entry"), QStringLiteral("Name"));
                return name.isEmpty() ? f : name;
            }
        }
    }
    return none;
}

QString SystemOfficeText()
{
    // A variable that is set but empty is treated like an unset one and gets the fallback.
    const auto env = [](const char* name, const QString& fallback) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? fallback : v;
    };
    const QString home = QDir::homePath();
    // The user's own folder goes in front of the system ones, so a personal choice overrides the
    // system's.
    QStringList config{env("XDG_CONFIG_HOME", home + QStringLiteral("/.config"))};
    config << env("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList data{env("XDG_DATA_HOME", home + QStringLiteral("/.local/share"))};
    data << env("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QString named = SystemOfficeText(config, data);
    // The other overload reports failure only through this text, so both literals must stay
    // identical or the search on the path is never reached.
    if (named != QStringLiteral("программа для документов DOCX не найдена")) return named;
    const QString onPath = OfficeProgramOnPath();
    // In this last case the result is the full path of the executable, not a display name.
    return onPath.isEmpty() ? named : onPath;
}

QString OfficeProgramOnPath()
{
    // The names are tried in this order, and the first one found on the path is returned.
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty()) return found;
    }
    return {};
}

}  // namespace tvl
