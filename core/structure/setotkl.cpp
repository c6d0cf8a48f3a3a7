// core/structure/setotkl.cpp: deviations after a pattern.
#include "core/structure/setotkl.h"

#include <cmath>

namespace core {

namespace {
/// Deviations closer to zero than this count as not given (they are read from 7-decimal fields).
constexpr float kNone = 1e-6f;
}  // namespace

SetotklResult setotkl(float t, float up, float lo, float& newUp, float& newLo, float c)
{
    if (std::fabs(up) <= kNone) {
        newUp = 0.0f;
        newLo = -t;
        return SetotklResult::ok;
    }
    if (std::fabs(lo) <= kNone) {
        newUp = t;
        newLo = 0.0f;
        return SetotklResult::ok;
    }
    if (std::fabs(up + lo) <= kNone) {
        newUp = t / 2.0f;
        newLo = -t / 2.0f;
        return SetotklResult::ok;
    }
    SetotklResult r = SetotklResult::ok;
    if (std::fabs(c) <= kNone) {
        r = SetotklResult::zeroScale;
        c = 1.0f;
    }
    if (up <= 0.0f) {
        newUp = up / c;
        newLo = up / c - t;
    } else {
        newUp = lo / c + t;
        newLo = lo / c;
    }
    return r;
}

}  // namespace core
