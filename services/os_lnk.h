// services/os_lnk.h: shell links (freedesktop ".desktop" files: the program of "Exec=", its
// arguments and the working folder "Path="), opening programs and documents, and the version
// data of executables (the system's own programs carry the build's version; any other
// executable has no version).
#pragma once

#include "services/tvl_os_bridge.h"

#include <QString>
#include <QStringList>

namespace tvl {

/// A file without readable version data.
constexpr quint32 _NO_VERSION_ = 4294967295u;

/// The target program of a link; IsGoodLnk tells whether it exists. Empty for a missing or
/// unreadable link.
QString CheckGetFileNameFromLink(const QString& lnkFile, bool& IsGoodLnk);
QString GetFileWorkingDirectoryFromLink(const QString& lnkFile);
/// The arguments after the program in "Exec=", field codes (%f, %U ...) left out.
QString GetFileArgumentsFromLink(const QString& lnkFile);

/// The keys the program takes from a ".desktop" file: "Exec" and "Path" of "[Desktop Entry]".
struct TDesktopEntry {
    bool ok = false;  ///< the group "[Desktop Entry]" is there
    QString exec, path;
};
/// Reads the bytes of a ".desktop" file (the one entry point for outside link files).
TDesktopEntry parseDesktopEntry(const QByteArray& bytes);

/// Splits an "Exec=" value into program and arguments (double quotes group, "\" escapes).
QStringList splitDesktopExec(const QString& exec);

/// Starts a program with its parameters in a folder, or opens a document or link with the
/// desktop's handler. On failure shows the reason and the program name (empty caption) and
/// answers false.
bool RunShellExecuteUTF8(const QString& program, const QString& params, const QString& workDir,
                         const TShowMessage& showMessage);
/// Starts the program a link names, with the link's arguments followed by `params`, in
/// `workDir` or else the link's folder.
bool RunShellExecuteLnk(const QString& lnkFile, const QString& params, const QString& workDir,
                        const TShowMessage& showMessage);

/// A version string ("FileVersion", "ProductVersion", "CompanyName", "ProductName") of one of
/// the system's own programs; empty for any other file.
QString GetFileVersion(const QString& exeFile, const QString& name);
/// Major version in the upper 16 bits, minor in the lower; _NO_VERSION_ without version data.
quint32 GetLoHiFileVersion(const QString& exeFile);
/// Whether the file's version is at least `rver` (major.minor as a real, 2.05 = 2.5); true
/// for a file without version data.
bool IsFileVersionGood(double rver, const QString& exeFile);
/// The same comparison for a given fixed version.
bool IsFixedVersionGood(double rver, quint32 fixedVersion);
/// The first two parts of the "FileVersion" string (R13.9.1.0 -> 13.9, 13.9 -> 13).
QString GetFileVersionSignature(const QString& exeFile);
QString FileVersionSignatureOf(const QString& fileVersion);

/// Names of the system's programs, which carry the build's version data.
const QStringList& ownProgramNames();

}  // namespace tvl
