// exchange/tvl_core_input.h: the core's input tables. Unloads grids into grid tables, keeps the
// small lists derived from the drawing table, writes "TIRVELO.TKR" (root rows first) and
// "TIRVELO.TTR" as fixed-width CP866 lines with CR LF, and maps a row as the core counts rows
// back to the row of the grid.
#pragma once

#include "exchange/tvl_cellfmt.h"
#include "exchange/tvl_exchange_data.h"
#include "model/tvl_oper.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace tvl {

/// Exchange file names, as the core spells them.
inline constexpr const char* kFileOPT = "TIRVELO.OPT";
inline constexpr const char* kFileTKR = "TIRVELO.TKR";
inline constexpr const char* kFileTTR = "TIRVELO.TTR";

/// A grid's texts as the string grid holds them (UTF-8): `cells[r][c]`, row 0 the header.
using TGridTexts = std::vector<std::vector<std::string>>;

/// Unloads a grid into a table (`DownLoadGRIDtoTABLE`): rows 1.., every column, converted to
/// CP866, untrimmed; an all-blank row gets the empty-row mark; with ignoreULITinNOM >= 0 an "@"
/// in that column comments the row out and every "#" is removed from it.
void DownLoadGRIDtoTABLE(const TGridTexts& TABLEGrid, TTKR_TTR& arrTable, int ignoreULITinNOM);
/// The same from the model's string grid.
void DownLoadGRIDtoTABLE(const TStringGridModel& TABLEGrid, TTKR_TTR& arrTable, int ignoreULITinNOM);
/// The texts of a string grid, row by row.
TGridTexts gridTexts(const TStringGridModel& grid);

/// A grid cell's UTF-8 text in code page 866 into `out` (its storage reused): the same bytes as
/// UTF8ToCP866, through a table for the characters of the code page.
void cellToCP866(std::string_view utf8, std::string& out);
/// Code page 866 bytes as text: the same as decoding CP866ToUTF8's result, through a table.
QString cp866ToText(std::string_view bytes);

/// Gives a blank operation number the operation above it (`FILL_BLANK_OPERNUMs_in_TABLE_aTTR`).
void FILL_BLANK_OPERNUMs_in_TABLE_aTTR(TTKR_TTR& arrTableTTR);

/// Axis surfaces and heat-treated or coated end surfaces of the drawing table.
struct TDrawingLists {
    static constexpr int _maxAXE_ = 10;
    static constexpr int _maxXTO_COAT_ = 100;
    std::vector<int> axeSurfsArr;
    std::vector<int> XTO_COATSurfsArr;
};
/// Fills the axis list; false (list kept at its limit) when the table has more axis rows.
bool SaveAXEsurfsID(const TTKR_TTR& aTKR, TDrawingLists& lists);
bool isItAxe(const TDrawingLists& lists, const std::string& sID);
bool SaveXTO_COATsurfsID(const TTKR_TTR& aTKR, TDrawingLists& lists);
/// 200 or 400 when sID's heat-treated or coated twin is listed, else 0.
int isItXTO_COAT(const TDrawingLists& lists, int sID);

/// Drawing column to technology column for the transfer of part dimensions to the blank (second
/// row: the nominal and the deviations, negative; only their magnitude is used). 0: no column.
extern const int arrTransTable[2][10];
/// Tolerance-field endings recognised in a nominal.
extern const char* const Nom_PostFixes[4];

/// What the transfer of the part dimensions to the blank produced.
struct TransferResult {
    bool ok = true;
    std::string surfaces;  ///< the surfaces taken, comma-separated (`EzagSURFACES`)
};
/// Builds the blank's technology table from the drawing grid (`MakeTransferDetToZag`): one row per
/// usable part dimension; the deviations only when `transferMode`, else only the nominal's type
/// prefix. `surfType` gives a surface's type literal (UTF-8). The caller loads aTTR into the
/// technology grid and the surfaces into the blank-surfaces field.
TransferResult MakeTransferDetToZag(const TGridTexts& TABLEGrid, const TTKR_TTR& aTKR, TTKR_TTR& aTTR,
                                    bool transferMode, const std::function<std::string(int)>& surfType);

/// Grid row of a row number counted as the core counts rows.
int GetAbsoluteGridLineViaDimsolvDataSet(const TTKR_TTR& aTKTR, int errline, bool Optimization);
/// How many rows 1..currline carry the comment or the empty-row mark.
int HowManyCommentsAndEmptyLinesAboveCurrentLine(const TTKR_TTR& aTKTR, int currline);

/// Where a table write stopped.
struct TableWriteResult {
    int code = 0;          ///< 0, -1 (file not created), -20 (bad cell), -27 (nothing written)
    int badCheckCol = -1;  ///< grid column and row of the bad cell; -1 after a complete write
    int badCheckRow = -1;
    QString message;  ///< the coded text of a bad cell; for code -1 the file and why it was not written
};

/// Writes one table as fixed-width lines (CR LF), rows 1..maxRow, skipping marked rows; stops at
/// the first bad cell. `rootShift` rows in front belong to no grid row. Marks of written cells of
/// grid table `indTable` are cleared in `marks` (when given).
/// The file is created with `mode` (before the umask); a file that cannot be created or written gives
/// -1 with the file and the reason in `message`.
TableWriteResult writeExchangeTable(const std::string& path, TTKR_TTR& t, const TFMTarr& fmt, int indTable,
                                    int rootShift, const TCalcModeFunction& filter, TGridCellMarks* marks,
                                    unsigned mode = 0666);

/// What MakeDimsolvDATASet works on.
struct TDimsolvDataSet {
    std::string workDir;  ///< with a trailing "/"
    TTKR_TTR* aTKR = nullptr;
    TTKR_TTR* aTTR = nullptr;
    std::vector<TRootSurface> roots;  ///< `chkRoots_from_tvl_model`
    OptionsPort* options = nullptr;
    TGridCellMarks* marks = nullptr;
    TCalcModeFunction calcModeFilter;  ///< used for modes 0 and 2
    /// Shown before a retry of the options file, and for a missing root list.
    std::function<void(const QString& caption, const QString& text)> platformMessage;
    std::function<void(const QString& text)> showError;
    /// The rights the tables are made with (before the umask): no more than the project's own.
    unsigned fileMode = 0666;
};

/// Outcome of MakeDimsolvDATASet.
struct DataSetResult {
    int code = 0;  ///< 0 or a negative error code
    /// An exchange file could not be written (code -1 or -25): `message` names the file and why.
    bool writeFailed = false;
    int iTABLE = 0;  ///< table being written when it stopped (1 drawing, 2 technology)
    int badCheckCol = -1;
    int badCheckRow = -1;
    QString message;
};

/// Writes "TIRVELO.OPT" (with `NORLITH-VX_cmd` = mode; three tries, -25 after the third failure),
/// then unless OptionsOnly "TIRVELO.TKR" (root rows first; none with TKRonly) and unless TKRonly
/// "TIRVELO.TTR" (an empty technology table is accepted).
DataSetResult MakeDimsolvDATASet(TDimsolvDataSet& ds, int CalcNumber, bool OptionsOnly, bool TKRonly);

}  // namespace tvl
