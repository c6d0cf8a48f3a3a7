// core/structure/colrazm.cpp: ring pairs of the drawing's runout table.
#include "core/structure/colrazm.h"

#include "core/control/run_context.h"

namespace core {
namespace {

constexpr std::int16_t kRingEntry = -1;  ///< `vl` of an entry between surfaces of revolution

}  // namespace

void colrazm(RunContext& ctx) {
    tvl_common& c = ctx.common;
    com_bin& b = ctx.bin;
    long pairs = 0;
    for (long n = 1; n <= c.il; ++n) {
        if (c.vl[n] != kRingEntry) continue;
        for (long m = 1; m <= c.il; ++m) {
            if (c.vl[m] != kRingEntry || c.lk[m] != c.lh[n]) continue;
            ++pairs;
            b.kkh[pairs] = c.lh[n];  // more pairs than the list holds stop the run (bounds)
            b.kkk[pairs] = c.lk[n];
            ++c.colrazm_dim_exist_via_dir[c.dirs[n]];
        }
    }
    b.DET_RING = static_cast<std::int16_t>(pairs);
}

}  // namespace core
