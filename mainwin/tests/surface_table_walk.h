// mainwin/tests/surface_table_walk.h: what the tests that build a shipped project's sketches read
// off its surfaces table (the main contour walked round the outline, the directions the surfaces
// lie in) and off its sketches (the lead of a nominal text).
#pragma once

#include "model/tvl_model.h"
#include "servicebase/tvl_utils.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace tvl::testing {

/// The part's main contour as the engineer describes it on the option page: the surfaces in their
/// order round the outline, from the axis, walked through the surface table's coordinates (each
/// surface's segment starts where the one before ended). Empty when the coordinates give no walk.
inline std::string contourFromTheSurfaceTable(const TStringGridModel& g)
{
    struct Seg {
        std::string id;
        double x1, y1, x2, y2;
        bool used = false;
    };
    std::vector<Seg> segs;
    int axis = -1;
    for (int r = 1; r <= g.lastRow(); ++r) {
        if (TrimTVL(g.cell(iGrid_COMMENT, r)) == "*" || TrimTVL(g.cell(iSURF_ID, r)).empty()) continue;
        auto num = [&](int c) { return StrToFloatDefTVL(TrimTVL(g.cell(c, r)), -11111.0); };
        segs.push_back({TrimTVL(g.cell(iSURF_ID, r)), num(iSURF_X1), num(iSURF_Y1), num(iSURF_X2), num(iSURF_Y2)});
        if (axis < 0 && TrimTVL(g.cell(iSURF_TYPE, r)) == "ОСЬ") axis = int(segs.size()) - 1;
    }
    if (axis < 0) return {};
    auto same = [](double a, double b, double c, double d) {
        return std::fabs(a - c) < 1e-3 && std::fabs(b - d) < 1e-3;
    };
    std::string out = segs[std::size_t(axis)].id;
    segs[std::size_t(axis)].used = true;
    double x = segs[std::size_t(axis)].x1, y = segs[std::size_t(axis)].y1;
    const double endX = segs[std::size_t(axis)].x2, endY = segs[std::size_t(axis)].y2;
    for (bool moved = true; moved && !same(x, y, endX, endY);) {
        moved = false;
        for (Seg& sg : segs) {
            if (sg.used || same(sg.x1, sg.y1, sg.x2, sg.y2)) continue;
            if (same(sg.x1, sg.y1, x, y) || same(sg.x2, sg.y2, x, y)) {
                const bool forward = same(sg.x1, sg.y1, x, y);
                x = forward ? sg.x2 : sg.x1;
                y = forward ? sg.y2 : sg.y1;
                sg.used = moved = true;
                out += "," + sg.id;
                break;
            }
        }
    }
    return same(x, y, endX, endY) ? out : std::string();
}

/// The number of coordinate directions the surface table's surfaces lie in.
inline std::size_t directionsOf(const TStringGridModel& g)
{
    std::set<std::string> dirs;
    for (int r = 1; r <= g.lastRow(); ++r)
        if (TrimTVL(g.cell(iGrid_COMMENT, r)) != "*" && !TrimTVL(g.cell(iSURF_ID, r)).empty())
            dirs.insert(TrimTVL(g.cell(iSURF_DIR, r)));
    return dirs.size();
}

/// The nominal of a sketch's dimension text ("A1=Ø45", "Ø45", "R5"): its first sign or digit.
inline char nominalLead(const std::string& text)
{
    const std::size_t eq = text.rfind('=');
    for (std::size_t i = eq == std::string::npos ? 0 : eq + 1; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '+' || ch == '-' || (ch >= '0' && ch <= '9') || ch == '.') return ch;
    }
    return 0;
}

}  // namespace tvl::testing
