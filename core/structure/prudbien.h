// core/structure/prudbien.h: runout chains. Two technological dimensions of a chain made in the
// same operation from the same base, towards surfaces of the same coordinate direction, cancel
// as runouts and leave the chain as a pair; the ring pairs of the drawing get runout chains.
#pragma once

#include "core/structure/cntrlchains.h"

namespace core {

/// Takes the runout-cancelling pairs out of chain n: with prkk 0 by clearing their
/// coefficients in wtmr and recording "[b<m2>,b<m1>]" in wz_ud_bien(n); otherwise by removing
/// both entries from msu. Lowers iss by the entries removed and returns that number.
int udbienfromonechain(StructureContext& ctx, int n, int prkk, int& iss, ChainList& msu, FixedArray<i16, 1, 400>& wtmr);

/// The runout chain of every ring pair of the drawing, stored one after another in dopur, each
/// closed by -1 (T331 for a pair that no dimensions join).
void dopcepi_detail_ring_for_bien(StructureContext& ctx);

}  // namespace core
