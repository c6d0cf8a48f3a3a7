// core/structure/cntrlchains.h: the chain of a dimension that is not made directly: the path
// between its two vertices in the tree of technological dimensions (`lg`), found by a
// depth-first search that tries vertices in ascending order, with the sign of every link.
#pragma once

#include "core/structure/structure_blocks.h"

namespace core {

/// Link list of a chain: entry 1 the closing link, entries 2..iss the technological dimensions.
using ChainList = FixedArray<i16, 1, 401>;

/// `iss` on entry that selects the control mode (signed links, closing link left as set).
inline constexpr int kControlMode = 500;

/// The path from q to p over lg, with n technological dimensions (vertices 1..n+1). Results:
/// msu, iss (links + 1; 0 when no path) and wtmr (+1/-1 per dimension on it, entries 1..n).
void make_cep(StructureContext& ctx, int chain, int p, int q, ChainList& msu, int& iss, int n);
/// The same search for the ring records; clears wtmr(1..400).
void make_cep_k(StructureContext& ctx, int p, int q, ChainList& msu, int& iss, int n);
/// The vertex of surface s current after the first k technological dimensions: its machined
/// version if one of them machines it, else its base version; 0 when none names it.
int kkvers(const StructureContext& ctx, int k, int s);
/// The chain of control-card dimension k (control mode; T331 when none); in a runout pass its
/// runout pairs are taken out.
void make_cntrlcep(StructureContext& ctx, int k, int& iss, ChainList& msu);

}  // namespace core
