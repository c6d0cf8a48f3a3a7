// drafting/tvl_kulmanpreview.h: the small picture of a project's drafting board shown beside the
// project-open dialog and the recent-projects menu: the board text read straight from the project
// file (leniently), scaled into the picture, or the project's notes when it has no board.
#pragma once

#include "drafting/tvl_zorora.h"
#include "drafting/tvl_zorora_canvas.h"

#include <optional>
#include <string>
#include <string_view>

namespace tvl {

constexpr int ZororaFrameSize = 5;
constexpr int NO_TYPE = -1000;
constexpr int FrameWidth = 9, FileNameStep = 20, menuMargins = 5;
inline constexpr TRgb clZororaColor = clMoneyGreen;
inline constexpr TRgb kPreviewNotesColour{0, 0, 255};

/// True when the name ends with ".TVLq" (any letter case) and the file exists.
bool CheckTVLxExt(const std::string& fileName);

/// Where the open-dialog preview window goes; empty when its size would be below one pixel.
struct PreviewWindowRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool empty() const { return width < 1 || height < 1; }
};
/// The placement beside the open dialog for the mouse at screen x `xMouse`, for a dialog rectangle.
PreviewWindowRect OpenDialogPreviewRect(int xMouse, int dlgLeft = 0, int dlgTop = 0, int dlgRight = 100,
                                        int dlgBottom = 100);

/// Where the preview panel goes beside the recent-projects menu (`DrawTVLxFilePreviewViaMenuLoadPrevios`).
class TRecentMenuPreviewPlace {
public:
    /// i: the item under the mouse (from 1); mCount: leading visible items among the first 7;
    /// atHeight: height of "@" in the main window's font; mouse in the main window's client
    /// coordinates. The first hover for a given item count fixes the panel's top. Nothing for a
    /// menu whose first item is hidden.
    std::optional<std::pair<int, int>> place(int i, int mCount, int atHeight, int mouseX, int mouseY);
    std::array<int, 8> menuItemsPos{};  ///< [1..7]; 0 = not yet known
};

class TZororaPreview {
public:
    std::array<TNodesLink, maxNodesPairCount + 1> PreviewNodesPair{};
    int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    int zororaRatio = 0;
    std::string sZororaPreviewNOTES;  ///< UTF-8
    int LastSurfType = NO_TYPE;
    TGridPoint FirstConeSide;

    /// The project's board text; fills the notes.
    std::string LoadZororaFromIni(const std::string& fileName);
    /// Reads pairs until the first empty or bad one; 0 when a field is not a number.
    int RestoreLinesFromStr(std::string_view text);
    /// n > 0 pairs to draw; 0 notes only; -1 nothing to show.
    int LoadZororaForPreview(int width, int height, const std::string& fileName);
    void SetZororaRatio(int width, int height);
    int GetZororaCoordX(int x) const;
    int GetZororaCoordY(int y) const;
    /// Paints the picture (parent size width x height); result > 0 when there is something to show.
    int DrawOnImagePreview(int n, ZororaCanvas& c, int width, int height);

private:
    void _DrawLines(int i, ZororaCanvas& c);
    /// The notes in blue on the preview's colour, word-wrapped over the whole picture.
    void _DrawText(ZororaCanvas& c, int width, int height);
};

}  // namespace tvl
