// testsupport/tvl_outside_locale.h: the locale of the outside programs that judge the tests' files
// (LibreOffice, OpenSCAD, dot, ...). They inherit the test run's locale; in the POSIX locale (LANG
// unset: a fresh container, `env -i`, cron, many CI runners) LibreOffice cannot write a Cyrillic
// name or text, and the judgement fails for a reason that has nothing to do with the file judged.
// So they run in a UTF-8 locale: the run's own when it is one, C.UTF-8 otherwise.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace tvl::testing {

/// The locale whose character set decides for `env`: LC_ALL, else LC_CTYPE, else LANG (POSIX when none).
inline QString characterLocale(const QProcessEnvironment& env)
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const QString v = env.value(QString::fromLatin1(name));
        if (!v.isEmpty()) return v;
    }
    return QStringLiteral("POSIX");
}

/// `env` with a UTF-8 character set: unchanged when its locale is a UTF-8 one, else LC_ALL=C.UTF-8.
inline QProcessEnvironment withUtf8Locale(QProcessEnvironment env)
{
    const QString l = characterLocale(env).toLower();
    if (l.contains(QStringLiteral("utf-8")) || l.contains(QStringLiteral("utf8"))) return env;
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

}  // namespace tvl::testing
