// testsupport/tvl_test_dialogs.h: answering modal dialogs in offscreen widget tests without
// relying on timing: the answer waits for the dialog itself, with a deadline.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace tvl::testing {

/// Answers the next modal dialog of type D with `answer`, polling every 20 ms until it is the
/// active modal widget; after `deadlineMs` without it the test fails (and nothing is answered).
/// Safe to call before the code that opens the dialog: it never fires "too early".
template <class D, class F>
void answerNextDialog(F answer, int deadlineMs = 10000)
{
    auto* t = new QTimer;
    const QDeadlineTimer deadline(deadlineMs);
    QObject::connect(t, &QTimer::timeout, [t, answer, deadline] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            answer(d);
        } else if (deadline.hasExpired()) {
            t->stop();
            t->deleteLater();
            ADD_FAILURE() << "the expected modal dialog never appeared";
        }
    });
    t->start(20);
}

/// Closes the next modal dialog of type D by rejecting it (see answerNextDialog).
template <class D = QDialog>
void rejectNextDialog(int deadlineMs = 10000)
{
    answerNextDialog<D>([](D* d) { d->reject(); }, deadlineMs);
}

/// Processes events until `done()` holds or the deadline passes; returns done().
inline bool waitFor(const std::function<bool()>& done, int deadlineMs = 10000)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

}  // namespace tvl::testing
