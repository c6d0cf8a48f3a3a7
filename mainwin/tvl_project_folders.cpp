// mainwin/tvl_project_folders.cpp: where new projects go and where the dialogs open (see the header).
#include "mainwin/tvl_project_folders.h"

#include "exchange/tvl_options.h"
#include "servicebase/tvl_text.h"

#include <filesystem>

namespace tvl {

std::string TProjectFolders::newProjectsFolder() const { return GetTirveloNewFileDir(m_newProjects); }

std::string TProjectFolders::openDialogDir(const QString& sDir) const
{
    if (!sDir.isEmpty()) return sDir.toStdString();
    if (trimWhitespace(m_projects).empty()) return m_project.folder();
    return m_lastOpen.empty() ? m_projects : m_lastOpen;
}

std::string TProjectFolders::saveDialogDir() const
{
    // The two folders are compared as paths: "dir", "dir/" and "dir/./" are one folder.
    const auto norm = [](const std::string& d) {
        std::string s = std::filesystem::path(d).lexically_normal().string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    };
    const bool inNewFolder = norm(m_project.folder()) == norm(newProjectsFolder());
    if (inNewFolder && !trimWhitespace(m_projects).empty()) return m_projects;
    return m_project.folder();
}

}  // namespace tvl
