// services/tvl_antivirus.cpp: see the header.
#include "services/tvl_antivirus.h"

#include <QFile>

#include <unistd.h>

namespace tvl {

namespace {
constexpr int kAntivirusTries = 100;
}  // namespace

bool checkKasperskyBlock_INI_file_write()
{
    // A name of its own per run, so that two programs starting at once do not collide.
    const QString temp = osTempDir();
    if (temp.isEmpty()) return false;
    const QString file = temp + QStringLiteral("$TestKaspersky_%1.tmp").arg(qint64(getpid()));
    QList<QPair<QString, QString>> keys;
    for (char c = 'A'; c <= 'z'; ++c) keys.append({QString(QLatin1Char(c)), QStringLiteral("NULL")});
    const bool written = writeIniStrings(file, QStringLiteral("TestKaspersky"), keys);
    const bool removed = !QFile::exists(file) || QFile::remove(file);
    return written && removed;
}

void ShowKasperskyWarinig(const TShowMessage& show)
{
    show(QStringLiteral("Контрольный модуль системы"), QStringLiteral("Антивирус может блокировать работу системы!"));
}

bool runAntivirusWriteTest(const TShowMessage& show)
{
    for (int i = 0; i < kAntivirusTries; ++i) {
        if (checkKasperskyBlock_INI_file_write()) return true;
    }
    ShowKasperskyWarinig(show);
    return false;
}

}  // namespace tvl
