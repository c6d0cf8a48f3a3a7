// core/structure/tests/lemon_oracle.h: the optimum branching of an edge list by LEMON's
// minimum-cost arborescence (cost = -weight, root 0), the oracle of the tree search. LEMON's
// maps need the C++17 allocator interface, so the oracle lives in a translation unit of its own.
#pragma once

#include "core/structure/edmond_m.h"

#include <set>

namespace core::test {

struct LemonTree {
    long weight = 0;
    std::set<int> edges;  ///< 1-based edge numbers
    bool spanning = false;
};

/// `forbidden`: an edge left out of the graph (0 for none).
LemonTree lemonBranching(const WeightedEdges& g, int forbidden = 0);

}  // namespace core::test
