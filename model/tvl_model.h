// model/tvl_model.h: the one open project of the CAD-integration mode in memory. The model owns
// its parts and hands each client the part it uses:
//   codePage()    the project's code page and the conversions of a cell (tvl_model_codepage.h)
//   errors()      the model error list, the load protocol and the grid cell marks (tvl_model_errors.h)
//   surfaces()    the surface table, its queries and checks, the lists derived from it
//                 (tvl_model_surfaces.h)
//   dimensions()  the part-dimension table, its checks and the dimension tree (tvl_model_dims.h)
//   technology()  the technology rows and the operation list (tvl_model_tech.h)
//   sections()    the readers and writers of the project file's model sections
//                 (tvl_project_sections.h)
// The model itself keeps the three grid tables, the program folder and the project kind, and does
// what spans the parts: the load and save of a whole project and the transfers into the grid tables.
//
// Code pages: model cells hold the text as read (the project code page, or code page 866 where the
// readers convert); the grid tables hold 866; the grids hold UTF-8.
#pragma once

#include "model/tvl_model_codepage.h"
#include "model/tvl_model_defs.h"
#include "model/tvl_model_dims.h"
#include "model/tvl_model_errors.h"
#include "model/tvl_model_surfaces.h"
#include "model/tvl_model_tech.h"
#include "model/tvl_project_sections.h"

#include <cstdint>
#include <string>

namespace tvl {

class TTvlModel {
public:
    explicit TTvlModel(TModelPorts ports = {});
    /// The parts observe each other and the ports: the model stays where it was made.
    TTvlModel(const TTvlModel&) = delete;
    TTvlModel& operator=(const TTvlModel&) = delete;

    /// What the model reports into and asks, given when it was made.
    const TModelPorts& ports() const { return m_ports; }

    // ---- the parts ------------------------------------------------------------------------------
    TModelCodePage& codePage() { return m_codePage; }
    const TModelCodePage& codePage() const { return m_codePage; }
    TModelErrors& errors() { return m_errors; }
    const TModelErrors& errors() const { return m_errors; }
    TModelSurfaces& surfaces() { return m_surfaces; }
    const TModelSurfaces& surfaces() const { return m_surfaces; }
    TModelDimensions& dimensions() { return m_dims; }
    const TModelDimensions& dimensions() const { return m_dims; }
    TModelTechnology& technology() { return m_tech; }
    const TModelTechnology& technology() const { return m_tech; }
    TProjectSections& sections() { return m_sections; }
    const TProjectSections& sections() const { return m_sections; }

    // ---- grid tables ----------------------------------------------------------------------------
    /// The grid tables of the surfaces, the part dimensions and the technology (cell text in code
    /// page 866): the grids' way to and from the project file and the core's files.
    TTKR_TTR& aSURF() { return m_aSURF; }
    const TTKR_TTR& aSURF() const { return m_aSURF; }
    TTKR_TTR& aTKR() { return m_aTKR; }
    const TTKR_TTR& aTKR() const { return m_aTKR; }
    TTKR_TTR& aTTR() { return m_aTTR; }
    const TTKR_TTR& aTTR() const { return m_aTTR; }

    // ---- program folder and project kind ---------------------------------------------------------
    /// The program folder with a trailing "/" (where EXT/TIRVELO_TVLq.INI lies).
    const std::string& TVLxSystemDir() const { return m_TVLxSystemDir; }
    void setSystemDir(std::string dir) { m_TVLxSystemDir = std::move(dir); }
    /// The template file: TVLxSystemDir + "EXT/TIRVELO_TVLq.INI".
    std::string templateFile() const { return m_TVLxSystemDir + "EXT/TIRVELO_TVLq.INI"; }
    /// The project extension of the mode: ".TVLq" (integration) or ".TVLx" (classic).
    const std::string& extTVLprj() const { return m_extTVLprj; }
    void SetTirveloTo_Tavrik_TVLt_mode() { m_extTVLprj = ".TVLq"; }
    void SetTirveloTo_Standard_TVLx_mode() { m_extTVLprj = ".TVLx"; }
    void SetTirveloTo_Classic_or_Tavrik_mode(int mode);
    void SetTirveloModeVia_EXT_of_FileName(const std::string& fileName);
    static bool IsItTirveloProjectFile(const std::string& fileName);
    static std::int32_t GetModelIntegrationModeViaRegistry() { return 1; }
    static bool IsItTavrikMode() { return true; }
    static bool IsItTavrikModeProjectFile(const std::string&) { return true; }

    // ---- project load and save -------------------------------------------------------------------
    /// The steps of a project load reported through the progress port (the last one is the grids').
    static constexpr int kLoadSteps = 9;
    std::int32_t Read_TVLT_file(const std::string& fileName);
    void LoadTIRVELO_TAVRIK_MODEL(const std::string& fileName, const std::string& templateFileName);
    /// Saves the whole project into `fileName` in one replacement (see ReplaceProjectFile), keeping
    /// the previous version as `backupName` when given; 0 saved, else the file is as it was and the
    /// user was told why (-1 no table heads, -2 the file could not be read or written).
    std::int32_t SaveTVLtTables(const std::string& fileName, const std::string& backupName = {});
    /// Puts every model and option section into `project` (the file's content as read, or empty).
    std::int32_t BuildTVLtTables(TIniFile& project, const std::string& fileName);
    /// Empties the tables, the heads and the error list (a new project is read).
    void ClearTVLtModelDATA();
    void LoadTVLtPLN();
    void SaveTVLtPLN(TIniFile& project);

    // ---- transfers between the tables ---------------------------------------------------------------
    void TransferModelToSURFarr();
    void TransferModelToTKRarr();
    /// The surface grid table from the drawing grid table's end surfaces (no twins, no runouts).
    int TransfertDetailDimsToDetailSurfs();
    /// The contour list into the options and the window's fields.
    void RegenCONTOUR_SEQ0(const std::string& contourList);

private:
    void loadStep(int done, const char* whatUtf8)
    {
        if (m_ports.progress) m_ports.progress->loadStep(done, kLoadSteps, whatUtf8);
    }

    TModelPorts m_ports;
    TTKR_TTR m_aSURF, m_aTKR, m_aTTR;
    TModelCodePage m_codePage;
    TModelErrors m_errors;
    TModelSurfaces m_surfaces;
    TModelDimensions m_dims;
    TModelTechnology m_tech;
    TProjectSections m_sections;
    std::string m_TVLxSystemDir;
    std::string m_extTVLprj = ".TVLq";
};

}  // namespace tvl
