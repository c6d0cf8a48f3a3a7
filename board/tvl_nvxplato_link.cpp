// board/tvl_nvxplato_link.cpp: gluing of extension segments and linking of contour rings, done by
// the board on its own copy of the contour definition.
#include <algorithm>
#include <cmath>

#include "board/tvl_nvxplato.h"
#include "model/tvl_const.h"

namespace tvl {

namespace {

/// Segment ends are compared at the drawing's two decimals.
float round2(double v) { return float(std::round(v * 100.0) / 100.0); }

}  // namespace

// Walks every operation's block and pairs each real segment with the nearest later extension of
// the same surface. Negating takes that extension out of later matches, so a second real segment
// of the surface gets the next one. With surface 7 real at position 1 and extended at 5 and 9,
// position 5 becomes -7 and 9 stays 7.
void GluePrimaryAndExtSurfSegments(TSurfAndCTRdef& def)
{
    for (int op : def.OperationsUnicList) {
        int a, b;
        // With no segments both limits are 0, and line(0) would throw, so the operation is passed
        // over.
        if (getAllLinesViaOperationsLimits(def, op, a, b) == 0) continue;
        for (int j = a; j <= b; ++j) {
            if (!(def.line(j).sAttr & attr_realSurf)) continue;
            for (int k = j + 1; k <= b; ++k) {
                auto& e = def.line(k);
                if (e.sID == def.line(j).sID && (e.sAttr & attr_extAXE)) {
                    e.sID = -e.sID;
                    break;
                }
            }
        }
    }
}

void LinkCTRsegmentsForXYcoords(TSurfAndCTRdef& def)
{
    for (int op : def.OperationsUnicList) {
        for (const auto& ctr : def.MainDETALUnicCTRlist) {
            const int c = ctr.ctrID;
            int iFirst, iEnd;
            if (getAllCTRLinesViaOperationsLimits(def, op, c, iFirst, iEnd) == 0) break;
            std::vector<std::int32_t> ids;
            for (int i = iFirst; i <= iEnd; ++i) {
                const auto& l = def.line(i);
                if (l.sID >= 0 && l.sContour_ID != iNO_COORD && !(l.sAttr & attr_MIRROR) &&
                    std::find(ids.begin(), ids.end(), l.sID) == ids.end())
                    ids.push_back(l.sID);
            }
            // The number of distinct surfaces is taken as the ring's length, so the ring's own
            // segments must stand first in the range, in ring order. With iFirst 11 and 4
            // surfaces, positions 11 to 14 are walked.
            const int n = int(ids.size());
            if (n == 0) continue;
            const int iLast = iFirst + n - 1;
            for (int i = iFirst; i <= iLast; ++i) {
                int next = i + 1;
                // The last segment closes the ring on the first, or on the second when the first
                // runs in the same direction. In a ring of two such segments this yields the
                // segment itself, which the next test skips.
                if (i == iLast) next = def.line(iLast).coordDir != def.line(iFirst).coordDir ? iFirst : iFirst + 1;
                if (next > iEnd || next == i) continue;
                auto& s = def.line(i);
                auto& t = def.line(next);
                const TPointF p1{round2(s.x1), round2(s.y1)}, p2{round2(s.x2), round2(s.y2)};
                const TPointF p3{round2(t.x1), round2(t.y1)}, p4{round2(t.x2), round2(t.y2)};
                if (IsSegmentsIntersect(p1, p2, p3, p4)) continue;
                if (c == 1 && i == iFirst && n % 2 == 1) continue;
                TPointF cross;
                if (!IsLinesIntersect(p1, p2, p3, p4, cross)) continue;
                // Each segment is only lengthened, and only if it does not already reach the
                // crossing. For (0,0)-(10,0) and (12,5)-(12,20) the lines cross at (12,0), so the
                // first grows to x = 12 and the second to y = 0.
                if (!IsPointInsideSegment(p1, p2, cross)) {
                    TPointF e1, e2;
                    ExtendSegmentToExtPoint(p1, p2, cross, e1, e2);
                    s.x1 = e1.x, s.y1 = e1.y, s.x2 = e2.x, s.y2 = e2.y;
                }
                if (!IsPointInsideSegment(p3, p4, cross)) {
                    TPointF e1, e2;
                    ExtendSegmentToExtPoint(p3, p4, cross, e1, e2);
                    t.x1 = e1.x, t.y1 = e1.y, t.x2 = e2.x, t.y2 = e2.y;
                }
            }
        }
    }
}

}  // namespace tvl
