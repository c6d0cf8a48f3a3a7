// mainwin/tests/project_folders_test.cpp: where the open and save dialogs start, from the folder
// settings, the dialog's last folder and the open project's own folder.
#include "exchange/tvl_options.h"
#include "mainwin/tvl_project_folders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tvl;

struct FolderCase {
    const char* name;
    const char* projectFile;  ///< the open project
    const char* newProjects;  ///< the setting for new projects
    const char* projects;     ///< the projects folder setting
    const char* lastOpen;     ///< the folder of the last confirmed open dialog ("" none)
    const char* given;        ///< the folder the open command was given ("" none)
    const char* openDir;      ///< where the open dialog starts
    const char* saveDir;      ///< where the save dialog starts
};

const FolderCase kCases[] = {
    {"no_projects_folder_means_the_projects_own", "/w/own/a.TVLq", "/w/new", "", "", "", "/w/own/", "/w/own/"},
    {"blank_projects_folder_counts_as_none", "/w/new/a.TVLq", "/w/new", "  ", "/w/last", "", "/w/new/", "/w/new/"},
    {"projects_folder_until_a_dialog_was_confirmed", "/w/own/a.TVLq", "/w/new", "/w/prj", "", "", "/w/prj", "/w/own/"},
    {"the_last_open_dialogs_folder_after_that", "/w/own/a.TVLq", "/w/new", "/w/prj", "/w/last", "", "/w/last",
     "/w/own/"},
    {"a_given_folder_goes_first", "/w/own/a.TVLq", "/w/new", "/w/prj", "/w/last", "/w/given", "/w/given", "/w/own/"},
    {"a_new_project_is_saved_into_the_projects_folder", "/w/new/a.TVLq", "/w/new", "/w/prj", "", "", "/w/prj",
     "/w/prj"},
    {"the_new_projects_folder_however_it_is_spelled", "/w/new/a.TVLq", " /w/./new/ ", "/w/prj", "", "", "/w/prj",
     "/w/prj"},
};

class ProjectFolders : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ProjectFolders, DialogsStartWhereTheSettingsSay)
{
    const FolderCase& c = GetParam();
    TTirvelo record;
    record.setProjectFile(c.projectFile);
    const TProjectNames names(record);
    TProjectFolders folders(names);
    folders.setNewProjectsDir(c.newProjects);
    folders.setProjectsDir(c.projects);
    if (*c.lastOpen) folders.openedIn(c.lastOpen);
    EXPECT_EQ(folders.openDialogDir(QString::fromUtf8(c.given)), c.openDir);
    EXPECT_EQ(folders.saveDialogDir(), c.saveDir);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ProjectFolders, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The folders follow the open project: another project opened moves where the dialogs fall back.
TEST(ProjectFoldersFollow, TheProjectOpenNow)
{
    TTirvelo record;
    record.setProjectFile("/w/one/a.TVLq");
    const TProjectNames names(record);
    TProjectFolders folders(names);
    EXPECT_EQ(folders.saveDialogDir(), "/w/one/");
    record.setProjectFile("/w/two/b.TVLq");
    EXPECT_EQ(folders.saveDialogDir(), "/w/two/");
    EXPECT_EQ(folders.openDialogDir({}), "/w/two/");
}

}  // namespace
