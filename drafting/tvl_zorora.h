// drafting/tvl_zorora.h: the model of the drafting board: the node-pair table with the surface
// number of every pair, the node marks of the grid, the surface kinds and how each is drawn, the
// board text that stores the sketch in the project, the surfaces-only export table, and the
// internal-error policy. Headless: the window and the number-field widgets read this model.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvl {

// --- grid and table sizes ------------------------------------------------------------------------
constexpr int minGridxSize = 100;  ///< node columns 0..100
constexpr int minGridySize = 66;   ///< node rows 0..66
constexpr int maxNodesPairCount = 300;
constexpr int SurfListsize = 1600;  ///< rows of the export table
constexpr int ZororaDataCols = 10;
constexpr int FirstNode = 1, SecondNode = 2;

constexpr int NOVAL = 65535;        ///< number field position not given: middle of the segment
constexpr int MAX_NOVALUE = 10000;  ///< no surface number
constexpr int NO_VALID = 99999;
constexpr int _NODE_HAS_NO_LINK_ = -65535;
constexpr int length_surf_ID = 10;                ///< longest surface number text
constexpr int kNoFieldSurfID = -777;              ///< GetsurfIDfromNode: no pair or no field
inline constexpr std::string_view margin = "-1";  ///< end mark of a pair record

constexpr char cSTAR = '*';
constexpr char cNULL = '\0';

// --- surface kinds -------------------------------------------------------------------------------
constexpr int surfType_NORMAL = 0;
constexpr int surfType_AXE = 1;
constexpr int surfType_XTO = 2;
constexpr int surfType_COAT = 3;
constexpr int surfType_CONESIDE = 4;
constexpr int surfType_CONESIDEDIAG = 5;
constexpr int surfType_PSEUDO_AXE_FLAT_BOTTOM = 10;
constexpr int surfType_ERROR = 13;
constexpr int surfType_TEMPORARY = 77;
constexpr int surfType_SHOWLINE = 100;
constexpr int surfType_ERASE = -1;

constexpr int LinkNORMALSurfWidth = 2, LinkAXESurfWidth = 1, LinkXTOSurfWidth = 3, LinkCOATSurfWidth = 3,
              LinkCONESIDESurfWidth = 1, LinkCONESIDEDIAGSurfWidth = 2, LinkERASESurfWidth = 4, LinkShowSurfWidth = 3;

/// Sort modes of the pairs.
constexpr int nsmSortViaNVXplatoCTR = 1;
constexpr int nsmSortViaAutoNumbering = 2;

/// 3-D type of the part.
constexpr int _DETAIL_3D_TYPE_FLAT_ = 0;
constexpr int _DETAIL_3D_TYPE_ROTATE_ = 1;
inline const std::array<std::string, 2> DETAIL_3D_TYPE_ALIAS{"ПЛОСКАЯ ДЕТАЛЬ", "ДЕТАЛЬ - ТЕЛО ВРАЩЕНИЯ"};

/// Caption of every message of the board.
inline constexpr std::string_view kZororaCaption = "«A'TIRVELO-Норлит ВХ»";

struct TGridPoint {
    std::int32_t X = 0, Y = 0;
    friend bool operator==(const TGridPoint&, const TGridPoint&) = default;
};

/// One segment of the sketch. P[0] is the first end (FirstNode), P[1] the second.
struct TNodesLink {
    std::int32_t surfType = surfType_NORMAL;
    TGridPoint editPos;  ///< node of the top-left corner of the number field
    std::array<TGridPoint, 2> P;
    TGridPoint& P1() { return P[0]; }
    TGridPoint& P2() { return P[1]; }
    const TGridPoint& P1() const { return P[0]; }
    const TGridPoint& P2() const { return P[1]; }
    friend bool operator==(const TNodesLink&, const TNodesLink&) = default;
};

inline constexpr TNodesLink emptyNodePair{surfType_ERASE, {0, 0}, {}};

/// A colour as red, green, blue; `background` stands for the drawing panel's own colour.
struct TRgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool background = false;
    friend bool operator==(const TRgb&, const TRgb&) = default;
};
inline constexpr TRgb kPanelColour{0, 0, 0, true};
/// clMoneyGreen, the default colour of the drawing panel and of the previews.
inline constexpr TRgb clMoneyGreen{192, 220, 192};

enum class TLineStyle { solid, dash, dot, dashDot, dashDotDot };

struct TLineAttr {
    int width = 2;
    TLineStyle style = TLineStyle::solid;
    TRgb colour;
};

/// The name of a surface kind (empty for the drawing-only kinds and unknown values).
std::string GetSurfAliastViaSurfType(int kind);
/// How a segment of `kind` is drawn on the board, and in the previews.
TLineAttr GetLineAttrViaSurfType(int kind);
TLineAttr GetLineAttrViaSurfTypePreview(int kind);
inline int GetLineWidthViaSurfTypePreview(int kind) { return GetLineAttrViaSurfTypePreview(kind).width; }
inline TLineStyle GetLineStyleViaSurfTypePreview(int kind) { return GetLineAttrViaSurfTypePreview(kind).style; }
inline TRgb GetLineColorViaSurfTypePreview(int kind) { return GetLineAttrViaSurfTypePreview(kind).colour; }

inline bool IsAXE_or_FLAT_BOTTOM(int kind) { return kind == surfType_AXE || kind == surfType_PSEUDO_AXE_FLAT_BOTTOM; }
inline bool IsAXE_ONLY(int kind) { return kind == surfType_AXE; }
inline bool IsFLAT_BOTTOM_ONLY(int kind) { return kind == surfType_PSEUDO_AXE_FLAT_BOTTOM; }

/// The surface number without its cone category (1001..1999, 2001..2999, 3001..3199).
std::int32_t GetPuresurfID(std::int32_t n);

/// A trimmed text read as a 32-bit integer with an optional sign; nothing for any other text.
std::optional<std::int32_t> readInt32(std::string_view text);

// --- pair tests ----------------------------------------------------------------------------------
bool IsNodeEmpty(const TNodesLink& pair);
/// Coordinates not negative, a stored kind, and a surface number that reads as an integer other than -1.
bool IsNodeCorect(const TNodesLink& pair, std::string_view surfID);
bool CheckDispGreedCoords(int x1, int y1, int x2, int y2);

// --- outside world --------------------------------------------------------------------------------
/// The contour descriptions of the main window's options page (main contour 0, sub-contours 1..4).
struct TContourSeqs {
    std::array<std::string, 5> text;
    std::array<bool, 5> checked{};
    bool useForBoard = false;  ///< "Использовать описание КОНТУРОВ детали ..." (`CBContour_Make`)
};

/// Everything the board needs of the rest of the program. The program passes an adapter over the
/// message service and the main window; tests pass a recorder. Every step is pure: a host that
/// leaves one out does not compile, so no step of the board is skipped without a word.
class ZororaHost {
public:
    virtual ~ZororaHost() = default;
    virtual void warning(std::string_view caption, std::string_view text) = 0;
    virtual void error(std::string_view caption, std::string_view text) = 0;
    /// A message with OK and Cancel; true for OK.
    virtual bool okCancel(std::string_view caption, std::string_view text) = 0;
    virtual void information(std::string_view caption, std::string_view text) = 0;
    /// The platform's plain message box with one OK button.
    virtual void plainMessage(std::string_view caption, std::string_view text) = 0;
    /// Ends the program by closing the main window.
    virtual void closeMainWindow() = 0;
    virtual TContourSeqs contourDescriptions() = 0;
    /// The board's warning label (an empty text clears it).
    virtual void showBoardWarning(std::string_view text) = 0;
    /// The main window fills its surfaces (and, unless surfsOnly, drawing) table from the board's
    /// export table; mainCTR and subCTRs are the contour lists of a build (empty for an export).
    virtual void setRootsAndSurfListToSURFandTKR(bool clearTable, bool surfsOnly, const std::vector<int>& mainCTR,
                                                 const std::vector<int>& subCTRs) = 0;
    /// A question with Yes (6), No (7) and Cancel (2).
    virtual int confirmation(std::string_view caption, std::string_view text) = 0;
    /// A Yes/No notice that closes itself after msec (counted as not Yes); 6 for Yes.
    virtual int confirmationYesNoPopUp(std::string_view caption, std::string_view text, int msec) = 0;
    /// Writes a contour description (0 main, 1..4 sub-contours) into the options page.
    virtual void setContourToParameters_Norlith_VX(int k, std::string_view text) = 0;
    /// Stores the part's 3-D type option.
    virtual void DownLoad_opt_DETAIL_3D_TYPE(bool rotation) = 0;
    /// The surface the project names as its main axis or flat part's bottom (option
    /// MAIN_DETAIL_AXE_OR_FLAT_SURF); -11111 when it names none.
    virtual int mainSurfaceOption() = 0;
    /// Clears the calculation's exchange files of the last run (the model they came from changed).
    virtual void ClearTIRVELOTmpFiles() = 0;
    /// The blank-surface list of the main window (`EzagSURFACES`), and writing it back.
    virtual std::string zagSurfacesText() = 0;
    virtual void setZagSurfacesText(std::string_view text) = 0;
    /// The main window's radio group of the blank plan (`RGPLAN_USETTRZAG`): 1 with a blank, else 0.
    virtual void setPlanUseZag(int itemIndex) = 0;
    /// Marks the project as edited (`setGRIDEDITFLAG_ON`).
    virtual void markProjectEdited() = 0;
};

/// Working arrays of the pair ordering; filled by SortAllNodes (1-based, index 0 unused).
struct TZororaSortState {
    std::array<std::int32_t, maxNodesPairCount + 1> Surf_ID_Arr{};
    std::array<std::int32_t, maxNodesPairCount + 1> keyIndArr{};
    std::array<std::int32_t, maxNodesPairCount + 1> ctrIndArr{};
    std::array<TNodesLink, maxNodesPairCount + 1> AllCTRsNodesPair{};
    std::array<std::int32_t, maxNodesPairCount + 1> errNodes{};                    ///< [0] = count
    std::array<std::array<std::int32_t, 4>, 6> SubContourAxeFirstLastMainSurfs{};  ///< [k][1..3]
    std::string errorMSGLEN, errorMSGCTR, errorMSGKUL;
    int ctrCount = 0;  ///< numbers collected in ctrIndArr
};

using TZororaRow = std::array<std::string, ZororaDataCols + 1>;  ///< columns 1..10

/// Columns of the export table.
constexpr int tkrNR = 1, tkrKR = 2, tkrVP = 3, tkrDR = 4, tkrNOM = 5, tkrBO = 6, kulX1 = 7, kulY1 = 8, kulX2 = 9,
              kulY2 = 10;

/// The drafting board's model. One instance per program; tests make their own.
class TZororaModel {
public:
    explicit TZororaModel(ZororaHost& host);
    ~TZororaModel();
    TZororaModel(const TZororaModel&) = delete;
    TZororaModel& operator=(const TZororaModel&) = delete;

    /// The host, or while a `TQuiet` of this model lives, a host that keeps the board's messages
    /// and its warning label back (questions and look-ups still reach the host).
    ZororaHost& host();

    /// Work done for the options as the sketch changes (its text, its print picture) must not show
    /// the sort's warnings at every keystroke, nor leave the sort's work arrays changed under the
    /// window: while one lives the board is quiet, and at its end the work arrays are as before.
    class TQuiet {
    public:
        explicit TQuiet(TZororaModel& model);
        ~TQuiet();
        TQuiet(const TQuiet&) = delete;
        TQuiet& operator=(const TQuiet&) = delete;

    private:
        TZororaModel& m_model;
        TZororaSortState m_sort;
    };

    // --- the sketch (slots 1..300) ---------------------------------------------------------------
    std::array<TNodesLink, maxNodesPairCount + 1> AllNodesPair{};
    /// The number field of each pair: its text, or nothing where the pair has no field.
    std::array<std::optional<std::string>, maxNodesPairCount + 1> AllNodesPairEdits{};
    /// Node marks: '*' where a node box exists.
    std::array<std::array<char, minGridySize + 1>, minGridxSize + 1> DispGrid{};
    TNodesLink nodePair = emptyNodePair;

    int CurrentNodesSortMode = nsmSortViaAutoNumbering;
    int ZororaSurfIDstep = 1;
    int DETAIL_3D_TYPE = _DETAIL_3D_TYPE_ROTATE_;
    int MAIN_DETAIL_AXE_OR_FLAT_SURF = 0;
    int CriticalErrorCount = 0;
    int BigBoxFind = 2;                        ///< half-size of the node search square (1 while contours are built)
    std::vector<std::int32_t> zagSURFACESarr;  ///< blank surfaces, at most 200
    double ZororaScale = 1.0;                  ///< the scale spinner (option ZORORASCALE)

    TZororaSortState sort;

    std::vector<TZororaRow> ZororaData;  ///< rows 1..1600 at [0..1599]
    int ZororaDataSize = 0;

    // --- 3-D type ---------------------------------------------------------------------------------
    bool _ROTATION_DETAIL_() const { return DETAIL_3D_TYPE == _DETAIL_3D_TYPE_ROTATE_; }
    /// Stores the type and writes it into the option DETAIL_3D_TYPE through the host ("1" for a
    /// body of revolution, "0" otherwise); answers the type.
    int SET_DETAIL_3D_TYPE(int type);
    int SET_DETAIL_3D_TYPE(bool rotate) { return SET_DETAIL_3D_TYPE(rotate ? 1 : 0); }
    /// The text of option DETAIL_3D_TYPE: "1" for a body of revolution, else "0".
    std::string DETAIL_3D_TYPE_option() const { return DETAIL_3D_TYPE == 1 ? "1" : "0"; }

    // --- look-ups ---------------------------------------------------------------------------------
    TNodesLink MakeVirtualNode(int x, int y, int n);
    int FindLinkViaNodes(const TNodesLink& pair, int start) const;
    int FindTouchContactViaNodes(const TNodesLink& pair, int first, int last) const;
    int FindOneNode(int x, int y) const;
    int FindOneNode_and_ContactPoint(int& x, int& y) const;
    TNodesLink GetNodeP(int i) const;
    std::int32_t GetsurfIDfromNode(int i) const;
    /// The number of a new segment: the proposal `surfID` (-777: none) when no field on the board
    /// holds its pure number, else the next free number; never a pure number the board holds.
    std::string Get_surf_ID_fromNodeLinks(std::int32_t surfID) const;
    /// True when a number field of the board holds the pure surface number `pure`.
    bool surfNumberInUse(std::int32_t pure) const;
    /// Stores the pair in its slot or the first empty one; 0 (after the warning) when the table is full.
    int MakeLinkViaNodes(const TNodesLink& pair);
    /// The next free surface number as text.
    std::string _getMaxSurfID_NoMainAxe() const;

    // --- number fields (logic side) ---------------------------------------------------------------
    /// Creates the field of pair i; editLeft = NOVAL places it at the middle of the segment.
    void MakeEditField(int i, std::string_view surfID, int kind, int editLeft, int editTop);
    void EraseEditField(int i);

    /// The board holds the drawing normaliser's scaled outline of the part: a picture whose
    /// coordinates are not the part's (cleared with the board).
    bool HoldsNormalisedOutline = false;

    // --- lifetime ---------------------------------------------------------------------------------
    void ResetSemantic(bool FreeEdits);
    /// Internal error: ask for a reset; after three declined resets the program ends.
    void ZororaError(std::string_view sErr);

    // --- board text -------------------------------------------------------------------------------
    std::string SaveSemanticToStr();
    int RestoreSemanticFromStr(std::string_view text);
    /// The caption of the sort-mode menu item for the current mode.
    std::string sortModeCaption() const;

    // --- export -----------------------------------------------------------------------------------
    void pupExportSurfsOnlyClick();

    /// Marks both end nodes of pair i on the grid when they lie on it.
    bool _setNodePairDispGrid(int i, char mark);

    int nonEmptyPairCount() const;

private:
    class TQuietHost;
    ZororaHost& m_host;
    std::unique_ptr<TQuietHost> m_quietHost;
    int m_quiet = 0;
};

/// One pair record of the board text (49 characters while the numbers fit their widths).
std::string MakePairRecord(const TNodesLink& pair, const std::optional<std::string>& surfID);

}  // namespace tvl
