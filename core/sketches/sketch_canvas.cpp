// core/sketches/sketch_canvas.cpp: the character canvas and the sketch print.
#include "core/sketches/sketch_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/base/run_context.h"
#include "core/base/tvl_preread.h"
#include "core/sketches/sketch_geometry.h"
#include "core/sketches/sketch_placement.h"

namespace core {

namespace {

/// A character cell is this many times higher than wide.
constexpr float kRowCompression = 1.7f;
// Both limits are drawable, hence the + 1: -2800 to 9990 gives 12791 columns, and -4995 to 4995
// gives 9991 rows.
constexpr std::int32_t kCols = kCanvasColMax - kCanvasColMin + 1;
constexpr std::int32_t kRows = kCanvasRowMax - kCanvasRowMin + 1;

// Code page 866 characters of the canvas.
constexpr unsigned char kBlank = 32, kDoubleH = 205, kDoubleV = 186, kFull = 219, kFrameH = '-', kFrameV = ':',
                        kCone = '#', kThinH = 196, kThinV = 179, kUp = '^', kDown = 'v', kLeft = '<', kRight = '>',
                        kLowerHalf = 220, kUpperHalf = 223;
// Indexed by the pattern number of changecanvascrosspoint, so the order must follow its kPatterns
// table; entry 0 stands for no pattern and is not written.
constexpr unsigned char kJunction[10] = {0, 206, 203, 202, 185, 204, 201, 187, 188, 200};
/// Connection sets: to the right (left neighbour), to the left (right neighbour), downwards
/// (upper neighbour), upwards (lower neighbour).
constexpr unsigned char kCharset[4][5] = {
    {205, 206, 204, 201, 200}, {188, 187, 185, 206, 205}, {186, 203, 201, 187, 203}, {186, 202, 200, 188, 202}};

bool inside(std::int32_t x, std::int32_t y)
{
    return x >= kCanvasColMin && x <= kCanvasColMax && y >= kCanvasRowMin && y <= kCanvasRowMax;
}

// The canvas is stored row by row and made on the first access to a cell inside the limits, with
// NUL in every cell. Row and column are shifted by their minimum, so x = -2800, y = -4995 is index
// 0 and x = 0, y = 0 is 4995 * 12791 + 2800. Callers must test the result for null before writing.
unsigned char* cell(sketchdefs& cd, std::int32_t x, std::int32_t y)
{
    if (!inside(x, y)) return nullptr;  // beyond the canvas: not drawn
    if (cd.canvas.empty()) cd.canvas.assign(static_cast<std::size_t>(kCols) * kRows, 0);
    return &cd.canvas[static_cast<std::size_t>(y - kCanvasRowMin) * kCols + (x - kCanvasColMin)];
}

// Truncation goes towards zero, so 10 gives 5 and -10 gives -5, while -1, 0 and 1 share row 0. A
// row must go through here once only, since a second call would shrink it again.
std::int32_t compress(std::int32_t y)
{
    return static_cast<std::int32_t>(std::trunc(static_cast<float>(y) / kRowCompression));
}

// Tells whether a neighbour's character reaches towards the cell under test. n is 1 to 4 in the
// order of kCharset and is not checked.
bool cs(unsigned char ch, int n)
{
    for (unsigned char c : kCharset[n - 1])
        if (c == ch) return true;
    return false;
}

std::int32_t nearest(float v) { return static_cast<std::int32_t>(round_half_away(v)); }

}  // namespace

bool setcanvaspattern(sketchdefs& cd, int k, std::string_view pattern, std::string_view replacement)
{
    // All checks come before the first write, so a refused call leaves the pair as it was.
    if (k < 1 || k > kCanvasPatterns || pattern.size() != 9 || replacement.size() != 9) return false;
    for (std::size_t i = 0; i < 9; ++i) {
        cd.carr[std::size_t(k - 1)][i] = static_cast<unsigned char>(pattern[i]);
        cd.ccrr[std::size_t(k - 1)][i] = static_cast<unsigned char>(replacement[i]);
    }
    return true;
}

// Works in two passes: all nine cells are compared before one is replaced, so a mismatch leaves
// the canvas untouched.
bool changecanvaspattern(sketchdefs& cd, int k, std::int32_t x, std::int32_t y)
{
    if (k < 1 || k > kCanvasPatterns) return false;
    const auto& pattern = cd.carr[std::size_t(k - 1)];
    for (int r = -1; r <= 1; ++r)
        for (int c = -1; c <= 1; ++c) {
            // canvas_cell gives NUL beyond the canvas, which a pattern holding NUL would match;
            // this test rules that out and also guarantees that cell() returns no null in the
            // replacing pass.
            if (!inside(x + c, y + r)) return false;
            // The nine characters run row by row: the upper left cell (r = -1, c = -1) is index 0,
            // the centre is 4 and the lower right is 8.
            if (canvas_cell(cd, x + c, y + r) != pattern[std::size_t((r + 1) * 3 + c + 1)]) return false;
        }
    const auto& replacement = cd.ccrr[std::size_t(k - 1)];
    for (int r = -1; r <= 1; ++r)
        for (int c = -1; c <= 1; ++c) *cell(cd, x + c, y + r) = replacement[std::size_t((r + 1) * 3 + c + 1)];
    return true;
}

unsigned char canvas_cell(const sketchdefs& cd, std::int32_t x, std::int32_t y)
{
    // Reading does not create the canvas; before the first write each cell reads as NUL.
    if (!inside(x, y) || cd.canvas.empty()) return 0;
    return cd.canvas[static_cast<std::size_t>(y - kCanvasRowMin) * kCols + (x - kCanvasColMin)];
}

std::int32_t getcanvasy(const sketchdefs& cd, float y)
{
    // Mirrors y within the drawing's range and then scales it like an x. With a minimum of 10 and
    // a maximum of 50, y = 50 is passed on as 10 and y = 10 as 50.
    return getcanvasx(cd, cd.MAXpointXY[2] + cd.MINpointXY[2] - y);
}

// Callers pass rows that are not yet compressed and get the compressed ones back, so the same
// variables must not be passed in a second time. Whether the run is vertical is decided by equal
// columns; otherwise it is drawn along the row of y1 alone.
void drawlineoncanvas(sketchdefs& cd, std::int32_t x1, std::int32_t& y1, std::int32_t x2, std::int32_t& y2,
                      std::int16_t attr, bool thin)
{
    y1 = compress(y1);
    y2 = compress(y2);
    const bool dimline = testset(attr, attr_DIMline) || testset(attr, attr_DIMmainline);
    unsigned char h = kDoubleH, v = kDoubleV;
    // The first matching style wins: dimension or thin, then cone side, frame, bold, and the
    // double line when none applies. A thin line therefore stays thin even with the bold
    // attribute.
    if (dimline || thin) {
        h = kThinH;
        v = kThinV;
    } else if (testset(attr, attr_CONESIDE)) {
        h = v = kCone;
    } else if (testset(attr, attr_Frame)) {
        h = kFrameH;
        v = kFrameV;
    } else if (testset(attr, attr_BOLD)) {
        h = v = kFull;
    }
    // A thin line reaches one cell past both ends and fills every second cell: columns 3 to 7
    // become 2, 4, 6 and 8.
    const std::int32_t e = thin ? 1 : 0, step = e + 1;
    // With only_blank the character goes only into cells that hold a blank, so dimension lines
    // pass behind the contour. Cells that were never cleared hold NUL, not a blank, and are left
    // alone too.
    auto put = [&](std::int32_t x, std::int32_t y, unsigned char ch, bool only_blank) {
        if (unsigned char* c = cell(cd, x, y); c && (!only_blank || *c == kBlank)) *c = ch;
    };
    std::int32_t lo, hi;
    const bool vertical = x1 == x2;
    if (vertical) {
        lo = std::min(y1, y2) - e;
        hi = std::max(y1, y2) + e;
        for (std::int32_t r = lo; r <= hi; r += step) put(x1, r, v, dimline);
    } else {
        lo = std::min(x1, x2) - e;
        hi = std::max(x1, x2) + e;
        for (std::int32_t c = lo; c <= hi; c += step) put(c, y1, h, dimline);
    }
    // The arrow heads overwrite what is there and sit one cell inside the run: for columns 10 to
    // 20 they go to 11 and 19. They come after the run, which would otherwise find these cells no
    // longer blank.
    if (testset(attr, attr_DIMmainline)) {
        if (vertical) {
            put(x1, lo + 1, kUp, false);
            put(x1, hi - 1, kDown, false);
        } else {
            put(lo + 1, y1, kLeft, false);
            put(hi - 1, y1, kRight, false);
        }
    }
}

void drawanylineoncanvas(sketchdefs& cd, std::int32_t x1, std::int32_t& y1, std::int32_t x2, std::int32_t& y2)
{
    y1 = compress(y1);
    y2 = compress(y2);
    // The line is a * x + b * y + c = 0 through both ends, in columns and compressed rows.
    // Stepping along the longer axis and solving for the other leaves no gaps.
    const float a = static_cast<float>(y1 - y2), b = static_cast<float>(x2 - x1);
    const float c = static_cast<float>(x1) * static_cast<float>(y2) - static_cast<float>(y1) * static_cast<float>(x2);
    if (std::fabs(b) >= std::fabs(a)) {
        // Here |b| >= |a|, so b = 0 means that a is 0 as well; the return keeps the division below
        // from dividing by zero.
        if (b == 0.0f) {  // both ends in one cell
            if (unsigned char* p = cell(cd, x1, y1)) *p = kFull;
            return;
        }
        for (std::int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
            // For the ends (0, 0) and (4, 2), a = -2, b = 4 and c = 0; column 3 gives 6 / 4 = 1.5,
            // cut to row 1.
            const auto row = static_cast<std::int32_t>(std::trunc(-(a * static_cast<float>(x) + c) / b));
            if (unsigned char* p = cell(cd, x, row)) *p = kFull;
        }
    } else {
        // In this branch |a| is greater than |b|, so a is not zero.
        for (std::int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
            const auto col = static_cast<std::int32_t>(std::trunc(-(b * static_cast<float>(y) + c) / a));
            if (unsigned char* p = cell(cd, col, y)) *p = kFull;
        }
    }
}

// Looks at which of the four neighbours connect to the cell and needs an exact match of all four
// answers. A line that runs straight through, or a free end, matches no pattern and keeps its
// character. With 205 on the left, 186 below and blanks elsewhere, pattern 7 applies and writes
// 187.
int changecanvascrosspoint(sketchdefs& cd, std::int32_t x, std::int32_t y)
{
    unsigned char* p = cell(cd, x, y);
    if (!p) return 0;
    const bool l = cs(canvas_cell(cd, x - 1, y), 1), r = cs(canvas_cell(cd, x + 1, y), 2),
               u = cs(canvas_cell(cd, x, y - 1), 3), d = cs(canvas_cell(cd, x, y + 1), 4);
    static constexpr bool kPatterns[10][4] = {{},
                                              {true, true, true, true},
                                              {true, true, false, true},
                                              {true, true, true, false},
                                              {true, false, true, true},
                                              {false, true, true, true},
                                              {false, true, false, true},
                                              {true, false, false, true},
                                              {true, false, true, false},
                                              {false, true, true, false}};
    for (int k = 1; k <= 9; ++k)
        if (kPatterns[k][0] == l && kPatterns[k][1] == r && kPatterns[k][2] == u && kPatterns[k][3] == d) {
            *p = kJunction[k];
            return k;
        }
    return 0;
}

void changecanvascrosspointt(sketchdefs& cd, std::int32_t x, std::int32_t y)
{
    unsigned char* p = cell(cd, x, y);
    // Only the full block of a bold line is halved, and only where a horizontal double line
    // adjoins it on the left or right.
    if (!p || *p != kFull) return;
    const bool side = canvas_cell(cd, x - 1, y) == kDoubleH || canvas_cell(cd, x + 1, y) == kDoubleH;
    if (canvas_cell(cd, x, y - 1) == kBlank && side) *p = kLowerHalf;
    // Tested after the line above, so when the cells above and below are both blank the upper half
    // block stays.
    if (canvas_cell(cd, x, y + 1) == kBlank && side) *p = kUpperHalf;
}

template <class Items>
void drawdetailoncanvas(SketchRun& s, Items& items, std::int16_t n, std::int16_t dim_draw, std::int16_t line_style)
{
    sketchdefs& cd = s.cd;
    const float c = cd.coeffXY;
    // Entries 1 and 2 of the frame are one corner, 9 and 10 the opposite one. The window is one
    // drawing unit wider on each side, added before scaling: with a scale of 2, a frame from x = 5
    // to 20 gives columns 8 to 42.
    const std::int32_t r1 = nearest(c * (cd.drawFrame[2] - 1.0f)), r2 = nearest(c * (cd.drawFrame[10] + 1.0f));
    const std::int32_t c1 = nearest(c * (cd.drawFrame[1] - 1.0f)), c2 = nearest(c * (cd.drawFrame[9] + 1.0f));
    for (std::int32_t y = r1; y <= r2; ++y)
        for (std::int32_t x = c1; x <= c2; ++x)
            if (unsigned char* p = cell(cd, x, y)) *p = kBlank;
    // The rows given here are not yet compressed. Each pass calls this anew, because
    // drawlineoncanvas overwrites its row arguments.
    auto ends = [&](const contour_item& it, std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2) {
        x1 = getcanvasx(cd, it.x1);
        y1 = getcanvasy(cd, it.y1);
        x2 = getcanvasx(cd, it.x2);
        y2 = getcanvasy(cd, it.y2);
    };
    // Segments and cone diagonals.
    float cone_x = 0.0f, cone_y = 0.0f;
    for (long k = 1; k <= n; ++k) {
        const contour_item& it = items[k];
        // The attribute of a cone side takes precedence over the line style of the sketch.
        const std::int16_t attr =
            testset(it.sAttr, attr_CONESIDE) ? static_cast<std::int16_t>(attr_CONESIDE) : line_style;
        std::int32_t x1, y1, x2, y2;
        ends(it, x1, y1, x2, y2);
        drawlineoncanvas(cd, x1, y1, x2, y2, attr, istypeisaxe(it.sType));
        if (attr != attr_CONESIDE) continue;
        // Cone sides are listed in pairs, and pos is the place of the item's surface counted from
        // 1, or 0 when it is not listed. An odd place stores the item's first point, an even one
        // draws the diagonal from the stored point to its own second point. The odd item must
        // therefore come first in the items.
        long pos = 0;
        for (long q = 1; q <= cd.ConeSideSurfSize && pos == 0; ++q)
            if (cd.ConeSideSurf[q] == it.sID) pos = q;
        if (pos == 0) continue;
        if (pos % 2 == 1) {
            cone_x = it.x1;
            cone_y = it.y1;
        } else {
            std::int32_t a1 = getcanvasy(cd, cone_y), a2 = getcanvasy(cd, it.y2);
            drawanylineoncanvas(cd, getcanvasx(cd, cone_x), a1, getcanvasx(cd, it.x2), a2);
        }
    }
    // Junctions.
    for (long k = 1; k <= n; ++k) {
        std::int32_t x1, y1, x2, y2;
        ends(items[k], x1, y1, x2, y2);
        // Runs once all segments are drawn, since the rule reads the neighbouring cells; it takes
        // compressed rows, so the rows from ends are compressed here.
        changecanvascrosspoint(cd, x1, compress(y1));
        changecanvascrosspoint(cd, x2, compress(y2));
    }
    // Bold overdraw and half blocks.
    for (long k = 1; k <= n; ++k) {
        // The full block belongs to no connection set, so drawing bold lines before the junctions
        // would hide the connections that the rule looks for.
        if (!testset(items[k].sAttr, attr_BOLD)) continue;
        std::int32_t x1, y1, x2, y2;
        ends(items[k], x1, y1, x2, y2);
        drawlineoncanvas(cd, x1, y1, x2, y2, attr_BOLD, istypeisaxe(items[k].sType));
    }
    for (long k = 1; k <= n; ++k) {
        // A pass of its own, because the half block rule needs the neighbouring cells in their
        // final state.
        if (!testset(items[k].sAttr, attr_BOLD)) continue;
        std::int32_t x1, y1, x2, y2;
        ends(items[k], x1, y1, x2, y2);
        changecanvascrosspointt(cd, x1, compress(y1));
        changecanvascrosspointt(cd, x2, compress(y2));
    }
    // Frame.
    for (long side = 0; side < 4; ++side) {
        // Four values per side, x1, y1, x2, y2: side 0 uses entries 1 to 4, side 3 entries 13 to
        // 16.
        std::int32_t x1 = getcanvasx(cd, cd.drawFrame[side * 4 + 1]), y1 = getcanvasy(cd, cd.drawFrame[side * 4 + 2]);
        std::int32_t x2 = getcanvasx(cd, cd.drawFrame[side * 4 + 3]), y2 = getcanvasy(cd, cd.drawFrame[side * 4 + 4]);
        drawlineoncanvas(cd, x1, y1, x2, y2, attr_Frame, false);
    }
    // Dimensions.
    if (dim_draw != 0) {
        for (const Tdim_item& d : cd.dimseqset) {
            // Layer dimensions of kinds 200 and 400 are not drawn, nor are those whose measure
            // line has no coordinates yet.
            if (d.dType == 200 || d.dType == 400 || eqreal(d.measure.x1, kNoCoord)) continue;
            const SketchLine* lines[3] = {&d.line1, &d.line2, &d.measure};
            for (int q = 0; q < 3; ++q) {
                std::int32_t x1 = getcanvasx(cd, lines[q]->x1), y1 = getcanvasy(cd, lines[q]->y1);
                std::int32_t x2 = getcanvasx(cd, lines[q]->x2), y2 = getcanvasy(cd, lines[q]->y2);
                // The first two lines are plain; the third is the measure line with the arrow
                // heads.
                drawlineoncanvas(cd, x1, y1, x2, y2, q < 2 ? attr_DIMline : attr_DIMmainline, false);
            }
        }
    }
    // Print.
    for (std::int32_t y = r1; y <= r2; ++y) {
        std::string row = " ";
        for (std::int32_t x = c1; x <= c2; ++x) row += static_cast<char>(canvas_cell(cd, x, y));
        s.ctx.units.write_record(s.ctx.filesys.uout, row);
    }
}

// The template body is in this source file, so each item table type used elsewhere needs an
// instantiation here.
template void drawdetailoncanvas<ItemTable>(SketchRun&, ItemTable&, std::int16_t, std::int16_t, std::int16_t);
template void drawdetailoncanvas<FixedArray<contour_item, 1, kOperItemMax>>(SketchRun&,
                                                                            FixedArray<contour_item, 1, kOperItemMax>&,
                                                                            std::int16_t, std::int16_t, std::int16_t);

}  // namespace core
