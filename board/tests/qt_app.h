// board/tests/qt_app.h: the one QApplication of a widget test process (offscreen platform).
#pragma once

#include <QApplication>

namespace boardtest {

inline QApplication& qtApp()
{
    static int argc = 1;
    static char name[] = "tvl_board_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down among the process's static destructors can crash at exit.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace boardtest
