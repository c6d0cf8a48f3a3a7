// auxprograms/aux_program_start.h: what the two window programs do before their window: answer
// "--help" and "--version" on the console, and speak Russian in Qt's own texts.
#pragma once

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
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
