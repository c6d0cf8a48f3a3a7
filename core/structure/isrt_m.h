// core/structure/isrt_m.h: stable sort of the rows of a small 16-bit matrix by a key vector.
#pragma once

#include <cstdint>

namespace core {

/// Position of element (i, j) of a matrix of n rows in the general storage mode (ms 0):
/// i + n (j - 1).
void ffloc(int i, int j, int& ir, int n, int ms);
/// Sorts the rows of a (n rows, m columns, column after column; 1-based element (i, j) at
/// a[ffloc - 1]) by the keys b, ascending and stable (signed comparison), into r, which needs
/// max(2n, n m) places.
void isrt(const std::int16_t* a, const std::int16_t* b, std::int16_t* r, int n, int m, int ms);

}  // namespace core
