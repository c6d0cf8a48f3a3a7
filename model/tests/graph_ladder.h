// model/tests/graph_ladder.h: the largest dimension list the tree check meets, shared by its test
// and its benchmark: a ladder of 600 surfaces (natives 1..199, heat-treated twins 201..399, coated
// twins 401..) hanging from a surface that lies on no cycle.
#pragma once

#include "model/tvl_tnvx_tkr_graph_check.h"

namespace tvl::graph_samples {

/// The number of the i-th surface of the ladder (0..598).
inline int ladderSurface(int i) { return i < 199 ? i + 1 : (i < 398 ? i - 199 + 201 : i - 398 + 401); }

/// The ladder's links: two rails of 299 surfaces joined rung by rung, with a pendant start.
inline void laddersWithAPendant(TIntArr& NR, TIntArr& KR)
{
    const int rungs = 299;
    NR.push_back(ladderSurface(598));
    KR.push_back(ladderSurface(0));
    for (int i = 0; i < rungs; ++i) {
        const int a = i, b = i + rungs;
        NR.push_back(ladderSurface(a));
        KR.push_back(ladderSurface(b));
        if (i + 1 < rungs) {
            NR.push_back(ladderSurface(a));
            KR.push_back(ladderSurface(a + 1));
            NR.push_back(ladderSurface(b));
            KR.push_back(ladderSurface(b + 1));
        }
    }
}

}  // namespace tvl::graph_samples
