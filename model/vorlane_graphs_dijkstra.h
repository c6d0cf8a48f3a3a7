// model/vorlane_graphs_dijkstra.h: the shortest path between two surfaces on a weight matrix, with
// fixed tie-breaking (the dimension chains cross-check it with Bellman-Ford).
#pragma once

#include <cstdint>
#include <vector>

#include "model/vorlane_graphs_path.h"

namespace tvl {

/// Weight matrix: entry [u][v] > 0 is an edge from u to v; 0 and negative entries are no edge.
using TGraph = std::vector<std::vector<std::int32_t>>;

/// The path of least total weight; among equal lengths the one settled first (lowest vertex
/// numbers first). Empty when there is none, when Start or Finish is outside 0..n-1, or when a
/// length would leave the 32-bit range (`overflow` then set, when given).
TPath Dijkstra(const TGraph& Graph, std::int32_t Start, std::int32_t Finish, bool* overflow = nullptr);

}  // namespace tvl
