// core/structure/neighbour_blocks.h: the blocks of the scheme printer and of the stage plan that
// the dimension-structure calculation reads and writes, until their owners bring them into
// the run context.
#pragma once

#include "core/base/fixed_array.h"

#include <cstdint>

namespace core::nb {

/// Data of the stage plan that the coordinates read.
struct planetdefs {
    FixedArray<std::int16_t, 1, 500> dopbases{"dopbases"};
    std::int16_t dopbasessize = 0;
    std::int16_t addbases = 0;
};

/// Allowance stages of the scheme of the structure.
struct eq_ttr03 {
    FixedArray<std::int16_t, 1, 300> zhe{"zhe"}, zke{"zke"};
};

}  // namespace core::nb
