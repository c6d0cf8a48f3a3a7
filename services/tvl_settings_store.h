// services/tvl_settings_store.h: the program's settings store. What the program keeps per user
// lives in one INI file under the user's configuration folder; the setup template of those
// settings is a file in the program's EXT folder. A key path is a section, a value name a key,
// so the key paths and value names read exactly as the program has always named them.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tvl {

/// Roots of the settings store, named after the registry roots they stand in for.
/// CurrentUser is the user's own file; Users holds only the ".DEFAULT" branch, the setup
/// template; LocalMachine has no file unless one is given (reads find nothing, writes fail).
enum class HKey { CurrentUser, Users, LocalMachine };

/// Folder below the user's configuration folder and file name of the user's settings; the
/// template in EXT has the same file name and the same sections.
inline const QString kSettingsFolderName = QStringLiteral("A'TIRVELO-Q");
inline const QString kSettingsFileName = QStringLiteral("TIRVELO_REG.INI");
/// The branch of the Users root that the template file holds.
inline const QString kDefaultUserBranch = QStringLiteral("\\.DEFAULT");

/// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
QString xdgConfigHome();
/// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
QString xdgDataHome();

class TSettingsStore {
public:
    struct Files {
        QString currentUser;   ///< the user's settings file
        QString users;         ///< the setup template (".DEFAULT" branch)
        QString localMachine;  ///< empty: the root has no file
    };
    /// The user's file under xdgConfigHome() and the template in programDir + "EXT/".
    static Files defaultFiles(const QString& programDir);

    enum class Kind { string, number, bytes };
    struct Value {
        Kind kind = Kind::string;
        QString text;  ///< the string; for a number its decimal text; empty for bytes
    };

    explicit TSettingsStore(Files files) : m_files(std::move(files)) {}
    const Files& files() const { return m_files; }

    /// The file and section of a key; nullopt when the root has no file for that path.
    struct Place {
        QString file;
        QString section;
    };
    std::optional<Place> placeOf(HKey root, const QString& keyPath) const;

    bool keyExists(HKey root, const QString& keyPath) const;
    /// Creates the key (its folder, file and section) when missing; false when that fails.
    bool createKey(HKey root, const QString& keyPath);

    /// nullopt when the key or the value is missing or the file cannot be read.
    std::optional<Value> readValue(HKey root, const QString& keyPath, const QString& name) const;
    /// Names of the values of a key, in file order.
    QStringList valueNames(HKey root, const QString& keyPath) const;

    /// Each write creates the key when missing and replaces the file atomically.
    bool writeString(HKey root, const QString& keyPath, const QString& name, const QString& value);
    bool writeNumber(HKey root, const QString& keyPath, const QString& name, quint32 value);
    bool writeBytes(HKey root, const QString& keyPath, const QString& name, const QByteArray& value);
    bool deleteValue(HKey root, const QString& keyPath, const QString& name);

private:
    bool writeRaw(HKey root, const QString& keyPath, const QString& name, const std::optional<QByteArray>& raw);
    Files m_files;
};

/// The stored form of a value and back: strings as they are (a few get the prefix "sz:" so
/// that they cannot be taken for another kind or lose blanks), numbers as "dword:%08x",
/// bytes as "hex:" and comma-separated hex pairs, as a registry export writes them.
QByteArray encodeSettingsValue(const TSettingsStore::Value& value, const QByteArray& bytes = {});
TSettingsStore::Value decodeSettingsValue(const QByteArray& stored);

}  // namespace tvl
