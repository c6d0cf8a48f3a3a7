// exchange/tvl_exchange_data.h: the data the exchange with the calculation core works on: a grid
// table (columns 0..17 by rows 0..1600 of CP866 cell texts), the grid-cell error marks, the
// current error record, the root rows of the drawing table, and the ports through which the
// exchange reads and writes the project options.
//
// The shapes follow the model's grid tables and error record, so the model can hand its own
// instances over once it owns them; nothing here holds program-wide state.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tvl {

/// Last column and last row of a grid table.
constexpr int kTableLastCol = 17;
constexpr int kTableLastRow = 1600;
/// The empty-row mark of column 0: one NUL character.
inline const std::string kEmptyRowMark(1, '\0');

/// One grid table (`TTKR_TTR` shape): cell (c, r) is `arr[c][r]`, text in code page 866.
struct TExchangeTable {
    std::uint16_t maxCol = 0;
    std::uint16_t maxRow = 0;
    std::vector<std::vector<std::string>> arr =
        std::vector<std::vector<std::string>>(kTableLastCol + 1, std::vector<std::string>(kTableLastRow + 1));

    std::string& at(int c, int r) { return arr.at(std::size_t(c)).at(std::size_t(r)); }
    const std::string& at(int c, int r) const { return arr.at(std::size_t(c)).at(std::size_t(r)); }
    /// Empties every cell and sets both sizes to 0 (`ClearTABLEarr`).
    void clear();
    /// Column 0 holds the comment mark "*" or the empty-row mark: the row is not given to the core.
    bool isRowMarked(int r) const;
};

/// The grid-cell error marks of the five table grids (`CheckGRIDsCellsArr`): columns 1..42 by
/// rows 1..1601 per table; 1 marks a faulty cell. Out-of-range cells are ignored.
struct TCellMarks {
    static constexpr int kTables = 5, kCols = 42, kRows = 1601;
    std::vector<std::uint8_t> cells = std::vector<std::uint8_t>(std::size_t(kTables) * kCols * kRows);

    void set(int table, int col, int row, std::uint8_t v = 1);
    std::uint8_t get(int table, int col, int row) const;
    void clearTable(int table);
};

/// The current error record (`WarnErr`): texts in code page 866.
struct TWarnErr {
    int Table = 1;
    int errCol = 0;
    int errRow = 0;
    int errKEY = 0;
    std::string errCODE;
    std::string warn_errMSG;
    std::string warnMSG;
    std::string errMSGonly;
    void clear() { *this = TWarnErr{}; }
};

/// A root surface of one processed direction (`chkRoots_from_tvl_model` with what the drawing
/// file's root row needs of it): surface number, type literal (UTF-8), direction.
struct TRootSurface {
    int surface = 0;
    std::string typeLiteral;
    int dir = 0;
};

/// The project options as the exchange needs them (`tvlOPT`): values are text ("1"/"0" flags).
class OptionsPort {
public:
    virtual ~OptionsPort() = default;
    virtual std::string option(const std::string& key) const = 0;
    virtual void setOption(const std::string& key, const std::string& value) = 0;
    /// Writes the options file of the core (`SaveOptionsAndClearTVLxSECTIONS`); 0 when written.
    virtual int saveOptionsFile(const std::string& path) = 0;
};

}  // namespace tvl
