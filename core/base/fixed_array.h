// core/base/fixed_array.h: checked fixed-size arrays for the core's data blocks.
//
// The core's data blocks have fixed bounds (1-based, some 0-based). An index outside them is a
// bug of the calling routine; the run then stops at once with exit status 2 and one line on
// standard error naming the array, never with a wrap or an out-of-bounds write. Every fixed
// array of the core is one of these two templates; the elements live on the heap, so a block
// of large arrays stays small itself.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace core {

/// Exit status of a run stopped by an index outside a fixed array's bounds.
inline constexpr int kExitBoundsCheck = 2;

/// Writes "Run-time error: index I outside LO..HI of array NAME" to standard error and stops
/// the run with kExitBoundsCheck (RunStop).
[[noreturn]] void bounds_failure(const char* name, long index, long lo, long hi);

/// How much of a large array of plain values that start at zero a run at the limits of its
/// tables fills. Most such arrays are bounded far beyond what a run uses and see only their
/// first entries (`sparse`); a few are filled nearly whole or cleared whole by every large run
/// (`whole`: the chain matrices, the chain store). Only the cost of the memory depends on it:
/// the `whole` arrays lie together on large pages, where a run that touches any of them pays
/// one zeroed large page for all; each `sparse` one on small pages of its own, paid page by page
/// as the run reaches them.
enum class Fill { sparse, whole };

namespace detail {

/// Which pages a large array wants: large pages for the arrays of plain values that a large run
/// fills nearly whole (Fill::whole), small ones for the other arrays (only their first elements
/// are used in all but the largest runs, or they are made as they are reached).
enum class Pages { large, small };
/// Zeroed memory of the given size for an array: a reserve the process keeps for its arrays
/// (a large array that finds it used up is mapped alone), which reads as zero and is given memory
/// only when first written (a table a run never touches costs neither a fill nor memory). Arrays
/// from kZeroPagesFrom up get pages of their own, smaller ones are packed. Null when the system
/// gives none; the caller then takes the heap's.
void* map_zero_pages(std::size_t bytes, Pages kind) noexcept;
/// Gives back what map_zero_pages gave for the same size (kept for a later array of that size
/// and kind, or unmapped when it was mapped alone).
void unmap_zero_pages(void* p, std::size_t bytes) noexcept;
/// Whether p lies in the part of map_zero_pages' reserve for the kind.
bool in_page_reserve(const void* p, Pages kind) noexcept;
/// Arrays from this size up have pages of their own in map_zero_pages' reserve: plain values that
/// start at zero (which need no fill), and elements of the other types (made when first reached,
/// so the memory ahead of them stays untouched, outside the dense heap). Smaller arrays of plain
/// values that start at zero are packed in the reserve; the other small ones come from the heap.
inline constexpr std::size_t kZeroPagesFrom = 12 * 1024;

/// The elements of a fixed array. Arrays of plain values that start at zero are zeroed memory
/// that is not filled: the large ones (kZeroPagesFrom) are pages that stay untouched until the
/// run uses them, so a run pays only for the parts of the limit-sized blocks it fills; the
/// others are packed in the same reserve (calloc's when it has none). Other arrays of plain
/// values are filled with their initial value. The elements of the other types (texts, records
/// of texts: the large blocks of a run) are made from their initial value when first reached:
/// everything up to the highest index used so far is made, the rest of the (uninitialised, so
/// untouched; large ones on map_zero_pages' pages) memory waits. A fill makes them all hold the
/// value again without touching the memory; data() makes every element. Copies copy the
/// elements.
template <class T>
class ArrayStorage {
    static constexpr bool plain = std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>;

public:
    ArrayStorage(std::size_t n, const T& init, Fill fill = Fill::sparse) : n_(n), init_(init)
    {
        if constexpr (plain) {
            if (isZero(init)) {
                // Small arrays are packed together on the large pages (see kZeroPagesFrom).
                const bool whole = fill == Fill::whole || n * sizeof(T) < kZeroPagesFrom;
                p_ = static_cast<T*>(map_zero_pages(n * sizeof(T), whole ? Pages::large : Pages::small));
                mapped_ = p_ != nullptr;
                if (!p_) p_ = static_cast<T*>(std::calloc(std::max<std::size_t>(n, 1), sizeof(T)));
                if (!p_) throw std::bad_alloc();
                built_ = n_;
                return;
            }
            allocate();
            std::uninitialized_fill_n(p_, n_, init);
            built_ = n_;
            return;
        }
        const std::size_t bytes = n * sizeof(T);
        if (bytes >= kZeroPagesFrom) p_ = static_cast<T*>(map_zero_pages(bytes, Pages::small));
        mapped_ = p_ != nullptr;
        if (!p_) allocate();
    }
    ArrayStorage(const ArrayStorage& o) : n_(o.n_), init_(o.init_)
    {
        allocate();
        std::uninitialized_copy_n(o.p_, o.built_, p_);
        built_ = o.built_;
    }
    ArrayStorage& operator=(const ArrayStorage& o)
    {
        // Same bounds: the array's type fixes the size.
        if (this == &o) return *this;
        const std::size_t common = std::min(built_, o.built_);
        std::copy_n(o.p_, common, p_);
        if (built_ > o.built_) std::fill(p_ + o.built_, p_ + built_, o.init_);
        if (o.built_ > built_) {
            std::uninitialized_copy(o.p_ + built_, o.p_ + o.built_, p_ + built_);
            built_ = o.built_;
        }
        init_ = o.init_;
        return *this;
    }
    ~ArrayStorage()
    {
        std::destroy_n(p_, built_);
        if (mapped_)
            unmap_zero_pages(p_, n_ * sizeof(T));
        else
            std::free(p_);
    }

    // An element access is a compare and a load at every call site; making the elements not
    // made yet is a call of its own (build), taken once per element at most. (Left to the
    // compiler, the whole making was inlined into the access and the access then called.)
    [[gnu::always_inline]] T& operator[](std::size_t i)
    {
        if constexpr (!plain)
            if (i >= built_) [[unlikely]]
                build(i + 1);
        return p_[i];
    }
    [[gnu::always_inline]] const T& operator[](std::size_t i) const
    {
        if constexpr (!plain)
            if (i >= built_) [[unlikely]]
                build(i + 1);
        return p_[i];
    }
    T* data()
    {
        build(n_);
        return p_;
    }
    const T* data() const
    {
        build(n_);
        return p_;
    }
    void assign(const T& value)
    {
        std::fill_n(p_, built_, value);
        init_ = value;
    }

private:
    static bool isZero(const T& v)
    {
        unsigned char zero[sizeof(T)] = {};
        return std::memcmp(&v, zero, sizeof(T)) == 0;
    }
    void allocate()
    {
        p_ = static_cast<T*>(std::malloc(std::max<std::size_t>(n_, 1) * sizeof(T)));
        if (!p_) throw std::bad_alloc();
    }
    /// Makes the elements up to (not including) `upto` from the initial value.
    [[gnu::noinline]] void build(std::size_t upto) const
    {
        if (upto <= built_) return;
        // Arrays of texts are mostly filled in order, one element after another, from a short
        // initial value (empty or a few characters, held in the text itself). Such elements cost
        // a few stores each, the call more: a few more than asked for are made at once, so that
        // a walk through the array calls this once per kAhead elements, not once per element.
        // (Elements made ahead read as the initial value, as every element not made yet does;
        // a long initial value takes a block of its own per element: those are made as reached.)
        if constexpr (std::is_same_v<T, std::string>) {
            if (init_.size() <= T().capacity()) {
                constexpr std::size_t kAhead = 32;
                upto = std::min(n_, std::max(upto, built_ + kAhead));
                if (init_.empty()) {
                    T* const end = p_ + upto;  // (a local: the stores could alias the members)
                    for (T* q = p_ + built_; q != end; ++q) ::new (static_cast<void*>(q)) T();
                    built_ = upto;
                    return;
                }
            }
        }
        std::uninitialized_fill(p_ + built_, p_ + upto, init_);
        built_ = upto;
    }

    std::size_t n_;
    mutable std::size_t built_ = 0;  ///< elements made: 0 .. built_-1
    T init_;                         ///< the value of every element not made yet
    T* p_ = nullptr;
    bool mapped_ = false;  ///< p_ is map_zero_pages' (a copy is always the heap's)
};

}  // namespace detail

/// One-dimensional array with index bounds Lo..Hi (inclusive), as the data blocks declare them.
template <class T, long Lo, long Hi>
class FixedArray {
    static_assert(Hi >= Lo, "empty bounds");

public:
    static constexpr long lo = Lo;
    static constexpr long hi = Hi;

    explicit FixedArray(const char* name = "array", const T& init = T{}, Fill fill = Fill::sparse)
        : name_(name), v_(static_cast<std::size_t>(Hi - Lo + 1), init, fill)
    {
    }

    [[gnu::always_inline]] T& operator[](long i)
    {
        if (i < Lo || i > Hi) [[unlikely]]
            bounds_failure(name_, i, Lo, Hi);
        return v_[static_cast<std::size_t>(i - Lo)];
    }
    [[gnu::always_inline]] const T& operator[](long i) const
    {
        if (i < Lo || i > Hi) [[unlikely]]
            bounds_failure(name_, i, Lo, Hi);
        return v_[static_cast<std::size_t>(i - Lo)];
    }

    void fill(const T& value) { v_.assign(value); }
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
    detail::ArrayStorage<T> v_;
};

/// Two-dimensional array with bounds Lo1..Hi1 by Lo2..Hi2, indexed as a(i, j); a stop names the
/// array and the index out of its bounds.
template <class T, long Lo1, long Hi1, long Lo2, long Hi2>
class FixedArray2 {
    static_assert(Hi1 >= Lo1 && Hi2 >= Lo2, "empty bounds");

public:
    explicit FixedArray2(const char* name = "array", const T& init = T{}, Fill fill = Fill::sparse)
        : name_(name), v_(static_cast<std::size_t>((Hi1 - Lo1 + 1) * (Hi2 - Lo2 + 1)), init, fill)
    {
    }

    T& operator()(long i, long j) { return v_[offset(i, j)]; }
    const T& operator()(long i, long j) const { return v_[offset(i, j)]; }
    void fill(const T& value) { v_.assign(value); }
    /// The first element of row i (checked); the row's `row_length` elements Lo2..Hi2 follow
    /// in order: a scan along a row without a check per element.
    static constexpr long row_length = Hi2 - Lo2 + 1;
    const T* row(long i) const
    {
        const T* last = &v_[offset(i, Hi2)];  // makes the row's elements up to its last
        return last - (row_length - 1);
    }

private:
    std::size_t offset(long i, long j) const
    {
        if (i < Lo1 || i > Hi1) bounds_failure(name_, i, Lo1, Hi1);
        if (j < Lo2 || j > Hi2) bounds_failure(name_, j, Lo2, Hi2);
        return static_cast<std::size_t>((i - Lo1) * (Hi2 - Lo2 + 1) + (j - Lo2));
    }

    const char* name_;
    detail::ArrayStorage<T> v_;
};

}  // namespace core
