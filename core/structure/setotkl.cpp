// core/structure/setotkl.cpp: deviations after a pattern.
#include "core/structure/setotkl.h"

#include <cmath>

namespace core {

void setotkl(float t, float up, float lo, float& newUp, float& newLo, float c) {
    constexpr float kNone = 1e-6f;
    if (std::fabs(up) <= kNone) {
        newUp = 0.0f;
        newLo = -t;
    } else if (std::fabs(lo) <= kNone) {
        newUp = t;
        newLo = 0.0f;
    } else if (std::fabs(up + lo) <= kNone) {
        newUp = t / 2.0f;
        newLo = -t / 2.0f;
    } else if (up <= 0.0f) {
        newUp = up / c;
        newLo = up / c - t;
    } else {
        newUp = lo / c + t;
        newLo = lo / c;
    }
}

}  // namespace core
