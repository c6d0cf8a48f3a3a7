// core/base/fixed_array.h: checked fixed-size arrays for the core's data blocks.
//
// The core's data blocks have fixed bounds (1-based, some 0-based). An index outside them is a
// bug of the calling routine; the run then stops at once with exit status 2 and one line on
// standard error naming the array, never with a wrap or an out-of-bounds write. Every fixed
// array of the core is one of these two templates; the elements live on the heap, so a block
// of large arrays stays small itself.
#pragma once

#include <cstddef>
#include <vector>

namespace core {

/// Exit status of a run stopped by an index outside a fixed array's bounds.
inline constexpr int kExitBoundsCheck = 2;

/// Writes "Run-time error: index I outside LO..HI of array NAME" to standard error and stops
/// the run with kExitBoundsCheck (RunStop).
[[noreturn]] void bounds_failure(const char* name, long index, long lo, long hi);

/// One-dimensional array with index bounds Lo..Hi (inclusive), as the data blocks declare them.
template <class T, long Lo, long Hi>
class FixedArray {
    static_assert(Hi >= Lo, "empty bounds");

public:
    static constexpr long lo = Lo;
    static constexpr long hi = Hi;

    explicit FixedArray(const char* name = "array", const T& init = T{})
        : name_(name), v_(static_cast<std::size_t>(Hi - Lo + 1), init)
    {
    }

    T& operator[](long i)
    {
        if (i < Lo || i > Hi) bounds_failure(name_, i, Lo, Hi);
        return v_[static_cast<std::size_t>(i - Lo)];
    }
    const T& operator[](long i) const
    {
        if (i < Lo || i > Hi) bounds_failure(name_, i, Lo, Hi);
        return v_[static_cast<std::size_t>(i - Lo)];
    }

    void fill(const T& value) { v_.assign(v_.size(), value); }
    /// Sets entries a..b (inclusive, each checked) to the value.
    void fill(long a, long b, const T& value)
    {
        for (long i = a; i <= b; ++i) (*this)[i] = value;
    }
    static constexpr long size() { return Hi - Lo + 1; }
    const char* name() const { return name_; }
    /// The elements Lo..Hi in order, for routines that take a plain array.
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }

private:
    const char* name_;
    std::vector<T> v_;
};

/// Two-dimensional array with bounds Lo1..Hi1 by Lo2..Hi2, indexed as a(i, j); a stop names the
/// array and the index out of its bounds.
template <class T, long Lo1, long Hi1, long Lo2, long Hi2>
class FixedArray2 {
    static_assert(Hi1 >= Lo1 && Hi2 >= Lo2, "empty bounds");

public:
    explicit FixedArray2(const char* name = "array", const T& init = T{})
        : name_(name), v_(static_cast<std::size_t>((Hi1 - Lo1 + 1) * (Hi2 - Lo2 + 1)), init)
    {
    }

    T& operator()(long i, long j) { return v_[offset(i, j)]; }
    const T& operator()(long i, long j) const { return v_[offset(i, j)]; }
    void fill(const T& value) { v_.assign(v_.size(), value); }

private:
    std::size_t offset(long i, long j) const
    {
        if (i < Lo1 || i > Hi1) bounds_failure(name_, i, Lo1, Hi1);
        if (j < Lo2 || j > Hi2) bounds_failure(name_, j, Lo2, Hi2);
        return static_cast<std::size_t>((i - Lo1) * (Hi2 - Lo2 + 1) + (j - Lo2));
    }

    const char* name_;
    std::vector<T> v_;
};

}  // namespace core
