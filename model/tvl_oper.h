// model/tvl_oper.h: operation numbers of the technology grid (control mark, sub-operation, a blank
// cell repeating the operation above), the per-row operation cache built from a grid, the table
// sorts by operation and by group, the moves of whole operations in and out of a grid, the
// per-operation calculation-mode selection, and the text form of a contour's surface list.
#pragma once

#include "model/tvl_data_grid.h"
#include "servicebase/tvl_utils.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

class TMessageService;

// --- operation numbers ----------------------------------------------------------------------------
/// The control mark ("K"/"К", either case, anywhere) turned into a leading minus sign; a text
/// without a mark comes back unchanged.
std::string GetClearFromCtrl_K_NOP(std::string_view sNop);
/// The whole operation number (marks removed, truncated); 0 for an empty text, -10000 for no number.
std::int32_t GetPureOperNumber(std::string_view sOper);
/// As GetPureOperNumber, negative for a control operation.
std::int32_t GetPureOperNumberSign(std::string_view sOper);
/// The sub-operation number read from two decimals: 10.1 and 10.10 give 1, 10.12 gives 12, 10.05
/// gives 5; 0 when there is none.
std::int32_t GetSubOperNumber(std::string_view sOper);

extern const std::string_view msgTTROperationSequenceError;
extern const std::string_view msgSortTTRviaOperationNumberError;
extern const std::string_view msgSortTTRviaOperationNumberNoNeed;
extern const std::string_view msgSortSURFviaGroupNumberError;
extern const std::string_view msgSortSURFviaGroupNumberNoNeed;
extern const std::string_view msgDoYouReallyWantSortTTRviaOperationNumber;
extern const std::string_view msgDoYouReallyWantSortSURFviaGroupNumber;
extern const std::string_view msgSubOperCollision;
extern const std::string_view msgSeqNoLimit;

// --- calculation-mode selection -------------------------------------------------------------------
constexpr int _empty_CalcMode_ = 0, _Nom_CalcMode_ = 1, _Tol_CalcMode_ = 2, _Zmin_CalcMode_ = 4, _IT_CalcMode_ = 8;

/// The cell filter the core-input writer passes every technology cell through (modes 0 and 2).
using TCalcModeFunction = std::function<std::string(const TTKR_TTR&, std::string_view, int, int)>;

/// One item of the operation list of the calculation-mode dialog.
struct TCheckItem {
    std::string text;
    bool checked = false;
};
using TCheckGroupModel = std::vector<TCheckItem>;

/// What the cell filter asks of the calculation-mode dialog and the core-input writer.
class TCalcModeSource {
public:
    virtual ~TCalcModeSource() = default;
    /// The free minimum allowance of an operation (text of the operation cell); may be empty.
    virtual std::string Get_ZminFree_calcmodeselect(const std::string& oper) = 0;
    /// The free tolerance grade of an operation; may be empty.
    virtual std::string Get_ITfree_calcmodeselect(const std::string& oper) = 0;
    /// True when the surface (text of a surface cell) is an axis.
    virtual bool isItAxe(const std::string& surf) = 0;
};

// --- the technology grid's operations ---------------------------------------------------------------
class TTechGridOps {
public:
    explicit TTechGridOps(TMessageService* messages = nullptr, TGridCellMarks* marks = nullptr,
                          TCalcModeSource* calcModeSource = nullptr);

    // The operation cache (rows 1..1600; element 0 unused).
    std::vector<std::string> acAll_NOP, acAll_Pure_NOP, acAll_Pure_NOPunic, asNOPunic, asNOP;
    std::vector<std::int32_t> acNOP_SeqNO, aiNOP, aiIND;
    int acAll_Pure_NOPunicSize = 0, asNOPunicSize = 0, asNOPsize = 0;
    std::vector<std::int32_t> arrSelectCalcMode;  ///< rows 1..1600
    /// The filter in force: empty at start; the selection dialog sets it to CalcModeFunction on
    /// accept (UseCalcModeFunction) and clears it when the selection is dropped.
    TCalcModeFunction CalcModeFunctionAddr;
    void UseCalcModeFunction();

    /// Fills the cache from column 1 of the grid. False (after the error box) for an operation cell
    /// that is no number; the cache then covers the rows read before it.
    bool GetTTR_NOPlist(const TStringGridModel& grid, bool includeControlOper, bool NotCheckOperID);
    bool IsOperNumberExistsInTTR(std::string_view sOper) const;
    /// The first run of rows of the whole operation sOper and their sub-operation numbers. Two rows
    /// whose sub-operations are written differently but give one number are a collision: the error
    /// box names them, and `lastCollisions` holds their texts.
    int MakeOneOperSeqNOarr_viaOperSuboper(std::string_view sOper, int& iStart, int& iEnd);
    /// Numbers the rows without a sub-operation with the smallest free numbers, at most 99.
    void ReCalcOneOperSeqNOarr_viaOperSuboper(int isize);
    std::vector<std::string> lastCollisions;

    /// Sorts the technology grid by operation (stable; marks move with the rows). False when the
    /// grid was left as it was (bad number, or already in order; the box says which).
    bool SortTTR_NOPcolumn(TStringGridModel& grid);
    bool SortSURF_GROUPcolumn(TStringGridModel& grid);

    void _DeleteOperInGrid(TStringGridModel& grid, std::int32_t nOper);
    static void _DeleteGrid(TStringGridModel& grid) { grid.clearAndAddEmptyRows(1); }
    void _RenameOperInGrid(TStringGridModel& grid, std::int32_t nOldOper, const std::string& sNewOper) const;
    void _FillOperInGrid(TStringGridModel& grid, std::int32_t nOper, const TGridValues& GridOperValues);
    static void _FillGrid_From_GridValuesArr(TStringGridModel& grid, const TGridValues& GridValuesArr,
                                             std::int32_t useCommentValueInField);

    void Make_SelectOperList_groupBoxes(TCheckGroupModel& group) const;
    void Read_SelectCalcMode_groupBoxes(const TCheckGroupModel& group, std::int32_t calcmodeselect_st);
    /// The text written to the core for a cell of the technology table (`CalcModeFunction`).
    std::string CalcModeFunction(const TTKR_TTR& arrTable, std::string_view sVal, int jCol, int jRow);

private:
    void errorBox(std::string_view text, std::string_view arg);
    void messageBox(std::string_view text);
    bool sortRows(TStringGridModel& grid, const std::vector<std::int32_t>& keys, bool stable, int table,
                  std::string_view noNeed);
    TMessageService* m_messages;
    TGridCellMarks* m_marks;
    TCalcModeSource* m_calcModeSource;
};

// --- dimension names after a calculation ------------------------------------------------------------
/// One record of the dimension file of a calculation, as the CAD link's loader hands it: the fields
/// DNAME, DIR, BIENBASE, KR and IDTTRRAW and the record's operation (records of the part drawing
/// left out).
struct TDimNameRecord {
    std::string DNAME, DIR, BIENBASE, KR, IDTTRRAW, oper;
};
/// What naming the technology grid's rows needs of the CAD link and of the core-input writer.
class TDimFileSource {
public:
    virtual ~TDimFileSource() = default;
    /// The dimensions and runouts of a dimension file (`Load_ALL_TECH_Dims_and_Biens_From_expCAD_file`).
    virtual std::vector<TDimNameRecord> Load_ALL_TECH_Dims_and_Biens_From_expCAD_file(
        const std::string& DIMfilename) = 0;
    /// The grid row of a core row of the technology table (`GetAbsoluteGridLineViaDimsolvDataSet`).
    virtual int GetAbsoluteGridLineViaDimsolvDataSet(const TTKR_TTR& aTTR, int raw) = 0;
};
/// Puts each computed dimension's name into column 0 of its technology-grid row and attaches its
/// dimension record. False when it stopped (empty file, a row beyond the grid, a field that is no
/// integer, or no loader yet); rows named before a stop keep their names.
bool LoadDIMnamesIn0columnGTTR(TStringGridModel& GTTR, const std::string& DIMfilename, const TTKR_TTR& aTTR,
                               TDimFileSource* source, TMessageService* messages = nullptr);

/// The contour list text of surface numbers, cone sides of one cone written as one group.
std::string GetContourListFromIntArr(const TIntArr& iarr, TMessageService* messages = nullptr);

}  // namespace tvl
