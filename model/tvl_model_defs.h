// model/tvl_model_defs.h: what the parts of the project model share: the table limits and column
// numbers, the rows of the model tables, the common-data names, the code-page numbers, the model
// error codes and records, and the ports the model reports into and asks.
#pragma once

#include "model/tvl_ctrline.h"
#include "model/tvl_const.h"
#include "model/tvl_data_grid.h"
#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_utils.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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
    /// The roots the dimension tree's ordering found, one per direction in direction order
    /// (GENERIC_ROOTS := "3,17"); an ordering that found none does not call it.
    virtual void SetGenericRoots(const std::vector<std::int32_t>& roots) = 0;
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

/// Whether the lock `q` is on; every lock is off without a lock port.
inline bool modelLockOn(const TModelPorts& ports, bool (TModelLocksQuery::*q)() const)
{
    return ports.locks && (ports.locks->*q)();
}
/// The model's messages through the message port (nothing is shown without one): an error box
/// under the program's signature, a platform message, and a pop-up that closes by itself.
void modelErrorBox(const TModelPorts& ports, std::string_view textUtf8);
void modelPlatformMessage(const TModelPorts& ports, std::string_view textUtf8);
void modelPopUp(const TModelPorts& ports, std::string_view captionUtf8, std::string_view textUtf8);

/// Windows code page (1251) to 866 and back, whatever the project code page.
std::string WinCPtoCP866(std::string_view s);
std::string CP866ToWinCP(std::string_view s);

/// Splits at "," and trims each piece (empty pieces kept).
std::vector<std::string> SplitFieldsTrimmed(std::string_view s, char delim = ',');
/// The text before a ";" comment, trimmed.
std::string ClearCommentAndTrim(std::string_view s);
/// Trims blanks and tabs.
std::string TrimTVL(std::string_view s);
/// Replaces the body of a section in place (lines in the given order, duplicate keys kept), or
/// appends the section at the end of the file when it is missing. Comments inside the old body go,
/// as an erased section's would; the position of the section in the file is kept.
void ReplaceSectionBody(TIniFile& ini, std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace tvl
