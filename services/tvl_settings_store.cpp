// services/tvl_settings_store.cpp: the settings store over the program's INI file class (UTF-8,
// files replaced atomically). Every call reads the file afresh, so several stores and
// processes see each other's writes.
#include "services/tvl_settings_store.h"

#include "servicebase/tvl_inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <string>

namespace tvl {

namespace {

// Maps registry-like places, made of a root, a backslash path and a value name, onto files,
// sections and keys of INI files. Calls on a key or value first ask placeOf() for file and
// section, then load() the file; those that change something end in save(). The typed writers and
// deleteValue() all meet in writeRaw(). The kind of a value survives only as a text prefix, so
// encodeSettingsValue() and decodeSettingsValue() must be changed together.
const QByteArray kStringPrefix = "sz:";
const QByteArray kNumberPrefix = "dword:";
const QByteArray kBytesPrefix = "hex:";

QString withoutTrailingSlash(QString s)
{
    while (s.size() > 1 && s.endsWith(QLatin1Char('/'))) s.chop(1);
    return s;
}

QString absoluteEnvPath(const char* name)
{
    const QString v = qEnvironmentVariable(name);
    // An unset or relative path gives an empty string, which makes the callers use their default
    // below the home folder.
    return QDir::isAbsolutePath(v) ? withoutTrailingSlash(v) : QString();
}

/// Loads a file; a missing file is an empty store (new lines end with LF, as configuration
/// files here do). False only when it exists and cannot be read.
bool load(const QString& file, TIniFile& ini)
{
    const TIniFile::LoadStatus st = ini.load(file.toStdString());
    if (st == TIniFile::LoadStatus::missing) ini.setLineEnd(TIniFile::LineEnd::LF);
    return st != TIniFile::LoadStatus::unreadable;
}

/// The user's own file may hold the support account's password: only its owner reads it.
bool save(const QString& file, const TIniFile& ini, bool ownerOnly)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath())) return false;
    if (!ini.saveToFile(file.toStdString())) return false;
    // Set after every save, since replacing the file need not keep its permissions. When this step
    // fails the result is false although the new contents are already written.
    return !ownerOnly || QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

/// Values are kept trimmed on one line: a string that would lose blanks or line breaks, or
/// could be taken for another kind, is stored after the prefix sz: with the escapes \\ \r \n
/// \t, and \s for each blank at its end.
bool needsStringForm(const QByteArray& s)
{
    if (s.isEmpty()) return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Text that begins like a prefix is wrapped, so the string "dword:5" is stored as "sz:dword:5"
    // and does not come back as a number. A backslash alone needs no wrapping, because decoding
    // unescapes only after sz:.
    return s.startsWith(kStringPrefix) || s.startsWith(kNumberPrefix) || s.startsWith(kBytesPrefix) ||
           blank(s.front()) || blank(s.back()) || s.contains('\r') || s.contains('\n');
}

/// UTF-8 to text keeping a leading U+FEFF: it is part of the value, not a byte-order mark.
QString fromUtf8Exact(const QByteArray& bytes)
{
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decode(bytes);
}

QByteArray escapeString(const QByteArray& s)
{
    // Only blanks at the very end need \s, since the prefix already shields those at the front: "
    // a " is stored as "sz:  a\s".
    int trailing = 0;
    while (trailing < s.size() && (s[s.size() - 1 - trailing] == ' ' || s[s.size() - 1 - trailing] == '\t')) ++trailing;
    QByteArray out;
    for (int i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool atEnd = i >= s.size() - trailing;
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && atEnd)
            out += "\\s";
        else
            out += c;
    }
    return out;
}

QByteArray unescapeString(const QByteArray& s)
{
    QByteArray out;
    for (int i = 0; i < s.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        const char c = s[++i];
        // Any other character after a backslash stands for itself, which is also how a doubled
        // backslash becomes one.
        out += c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 's' ? ' ' : c;
    }
    return out;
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
    // An empty folder gets no slash, so the path stays relative ("EXT/...") and does not point
    // below the root.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    // The last entry, the file for HKey::Users, stays empty; placeOf() refuses that root until a
    // file is set.
    return {xdgConfigHome() + QLatin1Char('/') + kSettingsFolderName + QLatin1Char('/') + kSettingsFileName,
            dir + QStringLiteral("EXT/") + kSettingsFileName, QString()};
}

// `bytes` is used only for Kind::bytes, and value.text only for the other kinds. The number "255"
// becomes "dword:000000ff", and the bytes 01 and AB become "hex:01,ab".
QByteArray encodeSettingsValue(const TSettingsStore::Value& value, const QByteArray& bytes)
{
    switch (value.kind) {
    case TSettingsStore::Kind::number:
        // Text that is not an unsigned decimal number is stored as 0, since toUInt() returns 0 on
        // failure.
        return kNumberPrefix + QByteArray::number(value.text.toUInt(), 16).rightJustified(8, '0');
    case TSettingsStore::Kind::bytes: {
        QByteArray out = kBytesPrefix;
        for (int i = 0; i < bytes.size(); ++i) {
            if (i > 0) out += ',';
            out += QByteArray(1, bytes[i]).toHex();
        }
        return out;
    }
    case TSettingsStore::Kind::string: break;
    }
    const QByteArray utf8 = value.text.toUtf8();
    return needsStringForm(utf8) ? kStringPrefix + escapeString(utf8) : utf8;
}

TSettingsStore::Value decodeSettingsValue(const QByteArray& stored)
{
    if (stored.startsWith(kStringPrefix))
        return {TSettingsStore::Kind::string, fromUtf8Exact(unescapeString(stored.mid(kStringPrefix.size())))};
    if (stored.startsWith(kNumberPrefix)) {
        bool ok = false;
        const quint32 n = stored.mid(kNumberPrefix.size()).trimmed().toUInt(&ok, 16);
        // Digits that are not hexadecimal or exceed 32 bits do not become a number 0; the value is
        // reported as bytes with no text.
        if (ok) return {TSettingsStore::Kind::number, QString::number(n)};
        return {TSettingsStore::Kind::bytes, QString()};
    }
    // Only the kind is reported; the bytes themselves are not decoded here.
    if (stored.startsWith(kBytesPrefix)) return {TSettingsStore::Kind::bytes, QString()};
    return {TSettingsStore::Kind::string, fromUtf8Exact(stored)};
}

std::optional<TSettingsStore::Place> TSettingsStore::placeOf(HKey root, const QString& keyPath) const
{
    QString path = keyPath;
    QString file;
    switch (root) {
    case HKey::CurrentUser: file = m_files.currentUser; break;
    case HKey::LocalMachine: file = m_files.localMachine; break;
    case HKey::Users: {
        // Only the default user's branch exists here: it is the template file.
        const QString prefix = kDefaultUserBranch + QLatin1Char('\\');
        // The prefix includes the backslash, so the bare branch is refused, and so is a branch
        // whose name merely starts the same way.
        if (!path.startsWith(prefix, Qt::CaseInsensitive)) return std::nullopt;
        // Only the branch name is cut off; the loop below removes the backslash left in front.
        path = path.mid(kDefaultUserBranch.size());
        file = m_files.users;
        break;
    }
    }
    while (path.startsWith(QLatin1Char('\\'))) path.remove(0, 1);
    // An empty file name marks a root without a store, and a path made only of backslashes names
    // no section. Callers treat both as a failure or as nothing found.
    if (file.isEmpty() || path.isEmpty()) return std::nullopt;
    return Place{file, path};
}

bool TSettingsStore::keyExists(HKey root, const QString& keyPath) const
{
    const auto place = placeOf(root, keyPath);
    if (!place) return false;
    TIniFile ini;
    // An unreadable file answers false, the same as a missing key.
    if (!load(place->file, ini)) return false;
    return ini.sectionExists(place->section.toStdString());
}

bool TSettingsStore::createKey(HKey root, const QString& keyPath)
{
    const auto place = placeOf(root, keyPath);
    if (!place) return false;
    // An existing section counts as success; appending a second header for it would duplicate the
    // section.
    if (keyExists(root, keyPath)) return true;
    TIniFile ini;
    if (!load(place->file, ini)) return false;
    // The empty section is added as text: the contents are turned into bytes, a header line is
    // appended in the file's own line-end style, and the result is parsed again.
    std::string bytes = ini.toBytes();
    const std::string eol = ini.lineEnd() == TIniFile::LineEnd::LF ? "\n" : "\r\n";
    // Without this, a last line lacking its line end would run together with the new header.
    if (!bytes.empty() && bytes.back() != '\n') bytes += eol;
    bytes += "[" + place->section.toStdString() + "]" + eol;
    ini.loadFromBytes(bytes);
    return save(place->file, ini, root == HKey::CurrentUser);
}

std::optional<TSettingsStore::Value> TSettingsStore::readValue(HKey root, const QString& keyPath,
                                                               const QString& name) const
{
    const auto place = placeOf(root, keyPath);
    if (!place) return std::nullopt;
    TIniFile ini;
    if (!load(place->file, ini)) return std::nullopt;
    // Tells a missing value, which gives nullopt, from one stored empty, which decodes to an empty
    // string.
    if (!ini.valueExists(place->section.toStdString(), name.toStdString())) return std::nullopt;
    return decodeSettingsValue(
        QByteArray::fromStdString(ini.readString(place->section.toStdString(), name.toStdString(), "")));
}

QStringList TSettingsStore::valueNames(HKey root, const QString& keyPath) const
{
    QStringList names;
    const auto place = placeOf(root, keyPath);
    if (!place) return names;
    TIniFile ini;
    if (!load(place->file, ini)) return names;
    for (const std::string& k : ini.readSection(place->section.toStdString())) {
        const QString name = QString::fromStdString(k);
        // Names differing only in case count as one; the first spelling found is the one returned.
        if (!names.contains(name, Qt::CaseInsensitive)) names << name;
    }
    return names;
}

// A raw value is stored as given, and nullopt deletes the key. Callers encode first, so escaping
// of line breaks in values has already happened.
bool TSettingsStore::writeRaw(HKey root, const QString& keyPath, const QString& name,
                              const std::optional<QByteArray>& raw)
{
    const auto place = placeOf(root, keyPath);
    if (!place || name.isEmpty()) return false;
    // The first "=" on a line separates key from value and a line break ends the entry, so a name
    // with either could not be read back.
    if (name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')))
        return false;
    TIniFile ini;
    // A file that exists but cannot be read stops the write; going on would replace its contents
    // with this one value.
    if (!load(place->file, ini)) return false;
    const std::string section = place->section.toStdString();
    const std::string key = name.toStdString();
    if (raw)
        ini.writeString(section, key, raw->toStdString());
    else
        ini.deleteKey(section, key);
    return save(place->file, ini, root == HKey::CurrentUser);
}

bool TSettingsStore::writeString(HKey root, const QString& keyPath, const QString& name, const QString& value)
{
    return writeRaw(root, keyPath, name, encodeSettingsValue({Kind::string, value}));
}

bool TSettingsStore::writeNumber(HKey root, const QString& keyPath, const QString& name, quint32 value)
{
    // The number travels as decimal text and is turned into hexadecimal by the encoder: 16 is
    // stored as "dword:00000010" and read back as "16".
    return writeRaw(root, keyPath, name, encodeSettingsValue({Kind::number, QString::number(value)}));
}

bool TSettingsStore::writeBytes(HKey root, const QString& keyPath, const QString& name, const QByteArray& value)
{
    return writeRaw(root, keyPath, name, encodeSettingsValue({Kind::bytes, QString()}, value));
}

bool TSettingsStore::deleteValue(HKey root, const QString& keyPath, const QString& name)
{
    // Deleting a name that is not there is no special case: the file is saved all the same, and
    // the result tells whether that worked.
    return writeRaw(root, keyPath, name, std::nullopt);
}

}  // namespace tvl
