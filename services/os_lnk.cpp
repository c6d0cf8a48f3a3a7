// services/os_lnk.cpp: see the header.
#include "services/os_lnk.h"

#include "services/tvl_version.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <cmath>

namespace tvl {

namespace {

// A required version such as 2.05 is stored as 2.0499999...; this much is added before the
// hundredths are truncated so that the minor reads 5, not 4.
constexpr double kVersionFractionSlack = 1e-9;

// A file that cannot be opened gives a default entry whose ok is false, the same answer as a file
// without the group, so callers need only one check.
TDesktopEntry readDesktopEntry(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return parseDesktopEntry(f.readAll());
}

// Matches only a word that is exactly one code. "%%" and a code inside a longer word, such as
// "--file=%f", are not matched and stay among the arguments.
bool isFieldCode(const QString& arg)
{
    return arg.size() == 2 && arg[0] == QLatin1Char('%') && QStringLiteral("fFuUdDnNickvm").contains(arg[1]);
}

QString quoteArg(const QString& a)
{
    if (!a.isEmpty() && !a.contains(QRegularExpression(QStringLiteral("[\\s\"\\\\]")))) return a;
    QString q = a;
    // Backslashes are doubled before quotes are escaped; in the other order the backslash added
    // for each quote would be doubled as well. The text a"b becomes "a\"b".
    q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    q.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The name must be in the list exactly as written, case included, and the file must lie beside the
// running program, in its GraphViz subfolder, or be the running program itself. Canonical paths
// are compared so that symbolic links in a path do not matter.
bool isOwnProgram(const QString& exeFile)
{
    const QFileInfo fi(exeFile);
    if (!fi.isFile() || !ownProgramNames().contains(fi.fileName())) return false;
    // Without an application object there is no program path to compare with, so the name alone
    // decides.
    if (!QCoreApplication::instance()) return true;
    const QString appDir = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
    const QString dir = fi.canonicalPath();
    return dir == appDir || dir == appDir + QStringLiteral("/GraphViz") ||
           fi.canonicalFilePath() == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

}  // namespace

// Each line is trimmed, which also removes the carriage return of CRLF files. Keys must match
// exactly, so a localized key such as "Path[de]" is ignored, and when a key is repeated the last
// one wins.
TDesktopEntry parseDesktopEntry(const QByteArray& bytes)
{
    TDesktopEntry e;
    bool inGroup = false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header turns reading off again, so the Exec of a "[Desktop Action
            // ...]" group does not replace that of the main entry.
            inGroup = line == QLatin1String("[Desktop Entry]");
            // Once set, ok survives the headers of later groups.
            e.ok = e.ok || inGroup;
            continue;
        }
        if (!inGroup || line.startsWith(QLatin1Char('#'))) continue;
        // Only the first "=" separates, so a value such as "prog --mode=fast" keeps its own.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("Exec"))
            e.exec = value;
        else if (key == QLatin1String("Path"))
            e.path = value;
    }
    return e;
}

const QStringList& ownProgramNames()
{
    static const QStringList names = {QStringLiteral("Tirvelo-Q"),        QStringLiteral("dimsolv-Q"),
                                      QStringLiteral("tavrix"),           QStringLiteral("Tirvelo_RaduVeriz"),
                                      QStringLiteral("Tirvelo_GraphViz"), QStringLiteral("TIRVELO_DLG")};
    return names;
}

// Quoted and bare pieces that touch form one word: a"b c"d gives "ab cd". A backslash escapes only
// inside quotes and is an ordinary character outside them. If the closing quote is missing, the
// rest of the text belongs to the last word.
QStringList splitDesktopExec(const QString& exec)
{
    QStringList out;
    QString cur;
    // any records that the current word had quotes, so that "" yields an empty argument rather
    // than no argument.
    bool inQuotes = false, any = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar ch = exec[i];
        if (inQuotes) {
            // A backslash at the very end of the text has nothing to escape and is kept as it is.
            if (ch == QLatin1Char('\\') && i + 1 < exec.size()) {
                cur += exec[++i];
            } else if (ch == QLatin1Char('"')) {
                inQuotes = false;
            } else {
                cur += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            inQuotes = true;
            any = true;
        } else if (ch.isSpace()) {
            if (any || !cur.isEmpty()) out << cur;
            cur.clear();
            any = false;
        } else {
            cur += ch;
        }
    }
    if (any || !cur.isEmpty()) out << cur;
    return out;
}

// The target is returned even when it does not exist; then only IsGoodLnk is false. An empty
// result means that there is no link file, no "[Desktop Entry]" group or no program in Exec.
QString CheckGetFileNameFromLink(const QString& lnkFile, bool& IsGoodLnk)
{
    IsGoodLnk = false;
    if (!QFileInfo::exists(lnkFile)) return QString();
    const TDesktopEntry e = readDesktopEntry(lnkFile);
    const QStringList words = splitDesktopExec(e.exec);
    if (!e.ok || words.isEmpty()) return QString();
    QString target = words.first();
    // A name without a slash is looked up in the PATH. If it is not found there, the bare name
    // stays and the check below takes it relative to the current folder.
    if (!target.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(target);
        if (!found.isEmpty()) target = found;
    }
    IsGoodLnk = QFileInfo::exists(target);
    return target;
}

QString GetFileWorkingDirectoryFromLink(const QString& lnkFile)
{
    if (!QFileInfo::exists(lnkFile)) return QString();
    return readDesktopEntry(lnkFile).path;
}

// The words are split, filtered and joined again: Exec=prog "a b" %f -x gives "a b" -x, with the
// quotes kept around the argument that holds a blank.
QString GetFileArgumentsFromLink(const QString& lnkFile)
{
    if (!QFileInfo::exists(lnkFile)) return QString();
    QStringList words = splitDesktopExec(readDesktopEntry(lnkFile).exec);
    if (words.isEmpty()) return QString();
    words.removeFirst();
    QStringList args;
    for (const QString& w : words) {
        if (!isFieldCode(w)) args << quoteArg(w);
    }
    return args.join(QLatin1Char(' '));
}

// The order of the cases matters: an executable file is started, any other existing path or a text
// with "://" goes to the desktop's handler, and only what is left is searched in the PATH. The
// handler gets neither params nor workDir.
bool RunShellExecuteUTF8(const QString& program, const QString& params, const QString& workDir,
                         const TShowMessage& showMessage)
{
    const QFileInfo fi(program);
    QString reason;
    bool ok = false;
    // A folder usually has the execute permission too; isFile sends it to the desktop's handler
    // instead.
    if (fi.isFile() && fi.isExecutable()) {
        qint64 pid = 0;
        ok = QProcess::startDetached(program, QProcess::splitCommand(params), workDir, &pid);
        if (!ok) reason = QStringLiteral("The program could not be started.");
    } else if (fi.exists() || program.contains(QStringLiteral("://"))) {
        // An existing file wins over reading the text as an address, and its path is made absolute
        // because a file URL needs that.
        const QUrl url = fi.exists() ? QUrl::fromLocalFile(fi.absoluteFilePath()) : QUrl(program);
        ok = QDesktopServices::openUrl(url);
        if (!ok) reason = QStringLiteral("No application is registered to open this file.");
    } else {
        const QString found = QStandardPaths::findExecutable(program);
        if (!found.isEmpty()) {
            qint64 pid = 0;
            ok = QProcess::startDetached(found, QProcess::splitCommand(params), workDir, &pid);
        }
        if (!ok) reason = QStringLiteral("The system cannot find the file specified.");
    }
    if (!ok && showMessage) showMessage(QString(), reason + QLatin1Char('\r') + program);
    return ok;
}

// A link that yields no target is passed on itself and treated like any other document. A target
// that is named but absent is still passed on, so that the message about it comes from
// RunShellExecuteUTF8.
bool RunShellExecuteLnk(const QString& lnkFile, const QString& params, const QString& workDir,
                        const TShowMessage& showMessage)
{
    bool good = false;
    const QString target = CheckGetFileNameFromLink(lnkFile, good);
    if (target.isEmpty()) return RunShellExecuteUTF8(lnkFile, params, workDir, showMessage);
    QString args = GetFileArgumentsFromLink(lnkFile);
    if (!params.isEmpty()) args += (args.isEmpty() ? QString() : QStringLiteral(" ")) + params;
    const QString dir = workDir.isEmpty() ? GetFileWorkingDirectoryFromLink(lnkFile) : workDir;
    return RunShellExecuteUTF8(target, args, dir, showMessage);
}

// The strings are the constants built into this program; the file itself is not read for them. An
// unknown name gives an empty text.
QString GetFileVersion(const QString& exeFile, const QString& name)
{
    if (!isOwnProgram(exeFile)) return QString();
    if (name == QLatin1String("FileVersion")) return QString::fromUtf8(version::kFileVersion);
    if (name == QLatin1String("ProductVersion")) return QString::fromUtf8(version::kProductVersion);
    if (name == QLatin1String("CompanyName")) return QString::fromUtf8(version::kCompanyName);
    if (name == QLatin1String("ProductName")) return QString::fromUtf8(version::kProductName);
    return QString();
}

quint32 GetLoHiFileVersion(const QString& exeFile)
{
    if (!isOwnProgram(exeFile)) return _NO_VERSION_;
    // Version 13.9 is packed as 13 * 65536 + 9 = 851977.
    return (quint32(version::kMajor) << 16) | quint32(version::kMinor);
}

bool IsFixedVersionGood(double rver, quint32 fixedVersion)
{
    if (fixedVersion == _NO_VERSION_) return true;
    // Wide arithmetic: a minor above 6553 or any required version compares without overflow.
    const qint64 major = qint64(fixedVersion >> 16);
    const qint64 minor = qint64(fixedVersion & 0xffffu);
    // This check must come before the conversions below, since converting an infinity or NaN to an
    // integer is undefined.
    if (!std::isfinite(rver)) return false;
    const double whole = std::trunc(rver);
    const qint64 reqMajor = qint64(whole);
    const qint64 reqMinor = qint64(std::trunc((rver - whole) * 100.0 + kVersionFractionSlack));
    // The stored minor counts tenths and the required one hundredths, hence the factor 10. For a
    // required 13.9, reqMinor is 90: a stored 13.9 passes with 9 * 10 = 90, while 13.8 fails with
    // 80.
    return major > reqMajor || (major == reqMajor && minor * 10 >= reqMinor);
}

bool IsFileVersionGood(double rver, const QString& exeFile)
{
    return IsFixedVersionGood(rver, GetLoHiFileVersion(exeFile));
}

// A text without a dot, or with nothing before the first dot, comes back unchanged, so "R13" keeps
// its R.
QString FileVersionSignatureOf(const QString& s)
{
    const int dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0) return s;
    QString a = s.left(dot);
    if (a.isEmpty()) return s;
    if (a.startsWith(QLatin1Char('R'))) a.remove(0, 1);
    const QString rest = s.mid(dot + 1);
    const int dot2 = rest.indexOf(QLatin1Char('.'));
    if (dot2 >= 0) return a + QLatin1Char('.') + rest.left(dot2);
    return a;
}

// For a file that is not one of the own programs the version string is empty, and so is the
// signature.
QString GetFileVersionSignature(const QString& exeFile)
{
    return FileVersionSignatureOf(GetFileVersion(exeFile, QStringLiteral("FileVersion")));
}

}  // namespace tvl
