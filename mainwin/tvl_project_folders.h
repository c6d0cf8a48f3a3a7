// mainwin/tvl_project_folders.h: the folders the project commands work in: the folder new projects
// are made in, the projects folder, and the folders the open and save dialogs start in.
#pragma once

#include <QString>

#include <string>

namespace tvl {

class TProjectNames;

/// The folder settings of this run and the dialogs' last folder. The open project's folder is
/// read, never kept: the dialogs fall back to it.
class TProjectFolders {
public:
    /// `project`: the open project's names (observed; outlives this object).
    explicit TProjectFolders(const TProjectNames& project) : m_project(project) {}

    /// The setting for new projects (empty: the temporary folder).
    void setNewProjectsDir(std::string dir) { m_newProjects = std::move(dir); }
    /// The folder a new project's name is made in: the setting without its surrounding blanks, or
    /// the temporary folder when that is empty.
    std::string newProjectsFolder() const;

    /// The projects folder (setting TVLxPROJECTS; empty: the open dialog starts in the project's
    /// own folder). A confirmed save dialog makes its folder the projects folder of this run.
    const std::string& projectsDir() const { return m_projects; }
    void setProjectsDir(std::string dir) { m_projects = std::move(dir); }

    /// An open dialog was confirmed with a file in `dir`: the next open dialog starts there.
    void openedIn(std::string dir) { m_lastOpen = std::move(dir); }
    /// The folder the open dialog starts in: `sDir` when given, else the dialog's last folder or
    /// the projects folder; without a projects folder, the project's own.
    std::string openDialogDir(const QString& sDir) const;
    /// The folder the save dialog starts in: a project that still lies in the folder for new
    /// projects is saved into the projects folder (when there is one), any other into its own.
    std::string saveDialogDir() const;

private:
    const TProjectNames& m_project;
    std::string m_newProjects;
    std::string m_projects;
    std::string m_lastOpen;
};

}  // namespace tvl
