// testsupport/tvl_qt_files.h: whole files for the tests that hold names as QString and bytes as
// QByteArray (bytes as they are, no code page, no line-end translation).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tvl::testing {

/// The whole file as bytes (empty when it cannot be read).
inline QByteArray readFileData(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

/// Writes the bytes as the whole file (replacing it), making its folder first; false when the
/// file cannot be written.
inline bool writeFileData(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace tvl::testing
