// services/tvl_os_bridge.h: the few OS and file services the platform layer takes from the
// program's general OS utilities (environment expansion, temporary folder, writable folders,
// INI values), and the message port through which it shows what goes wrong, so that tests can
// catch what would be shown.
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace tvl {

/// Shows a message with a caption; the program's plain message box, usable before any form
/// exists (platformMessageBox() of services/tvl_platform_msgbox.h). Tests pass a recorder.
using TShowMessage = std::function<void(const QString& caption, const QString& text)>;

/// The value with its %NAME% references expanded from the process environment.
QString osExpandEnv(const QString& value);
/// The temporary folder with a trailing "/": TEMP, else TMP, else TMPDIR, else "/tmp".
QString osTempDir();
/// Creates the folder with its parents when missing; true when a file can be written in it.
bool osForceDirWritable(const QString& dir);
/// The folder with exactly one trailing "/" (empty stays empty).
QString withTrailingSlash(const QString& dir);

/// A value of an INI file (sections and keys found whatever their case, value trimmed);
/// `fallback` when the file, section or key is missing.
QString readIniString(const QString& file, const QString& section, const QString& key,
                      const QString& fallback = QString());
/// Writes the keys of one section of an INI file, one after the other, replacing the file.
bool writeIniStrings(const QString& file, const QString& section, const QList<QPair<QString, QString>>& values);

}  // namespace tvl
