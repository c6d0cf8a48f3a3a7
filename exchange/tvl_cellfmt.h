// exchange/tvl_cellfmt.h: per-column cell formats of the five table grids and the cell check
// that validates a cell and formats it into its fixed-width field of the core's input files.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace tvl {

/// The format of one column: T "A" text, "F" real, "I" integer, below "A" not checked; N field
/// width in characters; M decimals; rMin..rMax the allowed range (equal bounds: no range check).
struct TFMT {
    char T = ' ';
    int N = 0;
    int M = 0;
    float rMin = 0;
    float rMax = 0;
};
/// Entry k formats column k + 1.
using TFMTarr = std::vector<TFMT>;

const TFMTarr& fmtArrSURFTabl();
const TFMTarr& fmtArrTKRTabl_13();
const TFMTarr& fmtArrTTRTabl_13();
const TFMTarr& fmtArrPLNTabl();
const TFMTarr& fmtArrETPTabl();

/// Outcome of a cell check: `code` 0 or badCellVal (-20); `message` the coded text with the
/// cell's position (what the check leaves as the global error text); `rangeFailed` when the
/// value lies outside the column's range (the check then names the cell in the error record).
struct CellCheck {
    int code = 0;
    QString message;
    bool rangeFailed = false;
};

/// Checks the text of column c, row r against the format set and formats it into its field.
/// `cp866Text` is true for table text in code page 866 (widths count bytes), false for grid text
/// in UTF-8 (widths count characters). A number whose formatted text is wider than its field is
/// refused: written in full it would shift every later field of the line.
CellCheck _checkCellValue(std::string& s, const TFMTarr& fmt, int c, int r, bool cp866Text);

/// The check of a grid cell while it is edited, for table 0 surfaces, 1 drawing, 2 technology,
/// 3 stage plan, 4 stage template (grid text in UTF-8). Another table gives code 6 with the
/// message of badFMTtableInd.
CellCheck CheckCellValueByFMTset(std::string& sCell, int iTABLE, int iCol, int iRow);

/// Removes each single blank that stands between two non-blank characters; runs of two or more
/// blanks stay; the text keeps its length (padded with blanks at the end).
std::string _ClearBlanksBeetwenChars(const std::string& s);

}  // namespace tvl
