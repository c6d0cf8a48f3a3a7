// core/base/key_index.h: an index of the first entry of each key in a list of 16-bit keys, and
// the checked arrays that keep such an index valid.
//
// A look-up that scans a list for the first entry with a key becomes a table look-up. The
// index is built on the first look-up after the list changed: every write to the arrays below
// goes through an element reference (WriteRef) or a fill, and each marks the index stale; a
// read through a non-const array does not. The count of entries a look-up covers is part of
// the index: a look-up with another count builds it again.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/fixed_array.h"

namespace core {

/// The first position 1..n of each key, built from a key getter on demand.
class FirstKeyIndex {
public:
    void invalidate() { valid_ = false; }

    /// The first position 1..n whose key (key(p)) is `wanted`; 0 when none.
    template <class KeyOf>
    long find(long n, std::int16_t wanted, KeyOf key) const
    {
        if (!valid_ || n != n_) build(n, key);
        if (wanted < lo_ || wanted > hi_) return 0;
        return first_[static_cast<std::size_t>(wanted - lo_)];
    }

private:
    template <class KeyOf>
    void build(long n, KeyOf key) const
    {
        n_ = n;
        valid_ = true;
        first_.clear();
        lo_ = 1;
        hi_ = 0;
        if (n <= 0) return;
        lo_ = hi_ = key(1);
        for (long p = 2; p <= n; ++p) {
            const int k = key(p);
            lo_ = k < lo_ ? k : lo_;
            hi_ = k > hi_ ? k : hi_;
        }
        first_.assign(static_cast<std::size_t>(hi_ - lo_ + 1), 0);
        for (long p = n; p >= 1; --p) first_[static_cast<std::size_t>(key(p) - lo_)] = static_cast<std::int32_t>(p);
    }

    mutable bool valid_ = false;
    mutable long n_ = -1;
    mutable int lo_ = 1, hi_ = 0;
    mutable std::vector<std::int32_t> first_;  ///< position by key - lo_; 0: none
};

/// An element of an indexed array as a writer sees it: reads give the value; assignments store
/// it and mark the array's index stale.
class WriteRef {
public:
    WriteRef(std::int16_t& v, FirstKeyIndex& index) : v_(v), index_(index) {}
    operator std::int16_t() const { return v_; }
    WriteRef& operator=(std::int16_t v)
    {
        index_.invalidate();
        v_ = v;
        return *this;
    }
    WriteRef& operator=(const WriteRef& o) { return *this = static_cast<std::int16_t>(o); }

private:
    std::int16_t& v_;
    FirstKeyIndex& index_;
};

/// A checked one-dimensional array of 16-bit values whose writes mark `index` stale.
template <long Lo, long Hi>
class IndexedArray {
public:
    explicit IndexedArray(const char* name) : a_(name) {}

    WriteRef operator[](long i) { return WriteRef(a_[i], index); }
    const std::int16_t& operator[](long i) const { return a_[i]; }
    void fill(std::int16_t value)
    {
        index.invalidate();
        a_.fill(value);
    }
    static constexpr long size() { return Hi - Lo + 1; }
    const std::int16_t* data() const { return a_.data(); }

    FirstKeyIndex index;  ///< kept valid by the writes above; built by its owner's look-ups

private:
    FixedArray<std::int16_t, Lo, Hi> a_;
};

/// A checked two-dimensional array of 16-bit values whose writes mark `index` stale.
template <long Lo1, long Hi1, long Lo2, long Hi2>
class IndexedArray2 {
public:
    explicit IndexedArray2(const char* name) : a_(name) {}

    WriteRef operator()(long i, long j) { return WriteRef(a_(i, j), index); }
    const std::int16_t& operator()(long i, long j) const { return a_(i, j); }
    void fill(std::int16_t value)
    {
        index.invalidate();
        a_.fill(value);
    }

    FirstKeyIndex index;  ///< kept valid by the writes above; built by its owner's look-ups

private:
    FixedArray2<std::int16_t, Lo1, Hi1, Lo2, Hi2> a_;
};

}  // namespace core
