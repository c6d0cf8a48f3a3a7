// model/vorlane_graphs_bellmanford.h: the shortest path between two surfaces on an edge list with
// weights of any sign, detecting a negative cycle reachable from the start.
#pragma once

#include <cstdint>
#include <vector>

#include "model/vorlane_graphs_path.h"

namespace tvl {

struct TEdge {
    std::int32_t Source = 0, Destination = 0, Weight = 0;
};
using TGraphBF = std::vector<TEdge>;

/// True with the path in `Path`; false with an empty path when a negative cycle is reachable from
/// Start, when no path leads to Finish, when a vertex lies outside 0..VertexCount-1, or when a
/// length would leave the 32-bit range.
bool BellmanFord(const TGraphBF& Graph, std::int32_t VertexCount, std::int32_t Start, std::int32_t Finish, TPath& Path);

}  // namespace tvl
