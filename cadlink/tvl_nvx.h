// cadlink/tvl_nvx.h: the project's CAD drawings and the operation list, the model files of the
// last run, the start-up scripts and list file handed to the CAD side, the drawing backup
// chain, the CAD and OpenSCAD start, and the dimension metrics between files and grids.
//
// Texts that end up inside AutoLISP strings, list-file fields or the bridge's quoted arguments
// are checked first: a path holding a double quote or a control character is refused with a
// clear message (it would otherwise change what the script or the command line does).
#pragma once

#include "cadlink/tvl_cadselect.h"
#include "cadlink/tvl_ctr_dim_files.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tvl {
class TStringGridModel;
}

namespace tvl::cad {

/// The project's paths: folder with a trailing "/", root (full path without extension), file.
struct TProjectPaths {
    std::string TVLxProjectDir, TVLxRootFileName, TVLxFileName;
    static TProjectPaths fromProjectFile(const std::string& projectFile);
};

struct TOperDWGFile {
    std::string OperNativeNum, OperNumAlias, DWGfilename;
    bool DWGfileExists = false;
};
constexpr int kMaxOperationEntries = 500;

inline const std::string CADEnvVarNVX = "NORLITH-VX", CADEnvVarNVXvalue = "LOAD", fmtBAK = "%.2d";

enum class TCAD_dwg_prepare : int {
    DWGisAbsent = 0,
    DWGisOriginal = 1,
    DWGisDWT = 2,
    DWGisUserAbort = 3,
    DWGisErrorBackup = 4
};

/// The message of a text that cannot go into a script, list file or quoted argument, or
/// nullopt when it can.
std::optional<std::string> CheckTextForCADscript(const std::string& text);
/// A text inside an AutoLISP string literal: backslash and quote escaped.
std::string LispStringLiteral(const std::string& text);

/// Model file names by the last calculation mode; empty (and `error` set) for an unknown mode.
std::string getCTRorLTRmodelFileName(const std::string& projectDir, int lastCalcMode, bool contourMakeNotZero,
                                     bool ETAPS_mode = false, std::string* error = nullptr);
std::string getDIMmodelFileName(const std::string& projectDir, bool DIM_mode_only = true);

/// " dd.mm.yyyy hh:mm (45 056 байт)" or `errFile` when the file's size cannot be read.
std::string GetFileDateTimeSizeStr(const std::string& FileName, const std::string& errFile = " (не найден)!");

/// How processes are started (a stub in tests).
struct TProcessPorts {
    /// Starts without waiting; false when the start failed.
    std::function<bool(const std::string& program, const std::vector<std::string>& args, const std::string& workDir)>
        startDetached;
    /// Opens a shortcut (.desktop) with a parameter text and working folder.
    std::function<bool(const std::string& lnk, const std::string& params, const std::string& workDir)> startLink;
    std::function<void(const std::string& caption, const std::string& text)> warn;
    /// Is a program with this executable running, and is a window showing this file (may be empty).
    std::function<bool(const std::string& exe)> isRunning;
    std::function<bool(const std::string& titlePart)> hasWindowWith;
    /// The timed Yes/No question; true for Yes.
    std::function<bool(const std::string& caption, const std::string& text)> askYes;
};

/// Ports that start real processes (QProcess, detached) and open shortcuts; `warn` left empty.
TProcessPorts DefaultProcessPorts();

/// The main program's CAD link state for one open project.
class TNvx {
public:
    TNvx(TCadSelect& cad, TProjectPaths project, TProcessPorts ports);

    TCadSelect& cad;
    TProjectPaths project;
    std::vector<TOperDWGFile> nvxOperationArr;  ///< entries 1..n at 0..n-1
    bool nvxCTRfileExist = false, nvxDIMfileExist = false;
    std::int32_t maxDWGBACKUP = 0;
    std::string LastLoadDWGfileName, LastSaveBAKfileName;
    /// Last calculation mode and the CONTOUR_MAKE option, for the model file names.
    int Last_TVL_CALC_MODE = 0;
    bool contourMakeNotZero = false;

    /// Whether the model files of the last run exist.
    bool IsCTRorLTRmodelFileExists() const;
    bool IsDIMmodelFileExists(const std::string& FName = "") const;

    // --- names ---------------------------------------------------------------------------------
    std::string getCADfileNameByOperNativeName(const std::string& sOper) const;
    /// Operation of a drawing found in the project folder; empty when not recognised. The
    /// extension is compared ignoring letter case (".dwg" is a drawing too).
    std::string retOperFromCADfileName(const std::string& MainProjectFileRoot, const std::string& DWGfileName) const;
    std::vector<std::string> getDWGprojectFiles(const std::string& root) const;

    // --- operation list ------------------------------------------------------------------------
    void ClearOperationArr() { nvxOperationArr.clear(); }
    void _set_nvxOperationArr(const std::string& Soper, int i);
    void _set_nvxOperationArr_ADD_LAST_LIST_OPERS(const std::string& Soper);
    /// Builds the list from the last run's files (true) or the drawings present (false);
    /// `unrecognised` receives the drawings whose names give no operation.
    bool LoadOperationArr_DIM(bool RealFindDWG, std::vector<std::string>* unrecognised = nullptr);
    std::string getCADfileName(int Oper) const;
    bool getStatusCADfileName(int Oper) const;

    // --- scripts and files for the CAD side ------------------------------------------------------
    /// "$NVX.SCR" in the project folder; its full name, or empty (and `error`) on failure.
    std::string MakeStartUpSCRfile(std::string* error = nullptr) const;
    std::string MakeACTstring(int iOper, int exportMode) const;
    /// "$NVX.LSP" from the loader of the program's "NVX/" folder; its full name or empty.
    std::string CopyLISPstartupFile(const std::string& LoadMode, const std::string& actstr,
                                    const std::string& CADfileName, std::string* error = nullptr) const;
    /// The batch list file from the check marks (element k-1 for entry k); false on failure.
    bool get_nvxOperationArrLAST_LIST_OPERS_and_MAKEfileLIST(const std::vector<int>& ind_LIST_OPERS,
                                                             std::string* error = nullptr);

    // --- backups -------------------------------------------------------------------------------
    bool GetBakUpNameForDWGfile(const std::string& DWGfile, std::string& bakNN);

    // --- starting programs -----------------------------------------------------------------------
    /// Program and arguments of a CAD start (no shortcut); each path argument carries its own
    /// double quotes, as the CAD side and the bridge read them.
    struct StartCommand {
        std::string program;
        std::vector<std::string> args;
    };
    StartCommand BuildCADstartCommand(const std::string& DWGname, const std::vector<std::string>& params) const;
    /// 0 when started, -1 otherwise (with the warning).
    int ExecCADsystem(const std::string& DWGname, const std::vector<std::string>& params);
    int ExecOpenSCADsystem(const std::string& OpenSCADsystem, const std::string& SCADmodelFile,
                           const std::vector<std::string>& params);

private:
    TProcessPorts m_ports;
    void warn(const std::string& caption, const std::string& text) const
    {
        if (m_ports.warn) m_ports.warn(caption, text);
    }
};

// --- dimension metrics -----------------------------------------------------------------------------
struct TmetrixSet {
    std::string sNOP, sNR, sKR, sMetrix, SdimTextX, SdimTextY;
    bool alreadySet = false;
};
constexpr int iTKR_Metrix = 8, iTTR_Metrix = 12;

class TMetrix {
public:
    std::vector<TmetrixSet> arrMetrixSet;  ///< entries 1..n at 0..n-1
    /// Reads the metrics of a dimension or metric file and places them in the grids; the report
    /// of the metrics not placed. A missing file leaves everything unchanged.
    std::string LoadMetrixFromDIM(const std::string& FNameDIM, bool LoadInTKR, bool LoadInTTR, TStringGridModel* GTKR,
                                  TStringGridModel* GTTR);
    std::string SetMetrixToTables(int idOper, TStringGridModel* GTKR, TStringGridModel* GTTR);
    void Find_NOP_KR_NR_set(TStringGridModel& grid, bool gridIsTTR, int iStart, int iEnd, int colNR, int colKR,
                            int colOper, int iMetrix);
    std::string Report() const;
};

/// Rewrites the METRIX pair of the lines with that operation and sequence number; empty on
/// success, else the warning text (the file is then unchanged).
std::string ChangeMetrixInDIM(const std::string& fileDIM, const std::string& sOper, const std::string& sSEQNO,
                              const std::string& sNewMetrix);

}  // namespace tvl::cad
