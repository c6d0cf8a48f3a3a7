// services/tvl_init.cpp: see the header.
#include "services/tvl_init.h"

#include "services/os_win_env.h"
#include "servicebase/tvl_utils.h"
#include "services/tvl_version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

namespace tvl {

namespace {

// Runs the start-up sequence and builds the version texts shown to the user. The sequence works
// through the settings, the optional first-start copy, the work folder, the fresh project file and
// the version data, writing each result into the caller's record, where later steps pick it up.
// Work owned by other units comes in through hooks, and an unset hook is reported without stopping
// the start. Only two first-start results end the sequence early, with an exit code.
const QString kCaption = QStringLiteral("A'TIRVELO");

void notAvailable(const TShowMessage& show, const QString& step)
{
    show(kCaption, QStringLiteral("Step not available yet: ") + step);
}

}  // namespace

// Cuts by position and does not check the separators: "2024/03/05" gives "05" + "03" + "2024", so
// "05.03.2024". Text shorter than 10 characters is returned unchanged.
QString buildDateToDisplay(const QString& d)
{
    if (d.size() < 10) return d;
    return d.mid(8, 2) + QLatin1Char('.') + d.mid(5, 2) + QLatin1Char('.') + d.left(4);
}

bool LoadFrom_TIRVELOexe_registryRecords(TVersionData& v)
{
    v.TVLxExeVersion = kDefaultVersionText;
    v.TVLxPublicVersion = kDefaultVersionText;
    v.TVLxBuildDateInfo = buildDateToDisplay(QString::fromUtf8(version::kBuildDate));
    // The version data are compiled into the program, so they are always there to read.
    v.TIRVELO_CompanyName = QString::fromUtf8(version::kCompanyName);
    v.TIRVELO_ProductName = QString::fromUtf8(version::kProductName);
    v.TVLxExeVersion = QString::fromUtf8(version::kFileVersion);
    v.TVLxPublicVersion = QString::fromUtf8(version::kProductVersion);
    return true;
}

QString GetTIRVELOexeVersion(const TVersionData& v) { return v.TVLxExeVersion + QStringLiteral(" ωQ"); }

QString GetTIRVELOPublicVersion(const TVersionData& v) { return v.TVLxPublicVersion; }

QString GetTIRVELObuildDateInfo(const TVersionData& v) { return v.TVLxBuildDateInfo; }

// The closing ") " and " Linux64" each bring a space, so two stand between the bracket and the
// system name.
QString GetTIRVELOversion(const TVersionData& v)
{
    return QStringLiteral("ver. ") + GetTIRVELOexeVersion(v) + QStringLiteral(" - ") +
           QString::fromUtf8(version::kReleaseName) + QStringLiteral(" (") + GetTIRVELObuildDateInfo(v) +
           QStringLiteral(") ") + QStringLiteral(" Linux64") + QStringLiteral(" ");
}

// Needs version data already loaded, since the first comment line ends with the exe version. The
// two members not set here keep their declared defaults.
TOpenSCADDefaults openSCADDefaults(const TVersionData& v)
{
    TOpenSCADDefaults d;
    d.OpenSCADTVLNVXID =
        QStringLiteral("//Модель интерфейса OpenSCAD и системы «A'TIRVELO-Норлит ВХ» ") + GetTIRVELOexeVersion(v);
    d.OpenSCADHeader = QStringLiteral("$fn=70;;  // число фрагментов (точность сглаживания)");
    return d;
}

// Tries the environment first, then the password database entry of the effective user. The result
// is empty when all of these fail, so callers must accept an empty name.
QString currentUserName()
{
    for (const char* name : {"USER", "LOGNAME"}) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty()) return v;
    }
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString();
}

std::optional<int> InitTIRVELOenvironment(bool ForceCopyRegister, const QString& programDir, TEnvironmentRegistry& reg,
                                          const TInitHooks& hooks, TStartupRecord& record)
{
    const TShowMessage show = reg.showMessage();
    ApplyUserEnvironment(reg.store());
    record.codePageCheck = reg.InitEnvRegSettings(HKey::CurrentUser);
    record.TVLxSystemDir = withTrailingSlash(programDir);

    // Without the flag, firstStart is left untouched and neither exit code can occur.
    if (ForceCopyRegister) {
        record.firstStart = reg.CopyInstTirveloRegToCurrentUserTirveloRegistry_IF_NEED_ONLY();
        switch (record.firstStart) {
        case _NO_VALID_INSTALL_:
            show(QStringLiteral("Ошибка чтения реестра"),
                 QStringLiteral(
                     "Система A'TIRVELO еще не была установлена,\rили установка была завершена не корректно."));
            // Leaving here, or with 2 below, skips everything after the switch, so the paths,
            // project and version in the record are not filled in.
            return 1;
        case _BAD_TRY_REG_COPY_:
            show(QStringLiteral("Ошибка обработки реестра"),
                 QStringLiteral(
                     "Первый служебный запуск системы не выполнен.\rНеудачная попытка скопировать ветку реестра."));
            return 2;
        case _FIRST_RUN_AFTER_INSTALL_:
            reg.SetTIRELORegistryValueUTF8(registerTVLxUSERLIST, currentUserName());
            // The folders just copied from the template count from this very start on.
            reg.LoadTIRVELOEnvRegSettings();
            show(QStringLiteral("Установщик A'TIRVELO"),
                 QStringLiteral("Первый служебный запуск системы выполнен.\rСформирована ветка реестра пользователя."));
            break;
        default: break;
        }
    }

    setDateTimeFormatForTIRVELO();

    const QString workDir = readIniString(record.TVLxSystemDir + QStringLiteral("EXT/TIRVELO.INI"),
                                          QStringLiteral("TIRVELO"), QStringLiteral("WORKDIR"))
                                .trimmed();
    // A configured folder is created with its parents; if that fails, the user is told and the
    // temporary folder serves instead. Without an entry the data folder is used.
    if (!workDir.isEmpty()) {
        record.workDir = workDir;
        if (!QDir().mkpath(workDir)) {
            show(kCaption, QStringLiteral("Ошибка создания рабочего каталога:\r") + workDir);
            record.workDir = osTempDir();
        }
    } else {
        record.workDir = getTIRVELO_Q_PROGRAMDATAdir(show);
    }

    record.fnFULL_TIRVELOPreviosPRM = fnFULL_TIRVELOPreviosPRM();
    record.fnFULL_ETPtablesSystemFile = fnFULL_ETPtablesSystemFile();
    record.TVLxSystemPRM.load(record.fnFULL_TIRVELOPreviosPRM.toStdString());

    if (hooks.newProjectFileName) {
        record.TVLxFileName = hooks.newProjectFileName(reg.TVLxEnvVars[2]);
        const QString projectTemplate = record.TVLxSystemDir + QStringLiteral("EXT/TIRVELO_TVLq.INI");
        // QFile::copy refuses to overwrite, so a file already at this name must go first. The copy
        // also takes over the template's permissions; write access for the owner is therefore
        // added afterwards, or a read-only template would give a project that cannot be saved.
        QFile::remove(record.TVLxFileName);
        if (record.TVLxFileName.isEmpty() || !QFile::copy(projectTemplate, record.TVLxFileName))
            show(kCaption, QStringLiteral("Файл инициализации модели интеграции не найден:\r") + projectTemplate);
        else
            QFile::setPermissions(record.TVLxFileName, QFile::permissions(record.TVLxFileName) |
                                                           QFileDevice::WriteOwner | QFileDevice::WriteUser);
    } else {
        notAvailable(show, QStringLiteral("new project file name"));
    }
    const QFileInfo fi(record.TVLxFileName);
    // Removes the last suffix and its dot: "/p/New.TVLq" has 11 characters, less 4 and 1 leaves
    // "/p/New". A name without a suffix loses nothing.
    record.TVLxRootFileName =
        record.TVLxFileName.left(record.TVLxFileName.size() - fi.suffix().size() - (fi.suffix().isEmpty() ? 0 : 1));
    // An empty file name leaves the project folder empty too, instead of turning it into a path.
    record.TVLxProjectDir = record.TVLxFileName.isEmpty() ? QString() : withTrailingSlash(fi.absolutePath());

    if (hooks.clearWarnErr)
        hooks.clearWarnErr();
    else
        notAvailable(show, QStringLiteral("project error record"));

    if (!LoadFrom_TIRVELOexe_registryRecords(record.version))
        show(kCaption, QStringLiteral("Внутренняя ошибка. Не удалось прочитать сведения/свойства файла:\r") +
                           record.TVLxSystemDir + QStringLiteral("Tirvelo-Q"));

    if (hooks.initCadSettings)
        hooks.initCadSettings();
    else
        notAvailable(show, QStringLiteral("CAD settings"));
    // Must follow the loading of the version data above, because the export's comment line quotes
    // it.
    record.openSCAD = openSCADDefaults(record.version);

    if (hooks.registerAutosave)
        hooks.registerAutosave();
    else
        notAvailable(show, QStringLiteral("project autosave"));
    // No value tells the caller to go on, even if messages were shown on the way.
    return std::nullopt;
}

}  // namespace tvl
