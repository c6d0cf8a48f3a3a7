// screenshots.cpp: pictures of the graph viewer and of the message dialog as a user sees them.
// Run under Xvfb by tests/screenshots.sh; writes PNG files into the folder given as argument.
#include "auxprograms/tnvx_GraphViz_View.h"
#include "auxprograms/tnvx_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {
// Shows the real viewer window and two modal dialogs and saves a picture of each. The viewer gets
// a small graph from a temporary file, and its messages go to stderr so that no message box holds
// up the run. The dialogs block their caller, so a timer started beforehand finds each one,
// photographs it and clicks its first button.
struct Quiet : aux::ViewerMessages {
    void showMessage(const QString& t) override { std::fprintf(stderr, "%s\n", t.toUtf8().constData()); }
    void showError(const QString& t) override { std::fprintf(stderr, "%s\n", t.toUtf8().constData()); }
};

void grabScreen(const QString& path, const QRect& area)
{
    // Keeps the event loop running while it waits, so the window can finish painting.
    QTest::qWait(500);
    // Window 0 is the whole screen, so the picture includes the frame drawn by the window manager.
    QApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
}
}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString outDir = app.arguments().value(1, ".");
    QDir().mkpath(outDir);

    QTemporaryDir tmp;
    const QString dot = tmp.filePath("g.dot");
    QFile f(dot);
    f.open(QIODevice::WriteOnly);
    f.write(
        "//Граф размеров детали\n"
        "digraph G {\n"
        "  rankdir=LR;\n"
        "  node [shape=box];\n"
        "  S1 [label=\"Поверхность 1\"]; S2 [label=\"Поверхность 2\"]; S3 [label=\"Поверхность 3\"];\n"
        "  S1 -> S2 [label=\"А1 = 25±0,1\"];\n"
        "  S2 -> S3 [label=\"А2 = 40-0,2\"];\n"
        "  S1 -> S3 [label=\"Z1\", style=dashed];\n"
        "}\n");
    f.close();

    Quiet quiet;
    // The viewer is handed quiet, which is declared before it and therefore outlives it.
    aux::Tfrm_GraphVizualization viewer(aux::ParseViewerCommandLine({"-Tpdf", dot}), quiet);
    viewer.move(20, 20);
    viewer.show();
    if (!QTest::qWaitForWindowExposed(&viewer)) std::fprintf(stderr, "viewer window not exposed\n");
    grabScreen(outDir + "/graph-viewer.png", viewer.frameGeometry().adjusted(-5, -5, 5, 5));
    viewer.close();

    aux::Tfrm_Dialogs_Container container;
    // In the order in which the dialogs are opened below, one name for each.
    const QString shots[] = {"dialog-yes-no-cancel.png", "dialog-error.png"};
    int index = 0;
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<aux::TLazMessageDialog*>(QApplication::activeModalWidget());
        // No dialog is up yet, or the last one has just closed; the next tick tries again.
        if (!d) return;
        // grabScreen runs the event loop for half a second, and with a 100 ms timer still going
        // this handler would enter itself and take the same dialog again.
        poll.stop();
        grabScreen(outDir + "/" + shots[index++], d->frameGeometry().adjusted(-5, -5, 5, 5));
        // Closes the dialog, which lets the blocked call in main return its answer.
        QTest::mouseClick(d->btnList[0], Qt::LeftButton);
        poll.start();
    });
    // Must run before the first dialog call, which does not return until a button is clicked.
    poll.start();
    const int yes =
        container.TNVX_Show_UserAsk_YES_NO_CANCEL_PopUp("Сохранить изменения проекта?\r\nФайл: деталь-01.TVLq", 0);
    const int close = container.TNVX_ShowError("{E12}Деталь не найдена в таблице поверхностей", true);
    std::printf("answers: %d %d\n", yes, close);
    return 0;
}
