// services/tvl_environment_registry.cpp: see the header.
#include "services/tvl_environment_registry.h"

#include "services/tnvx_os_utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace tvl {

namespace {

// Reads and writes the program's settings through a settings store and works out folders from the
// environment, those settings and fixed fallbacks. The program-key getters and setter work on the
// root and path held in `HK_ROOT_TVL` and `register_TIRVELO_RootRecord_CP1251`, so
// InitEnvRegSettings has to choose the key before they reach the real settings. It then runs the
// code-page check and loads the folder settings, both of which go through those same calls. The
// first-start copy names its two keys itself and does not depend on that choice. The free
// functions at the end need no registry object.
const QString kRewriteErrorCaption = QString::fromUtf8(kCriticalErrorCaption);
const QString kRewriteErrorText = QString::fromUtf8(kErrWriteAccess);

bool setProcessEnv(const QString& name, const QString& value)
{
    // The last argument 1 makes setenv replace a value that is already set; with 0 the old value
    // would stay and the call would still report success.
    return ::setenv(name.toLocal8Bit().constData(), value.toUtf8().constData(), 1) == 0;
}

}  // namespace

QString TEnvironmentRegistry::GetRegistryValueUTF8(HKey rootKey, const QString& keyUTF8, const QString& name) const
{
    const auto v = m_store.readValue(rootKey, keyUTF8, name);
    if (!v || v->kind == TSettingsStore::Kind::bytes) return QString();
    return v->text;
}

QString TEnvironmentRegistry::GetTIRELORegistryValueUTF8(const QString& key)
{
    // The key is created even for a read, so asking for a value can change the store. Unlike
    // GetRegistryValueUTF8, a number gives an empty result here, because only strings are
    // accepted.
    m_store.createKey(HK_ROOT_TVL, register_TIRVELO_RootRecord_CP1251);
    const auto v = m_store.readValue(HK_ROOT_TVL, register_TIRVELO_RootRecord_CP1251, key);
    if (!v || v->kind != TSettingsStore::Kind::string) return QString();
    return v->text;
}

QString TEnvironmentRegistry::SetTIRELORegistryValueUTF8(const QString& key, const QString& value)
{
    if (!m_store.createKey(HK_ROOT_TVL, register_TIRVELO_RootRecord_CP1251)) return QString();
    if (!m_store.writeString(HK_ROOT_TVL, register_TIRVELO_RootRecord_CP1251, key, value)) return QString();
    // Reading back, instead of returning `value`, lets the caller detect a store that altered the
    // text; the code-page check relies on this.
    return GetTIRELORegistryValueUTF8(key);
}

QString TEnvironmentRegistry::GetTIRVELOValueViaEnvOrRegVarName(const QString& envName, const QString& regName)
{
    QString result;
    // A variable that is set but empty counts as missing and falls through to the settings.
    if (!envName.isEmpty()) result = osExpandEnv(qEnvironmentVariable(envName.toLocal8Bit().constData()));
    if (result.isEmpty() && !regName.isEmpty()) {
        const QString name = regName == QLatin1String("*") ? envName : regName;
        result = GetTIRELORegistryValueUTF8(name);
        // Expansion depends on `envName`: a lookup by `regName` alone returns the stored text with
        // its %NAME% parts untouched.
        if (!envName.isEmpty()) result = osExpandEnv(result);
    }
    return result;
}

int TEnvironmentRegistry::CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY()
{
    const QString templateStamp = GetRegistryValueUTF8(HKey::Users, register_Inst_TIRVELO_RootRecord, registerTVLxDATE);
    if (templateStamp.isEmpty()) return _NO_VALID_INSTALL_;
    const QString userStamp = GetRegistryValueUTF8(HKey::CurrentUser, register_TIRVELO_RootRecord, registerTVLxDATE);
    // The stamps are compared for equality only, not by age, so a template with an older stamp is
    // copied as well.
    if (userStamp == templateStamp) return 0;

    // Copy every value of the template, the stamp last, so that a copy broken off half way
    // is tried again at the next start. Values the user has and the template has not stay.
    QStringList names = m_store.valueNames(HKey::Users, register_Inst_TIRVELO_RootRecord);
    // The stamp is taken out whatever its letter case and appended once under its own spelling.
    // For example, the names tvlxdate, OpenSCAD, GraphViz become OpenSCAD, GraphViz, TVLxDATE.
    names.removeIf([](const QString& n) { return n.compare(registerTVLxDATE, Qt::CaseInsensitive) == 0; });
    names << registerTVLxDATE;
    if (!m_store.createKey(HKey::CurrentUser, register_TIRVELO_RootRecord)) return _BAD_TRY_REG_COPY_;
    for (const QString& name : names) {
        const auto v = m_store.readValue(HKey::Users, register_Inst_TIRVELO_RootRecord, name);
        if (!v) return _BAD_TRY_REG_COPY_;
        bool ok = false;
        switch (v->kind) {
        case TSettingsStore::Kind::string:
            ok = m_store.writeString(HKey::CurrentUser, register_TIRVELO_RootRecord, name, v->text);
            break;
        case TSettingsStore::Kind::number:
            // The store hands numbers over as decimal text, so they are converted back to keep
            // their kind in the user's key.
            ok = m_store.writeNumber(HKey::CurrentUser, register_TIRVELO_RootRecord, name, v->text.toUInt());
            break;
        case TSettingsStore::Kind::bytes:
            ok = true;  // the program keeps no byte values in its template
            break;
        }
        if (!ok) return _BAD_TRY_REG_COPY_;
    }
    // The effect is what counts: the user's stamp must now be the template's.
    if (GetRegistryValueUTF8(HKey::CurrentUser, register_TIRVELO_RootRecord, registerTVLxDATE) != templateStamp)
        return _BAD_TRY_REG_COPY_;
    return _FIRST_RUN_AFTER_INSTALL_;
}

bool TEnvironmentRegistry::LoadTIRVELOEnvRegSettings()
{
    bool result = true;
    for (std::size_t i = 0; i < TVLxEnvVarsName.size(); ++i) {
        const QString& name = TVLxEnvVarsName[i];
        // The stored text is kept apart from the effective folder: with the variable set to /a and
        // the setting to /b, this array gets /b and `TVLxEnvVars` gets /a.
        TVLxEnvVarsREG[i] = GetTIRELORegistryValueUTF8(name);
        TVLxEnvVars[i] = GetTIRVELOValueViaEnvOrRegVarName(name, QStringLiteral("*"));
        if (TVLxEnvVars[i].isEmpty()) TVLxEnvVars[i] = osTempDir();
        // A failure does not end the loop, so the remaining folders are still resolved and
        // checked. The failing path stays in `TVLxEnvVars`, and callers have to look at the
        // result.
        if (!osForceDirWritable(TVLxEnvVars[i])) {
            result = false;
            m_show(QStringLiteral("Проверка установок окружения системы"),
                   QStringLiteral("Заданный переменной ") + name + QStringLiteral("\r") +
                       QStringLiteral("рабочий каталог, используемый системой:\r") + TVLxEnvVars[i] +
                       QStringLiteral("\r") + QStringLiteral("не доступен для создания/записи файлов ") +
                       QStringLiteral("A'TIRVELO") + QStringLiteral(".\r") +
                       QStringLiteral("Установите необходимые права доступа к каталогу \r") +
                       QStringLiteral("или измените значение переменной ") + name + QStringLiteral("\r") +
                       QStringLiteral("в операционной системе (Свойства), задав в качестве значения\r") +
                       QStringLiteral("каталог, доступный по записи для пользователя."));
        }
    }
    return result;
}

int TEnvironmentRegistry::_CheckEnvironmentAndRegistryCodePages(bool /*msgFlag*/)
{
    int result = 0;
    if (setProcessEnv(registerTVLxTEST, _ETALON) &&
        qEnvironmentVariable(registerTVLxTEST.toLocal8Bit().constData()) != _ETALON)
        result = -1;
    // The user's own value is saved before the probe text overwrites it and is written back after
    // the comparison.
    const QString remembered = GetTIRELORegistryValueUTF8(registerTVLxTEST);
    // Subtracting keeps the two failures distinguishable: -1 from the environment step becomes -3
    // here, while a settings failure alone gives -2.
    if (SetTIRELORegistryValueUTF8(registerTVLxTEST, _ETALON) != _ETALON) result -= 2;
    SetTIRELORegistryValueUTF8(registerTVLxTEST, remembered);
    return result;
}

int TEnvironmentRegistry::InitEnvRegSettings(HKey root)
{
    if (root == HKey::CurrentUser) {
        register_TIRVELO_RootRecord_CP1251 = register_TIRVELO_RootRecord;
    } else {
        HK_ROOT_TVL = root;
        register_TIRVELO_RootRecord_CP1251 = register_Inst_TIRVELO_RootRecord;
    }
    const int check = _CheckEnvironmentAndRegistryCodePages(false);
    // The result is dropped, so an unusable folder is reported by its message only and does not
    // affect the returned check code.
    LoadTIRVELOEnvRegSettings();
    return check;
}

QString sharedDataFolder()
{
    // A store of its own is opened on every call, and the user's key is read whatever key a
    // TEnvironmentRegistry object has selected.
    TSettingsStore store(TSettingsStore::defaultFiles(QString()));
    const auto v = store.readValue(HKey::CurrentUser, register_TIRVELO_RootRecord, registerPUBLIC);
    if (v && v->kind == TSettingsStore::Kind::string && !v->text.isEmpty()) return osExpandEnv(v->text);
    return xdgDataHome() + QLatin1Char('/') + kSettingsFolderName + QStringLiteral("/PUBLIC");
}

QString folderOfWindowsVar(const QString& name)
{
    const QString value = qEnvironmentVariable(name.toLocal8Bit().constData());
    if (!value.isEmpty()) return value;
    // Only the fallback names ignore letter case, so "ProgramW6432" matches "PROGRAMW6432" below.
    // The environment lookup above uses the name exactly as given.
    const QString upper = name.toUpper();
    if (upper == QLatin1String("APPDATA")) return xdgConfigHome();
    if (upper == QLatin1String("LOCALAPPDATA")) return xdgDataHome();
    if (upper == QLatin1String("PUBLIC") || upper == QLatin1String("ALLUSERSPROFILE") ||
        upper == QLatin1String("PROGRAMDATA"))
        return sharedDataFolder();
    if (upper == QLatin1String("USERPROFILE")) return QDir::homePath();
    if (upper == QLatin1String("PROGRAMW6432")) return QStringLiteral("/usr/bin");
    return QString();
}

QString getTIRVELO_Q_PROGRAMDATAdir(const TShowMessage& showMessage)
{
    // The order is the preference: the first folder that passes the write test wins, and later
    // ones are not tried.
    for (const char* name : {"PROGRAMDATA", "ALLUSERSPROFILE", "APPDATA", "USERPROFILE"}) {
        const QString env = qEnvironmentVariable(name);
        // PROGRAMDATA has no counterpart here: it counts only when it is set.
        const QString dir = env.isEmpty() && QLatin1String(name) != QLatin1String("PROGRAMDATA")
                                ? folderOfWindowsVar(QLatin1String(name))
                                : env;
        if (dir.isEmpty()) continue;
        // Only a fallback folder is created. A folder named by a variable must already exist,
        // otherwise opening the test file fails and it is reported.
        if (env.isEmpty()) QDir().mkpath(dir);
        const QString testFile = withTrailingSlash(dir) + QStringLiteral("test.txt");
        QFile f(testFile);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            showMessage(kRewriteErrorCaption, kRewriteErrorText + QStringLiteral("\r\n") + testFile);
            continue;
        }
        f.write(dir.toUtf8() + "\r\n");
        f.close();
        // Existence is checked on disk after closing, so a successful open alone is not enough; if
        // the file is not there, the next candidate is tried without a message.
        const bool found = QFileInfo::exists(testFile);
        QFile::remove(testFile);
        // The settings subfolder is only appended to the path, not created. With HOME-based data
        // in /home/u as the winner, the result is /home/u/ plus the folder name and a slash.
        if (found) return withTrailingSlash(dir) + kSettingsFolderName + QLatin1Char('/');
    }
    // This last resort lies directly under the file system root and is returned without a write
    // test.
    return QLatin1Char('/') + kSettingsFolderName + QLatin1Char('/');
}

}  // namespace tvl
