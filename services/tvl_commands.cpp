// services/tvl_commands.cpp: the command table of a window.
#include "services/tvl_commands.h"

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

// Turns a list of commands into the actions, menus and tool bars of one window and finds them
// again by name. add creates the QAction, puts it into the menu and tool bar that its command
// names, and stores both. A user's click passes actionGuard and then trigger, which runs the
// handler and refreshes the enabled states. A window that is no QMainWindow has to register its
// menus and tool bars before add names them, otherwise the action lands in neither. The window
// must not be null, since add makes it the parent of the actions.
TCommandTable::TCommandTable(QWidget* window)
    : QObject(window),
      m_window(window),
      m_mainWindow(qobject_cast<QMainWindow*>(window)),
      m_iconFolder(QCoreApplication::applicationDirPath() + QStringLiteral("/EXT/ICONS/"))
{
}

void TCommandTable::registerToolBar(const QString& name, QToolBar* bar)
{
    if (name.isEmpty() || !bar) return;
    if (bar->objectName().isEmpty()) bar->setObjectName(name);
    // Registering a name again replaces the pointer for later commands; those added before stay on
    // the earlier bar.
    m_toolBars[name] = bar;
}

void TCommandTable::registerMenu(const QString& path, QMenu* menu)
{
    if (path.isEmpty() || !menu) return;
    m_menus[path] = menu;
}

QIcon programIcon(const QString& iconFolder, const QString& name)
{
    const QString file = iconFolder + name + QStringLiteral(".svg");
    return QFile::exists(file) ? QIcon(file) : QIcon();
}

QString TCommandTable::defaultIcon(const QString& commandName)
{
    // Command name -> icon of EXT/ICONS.
    static const std::map<QString, QString> icons = {
        {QStringLiteral("NewTVLx"), QStringLiteral("document-new")},
        {QStringLiteral("OpenTVLx"), QStringLiteral("document-open")},
        {QStringLiteral("SaveTVLx"), QStringLiteral("document-save")},
        {QStringLiteral("selectMaterial"), QStringLiteral("applications-engineering")},
        {QStringLiteral("MakeCalc_0"), QStringLiteral("media-playback-start")},
        {QStringLiteral("MakeCalc_1"), QStringLiteral("x-office-drawing")},
        {QStringLiteral("MakeCalc_2"), QStringLiteral("image-x-generic")},
        {QStringLiteral("MakeCalc_3"), QStringLiteral("view-list-ordered")},
        {QStringLiteral("MakeCalc_4"), QStringLiteral("system-run")},
        {QStringLiteral("PrintREZ"), QStringLiteral("document-print")},
        {QStringLiteral("act_CompareRezults"), QStringLiteral("view-dual")},
        {QStringLiteral("sbTableVariiants"), QStringLiteral("folder-templates")},
        {QStringLiteral("sbCSVExport"), QStringLiteral("x-office-spreadsheet")},
        {QStringLiteral("Grid_GraphViz"), QStringLiteral("insert-link")},
        {QStringLiteral("Grid_Insert"), QStringLiteral("list-add")},
        {QStringLiteral("Grid_Delete"), QStringLiteral("list-remove")},
        {QStringLiteral("Grid_CopyInsertUp"), QStringLiteral("edit-copy")},
        {QStringLiteral("Grid_Clear"), QStringLiteral("edit-clear")},
        {QStringLiteral("Grid_Comment"), QStringLiteral("format-text-strikethrough")},
        {QStringLiteral("Grid_Undo"), QStringLiteral("edit-undo")},
        {QStringLiteral("Grid_Redo"), QStringLiteral("edit-redo")},
        {QStringLiteral("Grid_Columns"), QStringLiteral("view-reveal")},
        {QStringLiteral("ModelConfig"), QStringLiteral("preferences-system")},
        {QStringLiteral("MakeDWG"), QStringLiteral("document-send")},
        {QStringLiteral("act_ZororaClick"), QStringLiteral("document-edit")},
        {QStringLiteral("ReLinkSurfAndDimModel"), QStringLiteral("view-refresh")},
        {QStringLiteral("Grid_Abris"), QStringLiteral("view-continuous")},
    };
    auto it = icons.find(commandName);
    // An unlisted command gets an empty name, and add then leaves its action without an icon.
    return it == icons.end() ? QString() : it->second;
}

QMenu* TCommandTable::menu(const QString& path)
{
    if (path.isEmpty()) return nullptr;
    auto it = m_menus.find(path);
    if (it != m_menus.end()) return it->second;
    // For "Расчет/Режимы" the path is cut at the last slash: the recursive call finds or creates
    // "Расчет", and "Режимы" is added to it as a submenu. Every level is stored, so later commands
    // with the same path share the menu.
    const int cut = path.lastIndexOf(QLatin1Char('/'));
    QMenu* m = nullptr;
    if (cut < 0) {
        // Top-level menus need a main window. A submenu below a registered menu can still be
        // created in other windows, because the recursion finds its parent in m_menus.
        if (!m_mainWindow) return nullptr;
        m = m_mainWindow->menuBar()->addMenu(path);
    } else {
        QMenu* parent = menu(path.left(cut));
        if (!parent) return nullptr;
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
    if (!m_mainWindow) return nullptr;
    QToolBar* t = m_mainWindow->addToolBar(name);
    t->setObjectName(name);
    m_toolBars[name] = t;
    return t;
}

QAction* TCommandTable::add(const TCommand& c)
{
    // An empty or repeated name returns null and changes nothing, so callers must test the result
    // before using it.
    if (c.name.isEmpty() || m_actions.count(c.name)) return nullptr;
    auto* a = new QAction(c.caption, m_window);
    a->setObjectName(c.name);
    if (!c.shortcut.isEmpty()) a->setShortcut(c.shortcut);
    if (!c.hint.isEmpty()) {
        a->setToolTip(c.hint);
        a->setStatusTip(c.hint);
    }
    const QString icon = c.icon.isEmpty() ? defaultIcon(c.name) : c.icon;
    if (!icon.isEmpty()) a->setIcon(programIcon(m_iconFolder, icon));
    a->setCheckable(c.checkable);
    m_window->addAction(a);
    // The handler keeps the name, not the command: c belongs to the caller, and entries of
    // m_commands move when the vector grows.
    const QString name = c.name;
    connect(a, &QAction::triggered, this, [this, name] {
        // actionGuard is read at the click, so it may be set or replaced after the commands were
        // added.
        if (actionGuard && !actionGuard(name)) return;
        trigger(name);
    });
    if (QMenu* m = menu(c.menu)) m->addAction(a);
    if (QToolBar* t = toolBar(c.toolBar)) t->addAction(a);
    // m_commands and m_actions are filled together; updateEnabled relies on each stored command
    // having its action.
    m_commands.push_back(c);
    m_actions[c.name] = a;
    if (c.enabled) a->setEnabled(c.enabled());
    return a;
}

void TCommandTable::addSeparator(const QString& menuPath, const QString& toolBarName)
{
    // Naming a menu or tool bar here creates it in a main window if it does not exist yet, just as
    // add does.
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
    // The condition is evaluated again here because the action shows the state of the last
    // updateEnabled, and the model may have changed since.
    if (c->enabled && !c->enabled()) return false;
    // Copy: the handler may add commands and so move the table.
    const auto run = c->run;
    run();
    // The handler may have changed what other commands depend on. c must not be used after run,
    // since the table may have moved.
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
    for (const auto& c : m_commands)
        if (c.enabled) m_actions[c.name]->setEnabled(c.enabled());
}

}  // namespace tvl
