// board/tvl_nvxplato.h: the contour definition and the dimension set of the main program, read
// from the contour file ("TIRVELO.CTR", "TIRVELO.LTR", "TIRVELO.ETR") and the dimension file
// ("TIRVELO.DIM") of a run, with the lookups the plato and the board make on them.
//
// Everything the readers need from the rest of the program (surface table, board visibility,
// drafting board, options, messages) comes in through TPlatoPorts, so the readers run the same
// in the program and in tests. No Qt widget here.
#pragma once

#include "model/tvl_ctrline.h"
#include "model/tvl_dimfile.h"
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/tvl_const.h"
#include "model/tvl_geom.h"

namespace tvl {

class TOpenSCADModels;

// --- the contour definition ------------------------------------------------------------------
/// One contour of the part: its number in the file and its surfaces, each once.
struct TSurfDef {
    std::int32_t ctrID = 0;
    std::vector<std::int32_t> surfUnicList;
};

/// Capacities of the definition: a file that needs more is refused with the input warning.
constexpr int maxCTRsNum = 5;
constexpr int maxCTRlines = 150000;
constexpr int maxConeSides = 300;

/// The whole contour model of a run. Lists are 0-based vectors; the lookups below speak of
/// segment positions 1..size, as the board's callers count them.
struct TSurfAndCTRdef {
    double MINpointX = 0, MINpointY = 0, MAXpointX = 0, MAXpointY = 0;
    std::vector<std::int32_t> MainDETALUnicSurfList;
    std::vector<TSurfDef> MainDETALUnicCTRlist;
    std::vector<std::int32_t> OperationsUnicList;
    std::vector<TCTRline> AllLinesViaOperations;
    std::vector<std::int32_t> CONESIDEsurfList;

    int MainDETALUnicSurfListSize() const { return int(MainDETALUnicSurfList.size()); }
    int MainDETALUnicCTRlistSize() const { return int(MainDETALUnicCTRlist.size()); }
    int OperationsUnicListSize() const { return int(OperationsUnicList.size()); }
    int AllLinesViaOperationsSize() const { return int(AllLinesViaOperations.size()); }
    int CONESIDEsurfListSize() const { return int(CONESIDEsurfList.size()); }
    /// Segment at position i (1-based).
    TCTRline& line(int i) { return AllLinesViaOperations.at(std::size_t(i - 1)); }
    const TCTRline& line(int i) const { return AllLinesViaOperations.at(std::size_t(i - 1)); }
};

/// Result of the table-coordinate check.
struct TSurfCoordState {
    bool ctr_good = true, not_ctr_good = true;
};

// --- the dimension set -----------------------------------------------------------------------
struct TarrDimensionSet {
    double MINpointX = 20000, MINpointY = 20000, MAXpointX = -20000, MAXpointY = -20000;
    std::vector<TDimensionSet> DIMs;
};

// --- what the readers need from the program ----------------------------------------------------
/// The program's message window, as the readers use it. Texts are UTF-8.
class TPlatoMessages {
public:
    virtual ~TPlatoMessages() = default;
    virtual void warning(const std::string& caption, const std::string& text) = 0;
    virtual void error(const std::string& caption, const std::string& text) = 0;
    /// The platform's plain error box (ShowErrMessage / TNVX_ErrorMessage).
    virtual void errorBox(const std::string& caption, const std::string& text) = 0;
    virtual void popUp(const std::string& caption, const std::string& text, int milliseconds) = 0;
};

/// The drafting board, as the readers feed it the part's contour and ask it the part's 3-D type.
class TZororaContourPort {
public:
    virtual ~TZororaContourPort() = default;
    virtual bool CheckZororaSetreadyToLoad() = 0;
    virtual void SetLoadCTRlineToZororaSet() = 0;
    virtual void SetPreventLoadCTRlineToZororaSet() = 0;
    virtual void setFrameCTRlineToZororaSet(double maxX, double maxY, bool header) = 0;
    virtual void AddCTRlineToZororaSet(int sID, int stype, int sAttr, int sContour_ID, double x1, double y1, double x2,
                                       double y2) = 0;
    virtual bool Prepare_NormalizeCTRviaMinZORORAcell() = 0;
    virtual void RebuildCTRlineToZororaSet(bool stretch) = 0;
    virtual bool ClearAllZorora() = 0;
    virtual bool IsReadyLoadDIMlineToZororaSet() = 0;
    virtual void QQQAddDIM_XTO_COAT_lineToZororaSet(int surf, int kind) = 0;
    virtual void pupExportSurfsOnlyClick() = 0;
    /// The part is a body of rotation (option DETAIL_3D_TYPE = 1).
    virtual bool rotationDetail() = 0;
    virtual void SET_DETAIL_3D_TYPE(int type) = 0;
};

/// Reading without the drafting board: it is never ready to take the contour, so nothing is fed,
/// and the part is a body of rotation.
class TNoZororaContour : public TZororaContourPort {
public:
    bool CheckZororaSetreadyToLoad() override { return false; }
    void SetLoadCTRlineToZororaSet() override {}
    void SetPreventLoadCTRlineToZororaSet() override {}
    void setFrameCTRlineToZororaSet(double, double, bool) override {}
    void AddCTRlineToZororaSet(int, int, int, int, double, double, double, double) override {}
    bool Prepare_NormalizeCTRviaMinZORORAcell() override { return false; }
    void RebuildCTRlineToZororaSet(bool) override {}
    bool ClearAllZorora() override { return false; }
    bool IsReadyLoadDIMlineToZororaSet() override { return false; }
    void QQQAddDIM_XTO_COAT_lineToZororaSet(int, int) override {}
    void pupExportSurfsOnlyClick() override {}
    bool rotationDetail() override { return true; }
    void SET_DETAIL_3D_TYPE(int) override {}
};

struct TPlatoPorts {
    TPlatoMessages* messages = nullptr;    ///< required
    TZororaContourPort* zorora = nullptr;  ///< none: read without it (TNoZororaContour)
    TOpenSCADModels* openscad = nullptr;   ///< none: no solid model is collected
    /// Surface-table coordinates of a surface (GetSurfCoordXY); false when the table lacks it.
    std::function<bool(std::int32_t, TPointF&, TPointF&)> surfCoord;
    /// 16384 when the surface is hidden on the board for the operation, else 0.
    std::function<int(std::int32_t, std::int32_t)> boardVisibility;
    /// Row of the core's input row number in the part table (-1000) or the technology table,
    /// and the numbers of its Tx, Ty cells; false when the row is not there.
    std::function<bool(std::int32_t oper, std::int32_t rawRow, float& tx, float& ty)> dimTextPos;
};

/// The settings of one load, taken from the options and the project by the caller.
struct TPlatoLoadSettings {
    std::filesystem::path contourFile;    ///< getCTRorLTRmodelFileName(false)
    std::filesystem::path stagesFile;     ///< getCTRorLTRmodelFileName(true): read in stages mode
    std::filesystem::path dimensionFile;  ///< getDIMmodelFileName
    bool useProjectXYcoordLock = true;    ///< IsUseProjectXYcoordLOCK
    int lastCalcMode = 0;                 ///< Last_TVL_CALC_MODE
    bool contourMakeOption = false;       ///< option CONTOUR_MAKE is exactly "1"
};

// --- the model of one run ----------------------------------------------------------------------
/// The contour definition, the dimension set and the reader state that lives between loads.
class TNvxPlatoModel {
public:
    TSurfAndCTRdef SurfAndCTRdef;
    TarrDimensionSet arrDimensionSet;
    bool mainAXEisHorizontal = false;
    TSurfCoordState SurfCoordState;
    float DIR_METRIX_COEFF_GSURF_via_CALC_DIMs[2] = {1.0f, 1.0f};
    float MIN_DIR_METRIX_COEFF_GSURF_via_CALC_DIMs = 1.0f;
    std::int32_t MAIN_DETAIL_AXE_OR_FLAT_SURF = -11111;
    /// Step between two made-up metrics of one direction; kept between dimension reads.
    float deltametrixSTEP = -2.0f;

    int arrDimensionSetSize() const { return int(arrDimensionSet.DIMs.size()); }

    /// Reads the contour file. Result: the number of segments stored (> 0); 0 for a missing or
    /// unreadable file or a file the definition cannot hold (input warning shown); -1 when the
    /// table coordinates reject a surface; the part's surface count when the rewritten file
    /// cannot be created (the definition is then complete).
    int LoadSurfaceseAndContourListFromCTRorLTRFile(bool CheckTIRVELO_CTR, TKTM_EDIT_MODE mode,
                                                    const TPlatoLoadSettings& settings, const TPlatoPorts& ports);
    /// Reads the dimension file; the number of dimensions, 0 for a missing or unreadable file.
    /// Dimensions in a direction the sketch does not have (only 0, along the axis, and 1, across
    /// it, are drawn) are listed in `undrawableDirs`; the reader shows nothing for them: the
    /// caller refuses the sketch with `UndrawableDirsText`.
    int LoadDimensionsFromFileDIM(const TPlatoLoadSettings& settings, const TPlatoPorts& ports);
    /// The directions of the last read that no sketch can show, ascending, each once.
    std::vector<std::int32_t> undrawableDirs;
    /// Why a sketch with `undrawableDirs` is not drawn; empty when there are none.
    std::string UndrawableDirsText() const;

    /// Index of the first non-extension segment of the surface in the operation's block;
    /// -65535 when the operation or the surface is absent.
    int GetSurfIndexFromDimOperSet(std::int32_t SurfID, std::int32_t OperID) const;

    /// Everything back to a fresh start; file times and coefficients are the caller's.
    void clear();

private:
    int preprocess(int i, float xMin, float yMin, const TPlatoPorts& ports);
    bool rewrite(const std::filesystem::path& file);
};

/// Index (1-based) of the first segment of the surface in the operation's block that is not an
/// axis extension; -65535 when the operation or the surface is absent.
int GetSurfIndexFromDimOperSet(const TSurfAndCTRdef& def, std::int32_t SurfID, std::int32_t OperID);
/// Segment range (1-based, both 0 when none) of the operation; compares absolute identifiers.
int getAllLinesViaOperationsLimits(const TSurfAndCTRdef& def, std::int32_t OperNumber, int& iFirst, int& iLast);
/// The same, counting only segments of the contour.
int getAllCTRLinesViaOperationsLimits(const TSurfAndCTRdef& def, std::int32_t OperNumber, std::int32_t ctrID,
                                      int& iFirst, int& iLast);

/// Marks the first later extension segment of each real surface, per operation, by negating its
/// identifier.
void GluePrimaryAndExtSurfSegments(TSurfAndCTRdef& def);
/// Extends consecutive segments of each contour ring to the crossing of their lines.
void LinkCTRsegmentsForXYcoords(TSurfAndCTRdef& def);

/// A metric counts as set when v - 0.1 > -11111 (in double).
bool IsIsSetValue(float Value);
inline bool IsMetrixSetValue(float Metrix) { return IsIsSetValue(Metrix); }
bool IsPointsSetValue(const std::vector<TPointF>& points);
/// "d20", "R5", "=12" read as 20, 5, 12; absolute value; 1.0 for an unreadable text.
float GetRealNomValueFromStr(const std::string& sNOM);

/// A real in fixed-point form with a decimal point whatever the process locale, right-aligned in
/// `width` (a wider value is written whole).
std::string FixedPointText(double v, int width, int decimals);

/// Message texts of the readers.
namespace platotext {
inline const std::string capTirvelo = "«A'TIRVELO-Норлит ВХ»";
inline const std::string capPreproc = "Dariz AZO <Препроцессор>";
inline const std::string capLoadCtr = "Загрузка модели контура.";
inline const std::string inputWarning =
    "Ошибка интерпретации файла-модели описания Контура детали!\rВыполните повторную генерацию "
    "эскиза ДЕТАЛИ или "
    "технологических эскизов.";
inline const std::string noMainAxe = "Предупреждение: Главная ОСЬ детали не обнаружена. Это не тело вращения.";
inline const std::string flatNotLV = "Предупреждение: Для плоской детали тип 1-ой поверхности не ЛВ.";
inline const std::string coneSeq = "Неверная последовательность поверхностей конуса:";
inline const std::string preprocModel = "Неверная модель списка поверхностей.\rФормирование графики отключено.";
inline const std::string preprocTwin = "Ошибка вхождения псевдоповерхности ХТО/ПОКРЫТИЯ в модель списка поверхностей: ";
inline const std::string preprocCoord = "Ошибка обработки координат для поверхности: ";
inline const std::string preprocAxe = "Ошибка обработки поиска оси для экстента поверхности: ";
inline const std::string preprocCross = "Ошибка поиска точки пересечения с осью для экстента поверхности: ";
inline const std::string rewriteFailed = "Ошибка обработки служебного файла системы.";
}  // namespace platotext

}  // namespace tvl
