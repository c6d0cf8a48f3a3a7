// services/tvl_settings_store.cpp: the settings store over SimpleIni files (UTF-8, written
// atomically). Every call reads the file afresh, so several stores and processes see each
// other's writes.
#include "services/tvl_settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Values are UTF-8 bytes end to end: no wide-character conversion is needed.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <string>

namespace tvl {

namespace {

const QByteArray kStringPrefix = "sz:";
const QByteArray kNumberPrefix = "dword:";
const QByteArray kBytesPrefix = "hex:";

QString withoutTrailingSlash(QString s)
{
    while (s.size() > 1 && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

QString absoluteEnvPath(const char* name)
{
    const QString v = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(v) ? withoutTrailingSlash(v) : QString();
}

void configure(CSimpleIniA& ini)
{
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    ini.SetMultiLine(true);
    ini.SetQuotes(true);
}

/// Loads a file; a missing file is an empty store. False only when it exists and cannot be read.
bool load(const QString& file, CSimpleIniA& ini)
{
    configure(ini);
    QFile f(file);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = f.readAll();
    return ini.LoadData(data.constData(), size_t(data.size())) >= 0;
}

/// The user's own file may hold the support account's password: only its owner reads it.
bool save(const QString& file, CSimpleIniA& ini, bool ownerOnly)
{
    std::string text;
    if (ini.Save(text) < 0)
        return false;
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text.data(), qint64(text.size()));
    if (!out.commit())
        return false;
    return !ownerOnly || QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool needsStringPrefix(const QByteArray& s)
{
    if (s.isEmpty())
        return false;
    return s.startsWith(kStringPrefix) || s.startsWith(kNumberPrefix) || s.startsWith(kBytesPrefix)
           || s.startsWith('"') || s.startsWith("<<<");
}

}  // namespace

QString xdgConfigHome()
{
    const QString v = absoluteEnvPath("XDG_CONFIG_HOME");
    return v.isEmpty() ? withoutTrailingSlash(QDir::homePath()) + QStringLiteral("/.config") : v;
}

QString xdgDataHome()
{
    const QString v = absoluteEnvPath("XDG_DATA_HOME");
    return v.isEmpty() ? withoutTrailingSlash(QDir::homePath()) + QStringLiteral("/.local/share") : v;
}

TSettingsStore::Files TSettingsStore::defaultFiles(const QString& programDir)
{
    QString dir = programDir;
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return {xdgConfigHome() + QLatin1Char('/') + kSettingsFolderName + QLatin1Char('/') + kSettingsFileName,
            dir + QStringLiteral("EXT/") + kSettingsFileName, QString()};
}

QByteArray encodeSettingsValue(const TSettingsStore::Value& value, const QByteArray& bytes)
{
    switch (value.kind) {
    case TSettingsStore::Kind::number:
        return kNumberPrefix + QByteArray::number(value.text.toUInt(), 16).rightJustified(8, '0');
    case TSettingsStore::Kind::bytes: {
        QByteArray out = kBytesPrefix;
        for (int i = 0; i < bytes.size(); ++i) {
            if (i > 0)
                out += ',';
            out += QByteArray(1, bytes[i]).toHex();
        }
        return out;
    }
    case TSettingsStore::Kind::string:
        break;
    }
    const QByteArray utf8 = value.text.toUtf8();
    return needsStringPrefix(utf8) ? kStringPrefix + utf8 : utf8;
}

TSettingsStore::Value decodeSettingsValue(const QByteArray& stored)
{
    if (stored.startsWith(kStringPrefix))
        return {TSettingsStore::Kind::string, QString::fromUtf8(stored.mid(kStringPrefix.size()))};
    if (stored.startsWith(kNumberPrefix)) {
        bool ok = false;
        const quint32 n = stored.mid(kNumberPrefix.size()).trimmed().toUInt(&ok, 16);
        if (ok)
            return {TSettingsStore::Kind::number, QString::number(n)};
        return {TSettingsStore::Kind::bytes, QString()};
    }
    if (stored.startsWith(kBytesPrefix))
        return {TSettingsStore::Kind::bytes, QString()};
    return {TSettingsStore::Kind::string, QString::fromUtf8(stored)};
}

std::optional<TSettingsStore::Place> TSettingsStore::placeOf(HKey root, const QString& keyPath) const
{
    QString path = keyPath;
    QString file;
    switch (root) {
    case HKey::CurrentUser:
        file = m_files.currentUser;
        break;
    case HKey::LocalMachine:
        file = m_files.localMachine;
        break;
    case HKey::Users: {
        // Only the default user's branch exists here: it is the template file.
        const QString prefix = kDefaultUserBranch + QLatin1Char('\\');
        if (!path.startsWith(prefix, Qt::CaseInsensitive))
            return std::nullopt;
        path = path.mid(kDefaultUserBranch.size());
        file = m_files.users;
        break;
    }
    }
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    if (file.isEmpty() || path.isEmpty())
        return std::nullopt;
    return Place{file, path};
}

bool TSettingsStore::keyExists(HKey root, const QString& keyPath) const
{
    const auto place = placeOf(root, keyPath);
    if (!place)
        return false;
    CSimpleIniA ini;
    if (!load(place->file, ini))
        return false;
    return ini.GetSectionSize(place->section.toUtf8().constData()) >= 0;
}

bool TSettingsStore::createKey(HKey root, const QString& keyPath)
{
    const auto place = placeOf(root, keyPath);
    if (!place)
        return false;
    if (keyExists(root, keyPath))
        return true;
    CSimpleIniA ini;
    if (!load(place->file, ini))
        return false;
    if (ini.SetValue(place->section.toUtf8().constData(), nullptr, nullptr) < 0)
        return false;
    return save(place->file, ini, root == HKey::CurrentUser);
}

std::optional<TSettingsStore::Value> TSettingsStore::readValue(HKey root, const QString& keyPath,
                                                               const QString& name) const
{
    const auto place = placeOf(root, keyPath);
    if (!place)
        return std::nullopt;
    CSimpleIniA ini;
    if (!load(place->file, ini))
        return std::nullopt;
    const char* v = ini.GetValue(place->section.toUtf8().constData(), name.toUtf8().constData(), nullptr);
    if (!v)
        return std::nullopt;
    return decodeSettingsValue(QByteArray(v));
}

QStringList TSettingsStore::valueNames(HKey root, const QString& keyPath) const
{
    QStringList names;
    const auto place = placeOf(root, keyPath);
    if (!place)
        return names;
    CSimpleIniA ini;
    if (!load(place->file, ini))
        return names;
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(place->section.toUtf8().constData(), keys);
    keys.sort(CSimpleIniA::Entry::LoadOrder());
    for (const auto& k : keys)
        names << QString::fromUtf8(k.pItem);
    return names;
}

bool TSettingsStore::writeRaw(HKey root, const QString& keyPath, const QString& name,
                              const std::optional<QByteArray>& raw)
{
    const auto place = placeOf(root, keyPath);
    if (!place || name.isEmpty())
        return false;
    CSimpleIniA ini;
    if (!load(place->file, ini))
        return false;
    const QByteArray section = place->section.toUtf8();
    const QByteArray key = name.toUtf8();
    if (raw) {
        if (ini.SetValue(section.constData(), key.constData(), raw->constData()) < 0)
            return false;
    } else {
        ini.Delete(section.constData(), key.constData());
    }
    return save(place->file, ini, root == HKey::CurrentUser);
}

bool TSettingsStore::writeString(HKey root, const QString& keyPath, const QString& name,
                                 const QString& value)
{
    return writeRaw(root, keyPath, name, encodeSettingsValue({Kind::string, value}));
}

bool TSettingsStore::writeNumber(HKey root, const QString& keyPath, const QString& name, quint32 value)
{
    return writeRaw(root, keyPath, name, encodeSettingsValue({Kind::number, QString::number(value)}));
}

bool TSettingsStore::writeBytes(HKey root, const QString& keyPath, const QString& name,
                                const QByteArray& value)
{
    return writeRaw(root, keyPath, name, encodeSettingsValue({Kind::bytes, QString()}, value));
}

bool TSettingsStore::deleteValue(HKey root, const QString& keyPath, const QString& name)
{
    return writeRaw(root, keyPath, name, std::nullopt);
}

}  // namespace tvl
