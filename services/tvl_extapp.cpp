// services/tvl_extapp.cpp: see the header.
#include "services/tvl_extapp.h"

#include "services/tnvx_os_utils.h"
#include "services/tvl_os_bridge.h"

#include <QProcess>
#include <QStringList>

namespace tvl {

// Looks up one entry in the program folder's INI file, splits it at the commas and starts the
// program it names. Missing parts come back empty, and an empty entry or program name starts
// nothing.
int CallExtApplication(const QString& programDir, const QString& sAppName)
{
    const QString launcher = withTrailingSlash(programDir) + QStringLiteral("EXT/TIRVELO.APP");
    const QString value = readIniString(launcher, QStringLiteral("EXTAPP"), sAppName).trimmed();
    if (value.isEmpty()) return -1;
    // "calc, /a b, wait" gives program "calc", parameters "/a b" and mode "WAIT".
    const QStringList words = value.split(QLatin1Char(','));
    const QString program = words.value(0).trimmed();
    const QString params = words.value(1).trimmed();
    const QString mode = words.value(2).trimmed().toUpper();
    if (program.isEmpty()) return -1;
    QStringList arguments;
    // The parameters travel as one argument, inner spaces included.
    if (!params.isEmpty()) arguments << params;
    if (mode == QLatin1String("WAIT")) {
        // The windows keep painting behind a modal wait window until the program ends.
        ExecAppExeWithProcess(program, arguments, ProcessOptions{.wait = true});
    } else {
        QProcess::startDetached(program, arguments);
    }
    return -1;
}

}  // namespace tvl
