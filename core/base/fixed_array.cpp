// core/base/fixed_array.cpp: the bounds-check stop of the core's fixed arrays and their zeroed pages.
#include "core/base/fixed_array.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "core/base/run_stop.h"

namespace core {

namespace detail {

namespace {

/// The pages of the large arrays: one mapping reserved at the first array, from which every
/// array takes the next pages (a run makes its large arrays at its start and gives them back
/// at its end; a mapping of their own each cost a map and, worse, an unmap per array, with its
/// page-table teardown and TLB flush). Untouched pages of the reserve cost nothing; what an
/// array gives back is kept as it is (no unmap) and serves a later array of the same size,
/// whose pages are first dropped (madvise) so that they read as zero again. When the reserve is
/// used up (a process that keeps making arrays of other sizes) an array gets a mapping of its
/// own, unmapped when given back, as before.
class PageReserve {
public:
    static constexpr std::size_t kReserve = std::size_t(64) << 20;

    void* take(std::size_t bytes)
    {
        const std::size_t size = rounded(bytes);
        {
            const std::lock_guard<std::mutex> lock(m_);
            for (std::size_t k = 0; k < free_.size(); ++k) {
                if (free_[k].size != size) continue;
                char* const p = free_[k].p;
                free_[k] = free_.back();
                free_.pop_back();
                // The pages hold what the last array wrote: dropped, they read as zero again.
                if (::madvise(p, size, MADV_DONTNEED) == 0) return p;
                break;  // not dropped: the block is not used again
            }
            if (!base_ && !tried_) reserve();
            if (base_ && size <= kReserve - used_) {
                char* const p = base_ + used_;
                used_ += size;
                return p;
            }
        }
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }

    void give_back(void* p, std::size_t bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(m_);
            char* const c = static_cast<char*>(p);
            if (base_ && c >= base_ && c < base_ + kReserve) {
                free_.push_back({c, rounded(bytes)});
                return;
            }
        }
        ::munmap(p, bytes);
    }

    /// Whether p lies in the reserve (for the tests).
    bool holds(const void* p)
    {
        const std::lock_guard<std::mutex> lock(m_);
        const char* const c = static_cast<const char*>(p);
        return base_ && c >= base_ && c < base_ + kReserve;
    }

private:
    struct Block {
        char* p;
        std::size_t size;
    };
    static std::size_t rounded(std::size_t bytes)
    {
        static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }
    void reserve()
    {
        tried_ = true;
        // Aligned to the large page, so that the reserve is whole large pages.
        constexpr std::size_t kLarge = std::size_t(2) << 20;
        void* p = ::mmap(nullptr, kReserve + kLarge, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return;
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (at + kLarge - 1) & ~(kLarge - 1);
        base_ = reinterpret_cast<char*>(aligned);
        ::madvise(base_, kReserve, MADV_HUGEPAGE);
    }

    std::mutex m_;
    char* base_ = nullptr;
    bool tried_ = false;
    std::size_t used_ = 0;
    std::vector<Block> free_;  ///< blocks given back, not yet taken again
};

/// Never destroyed: arrays of static blocks are given back after every destructor could run.
PageReserve& pages()
{
    static PageReserve* const reserve = new PageReserve;
    return *reserve;
}

}  // namespace

void* map_zero_pages(std::size_t bytes) noexcept
{
    try {
        return pages().take(bytes);
    } catch (...) {  // the free list could not grow
        return nullptr;
    }
}

void unmap_zero_pages(void* p, std::size_t bytes) noexcept
{
    try {
        pages().give_back(p, bytes);
    } catch (...) {  // the free list could not grow: the block stays unused
    }
}

bool in_page_reserve(const void* p) noexcept { return pages().holds(p); }

}  // namespace detail

void bounds_failure(const char* name, long index, long lo, long hi)
{
    std::fprintf(stderr, "Run-time error: index %ld outside %ld..%ld of array %s\n", index, lo, hi, name ? name : "?");
    std::fflush(stderr);
    stop_run(kExitBoundsCheck, "index " + std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                                   std::to_string(hi) + " of array " + (name ? name : "?"));
}

}  // namespace core
