// core/structure/edmond_m.h: the optimum tree of technological dimensions. `edmond` finds the
// maximum-weight spanning branching of the T-graph by Edmonds' algorithm (best incoming arc per
// vertex, contraction of every contour with re-weighting, expansion) and `frmth2` writes the
// chosen base of every technological dimension back into the technology data.
//
// The order of the work is that of a scan over the live edge rows: the next vertex is the head
// of the first live row whose head is unprocessed, the best incoming arc is the first of equal
// weight in row order, contours keep the order in which their arcs entered the bouquet, the
// first lightest arc is the contour's minimum, and contours expand in the order recorded.
// Mergeable heaps, union-find and parent pointers give the same choices in O(m log m).
// Re-weighted values are 32-bit, without a floor, so graphs whose weights spread up to the
// 32000 cap keep an optimal tree.
#pragma once

#include "core/structure/structure_blocks.h"

#include <string_view>
#include <vector>

namespace core {

class StructureServices;

/// One row of the optimum tree: the chosen T-graph edge with its ends and table row.
struct TreeRow {
    int tail = 0;
    int head = 0;
    int ttr = 0;
    int edge = 0;
};

/// Result of the tree search on a weighted edge list.
struct BranchingResult {
    std::vector<TreeRow> rows;  ///< in the order of the edmg rows
    int contours = 0;           ///< contours contracted
};

/// Edge list for the tree search: edge e (1-based) from tail(e) to head(e) with weight(e).
struct WeightedEdges {
    std::vector<int> tail, head, weight, ttr;  ///< index 0 unused
    int vertexCount = 0;                       ///< vertices are 0..vertexCount-1
};

/// The tree search on an edge list (used by `edmond`; exposed for tests and benchmarks).
/// `it` names the first contracted vertex (it + 2), as in the debug listing.
BranchingResult optimumBranching(const WeightedEdges& g, int it, StructureContext* ctx = nullptr);

/// Optimum tree of the current direction: reads the T-graph and the weights gves, leaves the
/// tree in edmg rows 1..size, reports a tree of the wrong size (E999) and calls frmth2.
void edmond(StructureContext& ctx);

/// Writes the chosen edge of each technological dimension (the head vertex of its tree row)
/// into the technology data: th, boz, hoz, kt, nl, tcoff and ttr.
void frmth2(StructureContext& ctx, const std::vector<TreeRow>& tree);

/// Deletes rows first..n of a (d1 x 4 view) whose column 1 equals column 2, closing up.
void esgat(std::vector<TreeRow>& rows);
/// Writes the trimmed text as one debug line when debugging is on.
void dbg_print(StructureServices& svc, std::string_view text);
/// Deletes every occurrence of x from v, keeping the order of the rest.
void wsw(std::vector<int>& v, int x);

}  // namespace core
