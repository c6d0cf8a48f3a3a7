// services/tvl_start.cpp: see the header.
#include "services/tvl_start.h"

#include "services/os_win_env.h"
#include "services/tvl_platform_msgbox.h"
#include "services/userselectnt.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

namespace tvl {

namespace {

// Sorts the command line into switches and a project path, then runs the start-up steps until one
// of them yields an exit code. RunStartupServices() drives it: the parser fills TStartSwitches,
// hands a lone "/I" or "/U" on to the multi-user setup, and only a run without an exit code goes
// on to the environment and the antivirus test. Messages, the administrator check and the setup
// window are reached through TStartPorts, so the caller decides what stands behind them.
const QString kImportSwitch = QStringLiteral("/TAVRIK_IMPORT:");
const QString kAdminSwitch = QStringLiteral("/admin");

}  // namespace

// The runSetup port keeps a reference to `reg`, so the registry object must outlive the returned
// ports.
TStartPorts programStartPorts(TEnvironmentRegistry& reg)
{
    TStartPorts ports;
    ports.showMessage = platformMessageBox();
    ports.isAdmin = [] { return IsAdmin(); };
    ports.runSetup = [&reg](int workMode, const QString& sTVLxPath) {
        return runMultiUserSetup(workMode, sTVLxPath, reg, platformMessageBox());
    };
    return ports;
}

QString Read_Analize_Clear_ProgramParams(const QStringList& args, TStartSwitches& sw, TEnvironmentRegistry& reg,
                                         const TStartPorts& ports, std::optional<int>& exitCode)
{
    QString joined;
    for (const QString& arg : args) {
        const int at = arg.indexOf(kImportSwitch);
        if (at >= 0) {
            sw._TAVRIK_IMPORT_STATUS_ = true;
            // Everything behind the switch is the file name: "/TAVRIK_IMPORT:/tmp/a.txt" gives
            // "/tmp/a.txt". The argument is not added to `joined`, so it cannot end up in the
            // project path.
            const QString file = arg.mid(at + kImportSwitch.size());
            if (QFileInfo(file).isFile()) {
                sw.FileName_TAVRIK_IMPORT_FromParams = file;
            } else {
                ports.showMessage(QStringLiteral("A'TIRVELO"),
                                  QStringLiteral("Заданный в параметрах файл импорта из ТАВРИК не найден: \r") + file);
                exitCode = kExitImportFileMissing;
                return QString();
            }
            continue;
        }
        // The rest is joined again with single blanks, so a path that arrived as "My" and
        // "plan.TVLq" becomes "My plan.TVLq".
        joined += arg + QLatin1Char(' ');
    }
    joined = joined.trimmed();
    int count = int(args.size());
    sw.IsTVLexeModeAdmin = args.contains(kAdminSwitch);
    if (sw.IsTVLexeModeAdmin) {
        --count;
        // Only the switch itself goes: a project path such as /home/admin/p.TVLq stays whole.
        joined.remove(QRegularExpression(QStringLiteral("(?<=^|\\s)/admin(?=\\s|$)")));
    }
    // With "/admin" as the sole argument the count drops from 1 to 0 and the setup check is
    // skipped.
    if (count > 0) {
        exitCode = CheckInitSetup_UpDate(joined, args, sw, reg, ports);
        if (exitCode) return QString();
    }
    // Cutting out "/admin" leaves its blank behind: "/admin p.TVLq" has become " p.TVLq", hence
    // the second trim.
    sw.FileNameFromParams = joined.trimmed();
    return sw.FileNameFromParams;
}

std::optional<int> CheckInitSetup_UpDate(const QString& text, const QStringList& args, TStartSwitches& sw,
                                         TEnvironmentRegistry& reg, const TStartPorts& ports)
{
    if (text != QLatin1String("/I") && text != QLatin1String("/U")) return std::nullopt;
    if (!ports.isAdmin()) {
        ports.showMessage(kSetupCaption, QStringLiteral("Для корректной работы с реестром пользователей системы\r"
                                                        "необходимо иметь права администратора."));
        return kExitSetupNoAdmin;
    }
    sw.sTVLxPath = reg.GetRegistryValueUTF8(HKey::Users, register_Inst_TIRVELO_RootRecord, registerSetupFolder);
    if (sw.sTVLxPath.isEmpty()) {
        ports.showMessage(kSetupCaption,
                          QStringLiteral("Не удалось обнаружить параметры в ветке реестра\r"
                                         "HKEY_USERS\\.DEFAULT\\Software\\Велкорд (velKord)\\A'TIRVELO-Q\r"
                                         "Возможно система не установлена."));
        return kExitSetupNoFolder;
    }
    // The mode comes from the first argument, not from `text`. For "/admin /I" the text is "/I"
    // but the first argument is "/admin", so WorkMode stays 0 and TUserSetup::prepare() ends the
    // setup.
    const QString first = args.isEmpty() ? QString() : args.first();
    if (first == QLatin1String("/I")) {
        sw.WorkMode = _Inst_Mode_;
    } else if (first == QLatin1String("/U")) {
        ports.showMessage(kSetupCaption, QStringLiteral("Необходимо удалить учетные параметры предыдущих\r"
                                                        "пользователей системы, зарегистрированных в реестре."));
        sw.WorkMode = _UnInst_Mode_;
    }
    return ports.runSetup(sw.WorkMode, sw.sTVLxPath);
}

TStartupResult RunStartupServices(const QStringList& args, const QString& programDir, TEnvironmentRegistry& reg,
                                  const TInitHooks& hooks, const TStartPorts& ports)
{
    TStartupResult r;
    Read_Analize_Clear_ProgramParams(args, r.switches, reg, ports, r.exitCode);
    if (r.exitCode) return r;
    r.exitCode = InitTIRVELOenvironment(true, programDir, reg, hooks, r.record);
    if (r.exitCode) return r;
    runAntivirusWriteTest(ports.showMessage);
    return r;
}

}  // namespace tvl
