// core/structure/tests/test_support.cpp: graph builders for the tests.
#include "test_support.h"

namespace core::test {

void setTGraph(StructureContext& ctx, const std::vector<std::pair<int, int>>& edges)
{
    // Places beyond ngt are not cleared, so a longer earlier graph leaves its entries there.
    ctx.tmr.ngt = i16(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        ctx.tmr.gth[long(i) + 1] = i16(edges[i].first);
        ctx.tmr.gtk[long(i) + 1] = i16(edges[i].second);
        // Each edge carries its own place, counted from 1: the second pair gives gttr[2] = 2.
        ctx.tmr.gttr[long(i) + 1] = i16(i + 1);
    }
}

}  // namespace core::test
