// testsupport/tvl_office.h: LibreOffice as the outside judge of the office files the programs
// write. Every test runs it through here: headless, with a profile and a temporary folder of its
// own in a scratch folder (never the user's, which parallel runs would race to create), its exit
// status and the converted file checked, and a failure that says what LibreOffice did.
#pragma once

#include "testsupport/tvl_outside_locale.h"
#include "testsupport/tvl_scratch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace tvl::testing {

/// The outcome of one conversion: the converted file, or why there is none.
struct OfficeConversion {
    QString file;       ///< the converted file (empty on failure, or when written sheet by sheet)
    QStringList files;  ///< every file written: the converted file, or one per sheet
    QString failure;    ///< what went wrong, with LibreOffice's own output (empty on success)
    bool ok() const { return failure.isEmpty(); }
    /// For a failure message: `ASSERT_TRUE(c.ok()) << c;`
    friend std::ostream& operator<<(std::ostream& os, const OfficeConversion& c)
    {
        return os << c.failure.toStdString();
    }
};

/// Converts `file` with LibreOffice into `outDir` as `format` ("pdf", "txt", ...), with the
/// export filter `filter` when given ("Text (encoded):UTF8"). The converted file keeps the
/// source's base name with the format as its extension.
inline OfficeConversion convertWithLibreOffice(const QString& file, const QString& format, const QString& outDir,
                                               const QString& filter = QString(), int timeoutMs = 180000)
{
    OfficeConversion r;
    const ScratchDir profile("lo_profile");
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // Its home and settings backend are in the profile's folder too: nothing of it stays behind.
    const QString home = QString::fromStdString(profile.path().string());
    // In a UTF-8 locale whatever the run's: in the POSIX one it cannot write Cyrillic names or texts.
    QProcessEnvironment env = withUtf8Locale(QProcessEnvironment::systemEnvironment());
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    // Its temporary folders ("lu*.tmp") too: one it had no time to remove goes with the profile.
    QDir().mkpath(home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    p.setProcessEnvironment(env);
    p.setProgram(QStringLiteral("soffice"));
    p.setArguments(
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(home + QStringLiteral("/profile")).toString(),
         QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
         filter.isEmpty() ? format : format + QLatin1Char(':') + filter, QStringLiteral("--outdir"), outDir, file});
    p.start();
    const QString command = QStringLiteral("soffice ") + p.arguments().join(QLatin1Char(' '));
    if (!p.waitForStarted(30000)) {
        r.failure = QStringLiteral("LibreOffice did not start (") + p.errorString() + QStringLiteral("): ") + command;
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(10000);
        r.failure = QStringLiteral("LibreOffice did not finish within %1 s: ").arg(timeoutMs / 1000) + command +
                    QLatin1Char('\n') + QString::fromLocal8Bit(p.readAll());
        return r;
    }
    const QString output = QString::fromLocal8Bit(p.readAll());
    const QString out = outDir + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QLatin1Char('.') + format;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.failure = QStringLiteral("LibreOffice ended with exit code %1%2: ")
                        .arg(p.exitCode())
                        .arg(p.exitStatus() == QProcess::NormalExit ? QString() : QStringLiteral(" (crashed)")) +
                    command + QLatin1Char('\n') + output;
    } else {
        // A workbook exported sheet by sheet gives "<name>-<sheet>.<format>" for each sheet.
        const QString base = QFileInfo(file).completeBaseName();
        r.files = QDir(outDir).entryList({base + QLatin1Char('.') + format, base + QStringLiteral("-*.") + format},
                                         QDir::Files, QDir::Name);
        for (QString& f : r.files) f = outDir + QLatin1Char('/') + f;
        if (QFileInfo(out).isFile()) r.file = out;
        if (r.files.isEmpty())
            r.failure = QStringLiteral("LibreOffice wrote no ") + out + QStringLiteral(" from ") + file +
                        QStringLiteral(": ") + command + QLatin1Char('\n') + output;
    }
    return r;
}

}  // namespace tvl::testing
