// mainwin/main.cpp: the main program Tirvelo-Q.
#include "mainwin/tvl_program.h"
#include "mainwin/tvl_translations.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

namespace {

// Answers --help and --version on the console, and hands any other command line to RunTirveloQ,
// whose result becomes the exit code. The two switches count only as the sole argument: with a
// project file beside --help, argc is 3 and the normal start follows.
const char kUsage[] =
    "Tirvelo-Q: рабочее место технолога для размерного анализа технологических процессов\n"
    "Использование: Tirvelo-Q [файл проекта] [/TAVRIK_IMPORT:<файл модели>] [/admin] | /I | /U\n"
    "  файл проекта               проект (.TVLq, .TVLx, .TVLt), открываемый при запуске\n"
    "  /TAVRIK_IMPORT:<файл>      импорт модели детали, выгруженной из ТАВРИК, в открытый проект\n"
    "  /admin                     сервисный режим: разрешено изменение конфигурации каталогов\n"
    "  /I, /U                     установка и обновление многопользовательской настройки\n"
    "  --help                     эта справка\n"
    "  --version                  версия программы\n";

}  // namespace

int main(int argc, char** argv)
{
    // Answered on the console before any window (or display) is needed.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("Tirvelo-Q " TVL_VERSION_TEXT "\n", stdout);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tirvelo-Q"));
    // Goes before RunTirveloQ because a translator affects only texts looked up after it is
    // installed.
    tvl::InstallQtTranslations(app);
    // mid(1) drops the program's own name, so the list starts with the first real argument.
    return tvl::RunTirveloQ(QApplication::arguments().mid(1), QApplication::applicationDirPath());
}
