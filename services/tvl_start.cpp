// services/tvl_start.cpp: see the header.
#include "services/tvl_start.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

namespace tvl {

namespace {

const QString kImportSwitch = QStringLiteral("/TAVRIK_IMPORT:");
const QString kAdminSwitch = QStringLiteral("/admin");
const QString kSetupCaption = QStringLiteral("Служебная утилита A'TIRVELO");
constexpr int kAntivirusTries = 100;

}  // namespace

QString Read_Analize_Clear_ProgramParams(const QStringList& args, TStartSwitches& sw, TEnvironmentRegistry& reg,
                                         const TStartPorts& ports, std::optional<int>& exitCode)
{
    QString joined;
    for (const QString& arg : args) {
        const int at = arg.indexOf(kImportSwitch);
        if (at >= 0) {
            sw._TAVRIK_IMPORT_STATUS_ = true;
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
    if (count > 0) {
        exitCode = CheckInitSetup_UpDate(joined, args, sw, reg, ports);
        if (exitCode)
            return QString();
    }
    sw.FileNameFromParams = joined.trimmed();
    return sw.FileNameFromParams;
}

std::optional<int> CheckInitSetup_UpDate(const QString& text, const QStringList& args, TStartSwitches& sw,
                                         TEnvironmentRegistry& reg, const TStartPorts& ports)
{
    if (text != QLatin1String("/I") && text != QLatin1String("/U"))
        return std::nullopt;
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

bool checkKasperskyBlock_INI_file_write()
{
    // A name of its own per run, so that two programs starting at once do not collide.
    const QString temp = osTempDir();
    if (temp.isEmpty())
        return false;
    const QString file = temp + QStringLiteral("$TestKaspersky_%1.tmp").arg(qint64(getpid()));
    QList<QPair<QString, QString>> keys;
    for (char c = 'A'; c <= 'z'; ++c)
        keys.append({QString(QLatin1Char(c)), QStringLiteral("NULL")});
    const bool written = writeIniStrings(file, QStringLiteral("TestKaspersky"), keys);
    const bool removed = !QFile::exists(file) || QFile::remove(file);
    return written && removed;
}

void ShowKasperskyWarinig(const TShowMessage& show)
{
    show(QStringLiteral("Контрольный модуль системы"), QStringLiteral("Антивирус может блокировать работу системы!"));
}

bool runAntivirusWriteTest(const TShowMessage& show)
{
    for (int i = 0; i < kAntivirusTries; ++i) {
        if (checkKasperskyBlock_INI_file_write())
            return true;
    }
    ShowKasperskyWarinig(show);
    return false;
}

int CallExtApplication(const QString& programDir, const QString& sAppName)
{
    const QString launcher = withTrailingSlash(programDir) + QStringLiteral("EXT/TIRVELO.APP");
    const QString value = readIniString(launcher, QStringLiteral("EXTAPP"), sAppName).trimmed();
    if (value.isEmpty())
        return -1;
    const QStringList words = value.split(QLatin1Char(','));
    const QString program = words.value(0).trimmed();
    const QString params = words.value(1).trimmed();
    const QString mode = words.value(2).trimmed().toUpper();
    if (program.isEmpty())
        return -1;
    QStringList arguments;
    if (!params.isEmpty())
        arguments << params;
    if (mode == QLatin1String("WAIT")) {
        QProcess::execute(program, arguments);
    } else {
        QProcess::startDetached(program, arguments);
    }
    return -1;
}

TStartupResult RunStartupServices(const QStringList& args, const QString& programDir, TEnvironmentRegistry& reg,
                                  const TInitHooks& hooks, const TStartPorts& ports)
{
    TStartupResult r;
    Read_Analize_Clear_ProgramParams(args, r.switches, reg, ports, r.exitCode);
    if (r.exitCode)
        return r;
    r.exitCode = InitTIRVELOenvironment(true, programDir, reg, hooks, r.record);
    if (r.exitCode)
        return r;
    runAntivirusWriteTest(ports.showMessage);
    return r;
}

}  // namespace tvl
