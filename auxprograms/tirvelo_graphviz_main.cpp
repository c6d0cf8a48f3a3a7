// tirvelo_graphviz_main.cpp: the program Tirvelo_GraphViz. Checks its command line (in the
// manner of the dot tool), then shows the viewer window; the window draws the DOT file, writes
// the export named by "-o" and stays open until the user closes it.
//
// Exit status: 0 when the window is closed; -13 for every refusal at start (usage, unknown
// format, missing DOT file, Graphviz libraries not found). Statuses are 8-bit, so a caller
// (shell, QProcess) sees -13 as 243.
#include "auxprograms/aux_program_start.h"
#include "auxprograms/tnvx_GraphViz_View.h"
#include "auxprograms/tnvx_graphviz_saveas.h"

#include <QApplication>

namespace {

const char kUsage[] =
    "Tirvelo_GraphViz: просмотр и экспорт графа размерных цепей (файл на языке DOT)\n"
    "Использование: Tirvelo_GraphViz -Tfmt gfile.dot [-ogfile.ext]\n"
    "  -Tfmt        формат (bmp gif jpg pdf png svg tiff)\n"
    "  gfile.dot    файл графа\n"
    "  -ogfile.ext  выходной файл заданного формата, записывается при отрисовке\n"
    "  --help       эта справка\n"
    "  --version    версия программы\n";

}  // namespace

int main(int argc, char* argv[])
{
    if (aux::AnswerConsoleQuestion(argc, argv, "Tirvelo_GraphViz", TVL_VERSION_TEXT, kUsage)) return 0;
    // The arguments are the program's, as given: Qt takes none of them as its own option.
    int qtArgc = 1;
    char* qtArgv[2] = {};
    const QStringList args = aux::ProgramArguments(argc, argv, qtArgc, qtArgv);
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Tirvelo_GraphViz"));
    aux::InstallQtTranslations(app);
    aux::BoxViewerMessages messages;

    const aux::ViewerCommandLine commandLine = aux::ParseViewerCommandLine(args);
    if (!commandLine.ok) {
        messages.showMessage(commandLine.refusal);
        return aux::kViewerRefusalExitCode;
    }

    aux::Tfrm_GraphVizualization viewer(commandLine, messages);
    if (!viewer.libsLoaded()) return aux::kViewerRefusalExitCode;
    aux::Tfrm_graphviz_saveas saveAs(&viewer);
    viewer.setSaveAsWindow(&saveAs);
    viewer.show();
    return app.exec();
}
