// core/structure/colrazm.h: ring pairs of the drawing's runout table.
//
// In the runout pass every drawing entry joins two surfaces; entries between surfaces of
// revolution (`vl` = -1) that follow one another form rings, whose runouts add up along the
// ring. `colrazm` collects the pairs of such entries for the runout chains.
#pragma once

namespace core {

struct RunContext;

/// For every ring entry n and every ring entry m that ends where n starts, appends the pair
/// (start, end) of n to `kkh`, `kkk` (one pair per such m) and counts it for n's direction in
/// `colrazm_dim_exist_via_dir`; `DET_RING` receives the number of pairs.
void colrazm(RunContext& ctx);

}  // namespace core
