// board/tvl_nvxplato_view.h: the plato of the main window: the shapes of one operation's surfaces
// and dimensions in panel pixels, the display frame between model units and pixels, the check
// lists of dimensions and surfaces, the load of the model files by file time, and the metric
// change from moved dimension markers. Logic only: a widget paints it through TPlatoCanvas.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "board/tvl_nvxplato.h"
#include "board/tvl_plato_canvas.h"

namespace tvl {

enum class TsurfLineType { sltNO_VALUE = 0, sltNORMALSurf = 1, sltAXEsurf = 2, sltBOLDsurf = 3, sltDIMsurf = 4 };
enum class TShapeKind { rectangle, squareDiamond };

/// Colours (stored order) and widths of the plato.
constexpr TWinColor shpSURFnormalColor = 0, shpSURFaxeColor = 0x808080, shpSURFBOLDColor = 0x800000,
                    shpSURFConeSideLinesColor = 0xC0C0C0, shpSURFConeDiagColor = 0x808000, shpSURFselectColor = 255,
                    shpDIMnormalColor = 0x8000, shpDIMselectColor = 0xFF0000;
constexpr int shapeWide_SURF = 2, shapeWide_AXE = 1, shapeWide_BOLD = 4, shapeWide_CONEPAIR = 1, shpSURFselectWide = 6;
constexpr int No_Color = -10000, No_Wide = -10000;
constexpr int shpDIMsetSize = 6, shpDIMmarkerIndex = 5, shpDIMcrossingsSize = 3, shpDIMmarkerSize = 5,
              shpDIMmarkerSelectSize = 12;
constexpr int maxSurfShapes = 300, maxDimShapes = 1800;
/// Smallest marker move in pixels that counts as a move.
constexpr int mimPixMterix = 4;

struct TNVXShape {
    TShapeKind kind = TShapeKind::rectangle;
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int DirXY = 0, ConeSide = 0, Number = 0;
    TsurfLineType surfLineType = TsurfLineType::sltNO_VALUE;
    bool SelectStatus = false;
    int TableLine = 0;
    int Tag = 0;
    std::string Hint;
    TWinColor Color = 0;  ///< brush colour
    bool brushClear = true;
    TPen Pen;
};

struct TDiagBox {
    int bLineWidth = 0, bConeLine = -1, bLeft = 0, bTop = 0, bWidth = 0, bHeight = 0;
};

struct TDispFrame {
    int DispWidth = 0, DispHeight = 0;
    double coeffRealToDisp = 1.0;
    double MINpointX = 0, MINpointY = 0, MAXpointX = 0, MAXpointY = 0;
};

/// One item of the plato's check lists (named apart from the operation list's item of the
/// calculation-mode dialog: one program holds both).
struct TPlatoCheckItem {
    std::string text;
    bool checked = false;
    bool enabled = true;
};

/// What the plato's metric change needs from the program besides the readers' ports.
class TPlatoViewPorts {
public:
    virtual ~TPlatoViewPorts() = default;
    /// Writes the new METRIX of the operation's line with that sequence number into the dimension
    /// file.
    virtual void ChangeMetrixInDIM(const std::string& sNOP, const std::string& sSEQNO, const std::string& sMetrix) = 0;
    /// Entry of the metric list for the table writer.
    struct TMetrixSet {
        std::string sNOP, sNR, sKR, sMetrix, SdimTextX, SdimTextY;
        bool alreadySet = false;
    };
    /// Writes the list into the tables; returns the report of the entries not placed.
    virtual std::string SetMetrixToTables(std::vector<TMetrixSet>& list, int idOper) = 0;
};

/// The board window and the rest of the main window that the board's load calls.
class TBoardBuildPorts {
public:
    virtual ~TBoardBuildPorts() = default;
    virtual void Save_BACKUP_Project() = 0;
    /// Writes the stages file from the contour file up to the stage.
    virtual void PreProcess_CTR_LTR_file_to_ETR_added_file(const std::filesystem::path& ctr,
                                                           const std::filesystem::path& etr, int lastETAP) = 0;
    /// Builds the board window from the loaded model.
    virtual void MakeTirveloKTMplatoWithScrollBoxAndRichMemo(TKTM_EDIT_MODE mode) = 0;
    /// Rebuilds and shows the stages board modally; the stage picked, 0 or less for none.
    virtual int REORGANAIZE_ETAPS_PLATO() = 0;
    /// Shows the board window for a stage (-1 = none).
    virtual void ShowKTMplatoForm(int stage) = 0;
    /// The session's switch of the calculation commands (`TCalcSwitch::NotShowKTMafterCLASSIC` of
    /// the options): after a classic run the board is built but not shown.
    virtual bool boardHiddenAfterClassicRun() = 0;
};

/// x1, y1 and the extents of a converted segment: the box of a cone leg.
void CalculateShapeCONESIDECords(int x1, int y1, int x2, int y2, int& csLeft, int& csTop, int& csWidth, int& csHeight);

class TNvxPlato {
public:
    TNvxPlato(TNvxPlatoModel& model, TPlatoMessages& messages) : m_model(model), m_messages(messages) {}

    // --- display frame ---------------------------------------------------------------------------
    TDispFrame DispFrame;
    int offsetX = 0;
    bool DontDrawSHAPE = false;
    int shapeLAST_OPERATION = -1000;
    /// Fits the model's extents into a panel of the given size with a margin in pixels.
    void setDisplayFrame(int width, int height, int margin = 20);
    int getDispCoordRealToPixX(double x) const;
    int getDispCoordRealToPixY(double y) const;
    double getDispCoordPixToRealX(int px) const;
    double getDispCoordPixToRealY(int py) const;
    void ReCalculateRealToIntcoords(double xr1, double yr1, double xr2, double yr2, int& xi1, int& yi1, int& xi2,
                                    int& yi2) const;

    // --- shapes ----------------------------------------------------------------------------------
    std::vector<TNVXShape> shpSURFarr, shpDIMarr;        ///< 0-based; Number is the 1-based position
    std::array<TDiagBox, maxSurfShapes + 2> coneDiag{};  ///< indexed by shape number (1..)
    TNVXShape Make_SHAPE(const std::string& sHint, TShapeKind kind) const;
    void Draw_SHAPE(int x1, int y1, int x2, int y2, TNVXShape& shp, int wide, int frmColor, int fonColor);
    void Change_SHAPE(TNVXShape& shp, int wide, int frmColor);
    void Set_SHAPE_surfLineType(TNVXShape& shp, TsurfLineType surfLT);
    void Change_SHAPE_Mode(TNVXShape& shp, bool selectMode);
    static TNVXShape& Set_DIM_Shape_Color(TNVXShape& shp, TWinColor c);
    static int GetSurfWideViaSurfLineType(TsurfLineType t);
    void Destroy_shpSURFarr();
    void Destroy_shpDIMarr();
    void Draw_CONESIDEsSHAPE(int ConeDiagInd, int L1, int T1, int W1, int H1, int L2, int T2, int W2, int H2);
    void PaintConeSideShape(TPlatoCanvas& canvas, int icone) const;
    /// Paints every shape (surfaces, cone diagonals, dimensions) on the canvas.
    void paint(TPlatoCanvas& canvas);

    // --- operation view --------------------------------------------------------------------------
    std::vector<TPlatoCheckItem> cgDIM, cgSURF, rgOPER, rgCTR;
    bool LockMakeDIMcheckGroup = false;
    /// Fills the operation list ("DET" and the operation numbers), the contour list ("Все" and
    /// the contour numbers) and the surface list after a load.
    void fillLists();
    void QQQReMakeDIMandSURFcontrolsViaOPER(const std::string& sNop);
    int QQQMakeDIMcheckGroup(int OperNumber);
    void ModifySURFlistViaOPER(int OperNumber);
    void ModifySURFlistViaCTR(int iCTR);
    int MakeAll_SURF_Shapes(int idOPER);
    void DrawAll_SURF_Shapes(int idOPER);
    void MakeAll_DIM_Shapes(int idOPER);
    void QQQDrawAll_DIM_Shapes(int idOPER);
    /// Index in shpDIMarr of the dimension marker under the pixel, -1 when none.
    int dimMarkerAt(int x, int y) const;
    /// Moves a marker by a pixel offset (a Ctrl drag on the panel).
    void moveMarker(int index, int dx, int dy);
    /// The dimension list item was (un)checked: colours and marker size.
    void cgDIMItemClick(int index);

    // --- load and clear
    // ---------------------------------------------------------------------------
    /// Reads the files whose time changed (or all of them when the definition is empty); result
    /// as the load step: -1 on failure, 2 when the board can be built.
    int LoadCTRorLTRandDIMfilesAndSetCoordParams(bool& allReadyLoad, bool CheckTIRVELO_CTR, TKTM_EDIT_MODE mode,
                                                 const TPlatoLoadSettings& settings, const TPlatoPorts& ports);
    void ClearAllArrays_PLATONVX();
    /// Reloads the changed model files and hands the model to the board window; true when the
    /// board was built.
    bool LoadAllModelsAndMakePlatoKTM(bool CheckTIRVELO_CTR, TKTM_EDIT_MODE mode, const TPlatoLoadSettings& settings,
                                      const TPlatoPorts& ports, TBoardBuildPorts& board);
    /// The drafting board, which takes the heat-treatment and coating dimension lines.
    TZororaContourPort* zorora = nullptr;

    // --- metric change ---------------------------------------------------------------------------
    void QQQChangeMetrixByButtonClick(TPlatoViewPorts& ports);
    std::vector<TPlatoViewPorts::TMetrixSet> arrMetrixSet;

private:
    bool belongs(const TDimensionSet& d, int op) const;
    TNvxPlatoModel& m_model;
    TPlatoMessages& m_messages;
    std::optional<std::filesystem::file_time_type> LastDateTimeCTR_LTR, LastDateTimeDIM;
    std::optional<TKTM_EDIT_MODE> LastLoadMode;
};

/// "12.500" -> "12.5", "12.000" -> "12", "0.0" -> "0"; a text without "." unchanged.
std::string ClearLast0inFloatStr(const std::string& s);

}  // namespace tvl
