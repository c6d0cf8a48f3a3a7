// exchange/tvl_planet.h: the processing-stage plan: per surface, the accuracy grade and minimum
// allowance at each of 13 stages and the grade of the finished part. One table moves between the
// plan grid, the plan file "TIRVELO.PLN" of the core, the project section "TABLPLN" and the
// stages board.
#pragma once

#include "exchange/tvl_exchange_data.h"

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace tvl {

inline constexpr const char* kFilePLN = "TIRVELO.PLN";
inline constexpr const char* kSectionPLN = "TABLPLN";

constexpr int maxTABLEPLN = 200;
constexpr int maxET = 13;
constexpr int _ZAG_ = 1;
constexpr int _DET_ = 14;
constexpr int fixColPLN = 1;
constexpr char NO_COMMENT = ':';
/// Columns of the plan grid.
constexpr int kPlanGridCols = 30;
constexpr int kPlanNotGiven = -10000;
constexpr float kPlanZminNotGiven = -10000.0f;

struct TplnET {
    std::int32_t ID = kPlanNotGiven;
    std::int32_t IT = kPlanNotGiven;
    float Zmin = kPlanZminNotGiven;
};

struct TplnRec {
    char comment = NO_COMMENT;
    std::int32_t NPov0 = kPlanNotGiven;
    std::array<TplnET, maxET + 1> arrET{};  ///< stages 1..13; entry 0 unused
    std::int32_t ITdet = kPlanNotGiven;
    std::int32_t NPov = kPlanNotGiven;
};

using TList_ID_IT_Zim = std::vector<TplnET>;

/// The plan grid's texts (UTF-8), `cells[r][c]`, row 0 the header, 30 columns.
using TPlanGrid = std::vector<std::vector<std::string>>;

/// The undo system of the plan grid "GPLN", switched off while the grid is filled.
class PlanGridUndoPort {
public:
    virtual ~PlanGridUndoPort() = default;
    /// The grid's undo system, or a negative value when it has none.
    virtual int GetUndoRedoIndexViaGrid() = 0;
    virtual void setOffUndoRedoSystemViaIndex(int index) = 0;
    /// Creates the grid's undo system again, with the loaded grid as its first control point.
    virtual void AddTIRVELOGridToUndoRedoSystemContainer() = 0;
    /// Reports a grid without an undo system (the grid is still filled).
    virtual void reportNoUndoSystem(const QString& caption, const QString& text) = 0;
};

/// The plan table of one program (`tvl_planet` state) with its operations.
class TPlanTable {
public:
    TPlanTable();

    /// Rows 1..maxTABLEPLN; `arrPLN[0]` is unused.
    std::vector<TplnRec> arrPLN;
    int Global_PLN_Size = 0;
    TList_ID_IT_Zim savedZAG_ID_IT_arr;
    TList_ID_IT_Zim savedDETAIL_ID_IT_arr;

    /// Where cell checks of loaded values put their marks (plan table, index 3) and how many
    /// failed (`checkTVLxTablesLoadRes`).
    TGridCellMarks* marks = nullptr;
    int* loadErrorCount = nullptr;
    /// The global error text of a failing section read (`SetErrorMsg`).
    QString errorText;

    void clear();

    /// Number of rows read, -1 when the file cannot be opened or a line cannot be read, -16 for
    /// more than maxTABLEPLN rows (the table is then cleared).
    int LoadTIRVELOplnToArrPLN(const std::string& path);
    /// The same on the lines of a plan file (the entry point of every plan-file read).
    int loadPlanLines(const std::vector<std::string>& lines);
    /// Number of rows written (commented rows are left out and not counted), -1 when the file
    /// cannot be created.
    int SaveArrPLNtoTIRVELOpln(const std::string& path);

    /// The section as text lines (CR LF each).
    std::string _writeTABLE_PLN(const std::string& name) const;
    /// Reads the section from the lines of a text; 0 or -15, -16, -18, -28 (errorText set).
    int _readTABLE_PLN(const std::vector<std::string>& lines, const std::string& name);

    /// Table to grid: header row kept, one row per plan row (an empty table leaves one empty
    /// data row). Returns Global_PLN_Size.
    int LoadArrPLNtoGridPLN(TPlanGrid& grid, PlanGridUndoPort* undo = nullptr) const;
    /// Grid to table; the new Global_PLN_Size, or -16 when the grid has more rows with data than
    /// the table holds (the table is then cleared).
    int DownloadGridPLNtoArrPLN(const TPlanGrid& grid);

    /// One stage column from the board; a surface not in the snapshot is reported through
    /// `notFound` and skipped.
    void AddOneETAPtoarrPLN(int stage, const TList_ID_IT_Zim& list, const std::function<void(int)>& notFound);
    void saveZAG_ID_IT();
    void saveDETAIL_ID_IT();
    int getZAG_IT(int surface) const;
    int getETAPS_TABLE_IT(int stage, int surface) const;
    float getETAPS_TABLE_Zmin(int stage, int surface) const;

    /// One line of a row: 42 fields of 10 characters (with the mark in front when asked).
    static std::string planLine(const TplnRec& rec, bool withMark);

private:
    /// Reads one line into row `row`; false when its numbers cannot be read.
    bool readLine(const std::string& line, int row, bool commented);
    void checkLoaded(int row);
};

}  // namespace tvl
