// core/structure/normend_m.h: nominals of the technological dimensions: one solve of the
// chain equations in middle values, then one dimension fixed at a time (given nominals first),
// rounded to a normal size or a short decimal within the margins of its chains; plus the
// helpers that turn middle values into nominals, find short decimals and report chains whose
// nominals cannot be settled.
#pragma once

#include "core/structure/structure_blocks.h"

#include <span>

namespace core {

/// Nominals of the current direction (no arguments; works on the blocks).
void normend(StructureContext& ctx);
/// The nominal of middle value m with deviations up, lo: m - (up - lo)/2 - lo in single
/// precision, moved to the next single-precision value toward +infinity.
float getnormalnom(float m, float up, float lo);
/// A value with few decimals between lo and hi.
float roundvalue(float lo, float hi);
/// Reports chain kt whose nominals cannot be settled, with the given nominals that contradict
/// the solved middle values x; fm '-' (component q below zero), 'K', or any other character.
void gennomerr(StructureContext& ctx, const FixedArray<i8, 1, 400>& normal, const FixedArray<r32, 1, 8000>& x, int q,
               int kt, char fm);

/// The chain system Σ tmr(r, s) x(s) = b(r), r = 1..n, solved into x (b unchanged); E001 when
/// it is singular.
void datasimq(StructureContext& ctx, int n, FixedArray<r32, 1, 8000>& x, const FixedArray<r32, 1, 400>& b);
/// The same with the columns where each row r = 1..n of tmr is not zero given, in increasing
/// order (members[memberStart[r] .. memberStart[r + 1]), as the chains' members), so that the
/// rows are not scanned again; with `coefficients` as long as `members`, coefficients[k] is
/// tmr(r, members[k]), which is then not read from the matrix.
void datasimq(StructureContext& ctx, int n, FixedArray<r32, 1, 8000>& x, const FixedArray<r32, 1, 400>& b,
              std::span<const int> memberStart, std::span<const int> members, std::span<const i16> coefficients = {});
/// The columns of such a system: the rows where column s (1..n) is not zero, in increasing
/// order (rows[start[s] .. start[s + 1])), with the coefficient of each (as the chains of each
/// dimension); start empty where they are not given.
struct ChainColumns {
    std::span<const int> start, rows, coefficients;
};
/// The same with the coefficients and the columns of the same non-zeros given too, so that they
/// are not gathered from the rows again.
void datasimq(StructureContext& ctx, int n, FixedArray<r32, 1, 8000>& x, const FixedArray<r32, 1, 400>& b,
              std::span<const int> memberStart, std::span<const int> members, std::span<const i16> coefficients,
              const ChainColumns& columns);
/// Gaussian elimination with partial pivoting on the column-major n x n matrix a of 16-bit
/// coefficients (destroyed) and the right-hand side b (the solution on return); ks = 1 on a
/// zero pivot.
void gsim(std::int16_t* a, float* b, int n, int& ks);

}  // namespace core
