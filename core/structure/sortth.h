// core/structure/sortth.h: order of the blank's technological dimensions: the lines of the
// first operation are oriented into a tree from one root surface and put in the order of a
// walk through it (ffvert.h); in the runout pass the blank's runout records are completed first.
#pragma once

#include "core/structure/structure_blocks.h"

#include <vector>

namespace core {

struct RunContext;

/// The technology reader's entry of the ordering. It has no structure context to order the
/// blank's lines with, so the run stops with the core's "step not available" message; the
/// ordering itself is sortth(StructureContext&) below.
void sortth(RunContext& ctx);

/// Cycles of the orientation passes before the blank's dimensions count as not forming a tree.
inline constexpr int kOrientationCyclesPerEdge = 2;
/// Orders the blank's lines of the technology data (works on the blocks of the context).
void sortth(StructureContext& ctx);
/// Orients the n edges kh(i) - kk(i) (0-based lists) so that no two share a right end; flag(i)
/// 1 keeps edge i, -1 reverses it. False when the passes do not settle (the edges close a loop
/// or are more than the surfaces less one).
bool rileft(StructureContext& ctx, const std::vector<int>& kh, const std::vector<int>& kk, std::vector<int>& flag);
/// Removes every line whose th is -1 from the line lists; itz and `it` shrink accordingly.
void sgatbien(StructureContext& ctx, int& itz);

}  // namespace core
