// services/tvl_commands.h: the command table of a window. Each menu entry, tool button and pop-up
// entry is one command: its name (the action name), caption, shortcut, icon, hint, the menu and
// tool bar it appears in, what it does and when it is enabled. Menus and tool bars are built from
// the table; tests trigger commands by name.
//
// A main window (QMainWindow) gets its menu bar's menus and its tool bars made by the table as
// commands name them. Any other window registers the tool bars and pop-up menus it has placed in
// its panels under a name (registerToolBar, registerMenu) before adding the commands that name
// them; it has no menu bar.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

class QAction;
class QIcon;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace tvl {

struct TCommand {
    QString name = {};                   ///< action name, unique in the table ("NewTVLx", "MakeCalc_0" ...)
    QString caption = {};                ///< menu text
    std::function<void()> run = {};      ///< what the command does
    std::function<bool()> enabled = {};  ///< enablement from the model's state (empty: always enabled)
    /// menu path, "/" between levels ("Файл", "Расчет/Режимы"), or the name of a registered menu
    /// ("puOpersMenu"); empty: none
    QString menu = {};
    QString toolBar = {};  ///< tool bar name (made by a main window, or registered); empty: none
    QKeySequence shortcut = {};
    QString hint = {};
    QString icon = {};  ///< icon name under EXT/ICONS (without extension); empty: the table's own choice
    bool checkable = false;
};

class TCommandTable : public QObject {
    Q_OBJECT
public:
    /// The commands' actions belong to `window`. A QMainWindow gets the menus of its menu bar and
    /// its tool bars created as commands name them; another window only has those registered.
    explicit TCommandTable(QWidget* window);

    /// Registers a tool bar the window has placed itself; commands naming `name` go onto it. A
    /// tool bar without an object name gets `name`.
    void registerToolBar(const QString& name, QToolBar* bar);
    /// Registers a menu (a pop-up menu of the window) under `path`; commands naming it go into it.
    void registerMenu(const QString& path, QMenu* menu);

    /// The folder of the icons (the program folder's "EXT/ICONS/"); set before commands are added.
    void setIconFolder(const QString& folder) { m_iconFolder = folder; }
    const QString& iconFolder() const { return m_iconFolder; }
    /// The icon a command shows when it names none: every command of the tool bars has one.
    static QString defaultIcon(const QString& commandName);
    /// Adds a command (a name already in the table is an internal error: the old one stays).
    QAction* add(const TCommand& c);
    /// Adds a separator to a menu path or tool bar.
    void addSeparator(const QString& menu, const QString& toolBar = {});

    /// The command's action, or null when the table has no such command.
    QAction* action(const QString& name) const;
    const TCommand* command(const QString& name) const;
    /// Runs the command when it exists and is enabled; false otherwise.
    bool trigger(const QString& name);
    QStringList names() const;
    /// The menu of a path, created in the menu bar when the window is a QMainWindow and the path
    /// is not registered; null when there is no such menu.
    QMenu* menu(const QString& path);
    /// The tool bar of a name, created when the window is a QMainWindow and the name is not
    /// registered; null when there is no such tool bar.
    QToolBar* toolBar(const QString& name);

    /// Recomputes every command's enablement; call after each change of the model's state.
    void updateEnabled();
    /// Asked before a command that the user triggered (menu, tool button, shortcut) runs; false
    /// stops it. `trigger` itself is not guarded.
    std::function<bool(const QString& name)> actionGuard;

private:
    QWidget* m_window;
    /// The window as a main window; null for any other window.
    QMainWindow* m_mainWindow;
    QString m_iconFolder;
    std::vector<TCommand> m_commands;
    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, QToolBar*> m_toolBars;
};

/// The icon `name` of the icon folder ("<folder><name>.svg"); a null icon when the file is missing.
QIcon programIcon(const QString& iconFolder, const QString& name);

}  // namespace tvl
