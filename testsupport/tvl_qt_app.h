// testsupport/tvl_qt_app.h: the one Qt application object of a test program.
#pragma once

#include <QApplication>

namespace tvl::testing {

/// The application of the test program, made on first use on the offscreen platform (unless the
/// run names another one). Never destroyed: torn down among the process's exit handlers it would
/// outlive the platform plugin it needs. Widgets, fonts, pictures, printing and event loops all
/// work on it, so every test program makes this one and no other.
inline QApplication& qtApp()
{
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "tvl_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace tvl::testing
