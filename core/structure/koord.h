// core/structure/koord.h: coordinates of the surfaces along one coordinate direction, measured
// from the start surface of the first drawing dimension: the finished part along the drawing
// dimensions, the earlier states walking back the allowances, and the vertices of the T-graph.
#pragma once

#include "core/structure/structure_blocks.h"

namespace core {

/// Coordinate answered for a surface that has no state up to the given operation.
inline constexpr float kCoordNotFound = -111111.0f;
/// An allowance at or below this value makes no earlier state.
inline constexpr float kAllowanceEpsilon = 1e-8f;

/// Records 1..ik+1: the finished part's surfaces along the drawing dimensions (K261 when a
/// dimension starts at a surface no earlier dimension reached).
void koorddet(StructureContext& ctx);
/// Appends the earlier states of every machined surface, one per allowance, and the allowance
/// list (T141, K012; T262/T263 when the records do not match the vertices).
void koordprip(StructureContext& ctx);
/// Hands the records to the vertices: the latest free vertex of the record's surface.
void koordtec(StructureContext& ctx);
/// pt of the latest vertex of surface `surf` whose operation does not come after `op`, or
/// kCoordNotFound.
float getteccoordviaoperandsurf(const StructureContext& ctx, int op, int surf);

}  // namespace core
