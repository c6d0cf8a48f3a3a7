// services/tvl_os_bridge.cpp: see the header.
#include "services/tvl_os_bridge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTemporaryFile>

#include <cstdio>
#include <string>

#define SI_NO_CONVERSION
#include <SimpleIni.h>

namespace tvl {

namespace {
// A %NAME% that expands to itself, directly or through others, would never settle.
constexpr int kMaxExpansionRounds = 32;
}  // namespace

TShowMessage platformMessageBox()
{
    return [](const QString& caption, const QString& text) {
        QString shown = text;
        shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        shown.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QMessageBox::information(nullptr, caption, shown);
            return;
        }
        std::fprintf(stderr, "%s: %s\n", caption.toLocal8Bit().constData(), shown.toLocal8Bit().constData());
    };
}

QString osExpandEnv(const QString& value)
{
    QString s = value;
    for (int round = 0; round < kMaxExpansionRounds; ++round) {
        QString out;
        bool changed = false;
        int i = 0;
        while (i < s.size()) {
            const int open = s.indexOf(QLatin1Char('%'), i);
            if (open < 0) {
                out += s.mid(i);
                break;
            }
            const int close = s.indexOf(QLatin1Char('%'), open + 1);
            if (close < 0) {
                out += s.mid(i);
                break;
            }
            const QString name = s.mid(open + 1, close - open - 1);
            out += s.mid(i, open - i);
            if (!name.isEmpty() && qEnvironmentVariableIsSet(name.toLocal8Bit().constData())) {
                out += qEnvironmentVariable(name.toLocal8Bit().constData());
                changed = true;
                i = close + 1;
            } else {
                out += s.mid(open, close - open);
                i = close;
            }
        }
        s = out;
        if (!changed)
            break;
    }
    return s;
}

QString withTrailingSlash(const QString& dir)
{
    if (dir.isEmpty())
        return dir;
    QString d = dir;
    while (d.size() > 1 && d.endsWith(QLatin1Char('/')))
        d.chop(1);
    return d == QLatin1String("/") ? d : d + QLatin1Char('/');
}

QString osTempDir()
{
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        const QString v = qEnvironmentVariable(name);
        if (!v.isEmpty()) {
            QDir().mkpath(v);
            return withTrailingSlash(v);
        }
    }
    return QStringLiteral("/tmp/");
}

bool osForceDirWritable(const QString& dir)
{
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return false;
    QTemporaryFile probe(withTrailingSlash(dir) + QStringLiteral("tvl_write_test_XXXXXX"));
    return probe.open();
}

QString readIniString(const QString& file, const QString& section, const QString& key, const QString& fallback)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fallback;
    const QByteArray data = f.readAll();
    CSimpleIniA ini;
    ini.SetUnicode(true);
    if (ini.LoadData(data.constData(), size_t(data.size())) < 0)
        return fallback;
    const char* v = ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return v ? QString::fromUtf8(v) : fallback;
}

bool writeIniStrings(const QString& file, const QString& section, const QList<QPair<QString, QString>>& values)
{
    CSimpleIniA ini;
    ini.SetUnicode(true);
    ini.SetSpaces(false);
    for (const auto& [key, value] : values) {
        if (ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(), value.toUtf8().constData()) < 0)
            return false;
    }
    std::string text;
    if (ini.Save(text) < 0)
        return false;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.data(), qint64(text.size())) == qint64(text.size()) && f.flush();
}

}  // namespace tvl
