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

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv, argv + argc);
    bridge::cad::JournalLocator locator(bridge::cad::JournalSettingsFromEnvironment());
    bridge::StderrMessages messages;
    bridge::CBrgprjApp bridgeApp(locator, messages);
    return static_cast<int>(bridgeApp.InitInstance(bridge::CommandLineText(args)));
}
