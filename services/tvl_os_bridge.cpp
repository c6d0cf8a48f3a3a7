// services/tvl_os_bridge.cpp: see the header. Everything here forwards to the program's OS
// utilities and INI file class.
#include "services/tvl_os_bridge.h"

#include "services/tnvx_os_utils.h"
#include "servicebase/tvl_inifile.h"

namespace tvl {

// Converts between the QString of its callers and the std::string of the OS helpers and the INI
// class, and settles the edge cases between them, such as an empty folder name or an INI file that
// fails to load.
QString osExpandEnv(const QString& value) { return QString::fromStdString(CheckEnvVarValue(value.toStdString())); }

QString withTrailingSlash(const QString& dir)
{
    // Appending to an empty name would give "/", the root folder.
    if (dir.isEmpty()) return dir;
    QString d = dir;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/'))) d.chop(1);
    // Stripping first and adding once turns "/tmp//" into "/tmp" and then "/tmp/"; "//" shrinks to
    // "/", which must not get a second slash.
    return d == QLatin1String("/") ? d : d + QLatin1Char('/');
}

QString osTempDir() { return QString::fromStdString(GetTempOrTmpDir()); }

bool osForceDirWritable(const QString& dir)
{
    return !dir.isEmpty() && ForceCheckDirExistsAndWritable(dir.toStdString());
}

QString readIniString(const QString& file, const QString& section, const QString& key, const QString& fallback)
{
    TIniFile ini;
    if (ini.load(file.toStdString()) != TIniFile::LoadStatus::ok) return fallback;
    // Asked separately so that a key present with an empty value yields that empty value, not the
    // fallback.
    if (!ini.valueExists(section.toStdString(), key.toStdString())) return fallback;
    return QString::fromStdString(ini.readString(section.toStdString(), key.toStdString(), ""));
}

bool writeIniStrings(const QString& file, const QString& section, const QList<QPair<QString, QString>>& values)
{
    TIniFile ini;
    ini.setFileName(file.toStdString());
    for (const auto& [key, value] : values)
        ini.writeString(section.toStdString(), key.toStdString(), value.toStdString());
    return ini.updateFile();
}

}  // namespace tvl
