// board/tvl_ktmplato_window.h: opening the board window from the main window (its board page):
// the contour and dimension files of the project's work folder are read, the board is built and
// the window is shown at the first sketch.
#pragma once

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "board/tvl_nvxplato.h"

namespace tvl {

class TNvxPlato;
class Ttvl_KTMplatoForm;
class TKtmMessages;
class TPlanTable;
class TStringGridModel;

/// What the main window knows of the project and its last calculation, and the steps of the
/// board's load that belong to the rest of the program.
struct TKtmOpenRequest {
    std::string projectDir;          ///< TVLxProjectDir, with a trailing "/"
    std::string rootFileName;        ///< TVLxRootFileName (the results files are named by it)
    int lastCalcMode = 0;            ///< Last_TVL_CALC_MODE
    bool contourMakeOption = false;  ///< option CONTOUR_MAKE is "1"
    bool useProjectXYcoordLock = true;
    bool rotationDetail = true;  ///< a body of rotation: option DETAIL_3D_TYPE is not "0"
    TKTM_EDIT_MODE mode = TKTM_EDIT_MODE::ktm_Opers_ReadWrite;
    /// After a classic run (mode 0) the board is built but the window not shown.
    bool boardHiddenAfterClassicRun = false;
    /// The surfaces table's segment of a surface, read when the table coordinates are allowed.
    std::function<bool(std::int32_t, TPointF&, TPointF&)> surfCoord;
    /// The autosave copy of the project (none: no copy).
    std::function<void()> saveBackup;
    /// Stages mode: writes the stages file from the contour file up to the stage; false with the
    /// reason when it could not.
    std::function<bool(const std::string& from, const std::string& etr, int lastStage, std::string& reason)>
        makeStagesFile;
    /// Stages mode: the stage board rebuilt and shown modally; the stage picked, 0 or less for none.
    std::function<int()> pickStage;
    /// The drafting board, which an empty board linked to the calculation (option
    /// ZORORAUPDATEMODE) fills from the part's contour as it is read (none: it takes nothing and
    /// the part's 3-D type is `rotationDetail`).
    TZororaContourPort* draftingBoard = nullptr;
};

/// Stands in for the drafting board where the board is read without one: it answers the part's
/// 3-D type (a flat part's sketch starts from its base, not from an axis) and takes nothing.
class TPartTypePort : public TNoZororaContour {
public:
    explicit TPartTypePort(bool rotation) : m_rotation(rotation) {}
    bool rotationDetail() override { return m_rotation; }

private:
    bool m_rotation;
};

/// The text the main window shows when there is no board model to open.
extern const char* const kNoBoardModelText;

/// The board's load sequence over the window: the contour and dimension files of the project's
/// work folder that changed since the plato's last load are read into its model, the board is
/// built from that model and the window shown (in stages mode on the stage picked). Every failure
/// is told to the user through the window's messages. True when the board was built.
bool OpenKtmPlatoWindow(Ttvl_KTMplatoForm& window, TNvxPlato& plato, TNvxPlatoModel& model,
                        const TKtmOpenRequest& request);

/// The contour file the last calculation mode names ("TIRVELO.LTR", "TIRVELO.CTR"); empty for
/// a mode with none.
std::string KtmContourFileName(int lastCalcMode, bool contourMakeOption);

/// What the board reads of the last run in the project's work folder: the contour file its mode
/// names and "TIRVELO.DIM".
struct TPlatoLoadSettings KtmRunLoadSettings(const std::string& projectDir, int lastCalcMode, bool contourMakeOption,
                                             bool useProjectXYcoordLock);

/// The stage export of the board window (TKtmTables::exportStageColumn) over the program's
/// stage plan: the blank's and the part's lists are refreshed from the plan, the stage column is
/// replaced by the items and the plan is loaded into the plan grid. A surface the part list does
/// not hold is reported and skipped.
std::function<bool(int, const std::vector<std::tuple<int, int, float>>&, bool)> KtmStageColumnExport(
    TPlanTable& plan, TStringGridModel& GPLN, TKtmMessages& messages);

}  // namespace tvl
