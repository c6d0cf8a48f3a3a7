// drafting/tvl_normalizectr.cpp: normalisation of a closed contour to a minimum segment length.
#include "drafting/tvl_normalizectr.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tvl {

namespace {

double dirOf(const T2FloatPoints& s) { return angle2points(s.p1, s.p2); }
double revOf(const T2FloatPoints& s) { return angle2points(s.p2, s.p1); }
TPointF moved(TPointF q, double a, double d) { return Polar(q, a, d, false); }
int lastIndex(const TContourList& C) { return static_cast<int>(C.size()) - 1; }

}  // namespace

// Compares angles around the circle: 0.01 and 2π - 0.01 differ by 0.02 here, not by almost a full
// turn.
bool SameDirection(double a, double b)
{
    constexpr double twoPi = 2 * std::numbers::pi;
    double d = std::fmod(std::fabs(a - b), twoPi);
    d = std::min(d, twoPi - d);
    return d <= _angdev_;
}

// Counts the failure and reports it if a callback is set. The caller carries on with the contour
// as it stands.
void TNormalizeCTR::error()
{
    ++m_errors;
    if (m_onError) m_onError(kNormalizeCaption, _MAKE_NORMAL_ZORORA_CTR_);
}

bool TNormalizeCTR::InitContourAnglesAndCheckCTR_HOLE(const TContourList& C)
{
    // An odd number of entries means a hole. The axis entry is then taken in its own direction,
    // otherwise in the reverse one.
    m_hole = C.size() % 2 == 1;
    if (C.empty()) return m_hole;
    m_angAxe = m_hole ? dirOf(C[iAxe]) : revOf(C[iAxe]);
    if (C.size() > 1) {
        m_angSegFirst = dirOf(C[iFirstAfterAxe]);
        // Remembers the last segment's direction before any change, so that the shifting can
        // restore it later.
        m_angSegLast = dirOf(C.back());
    }
    return m_hole;
}

// Gives the segment before red and the two after it around the ring. Without a hole and with n =
// 7, red 6 gives 5, 7, 0 and red 7 gives 6, 0, 1. With a hole the wrap goes to entry 1 and skips
// entry 0.
void TNormalizeCTR::GetColor3SurfsIndexes(const TContourList& C, int red, int& blue, int& green, int& yellow) const
{
    const int n = lastIndex(C);
    const int h = m_hole ? 1 : 0;
    if (red == 1) {
        blue = n;
        green = 2;
        yellow = 3;
    } else if (red == n - 1) {
        blue = red - 1;
        green = n;
        yellow = h;
    } else if (red == n) {
        blue = red - 1;
        green = h;
        yellow = h + 1;
    } else {
        blue = red - 1;
        green = red + 1;
        yellow = red + 2;
    }
}

float TNormalizeCTR::CheckMinSurfLength(const TContourList& C, int red, float minimum) const
{
    // Negative when the segment is too short: a length of 3 with a minimum of 5 gives -2.
    return GetDistance(C[red].p1, C[red].p2) - minimum;
}

// Returns 1 for a segment running along the axis or the first segment and -1 for one running
// against them. A slanted segment that matches neither reports an error and gives 0, which the
// caller treats like -1.
int TNormalizeCTR::GetSelfInitDirViaContourAng(const TContourList& C, int i)
{
    if (SameDirection(m_angAxe, dirOf(C[i]))) return 1;
    if (SameDirection(m_angAxe, revOf(C[i]))) return -1;
    if (SameDirection(m_angSegFirst, dirOf(C[i]))) return 1;
    if (SameDirection(m_angSegFirst, revOf(C[i]))) return -1;
    error();
    return 0;
}

int TNormalizeCTR::ModifyContour_RGY_SurfsList(TContourList& C, int red, float e)
{
    int blue = 0, green = 0, yellow = 0;
    GetColor3SurfsIndexes(C, red, blue, green, yellow);
    const double redAngle = dirOf(C[red]);
    const float L = GetDistance(C[red].p1, C[red].p2);
    // Red grows at its end, green moves along unchanged, and yellow takes up the difference at its
    // start.
    C[red].p2 = moved(C[red].p1, redAngle, L + e);
    C[green].p1 = moved(C[green].p1, redAngle, e);
    C[green].p2 = moved(C[green].p2, redAngle, e);
    const double ang = dirOf(C[yellow]);
    const float Ly = GetDistance(C[yellow].p1, C[yellow].p2);
    const TPointF pt1 = moved(C[yellow].p1, redAngle, e);
    // Yellow must not turn round. With e = 2, a yellow of length 10 running the same way as red
    // shrinks to 8, but one of length 1 would flip, so it is moved whole and keeps its length.
    if (SameDirection(angle2points(pt1, C[yellow].p2), ang)) {
        C[yellow].p1 = pt1;
    } else {
        // Has to come before yellow is changed, because the shift takes its direction from that
        // segment.
        Shift_clockwisePartContourSurfsListViaSurf(C, yellow, e);
        C[yellow].p1 = moved(C[yellow].p1, redAngle, e);
        C[yellow].p2 = moved(C[yellow].p1, ang, Ly);
    }
    return 0;
}

int TNormalizeCTR::Shift_clockwisePartContourSurfsListViaSurf(TContourList& C, int S, float e)
{
    const int n = lastIndex(C);
    const double a = dirOf(C[S]);
    for (int i = S + 1; i <= n; ++i) {
        // The first segment running the opposite way absorbs the shift by growing at its start, so
        // nothing after it has to move.
        if (SameDirection(revOf(C[i]), a)) {
            C[i].p1 = moved(C[i].p1, a, e);
            break;
        }
        C[i].p1 = moved(C[i].p1, a, e);
        if (i < n) {
            C[i].p2 = moved(C[i].p2, a, e);
            continue;
        }
        if (SameDirection(dirOf(C[n]), m_angSegLast)) break;
        // The last segment keeps the direction it had: it now ends where its old line meets entry k.
        const TPointF pf = moved(C[n].p1, m_angSegLast, kLastSegmentReach);
        const int k = m_hole ? 1 : 0;
        TPointF pnew;
        if (!IsLinesIntersect(C[n].p1, pf, C[k].p1, C[k].p2, pnew)) {
            error();
            break;
        }
        // Both ends get the same point, which keeps the ring closed.
        C[k].p1 = pnew;
        C[n].p2 = pnew;
    }
    return 0;
}

int TNormalizeCTR::GetCrossCheckContourSurfsList(const TContourList& C, int red, float& ShiftDist) const
{
    ShiftDist = 0;
    if (C.size() < 2) return kNoCross;
    int blue = 0, green = 0, yellow = 0;
    GetColor3SurfsIndexes(C, red, blue, green, yellow);
    const double angRed = dirOf(C[red]);
    for (int i = 1; i <= lastIndex(C); ++i) {
        // Red's direct neighbours touch it at its ends and would count as crossings. Segments
        // parallel to red are skipped as well.
        if (i == red || i == blue || i == green) continue;
        if (SameDirection(dirOf(C[i]), angRed) || SameDirection(revOf(C[i]), angRed)) continue;
        const TPointF p = SegmentsIntersect(C[red].p1, C[red].p2, C[i].p1, C[i].p2);
        if (Is_NONE_POINT(p)) continue;
        // The distance from the crossing to red's end, scaled, tells how far the contour must be
        // pulled back.
        ShiftDist = static_cast<float>(GetDistance(p, C[red].p2) * ShiftDistScale);
        return i;
    }
    return kNoCross;
}

int TNormalizeCTR::ShiftContourSurfsListViaRedSurf(TContourList& C, int red, float e)
{
    const double redAngle = dirOf(C[red]);
    const double back = redAngle + std::numbers::pi;
    // Moves red and the segments before it backwards until one running against red can grow at its
    // end and absorb the shift.
    for (int i = red; i >= 1; --i) {
        if (SameDirection(revOf(C[i]), redAngle)) {
            C[i].p2 = moved(C[i].p2, dirOf(C[i]), e);
            break;
        }
        C[i].p1 = moved(C[i].p1, back, e);
        C[i].p2 = moved(C[i].p2, back, e);
    }
    const int n = lastIndex(C);
    for (int i = red + 1; i <= n; ++i) {
        // On the other side a segment running the same way as red absorbs the shift by growing at
        // its start.
        if (SameDirection(dirOf(C[i]), redAngle)) {
            C[i].p1 = moved(C[i].p1, back, e);
            break;
        }
        C[i].p1 = moved(C[i].p1, back, e);
        // The last segment keeps its end, so the point where the ring closes does not move from
        // this side.
        if (i < n) C[i].p2 = moved(C[i].p2, back, e);
    }
    return 0;
}

int TNormalizeCTR::NormalizeSurfsListCTR(TContourList& C, float minSurfLength)
{
    InitContourAnglesAndCheckCTR_HOLE(C);
    // The neighbour table names three segments besides the red one: a shorter ring is left as it is.
    if (C.size() < 4) return 0;
    int count = 0;
    // Segments are handled in order on the contour as already changed, while the reference angles
    // stay those taken at the start.
    for (int i = 1; i <= lastIndex(C); ++i) {
        float d = CheckMinSurfLength(C, i, minSurfLength);
        if (d >= 0) continue;
        const int dir = GetSelfInitDirViaContourAng(C, i);
        // A shortfall of 2 lengthens a segment running forward by 2, any other by 2.4.
        d = dir > 0 ? d : d * 1.2f;
        ModifyContour_RGY_SurfsList(C, i, std::fabs(d));
        float shift = 0;
        if (GetCrossCheckContourSurfsList(C, i, shift) >= 0) {
            // Pulls back by at least 1, even when the crossing lies almost at red's end.
            shift = std::max(shift, 1.0f);
            ShiftContourSurfsListViaRedSurf(C, i, shift);
        }
        ++count;
    }
    return count;
}

int NormalizeSurfsListCTR(TContourList& C, float minSurfLength)
{
    TNormalizeCTR n;
    return n.NormalizeSurfsListCTR(C, minSurfLength);
}

}  // namespace tvl
