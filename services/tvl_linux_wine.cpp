// services/tvl_linux_wine.cpp: see the header.
#include "services/tvl_linux_wine.h"

#include <QFile>

namespace tvl {

// Answers questions about the host system: an empty Wine version, and a long name found by
// scanning a text file line by line.
QString GetWineVersion() { return QString(); }

QString GetLongLinuxNameAndVersion(const QString& osRelease)
{
    QFile f(osRelease);
    if (!f.exists()) return QStringLiteral("linux");
    if (!f.open(QIODevice::ReadOnly)) return QString();
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        // Twelve is the length of "PRETTY_NAME=", so PRETTY_NAME="X" yields "X" with its quotes.
        if (line.contains(QLatin1String("PRETTY_NAME="))) return line.mid(12);
    }
    return QString();
}

}  // namespace tvl
