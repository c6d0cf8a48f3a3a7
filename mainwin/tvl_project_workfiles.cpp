// mainwin/tvl_project_workfiles.cpp: the open project's work folder and backup copy (see the header).
#include "mainwin/tvl_project_workfiles.h"

#include "exchange/tvl_calc_run.h"
#include "exchange/tvl_options.h"

#include <filesystem>
#include <system_error>

namespace tvl {

// Works out the work folder and the backup name from the project's present names at every call,
// and deletes what is left there.
std::string TProjectWorkFiles::workDir() const { return m_project.folder() + "TVLs.tmp/"; }

std::string TProjectWorkFiles::backupName() const { return m_project.file() + ".BAK"; }

void TProjectWorkFiles::_ClearTVLxBAK()
{
    namespace fs = std::filesystem;
    const std::string f = m_project.file(), b = backupName();
    std::error_code e1, e2;
    const auto t1 = fs::last_write_time(f, e1);
    const auto t2 = fs::last_write_time(b, e2);
    // If either time cannot be read, as when one of the files is absent, nothing is deleted.
    if (!e1 && !e2 && t1 == t2) fs::remove(b, e1);
}

void TProjectWorkFiles::ClearWorkFiles(bool plan)
{
    if (m_project.folder().empty()) return;
    // The clearing calls take no path, so the run state must have the folder first.
    m_calc.projectDir = m_project.folder();
    m_calc.ClearTIRVELOTmpFiles_OPT_TKR_TTR_TTP_REZ_ERR_CTR_DIM_LTR_LOG();
    if (plan) m_calc.ClearTIRVELOplnFile();
}

}  // namespace tvl
