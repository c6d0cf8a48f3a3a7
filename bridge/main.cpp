// bridge/main.cpp: the program `tavrix`, the CAD bridge: draws an operation's sketch in the CAD
// system TAVRIK from the project's contour and dimension files.
//
// Exit status: 0 the run went through, 1 a start check ended it, 3 no CAD system was reached, 4 a
// contour, dimension or project file could not be read (the CAD session was closed all the same).
// The main program does not wait for it; messages go to the standard error stream.
#include "bridge/bridge_app.h"
#include "bridge/bridge_text.h"
#include "bridge/cad_journal.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

const char kUsage[] =
    "tavrix: построение эскиза операции в CAD-системе ТАВРИК по контурному и размерному файлам проекта\n"
    "Использование: tavrix \"<чертеж.FRW | список.FRWLIST>\" \"<папка проекта>\" \"<файл проекта>\" \"<номер операции>\"\n"
    "  чертеж.FRW      чертеж операции (создается или открывается)\n"
    "  список.FRWLIST  список чертежей: в строке \"номер операции\" \"путь чертежа\"\n"
    "  папка проекта   папка проекта с рабочей папкой последнего расчета\n"
    "  файл проекта    имя файла проекта в этой папке\n"
    "  номер операции  номер операции чертежа (для списка не используется)\n"
    "Статус: 0 выполнено, 1 параметры не приняты, 3 CAD-система не найдена, 4 файл не прочитан\n"
    "  --help     эта справка\n"
    "  --version  версия программы\n";

}  // namespace

int main(int argc, char* argv[])
{
    // Answered on the console without starting a CAD session.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::fputs("tavrix " TVL_VERSION_TEXT "\n", stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    bridge::cad::JournalLocator locator(bridge::cad::JournalSettingsFromEnvironment());
    bridge::StderrMessages messages;
    bridge::CBrgprjApp bridgeApp(locator, messages);
    return static_cast<int>(bridgeApp.InitInstance(bridge::CommandLineText(args)));
}
