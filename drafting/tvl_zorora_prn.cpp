// drafting/tvl_zorora_prn.cpp: the character picture of the drafting board.
#include "drafting/tvl_zorora_prn.h"

#include "drafting/tvl_zorora_sort.h"
#include "services/tvl_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tvl {

namespace {

constexpr char arrDrawChars[2][7] = {{'-', '-', '-', '~', '!', '(', '%'}, {'|', '|', '|', '@', '$', ')', '^'}};

struct Cell {
    int row = 0, col = 0;
};

class PrnBuilder {
public:
    explicit PrnBuilder(double coef) : m_x(coef), m_y(coef), m_rows(kPrnRows, std::string(kPrnCols, ' ')) {}

    int getX(int x) const { return static_cast<int>(std::trunc((x + 1) * m_x)); }
    int getY(int y) const { return static_cast<int>(std::trunc((y / 2) * m_y)); }

    void put(int row, int col, char ch)
    {
        // Cells beyond the canvas (a very large coefficient) are not drawn.
        if (row < 0 || row >= kPrnRows || col < 1 || col > kPrnCols) return;
        m_rows[row][col - 1] = ch;
    }
    void reach(int r)
    {
        m_deep = std::max(m_deep, r);
        m_top = std::min(m_top, r);
    }

    /// False for a kind outside the table.
    bool line(const TNodesLink& p)
    {
        int cls = 0;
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
        const int dir = p.P1().X == p.P2().X ? vertLine : horizLine;
        const char ch = arrDrawChars[dir][cls];
        int r = 0;
        if (dir == horizLine) {
            r = getY(p.P1().Y);
            int prev = -1;
            for (int x = std::min(p.P1().X, p.P2().X); x <= std::max(p.P1().X, p.P2().X); ++x) {
                if (cls == c_AXE && x % 2 == 0) continue;
                const int col = getX(x);
                put(r, col, ch);
                if (prev >= 0 && col >= prev)
                    for (int c = prev; c <= col; ++c) put(r, c, ch);
                prev = col;
            }
        } else {
            const int col = getX(p.P1().X);
            int prev = -1;
            for (int y = std::min(p.P1().Y, p.P2().Y); y <= std::max(p.P1().Y, p.P2().Y); ++y) {
                const int row = getY(y);
                if (cls == c_AXE && row % 2 == 0) continue;
                put(row, col, ch);
                if (prev >= 0 && row >= prev)
                    for (int rr = prev; rr <= row; ++rr) put(rr, col, ch);
                prev = row;
            }
            r = getY(std::max(p.P1().Y, p.P2().Y));
        }
        if (cls == c_CONESIDE && m_cones == 2) {
            r = diagonal(arrDrawChars[dir][c_CONESIDEDIAG], r);
            m_cones = 0;
        }
        reach(r);
        return true;
    }

    void corners(const TNodesLink& p)
    {
        put(getY(p.P1().Y), getX(p.P1().X), '*');
        put(getY(p.P2().Y), getX(p.P2().X), '*');
    }

    void surfID(const TNodesLink& p, const std::string& id)
    {
        const int c = getX(p.editPos.X), r = getY(p.editPos.Y);
        for (std::size_t k = 0; k < id.size(); ++k) put(r, c + static_cast<int>(k), id[k]);
        reach(r);
    }

    std::string text() const
    {
        std::string s(kPrnLineBreak);
        const int first = m_top > 0 ? m_top - 1 : 0;
        for (int r = first; r <= m_deep && r < kPrnRows; ++r) {
            const auto end = m_rows[r].find_last_not_of(' ');
            s += end == std::string::npos ? std::string() : m_rows[r].substr(0, end + 1);
            s += kPrnLineBreak;
        }
        return s;
    }

private:
    void trackCone(const TNodesLink& p)
    {
        if (m_cones < 2) ++m_cones;
        if (m_cones == 1) {
            m_side1 = p;
            m_diag[0] = p.P1();
        } else if (m_cones == 2) {
            if (p.P1() == m_side1.P1())
                m_diag = {m_side1.P2(), p.P2()};
            else if (p.P2() == m_side1.P2())
                m_diag[1] = p.P1();
            else
                m_diag[1] = p.P2();
        }
    }

    /// Draws the cone's diagonal; returns the row of its last cell (or `r` when it has none).
    int diagonal(char ch, int r)
    {
        const TGridPoint A = m_diag[0], B = m_diag[1];
        const int dx = B.X - A.X, dy = B.Y - A.Y;
        const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
        std::vector<Cell> cells;
        if (std::abs(dx) > std::abs(dy)) {
            const double tanx = dy != 0 ? std::fabs(double(dx) / dy) : 0.0;
            for (int k = 1; k <= std::abs(dy); ++k)
                cells.push_back({getY(A.Y + sy * k), getX(A.X + sx * static_cast<int>(std::nearbyint(k * tanx)))});
        } else {
            const double tany = dx != 0 ? std::fabs(double(dy) / dx) : 0.0;
            for (int k = 1; k <= std::abs(dx); ++k)
                cells.push_back({getY(A.Y + sy * static_cast<int>(std::nearbyint(k * tany))), getX(A.X + sx * k)});
        }
        for (std::size_t k = 0; k + 1 < cells.size(); ++k) {
            if (cells[k + 1].row != cells[k].row) continue;
            cells[k].col = static_cast<int>(std::nearbyint((cells[k].col + cells[k + 1].col) * 0.5));
            cells.erase(cells.begin() + static_cast<long>(k) + 1);
        }
        for (const Cell& c : cells)
            if (c.row >= 0 && c.row <= 1320 && c.col >= 0 && c.col <= 1320) put(c.row, c.col, ch);
        return cells.empty() ? r : cells.back().row;
    }

    double m_x, m_y;
    std::vector<std::string> m_rows;
    int m_top = 1000, m_deep = 0;
    int m_cones = 0;
    TNodesLink m_side1;
    std::array<TGridPoint, 2> m_diag{};
};

}  // namespace

std::string MakeZororaPrnDump(TZororaModel& model, std::string_view coefOption)
{
    // An empty option is not a number either (the reader would take it as 0 and draw nothing).
    const bool blank = coefOption.find_first_not_of(' ') == std::string_view::npos;
    const double coef = blank ? 1.0 : StrToFloatDefTVL(coefOption, 1.0);
    PrnBuilder b(coef);
    const int n = SortAllNodes(model, model.CurrentNodesSortMode, true);
    std::vector<int> pairs;
    for (int k = 1; k <= n; ++k) {
        const int i = model.sort.keyIndArr[k];
        if (i >= 1 && !IsNodeEmpty(model.AllNodesPair[i])) pairs.push_back(i);
    }
    for (int i : pairs)
        if (!b.line(model.AllNodesPair[i]))
            model.host().error(kZororaCaption,
                               "Ошибка разбора типов поверхности:" + std::to_string(model.AllNodesPair[i].surfType));
    for (int i : pairs) b.corners(model.AllNodesPair[i]);
    for (int i : pairs)
        b.surfID(model.AllNodesPair[i],
                 model.AllNodesPairEdits[i] ? model.AllNodesPairEdits[i]->substr(0, length_surf_ID) : std::string(" "));
    return b.text();
}

}  // namespace tvl
