// drafting/tvl_zorora_board.h: the drafting board window's logic: node-to-pixel mapping, painting of
// node boxes and segments (cone diagonals, the error line), node boxes at mouse points, moving the
// sketch with the keyboard, number-field font size by wheel, and the mouse drawing of segments and
// cone pairs with the rubber figure that follows the mouse. The widget forwards events and paints.
#pragma once

#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_canvas.h"

#include <optional>
#include <string>

namespace tvl {

constexpr int minGridCellSize = 3;
// The drafting board's own bounds of its number fields' font (the outline board has others).
namespace zorora {
constexpr int minEditTemplateFontSize = 5, maxEditTemplateFontSize = 16;
}
constexpr int kEditTemplateFontSize = 16;
constexpr int kNodeBoxMargin = 2;  ///< a node box overlaps its cell by this many pixels on every side
inline constexpr TRgb DrawBoxColor{0, 128, 0};
inline constexpr TRgb kNewBoxColour{0, 0, 255};
/// Status texts over a node box and elsewhere on the board.
inline const std::string ZORORA_BOXHINTSTR =
    "Узел связи поверхностей. Щелчок мышью - удалить, Ctrl+мышь+тянуть - сделать связь между узлами.";
inline const std::string ZORORA_BOXHINTSTRCOMMON =
    "Создать узел связи поверхностей: Ctrl+щелчок мышью. Ctrl+мышь+тянуть - сделать связь между узлами.";

/// Node indices <-> pixels of the drawing panel.
struct TZororaGrid {
    int GridCellSize = minGridCellSize;
    int ixPixPanelmax = 300;
    int iyPixPanelmax = 200;

    int GetPixGrid(int i) const { return i * GridCellSize; }
    int GetAdr(int pix) const { return pix / GridCellSize; }
    int GetGrid(int pix) const { return (pix / GridCellSize) * GridCellSize; }
    void CheckAndSetBounds(int& x, int& y) const;
    static bool CheckGridLimits(int x, int y) { return x >= 0 && x <= minGridxSize && y >= 0 && y <= minGridySize; }
    /// G from the form size (at least 3), and the panel extent.
    int ReCalcGridSize(int formWidth, int formHeight);
};

struct ZororaKeys {
    bool ctrl = false, shift = false, alt = false;
};
enum class ZororaButton { left, right, middle };
enum class TdrawAuxLineMode { noAuxLine = 0, crossAuxLine = 1, diagAuxLine = 2 };
enum class ZororaArrow { left, right, up, down };

class TZororaBoard {
public:
    explicit TZororaBoard(TZororaModel& model) : m_model(model) {}

    TZororaModel& model() { return m_model; }
    TZororaGrid grid;
    int LastConeSideNodeIndex = 0;
    int EditFontSize = kEditTemplateFontSize;

    // --- painting ----------------------------------------------------------------------------------
    /// The whole panel: node boxes, every sorted pair, the remembered error line, the rubber figure.
    void pZororaPaint(ZororaCanvas& c);
    /// A node box with its corner at pixel (x, y), overlapping the cell by two pixels.
    void DrawBox(ZororaCanvas& c, int x, int y, TRgb colour);
    /// A line in pixels, then the dotted frame of the drawing field again.
    void DrawLinkLineBetweenNode(ZororaCanvas& c, int x1, int y1, int x2, int y2, const TLineAttr& pen);
    void DrawOneNodesLink(ZororaCanvas& c, int i, int kind);
    void DrawAllLinkViaNodes(ZororaCanvas& c);
    /// Remembers pair i (of the model, or of `pairs` when given) as the error line of the next paint.
    void DrawOneNodesLinkERROR(const TNodesLink& pair);
    /// The pair drawn highlighted until the next Enter in a number field (0: none).
    int highlighted = 0;

    // --- nodes at mouse points ---------------------------------------------------------------------
    void SetBoxOnOffViaMouseCoord(int x, int y, bool setFlag);
    /// Toggles (or sets, or clears) the node under a pixel; a cleared node loses its segments.
    int MakeOrEraseBoxViaMouseCoord(int xPix, int yPix, bool setFlag, bool onlyClean);
    void EraseAllNodeLinks(int x, int y);
    /// The status text for a node box, or the general one.
    std::string statusHint;

    // --- keyboard and wheel ------------------------------------------------------------------------
    bool IsZororaSetMoveable(ZororaArrow key) const;
    void MoveZororaSet(int dx, int dy);
    /// Ctrl+arrow; false when the move is refused (a node at the border).
    bool FormKeyDown(ZororaArrow key, bool ctrl);
    /// One wheel event: the number fields' font grows or shrinks by one within 5..16.
    int pZororaMouseWheel(int delta);

    // --- mouse drawing -----------------------------------------------------------------------------
    struct PressResult {
        bool openPopup = false;                   ///< right button: the widget opens the board menu
        std::optional<std::pair<int, int>> warp;  ///< move the mouse cursor onto this pixel
    };
    PressResult pZororaMouseDown(ZororaButton b, ZororaKeys k, int X, int Y);
    void pZororaMouseMove(ZororaKeys k, int X, int Y);
    void pZororaMouseUp(ZororaButton b, ZororaKeys k, int X, int Y);
    /// The last release ran its final steps (not ended early by an empty or refused segment).
    bool lastReleaseDone = false;

    // --- number fields: dragging a field, and its segment with Ctrl+Shift ----------------------------
    /// Moves pair i across its direction by the pixel offset, with the ends of the pairs touching it.
    void MoveSegments(int i, int dx, int dy);
    /// Mouse down on the field of pair i; true when Shift asks to toggle the pair's blank membership.
    bool EditMouseDown(ZororaButton b, ZororaKeys k, int fieldLeft, int fieldTop, int mouseX, int mouseY);
    /// Mouse move (mouse inside the field); the field's new top-left pixel while a Ctrl drag runs.
    std::optional<std::pair<int, int>> EditMouseMove(ZororaKeys k, int fieldLeft, int fieldTop, int mouseX, int mouseY);
    /// Mouse up: the field's node becomes the pair's number position; Ctrl+Shift moves the segment.
    void EditMouseUp(int i, ZororaKeys k, int fieldLeft, int fieldTop);
    bool EditTemplateMouseFlag = false;
    int X0 = 0, Y0 = 0, Xe0 = 0, Ye0 = 0;

    // --- field commands ----------------------------------------------------------------------------
    void pupDeleteNodesLinkClick(int inode);
    void SetSurfAsDefinedType(int inode, int surfDefinedType);

    // Mouse state, readable by tests and the widget.
    bool IsDown = false;
    bool firstIsDown = false;
    struct Rect {
        int Left = 0, Top = 0, Right = 0, Bottom = 0;
    } MouseRect;
    TdrawAuxLineMode drawAuxLineMode = TdrawAuxLineMode::noAuxLine;
    int currSurfID = kNoFieldSurfID;
    bool ctrlKEYstatus = false;  ///< Ctrl was held at the last press on the panel
    int iDiagNode1 = 0, iDiagNode2 = 0;
    int xFirstNodeRound = 0, yFirstNodeRound = 0;

private:
    void drawLine(ZororaCanvas& c, const TNodesLink& p, const TLineAttr& a);
    void drawRubber(ZororaCanvas& c);
    // The rubber figures: the cross with the cell where a straight segment would end, the diagonal
    // from the press point with the cell under the mouse, and that cell's frame.
    void _drawcrossViaMouseMove(ZororaCanvas& c, int X, int Y);
    void _drawDiagViaMouseMove(ZororaCanvas& c, int X, int Y);
    void _drawBoxPlaceViaMouseMove(ZororaCanvas& c, int X, int Y, bool ChangePosOnXYaxes);
    void DrawRect(ZororaCanvas& c, int ixPix, int iyPix);
    bool storeSegment();
    void finishRelease();

    TZororaModel& m_model;
    std::optional<TNodesLink> m_errorLine;
};

}  // namespace tvl
