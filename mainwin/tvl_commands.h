// mainwin/tvl_commands.h: the command table of a window. Each menu entry, tool button and pop-up
// entry is one command: its name (the action name), caption, shortcut, icon, hint, the menu and
// tool bar it appears in, what it does and when it is enabled. Menus and tool bars are built from
// the table; tests trigger commands by name.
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
    QString menu = {};     ///< menu path, "/" between levels ("Файл", "Расчет/Режимы"); empty: none
    QString toolBar = {};  ///< tool bar name; empty: none
    QKeySequence shortcut = {};
    QString hint = {};
    QString icon = {};  ///< icon name under EXT/ICONS (without extension); empty: the table's own choice
    bool checkable = false;
};

class TCommandTable : public QObject {
    Q_OBJECT
public:
    /// Menus and tool bars are created in `window` as commands name them.
    explicit TCommandTable(QMainWindow* window);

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
    QMenu* menu(const QString& path);
    QToolBar* toolBar(const QString& name);

    /// Recomputes every command's enablement; call after each change of the model's state.
    void updateEnabled();
    /// Asked before a command that the user triggered (menu, tool button, shortcut) runs; false
    /// stops it. `trigger` itself is not guarded.
    std::function<bool(const QString& name)> actionGuard;

private:
    QMainWindow* m_window;
    QString m_iconFolder;
    std::vector<TCommand> m_commands;
    std::map<QString, QAction*> m_actions;
    std::map<QString, QMenu*> m_menus;
    std::map<QString, QToolBar*> m_toolBars;
};

/// The icon `name` of the icon folder ("<folder><name>.svg"); a null icon when the file is missing.
QIcon programIcon(const QString& iconFolder, const QString& name);

}  // namespace tvl
