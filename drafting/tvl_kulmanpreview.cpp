// drafting/tvl_kulmanpreview.cpp: the drafting board preview of a project file.
#include "drafting/tvl_kulmanpreview.h"

#include "servicebase/tvl_codepage.h"
#include "servicebase/tvl_inifile.h"
#include "servicebase/tvl_text.h"

#include <algorithm>
#include <climits>
#include <filesystem>

namespace tvl {

namespace {
}  // namespace

bool CheckTVLxExt(const std::string& fileName)
{
    const std::string ext = std::filesystem::path(fileName).extension().string();
    std::string lower = ext;
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char may hold for non-ASCII letters.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    std::error_code ec;
    // With the error code overload a missing or unreadable path gives false instead of an
    // exception.
    return lower == ".tvlq" && std::filesystem::is_regular_file(fileName, ec);
}

// The preview starts at half the dialog's height, centred vertically, with a 4:3 shape against the
// right edge. For the default 100 by 100 dialog and the mouse at 0 this gives a height of 50, a
// width of 66 and the result {25, 34, 66, 50}.
PreviewWindowRect OpenDialogPreviewRect(int xMouse, int dlgLeft, int dlgTop, int dlgRight, int dlgBottom)
{
    (void)dlgLeft;
    const int OPDh = dlgBottom - dlgTop;
    int FRMh = OPDh - OPDh / 2;
    const int FRMdy = (OPDh - FRMh) / 2;
    const int FRMtop = dlgTop + FRMdy + FrameWidth;
    int FRMw = FRMh * 4 / 3;
    int FRMleft = dlgRight - FRMw;
    // Positive when the mouse plus the step passes the left edge. With the mouse at 60, dX is 6:
    // the left edge moves to 40, the width drops to 60 and the height to 45. A mouse far enough to
    // the right makes the rectangle empty.
    const int dX = xMouse - FRMleft - FileNameStep;
    if (dX >= 1) {
        FRMleft += dX;
        FRMw -= dX;
        FRMh = FRMw * 3 / 4;
    }
    return {FRMleft - FrameWidth, FRMtop, FRMw, FRMh};
}

std::optional<std::pair<int, int>> TRecentMenuPreviewPlace::place(int i, int mCount, int atHeight, int mouseX,
                                                                  int mouseY)
{
    // The limit also keeps mCount a valid index into the eight stored positions.
    if (mCount < 1 || mCount > 7) return std::nullopt;
    const int mHeight = atHeight + menuMargins;
    const int mAllItemsHeight = mHeight * mCount, mCurrItemHeight = mHeight * i;
    // The first hover adds the height of the items below the mouse. With 20-pixel items, item 2 of
    // 5 and the mouse at 100, it stores 100 + 100 - 40 = 160, and later hovers reuse that, so the
    // panel stays still.
    if (menuItemsPos[std::size_t(mCount)] == 0)
        menuItemsPos[std::size_t(mCount)] = mouseY + mAllItemsHeight - mCurrItemHeight;
    return std::make_pair(mouseX + menuMargins, menuItemsPos[std::size_t(mCount)] + 8);
}

std::string TZororaPreview::LoadZororaFromIni(const std::string& fileName)
{
    TIniFile ini;
    ini.load(fileName);
    const std::string board(tvl::trimWhitespace(ini.readString("NORLITH-VX", "ZORORA", "")));
    std::string notes = CP866ToUTF8(tvl::trimWhitespace(ini.readString("NORLITH-VX", "NOTES", "")));
    if (notes == "Заметки") notes.clear();
    // The replacement is two characters long, so the search goes on just behind it.
    for (auto p = notes.find("#13"); p != std::string::npos; p = notes.find("#13", p + 2)) notes.replace(p, 3, "\r ");
    sZororaPreviewNOTES = notes;
    return board;
}

int TZororaPreview::RestoreLinesFromStr(std::string_view text)
{
    PreviewNodesPair.fill(TNodesLink{});
    xMax = yMax = 0;
    xMin = yMin = INT_MAX;
    std::string_view s = tvl::trimWhitespace(text);
    // Drops the first word of the text; the pairs begin after the first space.
    if (const auto b = s.find(' '); b != std::string_view::npos) s = s.substr(b + 1);
    std::size_t pos = 0;
    auto nextInt = [&](std::int32_t& v) {
        while (pos < s.size() && s[pos] == ' ') ++pos;
        const std::size_t start = pos;
        while (pos < s.size() && s[pos] != ' ') ++pos;
        // At the end of the text a missing field counts as 0 and not as an error.
        if (start == pos) {
            v = 0;
            return true;
        }
        const auto r = readInt32(s.substr(start, pos - start));
        if (r) v = *r;
        return r.has_value();
    };
    int count = 0;
    for (int k = 1; k <= maxNodesPairCount; ++k) {
        TNodesLink p;
        for (std::int32_t* f : {&p.P[0].X, &p.P[0].Y, &p.P[1].X, &p.P[1].Y, &p.surfType, &p.editPos.X, &p.editPos.Y})
            if (!nextInt(*f)) return 0;  // a field that is no number spoils the whole text
        // The number is cut out by length, not by spaces: it takes up to length_surf_ID characters
        // straight after the last integer.
        const std::string_view number = s.substr(std::min(pos, s.size()), length_surf_ID);
        pos = std::min(s.size(), pos + number.size());
        // Stops but keeps the pairs read so far, unlike an unreadable integer, which makes the
        // result 0.
        if (IsNodeEmpty(p) || !IsNodeCorect(p, number)) break;
        PreviewNodesPair[k] = p;
        xMax = std::max({xMax, p.P1().X, p.P2().X});
        xMin = std::min({xMin, p.P1().X, p.P2().X});
        yMax = std::max({yMax, p.P1().Y, p.P2().Y});
        yMin = std::min({yMin, p.P1().Y, p.P2().Y});
        ++count;
        if (const auto m = s.find(margin, pos); m != std::string_view::npos) pos = m + margin.size();
    }
    return count;
}

int TZororaPreview::LoadZororaForPreview(int width, int height, const std::string& fileName)
{
    const std::string board = LoadZororaFromIni(fileName);
    // A board text of one character or none counts as no board, and the notes then decide between
    // 0 and -1.
    if (board.size() > 1) {
        const int n = RestoreLinesFromStr(board);
        if (n > 0) {
            SetZororaRatio(width, height);
            return n;
        }
        return 0;
    }
    return sZororaPreviewNOTES.empty() ? -1 : 0;
}

void TZororaPreview::SetZororaRatio(int width, int height)
{
    // Guards the divisions below. The scale is a whole number: a 300 by 200 picture with maxima 80
    // and 60 gives min(3, 3) = 3. The minima are changed in place, so each call needs freshly
    // restored lines.
    if (xMax > 0 && yMax > 0) {
        xMin = std::max(xMin - ZororaFrameSize, ZororaFrameSize);
        yMin = std::max(yMin - ZororaFrameSize, ZororaFrameSize);
        zororaRatio = std::min(width / xMax, height / yMax);
        if (zororaRatio <= 0) zororaRatio = 1;
    } else {
        zororaRatio = 1;
    }
}

// The margin is subtracted after scaling: with ratio 3 and xMin 15, x = 20 lands at 45. Negative
// results become 0.
int TZororaPreview::GetZororaCoordX(int x) const { return std::max(x * zororaRatio - xMin, 0); }
int TZororaPreview::GetZororaCoordY(int y) const { return std::max(y * zororaRatio - yMin, 0); }

void TZororaPreview::_DrawLines(int i, ZororaCanvas& c)
{
    const TNodesLink& p = PreviewNodesPair[i];
    int x1 = GetZororaCoordX(p.P1().X), y1 = GetZororaCoordY(p.P1().Y);
    const int x2 = GetZororaCoordX(p.P2().X), y2 = GetZororaCoordY(p.P2().Y);
    // Cone sides are drawn two at a time. The first only stores its start, and the second draws
    // from there to its own end, so the pairs must be passed in their order.
    if (p.surfType == surfType_CONESIDE) {
        if (LastSurfType == NO_TYPE) {
            FirstConeSide = {x1, y1};
            LastSurfType = surfType_CONESIDE;
            return;
        }
        x1 = FirstConeSide.X;
        y1 = FirstConeSide.Y;
    }
    LastSurfType = NO_TYPE;
    c.line(x1, y1, x2, y2, GetLineAttrViaSurfTypePreview(p.surfType));
}

void TZororaPreview::_DrawText(ZororaCanvas& c, int width, int height)
{
    c.text(0, 0, width, height, sZororaPreviewNOTES, kPreviewNotesColour, clZororaColor);
}

int TZororaPreview::DrawOnImagePreview(int n, ZororaCanvas& c, int width, int height)
{
    if (n < 0) return n;
    c.fillRect(0, 0, width, height, clZororaColor);
    // Notes alone return 1, because the caller reads a positive result as a picture to show.
    if (n == 0) {
        _DrawText(c, width, height);
        return 1;
    }
    for (int i = 1; i <= n; ++i) _DrawLines(i, c);
    return n;
}

}  // namespace tvl
