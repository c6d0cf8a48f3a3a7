// model/tvl_model.h: the one open project of the CAD-integration mode in memory: the surface,
// part-dimension, technology and operation tables, the common data, the table heads, the lists the
// checks derive from them, the model error list with its load protocol, the project-file readers
// and writers, the load and save of a whole project, the transfers into the grid tables and the
// model checks run before a calculation.
//
// Code pages: model cells hold the text as read (the project code page, or code page 866 where the
// readers convert); the grid tables hold 866; the grids hold UTF-8. The conversions below follow
// `ModelCodePage` (0 until the first project is read; 0 behaves as UTF-8).
#pragma once

#include "model/tvl_ctrline.h"
#include "model/tvl_const.h"
#include "model/tvl_data_grid.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_utils.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class TIniFile;
class TMessageService;

// --- limits --------------------------------------------------------------------------------------
constexpr int _MAX_SURFS_ = 300;
constexpr int _MAX_DIMS_ = 1600;
constexpr int _MAX_HEADS_ = 30;
constexpr int _MAX_HEADS_SURFS = 14;
constexpr int _MAX_OPERS_ = 500;
constexpr int _MAX_ERROR_ = 1000;
constexpr int _MAX_ERR_PARAMS_ = 10;
constexpr int _MAX_ROOTS_ = 600;
constexpr int _MAX_REPORTED_SURFS_ = 600;
constexpr int maxSurfsNum4199 = 4199;
constexpr int _MIN_DIR_ = 0, _MAX_DIR_ = 9;
constexpr int kModelCols = 31;  ///< columns 0..30 of the model tables

// --- surface row columns --------------------------------------------------------------------------
constexpr int iGrid_COMMENT = 0, iSURF_ID = 1, iSURF_TYPE = 2, iSURF_DIR = 3, iSURF_GROUP = 4, iSURF_ROUGH = 5,
              iSURF_X1 = 6, iSURF_Y1 = 7, iSURF_X2 = 8, iSURF_Y2 = 9, iSURF_Kind = 10, iSURF_Param1 = 11,
              iSURF_Param2 = 12, iSURF_Param3 = 13, iSURF_CADid = 14;
// --- part-dimension row columns --------------------------------------------------------------------
constexpr int indsurfID1 = 1, indsurfID2 = 2, indsurfID2TYPE = 3, inddimDIR = 4, inddimVAL = 5, inddimupDEV = 6,
              inddimlowDEV = 7, indMERTRIX = 8, indTAG = 9, indCADfile = 10, inddimTx = 11, inddimTy = 12,
              inddimCADid = 13, inddimMIN = 1, inddimMAX = 13;
// --- technology row columns ------------------------------------------------------------------------
constexpr int indoperID = 1, indsuboperSEQ = 2, indbasesurfTID = 3, indbaseTDEV = 4, indsurfTID1 = 5, indsurfTID2 = 6,
              inddimTDIR = 7, inddimTVAL = 8, inddimTupDEV = 9, inddimTlowDEV = 10, indQUAL = 11, indZmin = 12,
              indTMERTRIX = 13, indTTAG = 14, indTCADfile = 15, inddimTTx = 16, inddimTTy = 17, inddimTCADid = 18,
              inddimTMIN = 1, inddimTMAX = 18;
constexpr int indOperName = 1, indCADfileName = 2;

/// A cell of the model tables: a short text (128 bytes in older project files; kept
/// whole here, so nothing is cut).
using StringModel = std::string;
/// One row of a model table, columns 0..30.
using TModelRow = std::array<StringModel, kModelCols>;

/// The rows or entries of a model table, counted from 1 as in the project file and the grids
/// (element 0 is unused): as many as are in use, so the table's size is its count.
template <class Row>
class TModelRows {
public:
    int count() const { return int(m_rows.size()) - 1; }
    /// \pre 0 <= i <= count()
    Row& operator[](std::size_t i) { return m_rows[i]; }
    const Row& operator[](std::size_t i) const { return m_rows[i]; }
    /// A new empty row after the last one.
    Row& append() { return m_rows.emplace_back(); }
    void clear() { m_rows.assign(1, Row{}); }

private:
    std::vector<Row> m_rows = std::vector<Row>(1);
};
/// Rows 1..1600 of a dimension table.
using TypeDimsPARAM = TModelRows<TModelRow>;
/// An operation of the operation list: column 1 its name, column 2 its CAD file (not filled).
using TOperRow = std::array<std::string, 3>;
/// The two rows of `SurfWeightAndDir`.
enum TKind : int { _idsurf_ = 0, _surfDir_ = 1 };

enum TCommonData : int {
    ISO_OCT = 0,
    CODEPAGE,
    detailQUAL,
    detailROUGH,
    detailHARD,
    detailID,
    designer,
    workpieceQUAL,
    workpieceROUGH,
    workpieceMAT,
    workpieceTYPE,
    workpieceCLASS,
    workpieceHARD
};
constexpr int kCommonDataCount = 13;
extern const std::array<std::string_view, kCommonDataCount> CommonDataNames;

// --- code page of the project ---------------------------------------------------------------------
constexpr int _CP866_ = 1, _CP1251_ = 2, _UTF8_ = 3;
constexpr int ModelCodePageDEFAULT = _CP1251_;
constexpr std::array<std::string_view, 3> _MODEL_CODEPAGE_{"866", "1251", "UTF8"};

// --- error codes -----------------------------------------------------------------------------------
constexpr int _BadSurfsHead_ = -1, _BadsurfsHeadAlias_ = -2, _BadStructuresurfsHeadAndAlias_ = -3, _BadsurfsLIST_ = -4,
              _BadsurfsLISTandsurfsPARAM_ = -5, _BadsurfsROOT_ = -6, _BadDimsHead_ = -11, _BadDimsHeadAlias_ = -12,
              _BadStructureDimsHeadAndAlias_ = -13, _BadDimsTHead_ = -21, _BadDimsTHeadAlias_ = -22,
              _BadStructureDimsTHeadAndAlias_ = -23, _BadSurfID_ = -999, _WarnTwiseSurfID_ = -99, _BadSurfType_ = -101,
              _BadsurfIDindex_ = -102, _BadDimSurfID_ = -103, _BadLinkDimSurfID_ = -104,
              _BadLinkDimSurfID_is_too_BIG_ = -105, _BadSurfID_is_too_BIG_ = -106, _badSurfDIR_ = -110,
              _badDimDIR_ = -111, _badRootDIR_ = -112, _badExtGeomKind_ = -113, _badExtGeomModificator_ = -114,
              _badExtGeomAlienSurf_ = -115, _BadDimSwapSurfPair_ = -121, _BadDimLoop_ = -122, _BadDimTreeSegs_ = -129,
              dim_BAD_TREE_CONNECTIVITY = -129, _BadDimTreeSurfs_ = -130, dim_BAD_TREE_CYCLE = -130,
              _BadDimLink_ = -123, _BadDimTotal_ = -124, _WarnDimChangeRoot_ = -125, _WarnDimSwapSurfPair_ = -126,
              _BadDimSurfTree_ = -127, _WarnSurfsInDims_ = -128, _badDimSurfType_ = -200, _BadopersList_ = -300,
              _badDimPairSurfDIR_ = -131;
/// A row that a check switched off silently before: now reported with this code.
/// A table of the project file holds more rows or entries than the model can keep.
constexpr int _BadTableTooManyRows_ = -133;
/// A table of the project file is damaged: its rows from the damaged one on are not loaded.
constexpr int _BadTableDamaged_ = -134;
/// The error list is full: later errors are counted, not stored.
constexpr int _ErrListFull_ = -1000;

struct TerrorsCodeAndMessage {
    int err;
    std::string_view msg;  ///< UTF-8
};
/// The fixed table of model error messages, in its order (39 rows and the mended codes).
extern const std::vector<TerrorsCodeAndMessage> _ERR_MSG_;
extern const std::string_view _BadDimTreeSegs_Recommendation;

/// The text parameters of an error.
struct TerrRec {
    std::int32_t errCount = -1;  ///< number of parameters less one
    std::array<std::string, _MAX_ERR_PARAMS_> errParam;
};
struct TErrorRec {
    std::int32_t err = 0;
    TerrRec errText;
};

// --- ports ------------------------------------------------------------------------------------------
/// The model-configuration locks the model consults (the lock model implements them).
class TModelLocksQuery {
public:
    virtual ~TModelLocksQuery() = default;
    virtual bool IsContourLOCK() const = 0;
    virtual bool IsSurfCheckLOCK() const = 0;
    virtual bool IsWarnSurfTwiseLOCK() const = 0;
    virtual bool IsWrtModelStructLOCK() const = 0;
    virtual bool IsDrawExtGeomLOCK() const = 0;
};

/// What the load and save ask of the project options (the options table implements them).
class TProjectOptionsPort {
public:
    virtual ~TProjectOptionsPort() = default;
    /// Reads the option sections of a project file; 4 when it does not exist, else 0.
    virtual int Read_ProjectOPtions(const std::string& fileName, bool clearOPTFlags) = 0;
    /// Loads the locks from the options after they were read.
    virtual void ReloadModelConfigFrom_tvlOPT(bool includeLOCK_XY) = 0;
    /// Writes the options into the project file; 0 written, -1 not.
    virtual int SaveOptionsAndClearTVLxSECTIONS(const std::string& fileName) = 0;
    /// Puts the options into the project file's content in memory (the save writes it once, whole),
    /// and drops the classic table sections; `fileName` is the file it will be written to.
    virtual int WriteOptionsAndClearTVLxSECTIONS(TIniFile& project, const std::string& fileName) = 0;
    /// The contour list of a loaded model: CONTOUR_SEQ0 := list, CONTOURASLIST := "1".
    virtual void SetContourSeq0(const std::string& listUtf8) = 0;
};

/// The main window's parts the model reports into.
class TModelView {
public:
    virtual ~TModelView() = default;
    /// Appends text to the results area (`RMRezults`).
    virtual void appendResults(const std::string& textUtf8) = 0;
    /// Replaces the results area's lines by a file's lines.
    virtual void replaceResultsWithFile(const std::string& path) = 0;
    /// Shows the text read-only in the fixed-font window with that caption, modally.
    virtual void showFixedFontText(const std::string& caption, const std::string& textUtf8) = 0;
    /// The main window's model-configuration command (`ModelConfigExecute`).
    virtual void modelConfigExecute() = 0;
    /// The contour-0 edit field (`EContour_Seq0`) and the surface-list field (`EsurfList`).
    virtual void setContourSeq0Field(const std::string& textUtf8) = 0;
    virtual void setSurfListField(const std::string& textUtf8) = 0;
};

/// The stage plan's reader and writer of the section TABLPLN (the processing-stage plan).
class TStagePlanPort {
public:
    virtual ~TStagePlanPort() = default;
    virtual void LoadTVLtPLN(const std::string& projectFile) = 0;
    /// Puts the section TABLPLN into the project file's content in memory.
    virtual void SaveTVLtPLN(TIniFile& project) = 0;
};

/// Progress of a long load: the reader says which step of how many it is at.
class TLoadProgressPort {
public:
    virtual ~TLoadProgressPort() = default;
    /// Step `done` of `total` begins, reading `whatUtf8`.
    virtual void loadStep(int done, int total, const std::string& whatUtf8) = 0;
};

/// The ports of one model; any may be null (then nothing is shown or asked, and locks are off).
struct TModelPorts {
    TMessageService* messages = nullptr;
    TModelLocksQuery* locks = nullptr;
    TProjectOptionsPort* options = nullptr;
    TModelView* view = nullptr;
    TStagePlanPort* plan = nullptr;
    TLoadProgressPort* progress = nullptr;
};

enum class TModelStatusItem : int { surfsHEAD_OK = 1, dimsHEAD_OK = 2, dimsTHEAD_OK = 4 };

/// One dimension of a work list of the tree ordering (named apart from the board's loaded
/// dimension record `TDimensionSet`, which has other fields: both live in one program).
struct TModelDimensionSet {
    std::int32_t iNR = 0, iKR = 0, iDIR = 0, iNOP = 0, iGRIDRAW = 0, iZNAK = 1;
    std::string sNOM;
};

// =====================================================================================================
class TTvlModel {
public:
    explicit TTvlModel(TModelPorts ports = {});
    /// What the model reports into and asks, given when it was made.
    const TModelPorts& ports() const { return m_ports; }

    // ---- grid tables and marks ----------------------------------------------------------------
    /// The grid tables of the surfaces, the part dimensions and the technology (cell text in code
    /// page 866): the grids' way to and from the project file and the core's files.
    TTKR_TTR& aSURF() { return m_aSURF; }
    const TTKR_TTR& aSURF() const { return m_aSURF; }
    TTKR_TTR& aTKR() { return m_aTKR; }
    const TTKR_TTR& aTKR() const { return m_aTKR; }
    TTKR_TTR& aTTR() { return m_aTTR; }
    const TTKR_TTR& aTTR() const { return m_aTTR; }
    /// The cell error marks of the five grid tables.
    TGridCellMarks& CheckGRIDsCellsArr() { return m_CheckGRIDsCellsArr; }
    const TGridCellMarks& CheckGRIDsCellsArr() const { return m_CheckGRIDsCellsArr; }

    // ---- the tables as read (rows and entries count from 1) ----------------------------------------
    /// The surface list of the project ("*" before a repeated entry).
    const TModelRows<std::string>& surfsLISTarr() const { return m_surfsLISTarr; }
    /// The surface rows (1..300), the part dimensions and the technology rows (1..1600 each), the
    /// operation list (1..500).
    const TModelRows<TModelRow>& surfsPARAMarr() const { return m_surfsPARAMarr; }
    const TypeDimsPARAM& dimsPARAMarr() const { return m_dimsPARAMarr; }
    const TypeDimsPARAM& dimsTPARAMarr() const { return m_dimsTPARAMarr; }
    const TModelRows<TOperRow>& opersPARAMarr() const { return m_opersPARAMarr; }
    /// The display heads of the surface and part-dimension rows.
    const TModelRows<std::string>& surfsHEADALIASarr() const { return m_surfsHEADALIASarr; }
    const TModelRows<std::string>& dimsHEADALIASarr() const { return m_dimsHEADALIASarr; }
    /// The surface number of a surface row as the surface check read it (-999: none; 0 for a row
    /// the last check did not see).
    std::int32_t surfsLISTarrInt(int row) const
    {
        return row >= 1 && row <= m_surfaceItems.count() ? m_surfaceItems[std::size_t(row)].id : 0;
    }
    /// The contour list built from the surface rows.
    const std::string& surfsGROUPlist() const { return m_surfsGROUPlist; }

    // ---- the lists the checks derive ---------------------------------------------------------------
    /// The root surface number of each direction 0..9 (0: the direction is not used). The board's
    /// drawing export fills it and the weights below afresh.
    const std::array<std::int32_t, 10>& SurfDirsArr() const { return m_SurfDirsArr; }
    std::array<std::int32_t, 10>& SurfDirsArr() { return m_SurfDirsArr; }
    /// The roots the project file gives (at most 600).
    const std::vector<std::int32_t>& _roots() const { return m_roots; }
    /// Weight (row 0) and direction (row 1) by surface number 1..4199.
    const std::array<std::vector<std::int32_t>, 2>& SurfWeightAndDir() const { return m_SurfWeightAndDir; }
    std::array<std::vector<std::int32_t>, 2>& SurfWeightAndDir() { return m_SurfWeightAndDir; }
    /// The surface lines with coordinates (1..500, up to the first without a surface); the outline
    /// export completes the axis and the cone marks in place.
    const std::vector<TCTRline>& SurfCoordXYarr() const { return m_SurfCoordXYarr; }
    std::vector<TCTRline>& SurfCoordXYarr() { return m_SurfCoordXYarr; }
    /// Surfaces the board draws without a dimension frame.
    const TIntArr& _arrNONE_DIM_FRAME_SurfIDs_() const { return m_arrNONE_DIM_FRAME_SurfIDs_; }
    /// The root of each direction with part dimensions, in direction order, from the last ordering.
    const TIntArr& chkRoots_from_tvl_model() const { return m_chkRoots_from_tvl_model; }

    // ---- status ---------------------------------------------------------------------------------
    /// The grid table named by the last error that named cells (a run shows that grid).
    std::int32_t LAST_ERROR_TABLE_INDEX() const { return m_LAST_ERROR_TABLE_INDEX; }
    void setLastErrorTable(std::int32_t table) { m_LAST_ERROR_TABLE_INDEX = table; }
    bool hasStatus(TModelStatusItem s) const { return (ModelStatus & int(s)) != 0; }
    /// The project being read is of the previous version (its old section readers are used).
    bool OLD_STYLE_FORMAT_TVLt() const { return m_OLD_STYLE_FORMAT_TVLt; }
    void setOldStyleFormat(bool old) { m_OLD_STYLE_FORMAT_TVLt = old; }
    /// The load protocol file ("NULL" before the first).
    const std::string& fnProtokol() const { return m_fnProtokol; }
    /// The code page of the project's texts (`_CP866_`, `_CP1251_`, `_UTF8_`; 0 before the first
    /// project, taken as UTF-8).
    std::int32_t ModelCodePage() const { return m_ModelCodePage; }
    void setModelCodePage(std::int32_t cp) { m_ModelCodePage = cp; }
    /// The program folder with a trailing "/" (where EXT/TIRVELO_TVLq.INI lies).
    const std::string& TVLxSystemDir() const { return m_TVLxSystemDir; }
    void setSystemDir(std::string dir) { m_TVLxSystemDir = std::move(dir); }
    /// The project extension of the mode: ".TVLq" (integration) or ".TVLx" (classic).
    const std::string& extTVLprj() const { return m_extTVLprj; }

    // ---- code pages -------------------------------------------------------------------------------
    std::string FromInternalCP866toModelCodePage(std::string_view s) const;
    std::string fromModelCodePageToInternalCP866(std::string_view s) const;
    std::string FromUTF8toModelCodePage(std::string_view s) const;
    std::string FromModelCodePageToUTF8(std::string_view s) const;
    void SetPovAndBienTypeListCodePage();

    // ---- error list and protocol ------------------------------------------------------------------
    void ClearErrors();
    std::string _getErrMsgViaErrCode(std::int32_t errCode) const;
    /// Appends an error; at the limit of 1000 entries the list stops growing, the protocol and the
    /// listing say so once, and later errors are only counted.
    void WriteError(std::int32_t errCode, const std::vector<std::string>& errMsgArr = {},
                    const std::vector<std::int32_t>& errYellowCells = {});
    void WriteStoProtokolFile(std::string_view s);
    void WriteProtokolLine(std::string_view s);
    std::string PrintAllErrors(bool ShowErr = false);
    bool IsError() const { return _errIndex_ != 0; }
    bool IsNeedPrepareAndShowModelErrors(bool ShowConfigModelPopUp, bool ShowErrors);
    void OpenProtokolFile(const std::string& fileName);
    void CloseProtokolFile();
    bool IsProtokolOpen() const { return m_prot != nullptr; }
    static std::string ClearCommentAndTrim(std::string_view s);
    void ClearTVLtModelDATA();
    const std::vector<TErrorRec>& errors() const { return _errArr_; }
    std::int32_t errorCount() const { return _errIndex_; }
    /// Errors that arrived after the list was full.
    std::int32_t droppedErrors() const { return m_droppedErrors; }

    // ---- project file -----------------------------------------------------------------------------
    void LoadDetailCommonData(const std::string& fileName = {});
    void SavedDetailCommonData(TIniFile& project);
    void LoadOpersAndCADfileList();
    int LoadDetailSurfs_TVLq(bool notTemplate = true);
    int LoadDetailDims_TVLq();
    int LoadTechDims_TVLq();
    int SaveDetailSurfs_TVLq(TIniFile& project);
    void SaveDetailDims_TVLq(TIniFile& project);
    void SaveTechDims_TVLq(TIniFile& project);
    static void _decomposeOper(std::string_view sOper, std::string& oper, std::string& subOper);
    bool InitTIRVELO_INTEGRATION_MODEL_surfs(const std::string& iniFile, bool useSystemModelOnly866 = false);
    bool InitTIRVELO_INTEGRATION_MODEL_dims(const std::string& iniFile, bool useSystemModelOnly866 = false);
    bool InitTIRVELO_INTEGRATION_MODEL_dimsT(const std::string& iniFile, bool useSystemModelOnly866 = false);
    void InitTIRVELO_INTEGRATION_MODEL_environment(const std::string& iniFile);
    void WtiteInitTIRVELO_INTEGRATION_MODEL_surfs(TIniFile& project);
    void WtiteInitTIRVELO_INTEGRATION_MODEL_dims(TIniFile& project);
    void WtiteInitTIRVELO_INTEGRATION_MODEL_dimsT(TIniFile& project);
    int LoadDetailSurfs(bool notTemplate = true);
    int LoadDetailDims();
    int LoadTechDims();
    void LoadTVLtPLN();
    void SaveTVLtPLN(TIniFile& project);
    /// The template file: TVLxSystemDir + "EXT/TIRVELO_TVLq.INI".
    std::string templateFile() const { return m_TVLxSystemDir + "EXT/TIRVELO_TVLq.INI"; }

    // ---- project load and save ---------------------------------------------------------------------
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
    bool SystemEtalonModelLoad(const std::string& templateFileName);
    void TransferModelToSURFarr();
    void TransferModelToTKRarr();
    int TransferModelToTTRarrViaNOP(TTKR_TTR& table, const std::string& operFilter = {});
    void RegenCONTOUR_SEQ0(const std::string& contourList);
    static bool IsItTirveloProjectFile(const std::string& fileName);
    void SetTirveloTo_Tavrik_TVLt_mode() { m_extTVLprj = ".TVLq"; }
    void SetTirveloTo_Standard_TVLx_mode() { m_extTVLprj = ".TVLx"; }
    void SetTirveloTo_Classic_or_Tavrik_mode(int mode);
    void SetTirveloModeVia_EXT_of_FileName(const std::string& fileName);
    static std::int32_t GetModelIntegrationModeViaRegistry() { return 1; }
    static bool IsItTavrikMode() { return true; }
    static bool IsItTavrikModeProjectFile(const std::string&) { return true; }

    // ---- checks ----------------------------------------------------------------------------------
    int GetSurfInd(std::int32_t surf) const;
    std::string GetSurfType(std::int32_t surf) const;
    static bool CheckSurfDIR(std::int32_t dir) { return dir >= _MIN_DIR_ && dir <= _MAX_DIR_; }
    std::int32_t GetSurfDIRint(std::int32_t surf) const;
    std::string GetSurfDIR(std::int32_t surf) const;
    std::int32_t GetDimDIRviaSurfsID1_ID2(int row) const;
    std::string Get_BienLiteralTypeVia2surfs(std::int32_t NR, std::int32_t KR) const;
    int IsIt_MAIN_AXE_(std::int32_t surf, std::string_view axeLiteral) const;
    bool IsItSurfTypeAXE(std::int32_t surf, std::string_view axeLiteral) const;
    bool IsItSurfTypeMetalROTATE(std::int32_t surf) const;
    bool IsItSurfTypeBIEN(std::string_view literal) const;
    bool _IsItDimBIEN(int row) const;
    std::int32_t FindBestRootInDir(std::int32_t dir) const;
    int Get_MainDETALUnicSurfList_SurfIndex(std::int32_t surf) const;
    std::int32_t Get_MainDETALUnicSurfList_SurfDir(std::int32_t surf) const;
    void SetError_to_CheckGRIDsCellsArr(int flag, int col, int row, int table);

    void CheckSurfsListViasurfsPARAM();
    void CheckSurfsIDforTIRVELO();
    void CheckAndLoadSurfsDirsFromSurfsROOT();
    bool CheckAndLoadSurfsDirsFromSurfPARAMarr(bool MakeSurfDirsArr);
    void CheckDimSurfsID1_ID2forTIRVELO(int Start = 1);
    void GetDimKRsurtTypeforTIRVELO(int Start = 1);
    void CheckDimsDirs(int Start = 1);
    void CheckDimTSurfsID1_ID2forTIRVELO();
    std::string CopyGridSURFtosurfsPARAMarr(const TStringGridModel& grid);
    void CopyGridTKRtodimsPARAMarr(const TStringGridModel& grid);
    void CopydimsPARAMarrToGridTKR(TStringGridModel& grid) const;

    // ---- surface lists and relink ----------------------------------------------------------------
    std::string MakeGroupSurfList();
    int TransfertDetailDimsToDetailSurfs();
    int TransfertSURFdataToGridTKR(TStringGridModel& GTKR, bool CheckAndShowError);
    int MakeSurfCoordXYarr(bool CheckEmptyCoord);
    bool GetSurfCoordXY(std::int32_t surf, float& x1, float& y1, float& x2, float& y2) const;
    static TIntArr Make_ONE_Surf_NON_KTM_VISIBLE_OpersPairs(std::string_view ranges);
    int Make_ALL_Surfs_NON_KTM_VISIBLE_OperPairs_via_SurfGrid_RzRa();
    int Get_attr_NON_KTM_VISIBLE_via_surfID_and_Oper(std::int32_t surf, std::int32_t oper) const;
    void Make_arrNONE_DIM_FRAME_SurfIDs_();
    void Clear_arrNONE_DIM_FRAME_SurfIDs_() { m_arrNONE_DIM_FRAME_SurfIDs_.clear(); }

    // ---- horizontal ordering -----------------------------------------------------------------------
    TIntArr HorizontalSortDimNR_KRforTIRVELO(std::int32_t& errCode);
    /// The blank dimensions (the rows of the first operation) of the technology grid and its table,
    /// sorted and checked per direction. -1 a row joins two directions, otherwise the negated tree
    /// error of the first failed direction (-2 a cycle, -3 or -4 cut), else the number of rows turned.
    int Make_HORIZONTAL_SORT_ZAG_TH_TK_NO_ZNAK(TStringGridModel& GTTR, TTKR_TTR& table);
    TIntArr Check_TKR_DIM_TREE_for_CYCLE_CONNECTIVITY_and_Make_DimRoots_and_HORIZONTAL_SORT_NR_KR_ZNAK(
        int idir, TGraphErrKind& errKind, TIntArr& arrgErr);

private:
    /// Tests fill the tables row by row (model/tests/model_test_access.h).
    friend class TTvlModelTestAccess;

    TModelPorts m_ports;

    TTKR_TTR m_aSURF, m_aTKR, m_aTTR;
    TGridCellMarks m_CheckGRIDsCellsArr;

    // ---- tables (rows and entries count from 1; element 0 is unused) -----------------------------
    TModelRows<std::string> m_surfsLISTarr;
    TModelRows<TModelRow> m_surfsPARAMarr;
    /// What the surface check read of a surface row: its number, direction and type literal.
    struct TSurfaceListItem {
        std::int32_t id = 0, dir = 0;
        std::string type;
    };
    /// One entry per surface row the last surface check saw (`surfsLISTarrInt`,
    /// `surfsLISTarrIntDir`, `surfsLISTarrStrType`).
    TModelRows<TSurfaceListItem> m_surfaceItems;
    std::string m_surfsGROUPlist;
    /// The heads of the three row kinds and their display heads, one entry per word.
    TModelRows<std::string> surfsHEADarr, m_surfsHEADALIASarr;
    TModelRows<std::string> dimsHEADarr, m_dimsHEADALIASarr;
    TModelRows<std::string> dimsTHEADarr, dimsTHEADALIASarr;
    TypeDimsPARAM m_dimsPARAMarr;
    TypeDimsPARAM m_dimsTPARAMarr;
    TModelRows<TOperRow> m_opersPARAMarr;
    std::array<std::string, kCommonDataCount> CommonDataValues;

    std::array<std::int32_t, 10> m_SurfDirsArr{};
    std::vector<std::int32_t> m_roots;
    std::array<std::vector<std::int32_t>, 2> m_SurfWeightAndDir;
    std::vector<TCTRline> m_SurfCoordXYarr;
    TIntArr Surfs_with_NON_KTM_VISIBLE_OpersPairs;
    std::vector<TIntArr> ALL_Surfs_NON_KTM_VISIBLE_OpersPairs;
    TIntArr m_arrNONE_DIM_FRAME_SurfIDs_;
    TIntArr dimSurfsListArr;
    TIntArr m_chkRoots_from_tvl_model;
    std::vector<TModelDimensionSet> DimSetArrTKR, DimSetArrTTR;
    std::int32_t m_LAST_ERROR_TABLE_INDEX = 0;

    int ModelStatus = 0;  ///< bits of TModelStatusItem
    bool m_OLD_STYLE_FORMAT_TVLt = false;
    std::string TvlModelTVLtFile = "NULL";
    std::string m_fnProtokol = "NULL";
    std::int32_t m_ModelCodePage = 0;
    std::string PovTypeNoBienModelCodePage, PovTypeBienOnlyModelCodePage;
    std::string m_TVLxSystemDir;
    std::string m_extTVLprj = ".TVLq";

    /// Reads the surface list of the project's "SURFS" section into `surfsLISTarr`; the list as read.
    std::string ReadSurfsList(const TIniFile& ini);
    bool lockOn(bool (TModelLocksQuery::*q)() const) const { return m_ports.locks && (m_ports.locks->*q)(); }
    void loadStep(int done, const char* whatUtf8)
    {
        if (m_ports.progress) m_ports.progress->loadStep(done, kLoadSteps, whatUtf8);
    }
    void errorBox(std::string_view text);
    void platformMessage(std::string_view text);
    void popUp(std::string_view caption, std::string_view text);
    void protocolRaw(std::string_view s);
    /// Reads a head and its alias; the shared part of the three head readers.
    bool readHead(const std::string& iniFile, std::string_view section, std::string_view headKey,
                  std::string_view aliasKey, bool useSystemModelOnly866, int errCode, bool surfaces,
                  TModelRows<std::string>& head, TModelRows<std::string>& alias, TModelStatusItem status);
    void writeHead(TIniFile& ini, std::string_view section, std::string_view headKey, std::string_view aliasKey,
                   const TModelRows<std::string>& head, const TModelRows<std::string>& alias);
    std::string typeListToUtf8(std::string_view literal) const { return FromModelCodePageToUTF8(literal); }

    /// The project file parsed once while a load reads it (see LoadTIRVELO_TAVRIK_MODEL).
    std::shared_ptr<const TIniFile> iniOf(const std::string& fileName) const;
    std::shared_ptr<const TIniFile> m_loadIni;
    std::string m_loadIniName;

    std::vector<TErrorRec> _errArr_;
    std::int32_t _errIndex_ = 0;
    std::int32_t m_droppedErrors = 0;
    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_prot;
};

/// Windows code page (1251) to 866 and back, whatever the project code page.
std::string WinCPtoCP866(std::string_view s);
std::string CP866ToWinCP(std::string_view s);

/// Splits at "," and trims each piece (empty pieces kept).
std::vector<std::string> SplitFieldsTrimmed(std::string_view s, char delim = ',');
/// Trims blanks and tabs.
std::string TrimTVL(std::string_view s);
/// Replaces the body of a section in place (lines in the given order, duplicate keys kept), or
/// appends the section at the end of the file when it is missing. Comments inside the old body go,
/// as an erased section's would; the position of the section in the file is kept.
void ReplaceSectionBody(TIniFile& ini, std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace tvl
