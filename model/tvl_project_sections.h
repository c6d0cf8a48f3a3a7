// model/tvl_project_sections.h: the model sections of the ".TVLq" project file: the table heads,
// the common data, the surfaces, the part dimensions, the technology rows and the operation list,
// each read into its part of the model and written back from the grid tables; the readers of the
// previous version of the file too.
#pragma once

#include "model/tvl_model_codepage.h"
#include "model/tvl_model_defs.h"
#include "model/tvl_model_dims.h"
#include "model/tvl_model_errors.h"
#include "model/tvl_model_surfaces.h"
#include "model/tvl_model_tech.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace tvl {

/// The tables the sections are read into and the grid tables they are written from.
struct TProjectSectionParts {
    TModelCodePage& codePage;
    TModelErrors& errors;
    TModelSurfaces& surfaces;
    TModelDimensions& dimensions;
    TModelTechnology& technology;
    const TTKR_TTR& surfGrid;
    const TTKR_TTR& drawingGrid;
    const TTKR_TTR& techGrid;
};

/// The readers and writers of the model sections of one project file.
class TProjectSections {
public:
    TProjectSections(const TModelPorts& ports, TProjectSectionParts parts);

    // ---- the file and its state ------------------------------------------------------------------
    /// The project file the readers read ("NULL" before the first); the protocol goes beside it.
    const std::string& projectFile() const { return m_file; }
    void setProjectFile(std::string fileName);
    /// While a load runs, every reader of `fileName` takes this parse of it (null: none).
    void holdParsed(std::shared_ptr<const TIniFile> parsed, const std::string& fileName);
    bool hasStatus(TModelStatusItem s) const { return (m_status & int(s)) != 0; }
    /// The project being read is of the previous version (its old section readers are used).
    bool OLD_STYLE_FORMAT_TVLt() const { return m_oldStyle; }
    void setOldStyleFormat(bool old) { m_oldStyle = old; }
    /// Forgets the heads read (a new project is read).
    void clearHeads();

    // ---- heads -------------------------------------------------------------------------------------
    /// The display heads of the surface and part-dimension rows.
    const TModelRows<std::string>& surfsHEADALIASarr() const { return m_surfsHeadAlias; }
    const TModelRows<std::string>& dimsHEADALIASarr() const { return m_dimsHeadAlias; }
    bool InitTIRVELO_INTEGRATION_MODEL_surfs(const std::string& iniFile, bool useSystemModelOnly866 = false);
    bool InitTIRVELO_INTEGRATION_MODEL_dims(const std::string& iniFile, bool useSystemModelOnly866 = false);
    bool InitTIRVELO_INTEGRATION_MODEL_dimsT(const std::string& iniFile, bool useSystemModelOnly866 = false);
    void InitTIRVELO_INTEGRATION_MODEL_environment(const std::string& iniFile);
    void WtiteInitTIRVELO_INTEGRATION_MODEL_surfs(TIniFile& project);
    void WtiteInitTIRVELO_INTEGRATION_MODEL_dims(TIniFile& project);
    void WtiteInitTIRVELO_INTEGRATION_MODEL_dimsT(TIniFile& project);
    /// Takes the heads the project lacks from the template; false when it lacks one and the
    /// template gave none.
    bool SystemEtalonModelLoad(const std::string& templateFileName);

    // ---- common data and operations --------------------------------------------------------------
    /// Reads the common data (empty: of the project file) and the code page it names.
    void LoadDetailCommonData(const std::string& fileName = {});
    void SavedDetailCommonData(TIniFile& project);
    void LoadOpersAndCADfileList();

    // ---- the tables ----------------------------------------------------------------------------------
    int LoadDetailSurfs_TVLq(bool notTemplate = true);
    int LoadDetailDims_TVLq();
    int LoadTechDims_TVLq();
    int SaveDetailSurfs_TVLq(TIniFile& project);
    void SaveDetailDims_TVLq(TIniFile& project);
    void SaveTechDims_TVLq(TIniFile& project);
    /// The readers of the previous version.
    int LoadDetailSurfs(bool notTemplate = true);
    int LoadDetailDims();
    int LoadTechDims();

private:
    /// Reads the surface list of the project's "SURFS" section into the surfaces; the list as read.
    std::string ReadSurfsList(const TIniFile& ini);
    /// Reads a head and its alias; the shared part of the three head readers.
    bool readHead(const std::string& iniFile, std::string_view section, std::string_view headKey,
                  std::string_view aliasKey, bool useSystemModelOnly866, int errCode, bool surfaces,
                  TModelRows<std::string>& head, TModelRows<std::string>& alias, TModelStatusItem status);
    void writeHead(TIniFile& ini, std::string_view section, std::string_view headKey, std::string_view aliasKey,
                   const TModelRows<std::string>& head, const TModelRows<std::string>& alias);
    std::shared_ptr<const TIniFile> iniOf(const std::string& fileName) const;

    const TModelPorts& m_ports;
    const TProjectSectionParts m_parts;

    std::string m_file = "NULL";
    int m_status = 0;  ///< bits of TModelStatusItem
    bool m_oldStyle = false;
    /// The heads of the three row kinds and their display heads, one entry per word.
    TModelRows<std::string> m_surfsHead, m_surfsHeadAlias;
    TModelRows<std::string> m_dimsHead, m_dimsHeadAlias;
    TModelRows<std::string> m_techHead, m_techHeadAlias;
    std::array<std::string, kCommonDataCount> m_commonData;
    std::shared_ptr<const TIniFile> m_parsed;
    std::string m_parsedName;
};

}  // namespace tvl
