// model/tnvx_ovek_horiz_graphsort.h: orients a tree of dimensions from its main point outward.
#pragma once

#include "servicebase/tvl_utils.h"

namespace tvl {

/// Picks the main point (the source with the most links: every dimension touching it leads away
/// from it; ties to the smaller surface number), walks the tree from it depth-first and turns every
/// dimension that points back towards it: NR and KR exchanged, Sign negated. The number and order
/// of the dimensions do not change. Returns the main point, or 0 (no surface number) when no point
/// qualifies; the arrays are then left as they were.
/// \pre NR, KR and Sign have the same length
std::int32_t HorizontalSortDimensionTree(TIntArr& NR, TIntArr& KR, TIntArr& Sign);

}  // namespace tvl
