// exchange/tvl_ttp_classic.h: the technology table "TIRVELO.TTP" that the core generates, its
// import into the technology grid, the table sections of a classic project file (".TVLx"), and
// the surface types offered for the type column.
#pragma once

#include "exchange/tvl_exchange_data.h"
#include "exchange/tvl_planet.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace tvl {

inline constexpr const char* kFileTTP = "TIRVELO.TTP";
/// Width of a TTP line: the first 14 technology fields.
constexpr int kTTPLineWidth = 144;

/// Outcome of a table read: 0 or a coded result; `message` the global error text it leaves.
struct TableReadResult {
    int code = 0;
    QString message;
};

/// Reads a TTP file into a technology table: 0, 9 (missing, unreadable, control characters),
/// -16 (too many rows) or the cell check's code. Each row keeps the text position and CAD id
/// (columns 15..17) of the row it replaces: the old row with the same operation and surfaces.
TableReadResult readTABLE_TTP(const std::string& fileName, TTKR_TTR& arrTable, TGridCellMarks* marks);

/// The same on the lines of a TTP file (the entry point of every TTP read).
TableReadResult readTTPLines(const std::vector<std::string>& lines, TTKR_TTR& arrTable, TGridCellMarks* marks);

/// The parameters-only import: runout cells prefixed with "*", the nominal reduced to its type
/// letter, deviations emptied.
void _resetDimParameters(TTKR_TTR& aTTR);

/// The transfer dialog's answer.
enum class TTPTransferChoice { no, everything, structureOnly };

/// What the two import commands use of the main window.
struct TTPImportContext {
    std::string workDir;
    TTKR_TTR* aTTR = nullptr;
    TGridCellMarks* marks = nullptr;
    /// Shows the transfer dialog (caption, question, the two choices; the second preselected).
    std::function<TTPTransferChoice(const QString& caption, const QString& question, const QStringList& choices)> ask;
    /// Shows a coded error with an addition (`ShowTIRVELO_ERRMSG`).
    std::function<void(int code, const QString& addition)> showCodedError;
    /// Records the technology grid's present content in its undo history (`RefreshUndoRedo`);
    /// called before the import and after it.
    std::function<void()> RefreshUndoRedo;
    /// Loads aTTR into the technology grid and shows it.
    std::function<void()> loadGrid;
    /// The tag of a grid row without its direction digit goes to column 0 (stage-plan import).
    std::function<void()> tagsToColumn0;
};

/// `ImportTTPformDimsolvCLASSICToTirvelo` (planMode false) and `ImportTTPformDimsolvPLNToTirvelo`
/// (planMode true): false when the user declined; true otherwise (also after a read error, which
/// has been shown and left the grid unchanged).
bool ImportTTPformDimsolv(const TTPImportContext& ctx, bool planMode);

/// The tables of a classic project file.
struct TClassicTables {
    TTKR_TTR* aTKR = nullptr;
    TTKR_TTR* aTTR = nullptr;
    TPlanTable* plan = nullptr;
    TGridCellMarks* marks = nullptr;
    int checkTVLxTablesLoadRes = 0;
    QString errorText;                                 ///< the global error text of a failure
    std::function<void(const QString&)> warnLongCell;  ///< a cell cut to its width
};

/// Reads one table section from the lines of the file, starting at `pos` (moved past the end
/// line): 0, -15, -16, -17 or -18. The end line's row is not a row of the table.
int _readTABLE(const std::vector<std::string>& lines, std::size_t& pos, const std::string& s, int c, TTKR_TTR& table,
               int indTable, TClassicTables& ct);
/// One table section as text (CR LF lines).
std::string _writeTABLE(const std::string& s, int c, const TTKR_TTR& table, TClassicTables& ct);

/// Reads the options (through `readOptions`, whose non-zero result is returned) and the three
/// table sections of a classic project file.
int Read_TVLX_file(const std::string& fileName, TClassicTables& ct, const std::function<int()>& readOptions);
/// Writes the options (through `saveOptions`, which also removes the old table sections) and
/// appends the three table sections; 0, the options' result, or -1.
int SaveTVLxTables(const std::string& TvlxFName, TClassicTables& ct, const std::function<int()>& saveOptions);

/// Comma list of the surface-type literals for the type column.
QString RetPovTypeList(bool WithBien, bool TavrikMode = false, bool TKRfrozen = false);

}  // namespace tvl
