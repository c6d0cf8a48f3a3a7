// core/structure/getktype.cpp: the surface kind of a surface of the current direction.
#include "core/structure/getktype.h"

#include "core/base/tvl_common.h"

namespace core {

std::int16_t getktype(const tvl_common& c, std::int16_t surface)
{
    for (long i = 1; i <= c.ik; ++i) {
        if (c.kk[i] == surface) return c.mzls[i];
    }
    return c.mzls[c.ik + 1];
}

}  // namespace core
