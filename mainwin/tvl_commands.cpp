// mainwin/tvl_commands.cpp: the command table of a window.
#include "mainwin/tvl_commands.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace tvl {

// Builds a window's menus, tool bars and actions from command entries and runs the commands by
// name. `add` turns an entry into a QAction and hangs it in the menu and tool bar the entry names,
// which are created on first mention and reused afterwards. A user's click goes through
// `actionGuard` and then `trigger`, while a direct call of `trigger` skips the guard. Each
// completed run ends by recomputing the enablement, because a command may have changed the state
// that the others depend on.
TCommandTable::TCommandTable(QMainWindow* window) : QObject(window), m_window(window) {}

QMenu* TCommandTable::menu(const QString& path)
{
    if (path.isEmpty()) return nullptr;
    auto it = m_menus.find(path);
    if (it != m_menus.end()) return it->second;
    // The path is cut at its last slash and the parent is made first by recursion: "A/B/C" asks
    // for "A/B", which asks for "A". Menus are cached by full path, so equal titles under
    // different parents stay separate.
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    QMenu* m = nullptr;
    if (cut < 0) {
        m = m_window->menuBar()->addMenu(path);
    } else {
        QMenu* parent = menu(path.left(cut));
        m = parent->addMenu(path.mid(cut + 1));
    }
    m->setObjectName(QStringLiteral("menu:") + path);
    m_menus[path] = m;
    return m;
}

QToolBar* TCommandTable::toolBar(const QString& name)
{
    if (name.isEmpty()) return nullptr;
    auto it = m_toolBars.find(name);
    if (it != m_toolBars.end()) return it->second;
    QToolBar* t = m_window->addToolBar(name);
    t->setObjectName(name);
    m_toolBars[name] = t;
    return t;
}

QAction* TCommandTable::add(const TCommand& c)
{
    if (c.name.isEmpty() || m_actions.count(c.name)) return nullptr;
    auto* a = new QAction(c.caption, m_window);
    a->setObjectName(c.name);
    if (!c.shortcut.isEmpty()) a->setShortcut(c.shortcut);
    if (!c.hint.isEmpty()) {
        a->setToolTip(c.hint);
        a->setStatusTip(c.hint);
    }
    if (!c.icon.isEmpty()) {
        const QString file =
            QCoreApplication::applicationDirPath() + QStringLiteral("/EXT/ICONS/") + c.icon + QStringLiteral(".png");
        if (QFile::exists(file)) a->setIcon(QIcon(file));
    }
    a->setCheckable(c.checkable);
    // The window holds the action too, so its shortcut works even when the command is in no menu
    // or tool bar.
    m_window->addAction(a);
    // The handler outlives `c`, so it keeps a copy of the name and looks the command up at each
    // click.
    const QString name = c.name;
    connect(a, &QAction::triggered, this, [this, name] {
        if (actionGuard && !actionGuard(name)) return;
        trigger(name);
    });
    if (QMenu* m = menu(c.menu)) m->addAction(a);
    if (QToolBar* t = toolBar(c.toolBar)) t->addAction(a);
    m_commands.push_back(c);
    m_actions[c.name] = a;
    if (c.enabled) a->setEnabled(c.enabled());
    return a;
}

void TCommandTable::addSeparator(const QString& menuPath, const QString& toolBarName)
{
    if (QMenu* m = menu(menuPath)) m->addSeparator();
    if (QToolBar* t = toolBar(toolBarName)) t->addSeparator();
}

QAction* TCommandTable::action(const QString& name) const
{
    auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

const TCommand* TCommandTable::command(const QString& name) const
{
    for (const auto& c : m_commands)
        if (c.name == name) return &c;
    return nullptr;
}

bool TCommandTable::trigger(const QString& name)
{
    const TCommand* c = command(name);
    if (!c || !c->run) return false;
    // Asked afresh, as the action's shown state may be older than the model's.
    if (c->enabled && !c->enabled()) return false;
    // Copy: the handler may add commands and so move the table.
    const auto run = c->run;
    run();
    updateEnabled();
    return true;
}

QStringList TCommandTable::names() const
{
    QStringList out;
    for (const auto& c : m_commands) out << c.name;
    return out;
}

void TCommandTable::updateEnabled()
{
    // `add` fills both containers together, so the lookup finds an action for each command.
    for (const auto& c : m_commands)
        if (c.enabled) m_actions[c.name]->setEnabled(c.enabled());
}

}  // namespace tvl
