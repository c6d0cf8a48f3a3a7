// tests/texts/window_texts_test.cpp: the texts the engineer reads in the main program's windows,
// held as committed snapshots (tests/texts/snapshots/): the main window's caption, menus, tool
// bars, pages and their captions, and, for every command of its menus, the windows, questions and
// messages the command brings up. A text changed on purpose shows as a diff of the snapshot:
//   tools/update-text-snapshots.sh    (writes the snapshots anew from the built program)
// and the diff is committed with the change.
#include "mainwin/tests/workbench.h"
#include "mainwin/tvl_mainform.h"
#include "services/tvl_dialogs_widget.h"
#include "testsupport/tvl_qt_app.h"
#include "testsupport/tvl_scoped_env.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace {

using namespace tvl;
using namespace tvl::testing;
namespace fs = std::filesystem;

/// One line of text as the snapshot holds it: line ends shown as "\n", no trailing blanks.
QString flat(QString t)
{
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return t.trimmed();
}

/// Texts that change from run to run (folders of the test, dates, times, versions) made neutral.
QString neutral(QString t, const QString& scratch)
{
    if (!scratch.isEmpty()) t.replace(scratch, QStringLiteral("<folder>"));
    t.replace(QRegularExpression(QStringLiteral("\\b\\d{1,2}[./]\\d{1,2}[./]\\d{2,4}\\b")), QStringLiteral("<date>"));
    t.replace(QRegularExpression(QStringLiteral("\\b\\d{1,2}:\\d{2}(:\\d{2})?\\b")), QStringLiteral("<time>"));
    return t;
}

class TextDump {
public:
    explicit TextDump(QString scratch) : m_scratch(std::move(scratch)) {}

    void line(const QString& indent, const QString& what, const QString& text)
    {
        const QString t = neutral(flat(text), m_scratch);
        if (t.isEmpty()) return;
        m_lines << indent + what + QStringLiteral(": ") + t;
    }
    void raw(const QString& l) { m_lines << l; }

    void menu(const QMenu* m, const QString& indent)
    {
        line(indent, QStringLiteral("menu"), m->title());
        for (const QAction* a : m->actions()) {
            if (a->isSeparator()) continue;
            if (a->menu()) {
                menu(a->menu(), indent + QStringLiteral("  "));
                continue;
            }
            QString t = a->text();
            if (!a->shortcut().isEmpty()) t += QStringLiteral("  [") + a->shortcut().toString() + QLatin1Char(']');
            line(indent + QStringLiteral("  "), QStringLiteral("item"), t);
        }
    }

    /// The texts of a window: its caption, then every widget's texts in the order of the widget tree.
    void window(QWidget* w)
    {
        line({}, QStringLiteral("window"), w->windowTitle());
        if (auto* b = qobject_cast<QMessageBox*>(w)) {
            line(QStringLiteral("  "), QStringLiteral("text"), b->text());
            line(QStringLiteral("  "), QStringLiteral("detail"), b->informativeText());
        }
        if (auto* d = qobject_cast<Tfrm_dialogs*>(w); d && d->mMsg())
            line(QStringLiteral("  "), QStringLiteral("text"), d->mMsg()->toPlainText());
        widgets(w, QStringLiteral("  "));
    }

    const QStringList& lines() const { return m_lines; }

private:
    void widgets(QWidget* w, const QString& indent)
    {
        for (QObject* o : w->children()) {
            auto* c = qobject_cast<QWidget*>(o);
            if (!c || c->isWindow()) continue;
            if (auto* bar = qobject_cast<QMenuBar*>(c)) {
                for (const QAction* a : bar->actions())
                    if (a->menu()) menu(a->menu(), indent);
                continue;
            }
            if (auto* l = qobject_cast<QLabel*>(c)) line(indent, QStringLiteral("label"), l->text());
            if (auto* b = qobject_cast<QAbstractButton*>(c)) {
                line(indent, QStringLiteral("button"), b->text());
                line(indent, QStringLiteral("hint"), b->toolTip());
            }
            if (auto* g = qobject_cast<QGroupBox*>(c)) line(indent, QStringLiteral("group"), g->title());
            if (auto* e = qobject_cast<QLineEdit*>(c))
                line(indent, QStringLiteral("placeholder"), e->placeholderText());
            if (auto* t = qobject_cast<QTabWidget*>(c))
                for (int i = 0; i < t->count(); ++i) line(indent, QStringLiteral("page"), t->tabText(i));
            if (auto* bar = qobject_cast<QToolBar*>(c))
                for (const QAction* a : bar->actions())
                    if (!a->isSeparator()) line(indent, QStringLiteral("tool"), a->toolTip());
            if (auto* v = qobject_cast<QTableView*>(c); v && v->model() && !v->horizontalHeader()->isHidden()) {
                QStringList heads;
                for (int i = 0; i < v->model()->columnCount(); ++i)
                    heads << flat(v->model()->headerData(i, Qt::Horizontal).toString());
                line(indent, QStringLiteral("columns"), heads.join(QStringLiteral(" | ")));
            }
            widgets(c, indent);
        }
    }

    QString m_scratch;
    QStringList m_lines;
};

/// Commands left out of the walk: they end the program, run the calculation core or start other
/// programs (their windows are the outside programs' own), or print.
bool leftOut(const QString& name)
{
    static const QRegularExpression out(
        QStringLiteral(
            "^(actExit|Exit.*|.*Quit.*|MakeCalc_.*|.*Print.*|.*GraphViz.*|.*OpenSCAD.*|.*Office.*|LoadCAD.*|.*CADexport.*|"
            ".*CADimport.*|.*Normalis.*|.*RaduVeriz.*|.*Help.*|.*Mail.*|.*WWW.*|.*Web.*|.*Internet.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    return out.match(name).hasMatch();
}

QString snapshotPath(const QString& name)
{
    return QStringLiteral(TVL_TEXT_SNAPSHOTS "/") + name + QStringLiteral(".txt");
}

/// Compares `lines` with the committed snapshot `name` (or writes it, with TVL_UPDATE_SNAPSHOTS=1).
void expectSnapshot(const QString& name, const QStringList& lines)
{
    const QByteArray now = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    const QString path = snapshotPath(name);
    if (qEnvironmentVariable("TVL_UPDATE_SNAPSHOTS") == QStringLiteral("1")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(now);
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing: tools/update-text-snapshots.sh writes it";
    const QByteArray committed = f.readAll();
    if (committed == now) return;
    // The difference as diff shows it, the committed snapshot against what the program shows now.
    const ScratchDir d("texts");
    const std::string shown = d.file(name.toStdString() + ".txt");
    writeFileBytes(shown, now.toStdString());
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), path, QString::fromStdString(shown)});
    diff.waitForFinished(30000);
    ADD_FAILURE() << "the texts of " << name.toStdString() << " differ from the committed snapshot ("
                  << path.toStdString()
                  << "); if the change is meant, run tools/update-text-snapshots.sh and commit the diff:\n"
                  << diff.readAllStandardOutput().toStdString();
}

/// The commands write the user's files (the stage templates among them) into a home of the test's own.
struct OwnHome {
    ScratchDir home{"texts_home"};
    ScopedEnv env;
    OwnHome()
    {
        env.set("HOME", home.dir());
        env.set("XDG_CONFIG_HOME", home.dir() + ".config");
        env.set("XDG_DATA_HOME", home.dir() + ".local/share");
        env.set("XDG_CACHE_HOME", home.dir() + ".cache");
    }
};

TEST(WindowTexts, MainWindowCaptionsMenusAndPages)
{
    OwnHome home;
    BasicWorkbench<RecordingWindow> w;
    w.openSample();
    TextDump dump(QString::fromStdString(w.dir.dir()));
    dump.window(w.form.get());
    expectSnapshot(QStringLiteral("main_window"), dump.lines());
}

// Every command of the main window's menus, one after the other on the opened sample: the windows
// it brings up (each dumped and closed: a dialog rejected, a question answered "no"), its questions
// and its messages.
TEST(WindowTexts, WindowsQuestionsAndMessagesOfEveryCommand)
{
    OwnHome home;
    BasicWorkbench<RecordingWindow> w;
    w.window.defaultAnswer = mr::No;
    w.openSample();
    const QString scratch = QString::fromStdString(w.dir.dir());
    QStringList all;
    QStringList names = w.form->commands().names();
    names.sort();
    for (const QString& name : names) {
        QAction* a = w.form->commands().action(name);
        if (!a || leftOut(name) || a->menu()) continue;
        bool inMenu = false;
        for (QObject* o : a->associatedObjects())
            if (qobject_cast<QMenu*>(o)) inMenu = true;
        if (!inMenu) continue;
        TextDump dump(scratch);
        const std::size_t before = w.window.shown.size();
        const QWidgetList tops = QApplication::topLevelWidgets();
        const QSet<QWidget*> windowsBefore(tops.begin(), tops.end());
        QSet<QWidget*> dumped;
        // Each modal window that comes up is dumped and closed (its questions too).
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || dumped.contains(m) || !m->isVisible()) return;
            dumped.insert(m);
            dump.window(m);
            if (auto* t = qobject_cast<Tfrm_dialogs*>(m); t && t->bbNo() && t->bbNo()->isVisible())
                t->bbNo()->click();
            else if (auto* d = qobject_cast<QDialog*>(m))
                d->reject();
            else
                m->close();
        });
        watch.start();
        // The command's name on the log: a command that hangs or crashes is named there.
        std::fprintf(stderr, "command %s\n", qPrintable(name));
        if (a->isEnabled()) a->trigger();
        watch.stop();
        // Windows of their own that stayed open.
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->isVisible() && !windowsBefore.contains(t) && !dumped.contains(t) && t != w.form.get()) {
                dump.window(t);
                t->close();
            }
        for (std::size_t i = before; i < w.window.shown.size(); ++i)
            dump.line(QStringLiteral("  "), QStringLiteral("message"), QString::fromStdString(w.window.shown[i]));
        QString title = a->text();
        title.remove(QLatin1Char('&'));
        all << QStringLiteral("== ") + name + QStringLiteral(" \"") + title + QLatin1Char('"') +
                   (a->isEnabled() ? QString() : QStringLiteral(" (not available)"));
        all << dump.lines();
    }
    expectSnapshot(QStringLiteral("commands"), all);
}

}  // namespace
