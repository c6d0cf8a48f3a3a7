// model/vorlane_graphs_path.h: what the shortest-path searches share: the path type and the walk
// back along the predecessors a search leaves.
#pragma once

#include <cstdint>
#include <vector>

namespace tvl {

/// Vertices of a path from start to finish, both included.
using TPath = std::vector<std::int32_t>;

/// The path ending at `finish` read back along `pred` (-1 ends it). Empty when the predecessors
/// loop, which a finished search never leaves but a corrupted one could.
TPath followPredecessors(const std::vector<std::int32_t>& pred, std::int32_t finish);

}  // namespace tvl
