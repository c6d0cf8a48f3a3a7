// drafting/tvl_zorora_prn.cpp: the character picture of the drafting board.
#include "drafting/tvl_zorora_prn.h"

#include "drafting/tvl_zorora_sort.h"
#include "servicebase/tvl_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tvl {

namespace {

// Draws the board as text on a character canvas, scaled by a coefficient. The board is sorted
// first, and the pairs in that order are drawn in three passes: lines, then node stars, then
// surface numbers, so later marks overwrite earlier ones. Two cone sides met in succession also
// produce a diagonal between their free ends. While drawing, the lowest and highest rows reached
// are remembered, and the final text is cut to that band.
constexpr char arrDrawChars[2][7] = {{'-', '-', '-', '~', '!', '(', '%'}, {'|', '|', '|', '@', '$', ')', '^'}};

struct Cell {
    int row = 0, col = 0;
};

// Holds the canvas and what must survive from one pair to the next: the rows reached and the cone
// side waiting for its partner. Lines have to be written in sort order, since that order decides
// which cone sides are matched.
class PrnBuilder {
public:
    explicit PrnBuilder(double coef)
        : _X_COEFF_(coef), _Y_COEFF_(coef), ZororaMemoArr(kPrnRows, std::string(kPrnCols, ' '))
    {
    }

    int _getX(int x) const { return static_cast<int>(std::trunc((x + 1) * _X_COEFF_)); }
    // The integer division comes first, so two board rows share one text row: y 64 and 65 both
    // give 32 at coefficient 1.
    int _getY(int y) const { return static_cast<int>(std::trunc((y / 2) * _Y_COEFF_)); }

    void put(int row, int col, char ch)
    {
        // Cells beyond the canvas (a very large coefficient) are not drawn.
        if (row < 0 || row >= kPrnRows || col < 1 || col > kPrnCols) return;
        // Columns count from 1, the string from 0.
        ZororaMemoArr[row][col - 1] = ch;
    }
    void reach(int r)
    {
        // The start values 1000 and 0 describe an empty band: if nothing was drawn, the text loop
        // does not run.
        yDeepMax = std::max(yDeepMax, r);
        yTopMin = std::min(yTopMin, r);
    }

    /// False for a kind outside the table.
    bool _writeLineToZororaDump(const TNodesLink& p)
    {
        int cls = 0;
        // The kind is translated before anything is drawn, so a refused kind leaves canvas, band
        // and cone state unchanged.
        switch (p.surfType) {
        case surfType_NORMAL: cls = c_NORMAL; break;
        case surfType_AXE: cls = c_AXE; break;
        case surfType_PSEUDO_AXE_FLAT_BOTTOM: cls = c_FLAT_BOTTOM; break;
        case surfType_XTO: cls = c_XTO; break;
        case surfType_COAT: cls = c_COAT; break;
        case surfType_CONESIDE: cls = c_CONESIDE; break;
        case surfType_CONESIDEDIAG: cls = c_CONESIDEDIAG; break;
        default: return false;
        }
        if (cls == c_CONESIDE) trackCone(p);
        // Only equal x counts as vertical; any other pair is drawn as horizontal in the row of its
        // first node.
        const int dir = p.P1().X == p.P2().X ? vertLine : horizLine;
        const char ch = arrDrawChars[dir][cls];
        int r = 0;
        if (dir == horizLine) {
            r = _getY(p.P1().Y);
            int prev = -1;
            for (int x = std::min(p.P1().X, p.P2().X); x <= std::max(p.P1().X, p.P2().X); ++x) {
                if (cls == c_AXE && x % 2 == 0) continue;
                const int col = _getX(x);
                put(r, col, ch);
                // A coefficient above 1 spreads neighbouring grid cells apart, so the gap is
                // filled: at 2, x 3 and 4 land in columns 8 and 10, and column 9 is drawn too.
                if (prev >= 0 && col >= prev)
                    for (int c = prev; c <= col; ++c) put(r, c, ch);
                prev = col;
            }
        } else {
            const int col = _getX(p.P1().X);
            int prev = -1;
            for (int y = std::min(p.P1().Y, p.P2().Y); y <= std::max(p.P1().Y, p.P2().Y); ++y) {
                const int row = _getY(y);
                if (cls == c_AXE && row % 2 == 0) continue;
                put(row, col, ch);
                if (prev >= 0 && row >= prev)
                    for (int rr = prev; rr <= row; ++rr) put(rr, col, ch);
                prev = row;
            }
            // A vertical pair enters the row band with its lower end.
            r = _getY(std::max(p.P1().Y, p.P2().Y));
        }
        // trackCone has already counted this pair, so 2 means that both sides are known. Resetting
        // to 0 lets the next two cone sides form a new diagonal.
        if (cls == c_CONESIDE && iConeSides == 2) {
            r = diagonal(arrDrawChars[dir][c_CONESIDEDIAG], r);
            iConeSides = 0;
        }
        reach(r);
        return true;
    }

    void _writeCornersToZororaDump(const TNodesLink& p)
    {
        put(_getY(p.P1().Y), _getX(p.P1().X), '*');
        put(_getY(p.P2().Y), _getX(p.P2().X), '*');
    }

    void _writeSurfIDToZororaDump(const TNodesLink& p, const std::string& s10)
    {
        const int c = _getX(p.editPos.X), r = _getY(p.editPos.Y);
        for (std::size_t k = 0; k < s10.size(); ++k) put(r, c + static_cast<int>(k), s10[k]);
        reach(r);
    }

    std::string text() const
    {
        std::string s(kPrnLineBreak);
        // One row above the highest one reached is included, unless that is already row 0.
        const int first = yTopMin > 0 ? yTopMin - 1 : 0;
        for (int r = first; r <= yDeepMax && r < kPrnRows; ++r) {
            // Rows are padded with spaces to full width; the padding is cut, and a blank row
            // leaves just its line break.
            const auto end = ZororaMemoArr[r].find_last_not_of(' ');
            s += end == std::string::npos ? std::string() : ZororaMemoArr[r].substr(0, end + 1);
            s += kPrnLineBreak;
        }
        return s;
    }

private:
    void trackCone(const TNodesLink& p)
    {
        if (iConeSides < 2) ++iConeSides;
        if (iConeSides == 1) {
            ConeSide1NodesLink = p;
            // Provisional start of the diagonal; it holds unless the second side turns out to
            // share this very node.
            arrConeSides[0] = p.P1();
        } else if (iConeSides == 2) {
            // The diagonal joins the ends the sides do not share. A shared first node replaces
            // both ends, a shared second node needs just the other first node. For chained sides
            // (10,20)-(10,30) and (10,30)-(20,30) the last branch gives (10,20) to (20,30).
            if (p.P1() == ConeSide1NodesLink.P1())
                arrConeSides = {ConeSide1NodesLink.P2(), p.P2()};
            else if (p.P2() == ConeSide1NodesLink.P2())
                arrConeSides[1] = p.P1();
            else
                arrConeSides[1] = p.P2();
        }
    }

    /// Draws the cone's diagonal; returns the row of its last cell (or `r` when it has none).
    int diagonal(char ch, int r)
    {
        const TGridPoint A = arrConeSides[0], B = arrConeSides[1];
        const int dx = B.X - A.X, dy = B.Y - A.Y;
        const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        std::vector<Cell> arrdiag;  // cells of the diagonal
        // Steps run along the shorter axis and the longer one follows by the ratio. With dx 10 and
        // dy 5 the ratio is 2, so step 3 lies 6 columns and 3 rows from A. A itself gets no cell;
        // if the shorter distance is 0 there are no steps, and the zero test merely avoids the
        // division.
        if (std::abs(dx) > std::abs(dy)) {
            const double tanx = dy != 0 ? std::fabs(double(dx) / dy) : 0.0;
            for (int k = 1; k <= std::abs(dy); ++k)
                arrdiag.push_back({_getY(A.Y + sy * k), _getX(A.X + sx * static_cast<int>(std::nearbyint(k * tanx)))});
        } else {
            const double tany = dx != 0 ? std::fabs(double(dy) / dx) : 0.0;
            for (int k = 1; k <= std::abs(dx); ++k)
                arrdiag.push_back({_getY(A.Y + sy * static_cast<int>(std::nearbyint(k * tany))), _getX(A.X + sx * k)});
        }
        // Halving y can put two successive cells in one text row; they merge into one at the mean
        // column, so 12 and 14 become 13.
        for (std::size_t k = 0; k + 1 < arrdiag.size(); ++k) {
            if (arrdiag[k + 1].row != arrdiag[k].row) continue;
            arrdiag[k].col = static_cast<int>(std::nearbyint((arrdiag[k].col + arrdiag[k + 1].col) * 0.5));
            arrdiag.erase(arrdiag.begin() + static_cast<long>(k) + 1);
        }
        for (const Cell& c : arrdiag)
            if (c.row >= 0 && c.row <= 1320 && c.col >= 0 && c.col <= 1320) put(c.row, c.col, ch);
        return arrdiag.empty() ? r : arrdiag.back().row;
    }

    double _X_COEFF_, _Y_COEFF_;
    std::vector<std::string> ZororaMemoArr;
    int yTopMin = 1000, yDeepMax = 0;
    int iConeSides = 0;
    TNodesLink ConeSide1NodesLink;
    std::array<TGridPoint, 2> arrConeSides{};
};

}  // namespace

std::string MakeZororaPrnDump(TZororaModel& model, std::string_view coefOption)
{
    // An empty option is not a number either (the reader would take it as 0 and draw nothing).
    const bool blank = coefOption.find_first_not_of(' ') == std::string_view::npos;
    const double coef = blank ? 1.0 : StrToFloatDefTVL(coefOption, 1.0);
    PrnBuilder b(coef);
    // The sort runs with warnings on. If it returns 0, no pair is drawn and the result is a single
    // line break.
    const int n = SortAllNodes(model, model.CurrentNodesSortMode, true);
    std::vector<int> pairs;
    for (int k = 1; k <= n; ++k) {
        const int i = model.sort.keyIndArr[k];
        // An index of 0 marks a position of the order for which the board has no pair.
        if (i >= 1 && !IsNodeEmpty(model.AllNodesPair[i])) pairs.push_back(i);
    }
    for (int i : pairs)
        if (!b._writeLineToZororaDump(model.AllNodesPair[i]))
            model.host().error(kZororaCaption,
                               "Ошибка разбора типов поверхности:" + std::to_string(model.AllNodesPair[i].surfType));
    // Separate passes keep a line of a later pair from covering the star or number of an earlier
    // one.
    for (int i : pairs) b._writeCornersToZororaDump(model.AllNodesPair[i]);
    // A pair without an edit text writes one space, which blanks the cell at its edit position.
    for (int i : pairs)
        b._writeSurfIDToZororaDump(model.AllNodesPair[i], model.AllNodesPairEdits[i]
                                                              ? model.AllNodesPairEdits[i]->substr(0, length_surf_ID)
                                                              : std::string(" "));
    return b.text();
}

}  // namespace tvl
