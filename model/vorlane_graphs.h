// model/vorlane_graphs.h: shortest paths between surfaces for the dimension chains: Dijkstra on a
// weight matrix and Bellman-Ford on an edge list, with fixed tie-breaking so that both give the
// same path where they agree.
#pragma once

#include <cstdint>
#include <vector>

namespace tvl {

/// Weight matrix: entry [u][v] > 0 is an edge from u to v; 0 and negative entries are no edge.
using TGraph = std::vector<std::vector<std::int32_t>>;
struct TEdge {
    std::int32_t Source = 0, Destination = 0, Weight = 0;
};
using TGraphBF = std::vector<TEdge>;
/// Vertices of a path from start to finish, both included.
using TPath = std::vector<std::int32_t>;

/// The path of least total weight; among equal lengths the one settled first (lowest vertex
/// numbers first). Empty when there is none, when Start or Finish is outside 0..n-1, or when a
/// length would leave the 32-bit range (`overflow` then set, when given).
TPath Dijkstra(const TGraph& Graph, std::int32_t Start, std::int32_t Finish, bool* overflow = nullptr);

/// True with the path in `Path`; false with an empty path when a negative cycle is reachable from
/// Start, when no path leads to Finish, when a vertex lies outside 0..VertexCount-1, or when a
/// length would leave the 32-bit range.
bool BellmanFord(const TGraphBF& Graph, std::int32_t VertexCount, std::int32_t Start, std::int32_t Finish, TPath& Path);

}  // namespace tvl
