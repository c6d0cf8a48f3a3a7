// core/input/vertkh_m.h: connectivity of the drawing graph of one direction.
//
// The drawing dimensions of a direction are edges from their start to their end surface. The
// calculation needs them connected from the direction's root and ordered so that every
// dimension starts at a surface already reached. `vertkh` tests the graph, walks it, reports a
// graph that is not connected (K138), puts the direction's drawing data into walk order and
// writes the Graphviz file of the graph, "TIRVELO.GV" followed by the direction digit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

struct RunContext;
struct ReaderContext;

/// Work-folder path of the graph file of direction d.
std::string graphviz_file_name(const RunContext& ctx, std::int16_t d);

/// Writes the graph file of direction d from `kh`, `kk`, `ik` with the title (CP866).
void makegraphviztkr(RunContext& ctx, std::string_view title, std::int16_t d);

/// Tests and walks the drawing graph of the current direction and reorders its data.
void vertkh(ReaderContext& rc);

}  // namespace core
