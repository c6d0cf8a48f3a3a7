// core/structure/flagnl_m.cpp: field side of a drawing dimension and deviations of a profile.
#include "core/structure/flagnl_m.h"

namespace core {

namespace {
bool isEndFace(std::int16_t t) { return t == 1 || t == 6; }
bool isAxis(std::int16_t t) { return t == 4 || t == 5; }
}  // namespace

std::int16_t flagnl1(std::int16_t t1, std::int16_t t2, float v)
{
    // The first rule that applies decides.
    if (isEndFace(t1) && isAxis(t2)) return 0;
    if (isEndFace(t2) && isAxis(t1)) return 0;
    if (t2 > 5 && t1 <= 5 && v > 0) return -1;
    if (t1 > 5 && t2 <= 5 && v < 0) return -1;
    if (t2 > 5 && t1 <= 5 && v < 0) return 1;
    if (t1 > 5 && t2 <= 5 && v > 0) return 1;
    if (isAxis(t1) && t2 <= 3) return 1;
    if (isAxis(t1) && t2 <= 8) return -1;
    return 0;
}

void otklprof(std::int16_t profile, float t, float& upper, float& lower)
{
    if (profile == 0) {
        upper = t / 2;
        lower = -t / 2;
    } else if (profile == 1) {
        upper = t;
        lower = 0;
    } else {
        upper = 0;
        lower = -t;
    }
}

}  // namespace core
