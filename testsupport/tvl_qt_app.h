// testsupport/tvl_qt_app.h: the one Qt application object of a test program.
#pragma once

#include "testsupport/tvl_scratch.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

namespace tvl::testing {

/// How long a modal dialog may wait for an answer before the test fails and the dialog is closed
/// (30 s; a test of the watch itself shortens it).
inline int& unansweredDialogMs()
{
    static int ms = 30000;
    return ms;
}

namespace detail {

/// Watches for a modal dialog that no test answers: a test waiting on it would hang until the
/// run's time limit. After unansweredDialogMs() the running test fails naming the dialog, and the
/// dialog is rejected so the test goes on to its end.
inline void watchUnansweredDialogs()
{
    auto* t = new QTimer;
    auto* seen = new QPointer<QWidget>;
    auto* since = new QDeadlineTimer;
    QObject::connect(t, &QTimer::timeout, [seen, since] {
        QWidget* w = QApplication::activeModalWidget();
        if (w != seen->data()) {
            *seen = w;
            *since = QDeadlineTimer(unansweredDialogMs());
            return;
        }
        if (!w || !since->hasExpired()) return;
        QString text = w->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(w)) text += QStringLiteral(": ") + box->text();
        ADD_FAILURE() << "a modal dialog waited " << unansweredDialogMs()
                      << " ms for an answer no test gave: " << w->metaObject()->className() << " \""
                      << text.toStdString() << "\"";
        *seen = nullptr;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    });
    t->start(250);
}

}  // namespace detail

/// The application of the test program, made on first use on the offscreen platform (unless the
/// run names another one). Never destroyed: torn down among the process's exit handlers it would
/// outlive the platform plugin it needs. Widgets, fonts, pictures, printing and event loops all
/// work on it, so every test program makes this one and no other. A modal dialog that nothing
/// answers fails the running test after unansweredDialogMs() instead of stalling it.
inline QApplication& qtApp()
{
    if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's own settings (a file dialog keeps its last folder and view) go into a scratch folder
    // of the test program, removed when it ends.
    static const ScratchDir qtSettings("qt_settings");
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QString::fromStdString(qtSettings.path().string()));
    static int argc = 1;
    static char name[] = "tvl_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    detail::watchUnansweredDialogs();
    return *app;
}

}  // namespace tvl::testing
