// tests/desktop/desktop_watch.h: answers the program's questions on the desktop as a user does.
// Every modal window that comes up is checked as the user meets it (on top, focused, inside the
// screen with its frame, not blank), recorded, and answered with real input: a click on the button
// the test asked for, or the Return key of the focused window.
#pragma once

#include "services/tvl_dialogs_widget.h"
#include "tests/desktop/x_desktop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tvl::desktop {

/// One question met on the desktop.
struct SeenQuestion {
    QString caption, text;
};

class QuestionWatch {
public:
    /// An answer for the next window whose caption or text holds `match`: a click on the button
    /// whose caption holds `button`, or, for a file dialog, the file name `button` typed and Return.
    struct Answer {
        QString match, button;
    };

    QuestionWatch()
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start();
    }
    ~QuestionWatch()
    {
        m_timer.stop();
        for (const Answer& a : m_answers)
            ADD_FAILURE() << "the question \"" << a.match.toStdString() << "\" was never asked";
    }

    void answer(const QString& match, const QString& button) { m_answers.push_back({match, button}); }
    /// Every question from now on is dismissed (the test is ending).
    void dismissAll() { m_dismiss = true; }
    const std::vector<SeenQuestion>& seen() const { return m_seen; }
    bool saw(const QString& part) const
    {
        for (const SeenQuestion& q : m_seen)
            if (q.caption.contains(part) || q.text.contains(part)) return true;
        return false;
    }
    std::string all() const
    {
        std::string s;
        for (const SeenQuestion& q : m_seen) s += "[" + q.caption.toStdString() + "] " + q.text.toStdString() + "\n";
        return s;
    }
    /// The window a question opens over (the check that it comes up above it), or none.
    void setOver(QWidget* w) { m_over = w; }

private:
    static QString textOf(QWidget* w)
    {
        if (auto* d = qobject_cast<Tfrm_dialogs*>(w)) return d->mMsg() ? d->mMsg()->toPlainText() : QString();
        if (auto* b = qobject_cast<QMessageBox*>(w)) return b->text();
        return {};
    }

    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == m_last || m_busy || !w->isVisible()) return;
        // Questions only: the program's other modal windows are the tests' own to handle.
        if (!qobject_cast<Tfrm_dialogs*>(w) && !qobject_cast<QMessageBox*>(w) && !qobject_cast<QFileDialog*>(w)) return;
        m_busy = true;
        m_last = w;
        const QPointer<QWidget> guard(w);
        const QString caption = w->windowTitle(), text = textOf(w);
        m_seen.push_back({caption, text});
        if (m_dismiss) {
            // "Нет" to a question about saving: nothing of the test is kept.
            if (auto* t = qobject_cast<Tfrm_dialogs*>(w); t && t->bbNo() && t->bbNo()->isVisible())
                t->bbNo()->click();
            else if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            m_busy = false;
            return;
        }
        const std::string what = "the question \"" + caption.toStdString() + ": " + text.left(80).toStdString() + "\"";
        EXPECT_TRUE(onTopAndFocused(w, what.c_str(), m_over)) << all();
        if (guard) {
            EXPECT_TRUE(seenWhole(w, what.c_str()));
        }
        if (!guard) {
            m_busy = false;
            return;
        }
        Answer a{{}, {}};
        for (auto it = m_answers.begin(); it != m_answers.end(); ++it)
            if (caption.contains(it->match) || text.contains(it->match)) {
                a = *it;
                m_answers.erase(it);
                break;
            }
        if (auto* f = qobject_cast<QFileDialog*>(w); f && !a.button.isEmpty()) {
            XDesktop::key(QStringLiteral("ctrl+a"));
            XDesktop::type(a.button);
            XDesktop::key(QStringLiteral("Return"));
        } else if (!a.button.isEmpty()) {
            QAbstractButton* target = nullptr;
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->isVisible() && QString(b->text()).remove(QLatin1Char('&')).contains(a.button)) target = b;
            EXPECT_NE(target, nullptr) << what << " has no button \"" << a.button.toStdString() << "\"";
            if (target) XDesktop::click(centreOf(target));
        } else {
            XDesktop::key(QStringLiteral("Return"));
        }
        m_busy = false;
    }

    QTimer m_timer;
    std::vector<Answer> m_answers;
    std::vector<SeenQuestion> m_seen;
    QPointer<QWidget> m_last, m_over;
    bool m_busy = false, m_dismiss = false;
};

}  // namespace tvl::desktop
