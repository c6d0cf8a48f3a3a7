// core/structure/fixed_array.h: fixed arrays of the dimension-structure blocks with checked
// indices, held inline (the blocks are large and allocated once per run). The bounds of the data blocks are the limits of the data model: an index outside
// them ends the core with a clear line on standard error and exit status 2, never a wrap or a
// write outside the array.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/base/fixed_array.h"

namespace core {

/// Ends the core through the bounds stop of the data blocks (exit status 2).
[[noreturn]] inline void boundsStop(const char* what, long index, long lo, long hi) {
    bounds_failure(what, index, lo, hi);
}

/// One-dimensional array with the index range Lo..Hi (inclusive), addressed as a[i].
template <typename T, long Lo, long Hi>
class FArr {
public:
    static_assert(Hi >= Lo);
    static constexpr long lo = Lo;
    static constexpr long hi = Hi;
    static constexpr std::size_t size = std::size_t(Hi - Lo + 1);

    T& operator[](long i) {
        if (i < Lo || i > Hi) boundsStop("array", i, Lo, Hi);
        return v_[std::size_t(i - Lo)];
    }
    const T& operator[](long i) const {
        if (i < Lo || i > Hi) boundsStop("array", i, Lo, Hi);
        return v_[std::size_t(i - Lo)];
    }
    void fill(const T& x) { v_.fill(x); }
    /// Sets entries a..b (inclusive, checked) to x.
    void fill(long a, long b, const T& x) {
        for (long i = a; i <= b; ++i) (*this)[i] = x;
    }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }

private:
    std::array<T, size> v_{};
};

/// Two-dimensional array (1..R, 1..C) stored column by column, addressed as a(r, c).
template <typename T, long R, long C>
class FArr2 {
public:
    static constexpr long rows = R;
    static constexpr long cols = C;

    T& operator()(long r, long c) {
        check(r, c);
        return v_[std::size_t((c - 1) * R + (r - 1))];
    }
    const T& operator()(long r, long c) const {
        check(r, c);
        return v_[std::size_t((c - 1) * R + (r - 1))];
    }
    void fill(const T& x) { v_.fill(x); }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }

private:
    static void check(long r, long c) {
        if (r < 1 || r > R) boundsStop("matrix row", r, 1, R);
        if (c < 1 || c > C) boundsStop("matrix column", c, 1, C);
    }
    std::array<T, std::size_t(R * C)> v_{};
};

}  // namespace core
