// mainwin/tvl_project_workfiles.h: the files the program keeps beside the open project: its work
// folder, where the calculation runs leave their exchange files, and the backup copy a save leaves.
#pragma once

#include <string>

namespace tvl {

class TProjectNames;
class TCalcRunState;

/// The open project's work folder and backup copy, named after the project as it is now.
class TProjectWorkFiles {
public:
    /// Both observed; they outlive this object. `calc` clears the run's files.
    TProjectWorkFiles(const TProjectNames& project, TCalcRunState& calc) : m_project(project), m_calc(calc) {}

    /// The work folder of the project: its folder + "TVLs.tmp/".
    std::string workDir() const;
    /// The project backup name: the file name with ".BAK" appended.
    std::string backupName() const;
    /// Deletes the project's ".BAK" copy when its file time equals the project file's.
    void _ClearTVLxBAK();
    /// Deletes the exchange files of the last run in the work folder (and, with `plan`, TIRVELO.PLN);
    /// nothing while no project is open.
    void ClearWorkFiles(bool plan);

private:
    const TProjectNames& m_project;
    TCalcRunState& m_calc;
};

}  // namespace tvl
