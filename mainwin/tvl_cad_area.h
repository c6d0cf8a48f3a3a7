// mainwin/tvl_cad_area.h: the main window's CAD area without widgets: the relink of the
// integration model, the outline board written straight from the tables, the drafting board's
// contour into the tables, the import of a TAVRIK 3-D export, the reaction to the CAD side's
// changes when the window is activated again, and the start of the drawing normaliser. It works on
// the controller's grids and options; what it needs of windows (board, loader dialog, option page)
// comes through the ports below.
#pragma once

#include "cadlink/tvl_cadselect.h"
#include "cadlink/tvl_nvx.h"
#include "mainwin/tvl_mainwin.h"

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tvl {

class TZororaModel;
class TExtGeometry;

/// Result codes of the relink (`ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid`).
enum TRelinkResult : int {
    relinkOK = 0,
    relinkNoCoordinates = -1,
    relinkDuplicateSurface = -2,
    relinkBadDirection = -7,
    relinkBadTree = -11,
};

/// 0 when every entry of a surface list ("1,2,*3,") is distinct, else the 1-based position of
/// the first entry that repeats an earlier one (`CeckNoUincSurfs`).
int CeckNoUincSurfs(const std::string& surfsList);

/// The size and modification time of a file as the activation compares them.
struct TFileStamp {
    std::int64_t size = -1;  ///< -1: no such file
    QDateTime time;          ///< invalid when it cannot be read
    bool operator==(const TFileStamp& o) const { return size == o.size && time == o.time; }
};
TFileStamp FileStampOf(const std::string& fileName);

/// What the area asks of the board window; the main window implements it (its board window is made
/// after the CAD area).
class TCadBoardPort {
public:
    virtual ~TCadBoardPort() = default;
    /// Whether the board window holds a board whose unsaved content a new one would drop.
    virtual bool boardHoldsData() = 0;
    /// Builds the board from the work files of the last run (mode 101 here); false when not.
    virtual bool loadBoard(const std::string& contourFile, const std::string& dimFile) = 0;
    /// Calculation mode 5 (the stages board); the run status.
    virtual int runStagesBoard() = 0;
};

/// What the area asks of the window's CAD module (option page, loader dialog, drafting board).
class TCadAreaWindowPort {
public:
    virtual ~TCadAreaWindowPort() = default;
    /// The contour options changed (the option page shows them again).
    virtual void contourOptionsChanged() = 0;
    /// The loader dialog of the CAD update file: the labels ticked, false when cancelled.
    virtual bool pickExpCAD(const std::vector<std::string>& labels, std::vector<std::string>& chosen) = 0;
    /// The normalised part drawing and the drafting board: the offer to take it there (the board is
    /// cleared on Yes and linked to the normaliser; true when it was cleared), then its segments
    /// for the board (taken only by a cleared board).
    virtual bool offerNormalisedToBoard() = 0;
    virtual void normalisedToBoard(const std::vector<TCTRline>& segments) = 0;
};

class TCadArea {
public:
    TCadArea(TMainWinController& ctl, TCadAreaWindowPort& window, TCadBoardPort& board);
    ~TCadArea();
    TMainWinController& ctl;
    TCadAreaWindowPort& window;
    TCadBoardPort& board;
    /// The extended (not-contour) geometry of the surfaces, rebuilt by the relink.
    std::unique_ptr<TExtGeometry> extGeometryOwner;
    TExtGeometry& extGeometry;

    /// The folder of the other programs (tavrix, Tirvelo_RaduVeriz), with "/".
    std::string programDir;

    /// The CAD choice and the CAD link of the open project.
    cad::TCadSelect cadSelect;
    cad::TProcessPorts processPorts;
    /// The CAD link of the open project (made again whenever the project changes).
    cad::TNvx& nvx();

    // --- relink ----------------------------------------------------------------------------------
    int ReBuildIntegrationModelViaReLinkSurGridAndDimsGrid(bool CheckTransfertOfINTEGRATION_MODEL, bool ShowGoodPopUp,
                                                           bool ShowErrors);
    /// The relink command: check on, pop-up unless LOCK_SP, errors shown; the drawing page on failure.
    int ReLinkSurfAndDimModelExecute();

    // --- outline board ---------------------------------------------------------------------------
    /// The part block of the surfaces table; the number of segment lines, or -1.
    int ExportSURF_table_To_CTR_file(const std::string& ctrFileName);
    bool ExportTKR_table_To_DIM_file(const std::string& dimFileName);
    bool ExportTTR_table_To_DIM_file(const std::string& dimFileName, const std::string& ctrFileName);
    bool _check_mode_for_Abris();
    bool _check_PLATO_status_to_Prevent_Loose_Data();
    bool beginAbrisWithPartContour(const std::string& ltr);
    /// The three table levels and the stages entry; true when the board was asked to load.
    bool Make_DETAIL_ONLY_KTM_PLATO_From_SURF_table();
    bool Make_DETAIL_ONLY_KTM_PLATO_From_TKR_table();
    bool Make_TECHNOLOGY_ONLY_KTM_PLATO_From_TTR_table();
    bool Make_ETAPS_PLATO_From_PLN_table();
    /// The outline of the grid shown (0..3); nothing for another page.
    void Grid_AbrisExecute(int currentGrid);
    /// Surfaces that only start optimisation variants, from the last technology export.
    std::string variantSurfaces;

    // --- drafting board into the tables ------------------------------------------------------------
    void setRootsAndSurfListToSURFandTKR(const TZororaModel& board, bool ClearTable, bool surfsOnly,
                                         const std::vector<int>& MainCTR, const std::vector<int>& SubCTRs);
    void setContourToParameters_Norlith_VX(int ctrNum, const std::string& sContour);
    void Load_SURF_Coord_Only_from_SurfsCTR_ONE_oper_Data_to_GSURF_GRID(const std::vector<TCTRline>& segments);

    // --- import of a TAVRIK 3-D export ---------------------------------------------------------------
    /// Imports a contour or dimension file of the 3-D export; false when nothing was taken.
    bool act_Load3DTavrikExecute(const std::string& fileName);

    // --- activation ------------------------------------------------------------------------------
    void ApplicationPropertiesDeactivate();
    /// `realEvent`: the window became active (false: called after a project was opened).
    void ApplicationPropertiesActivate(bool realEvent);
    TFileStamp stampD, stampA;
    /// The project file the deactivation stamp belongs to (another project opened since: no stamp).
    std::string stampFile;
    bool NotCheckAgain = false;

    // --- drawing normaliser ------------------------------------------------------------------------
    /// Starts the normaliser on a contour file and waits for it; the name of its contour answer.
    /// A start that fails or a status other than 0 is reported here.
    std::string PreProcess_CTR_via_Call_OVEK_Topology_Geom_Normalize(const std::string& fNameCTR);
    /// Runs the normaliser on a contour file, puts its answer in place of the work folder's
    /// "TIRVELO.CTR" (the coordinates of its text answer written back into it) and offers the
    /// normalised drawing to the drafting board, which takes the part's segments when it was
    /// cleared for them (`GeomModel_Scale`; calculation mode 1 and the command below). 0 when the
    /// normalised drawing is in place, whether or not the user took it to the board; -1 when the
    /// normaliser left no answer (an answer of an earlier normalisation is never taken for this
    /// one's) or it could not be put in place or read (said to the user).
    int GeomModel_Scale(const std::string& fileName);
    /// The surfaces table through the normaliser: part block written, `GeomModel_Scale` on it and,
    /// after the user's Yes, the normalised coordinates into the surfaces grid. True when the
    /// answer came back.
    bool M_RaduVerizClick();

    // --- drawing backups ----------------------------------------------------------------------------
    /// Puts the backup of the drawing prepared last in order (on exit, before another project is
    /// opened and before "save as"): a drawing the CAD did not save gets its old state back (after
    /// the user's Yes) or loses the needless backup; then both names are forgotten.
    void LastTryReorganiseDWGfilesBAK();

    // --- helpers -----------------------------------------------------------------------------------
    std::string workDir() const { return ctl.workFiles().workDir(); }
    /// The option value of a contour row k (0..4) made from its text and check mark.
    void setContourOption(int k, const std::string& text, bool checked);
    /// Writes the options the CAD side reads into the work folder's options file; false on failure.
    bool saveOptionsFile(const std::string& optFile);

private:
    void gridsChanged();
    void showPage(int page);
    QString caption() const { return kTvlCaption; }
    std::unique_ptr<cad::TNvx> m_nvx;
    std::string m_nvxProject;
};

}  // namespace tvl
