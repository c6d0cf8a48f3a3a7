// board/tests/desktop_screen.cpp: the window tests of this program lay their windows out at the
// windows' designed sizes, so they run on an offscreen desktop screen of 1920x1200 that holds them
// (windows are kept inside the screen they open on). Set before the test's application is made.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool kDesktopScreen = [] {
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QByteArray(DESKTOP_SCREEN_CONFIG));
    return true;
}();
}  // namespace
