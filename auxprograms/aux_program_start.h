// auxprograms/aux_program_start.h: what the two window programs do before their window: answer
// "--help" and "--version" on the console, and speak Russian in Qt's own texts.
#pragma once

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QStringList>
#include <QTranslator>

#include <cstdio>
#include <cstring>

namespace aux {

/// "--help" or "--version" as the only argument: prints `usage` or the program's name and version
/// and gives true, so the caller ends with status 0 without making an application object.
inline bool AnswerConsoleQuestion(int argc, char** argv, const char* program, const char* version, const char* usage)
{
    if (argc != 2) return false;
    if (std::strcmp(argv[1], "--help") == 0) {
        std::fputs(usage, stdout);
        return true;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s %s\n", program, version);
        return true;
    }
    return false;
}

/// The program's own arguments exactly as given (argv[1] on), read before the application object
/// exists; `qtArgc` and `qtArgv` then hold the program name alone, for the application object, so
/// that Qt takes none of them as its own options ("-platform", "-stylesheet", ...) and the
/// program's arguments keep their places.
inline QStringList ProgramArguments(int argc, char** argv, int& qtArgc, char** qtArgv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    qtArgc = 1;
    qtArgv[0] = argv[0];
    qtArgv[1] = nullptr;
    return args;
}

/// Loads Qt's Russian translation (buttons and titles of Qt's dialogs); false when it is not
/// installed, and Qt's texts stay English.
inline bool InstallQtTranslations(QApplication& app)
{
    auto* t = new QTranslator(&app);
    if (!t->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    return QCoreApplication::installTranslator(t);
}

}  // namespace aux
