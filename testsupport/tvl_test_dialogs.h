// testsupport/tvl_test_dialogs.h: answering modal dialogs in offscreen widget tests without
// relying on timing: the answer waits for the dialog itself, with a deadline, and belongs to the
// test that armed it.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tvl::testing {

namespace detail {

/// The answers armed in the running test whose dialog has not come yet.
inline std::vector<QPointer<QTimer>>& pendingAnswers()
{
    static std::vector<QPointer<QTimer>> pending;
    return pending;
}

/// Drops the answers of the test that ends; each one still waiting fails that test.
inline int settlePendingAnswers()
{
    int unanswered = 0;
    for (const QPointer<QTimer>& t : pendingAnswers()) {
        if (!t || t->property("tvlSettled").toBool()) continue;
        ++unanswered;
        ADD_FAILURE() << "an answer was armed for a " << t->property("tvlDialogType").toString().toStdString()
                      << " that never appeared in this test";
        t->stop();
        delete t.data();
    }
    pendingAnswers().clear();
    return unanswered;
}

class DialogAnswerListener : public ::testing::EmptyTestEventListener {
public:
    // Called before the result printer sees the test (end events run in reverse order), so a
    // failure added here counts for the test that armed the answer.
    void OnTestEnd(const ::testing::TestInfo&) override { settlePendingAnswers(); }
};

inline void watchTestEnds()
{
    [[maybe_unused]] static const bool installed = [] {
        ::testing::UnitTest::GetInstance()->listeners().Append(new DialogAnswerListener);
        return true;
    }();
}

}  // namespace detail

/// Answers the next modal dialog of type D with `answer`, polling every 20 ms until it is the
/// active modal widget; after `deadlineMs` without it the test fails (and nothing is answered).
/// Safe to call before the code that opens the dialog: it never fires "too early". The answer
/// belongs to the running test: when the test ends before its dialog came, the test fails and the
/// answer is dropped, so it never answers a later test's dialog.
template <class D, class F>
void answerNextDialog(F answer, int deadlineMs = 10000)
{
    detail::watchTestEnds();
    auto* t = new QTimer;
    t->setProperty("tvlDialogType", QString::fromLatin1(D::staticMetaObject.className()));
    detail::pendingAnswers().emplace_back(t);
    const QDeadlineTimer deadline(deadlineMs);
    QObject::connect(t, &QTimer::timeout, [t, answer, deadline] {
        if (auto* d = qobject_cast<D*>(QApplication::activeModalWidget())) {
            t->stop();
            t->setProperty("tvlSettled", true);
            t->deleteLater();
            answer(d);
        } else if (deadline.hasExpired()) {
            t->stop();
            t->setProperty("tvlSettled", true);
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
