// core/structure/sort_m.h: order of the blank's technological dimensions: the lines of the
// first operation are oriented into a tree from one root surface and put in the order of a
// walk through it; in the runout pass the blank's runout records are completed first.
#pragma once

#include "core/structure/structure_blocks.h"

#include <vector>

namespace core {

/// Cycles of the orientation passes before the blank's dimensions count as not forming a tree.
inline constexpr int kOrientationCyclesPerEdge = 2;
/// Limits of the walk.
inline constexpr int kWalkStackMax = 401;
inline constexpr int kWalkListMax = 400;

/// Orders the blank's lines of the technology data (no arguments; works on the blocks).
void sortth(StructureContext& ctx);
/// Orients the n edges kh(i) - kk(i) (0-based lists) so that no two share a right end; flag(i)
/// 1 keeps edge i, -1 reverses it. False when the passes do not settle (the edges close a loop
/// or are more than the surfaces less one).
bool rileft(StructureContext& ctx, const std::vector<int>& kh, const std::vector<int>& kk,
            std::vector<int>& flag);
/// Walk from the root (the tail of the first edge whose tail no edge reaches): the numbers
/// (1-based) of the edges reached, in walk order, into myindex(1..nmy).
void ffvert(StructureContext& ctx, const std::vector<int>& kh, const std::vector<int>& kk,
            FArr<i16, 1, 4000>& myindex, int& nmy);
/// Removes every line whose th is -1 from the line lists; itz and `it` shrink accordingly.
void sgatbien(StructureContext& ctx, int& itz);

}  // namespace core
