// core/base/pair_first_entry.h: the first entry of each key of a pair of surfaces, for look-ups
// that would otherwise scan a list for the first entry joining two surfaces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

/// Surface pair key -> the first entry given for it (entries from 1), in a table of open
/// addressing that grows at half full. It holds what was kept since it was made or set back.
class PairFirstEntry {
public:
    /// Room for n keys at once, so that keeping them grows the table no more (an empty table only).
    void reserve(std::size_t n)
    {
        if (!slots_.empty()) return;
        std::size_t size = 64;
        while (size < 2 * n) size *= 2;
        slots_.assign(size, Slot{});
    }
    /// Keeps `entry` for `key` unless the key has an entry already.
    void keepFirst(std::uint32_t key, long entry)
    {
        if (2 * (used_ + 1) > slots_.size()) grow();
        Slot& s = slots_[place(key)];
        if (s.entry != 0) return;
        s = Slot{key, entry};
        ++used_;
    }
    /// The entry kept for the key, 0 when none.
    long find(std::uint32_t key) const { return slots_.empty() ? 0 : slots_[place(key)].entry; }

private:
    struct Slot {
        std::uint32_t key = 0;
        long entry = 0;  ///< 0: an empty slot
    };
    /// The slot of the key, or the empty slot where it would go.
    std::size_t place(std::uint32_t key) const
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = std::size_t((key * 0x9E3779B1u) >> 16) & mask;
        while (slots_[i].entry != 0 && slots_[i].key != key) i = (i + 1) & mask;
        return i;
    }
    void grow()
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
        for (const Slot& s : old)
            if (s.entry != 0) slots_[place(s.key)] = s;
    }
    std::vector<Slot> slots_;  ///< a power of two of them, or none
    std::size_t used_ = 0;
};

}  // namespace core
