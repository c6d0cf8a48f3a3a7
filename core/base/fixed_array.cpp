// core/base/fixed_array.cpp: the bounds-check stop of the core's fixed arrays and their zeroed pages.
#include "core/base/fixed_array.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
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
/// array gives back is kept as it is (no unmap) and serves a later array of the same size and
/// kind, whose pages are first dropped (madvise) so that they read as zero again. When the
/// reserve is used up (a process that keeps making arrays of other sizes) an array gets a
/// mapping of its own, unmapped when given back, as before.
///
/// The reserve has two parts. The arrays of plain values that a run at the limits of its tables
/// fills nearly whole (Pages::large, Fill::whole) take the first, marked for large pages: one
/// zeroed large page costs about what 90 small faults do, and together they fit in one. The
/// other large arrays (Pages::small) take the second, of small pages: arrays of plain values of
/// which a run uses only the first entries, and arrays whose elements are made as they are
/// reached; large pages would zero far more than they use (spread over the first part, they
/// made every run, the smallest too, pay a second large page there). Small arrays of plain
/// values are packed between the large ones of the first part: memory of the reserve reads as
/// zero already, where the heap's had to be cleared for each.
class PageReserve {
public:
    static constexpr std::size_t kPart = std::size_t(32) << 20;
    /// Small arrays (below kZeroPagesFrom) are packed at this alignment.
    static constexpr std::size_t kSmallAlign = 64;

    void* take(std::size_t bytes, Pages kind)
    {
        const bool pages = bytes >= kZeroPagesFrom;
        const std::size_t size = pages ? rounded(bytes) : (bytes + kSmallAlign - 1) / kSmallAlign * kSmallAlign;
        {
            const std::lock_guard<std::mutex> lock(m_);
            // The block given back last first: its memory is the one most likely still cached
            // (and a block given back serves the next array of its size, whatever lies in the list).
            for (std::size_t k = free_.size(); k-- > 0;) {
                if (free_[k].size != size || part_of(free_[k].p) != index(kind)) continue;
                char* const p = free_[k].p;
                free_[k] = free_.back();
                free_.pop_back();
                // The block holds what the last array wrote: a small one is cleared, the pages of
                // a large one are dropped (they read as zero again).
                if (!pages) return std::memset(p, 0, size);
                if (::madvise(p, size, MADV_DONTNEED) == 0) return p;
                break;  // not dropped: the block is not used again
            }
            if (!base_ && !tried_) reserve();
            std::size_t& used = used_[index(kind)];
            // Blocks of pages start at a page (madvise drops whole pages only).
            const std::size_t at = pages ? rounded(used) : used;
            if (base_ && at <= kPart && size <= kPart - at) {
                char* const p = base_ + index(kind) * kPart + at;
                used = at + size;
                return p;
            }
        }
        if (!pages) return nullptr;
        void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return p == MAP_FAILED ? nullptr : p;
    }

    void give_back(void* p, std::size_t bytes)
    {
        {
            const std::lock_guard<std::mutex> lock(m_);
            if (part_of(p) >= 0) {
                const std::size_t size =
                    bytes >= kZeroPagesFrom ? rounded(bytes) : (bytes + kSmallAlign - 1) / kSmallAlign * kSmallAlign;
                free_.push_back({static_cast<char*>(p), size});
                return;
            }
        }
        ::munmap(p, bytes);
    }

    /// Whether p lies in the reserve's part for the kind (for the tests).
    bool holds(const void* p, Pages kind)
    {
        const std::lock_guard<std::mutex> lock(m_);
        return part_of(p) == index(kind);
    }

private:
    struct Block {
        char* p;
        std::size_t size;
    };
    static int index(Pages kind) { return kind == Pages::large ? 0 : 1; }
    /// The part p lies in, or -1 outside the reserve.
    int part_of(const void* p) const
    {
        const char* const c = static_cast<const char*>(p);
        if (!base_ || c < base_ || c >= base_ + 2 * kPart) return -1;
        return c < base_ + kPart ? 0 : 1;
    }
    static std::size_t rounded(std::size_t bytes)
    {
        static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        return (bytes + page - 1) / page * page;
    }
    void reserve()
    {
        tried_ = true;
        // Aligned to the large page, so that the first part is whole large pages.
        constexpr std::size_t kLarge = std::size_t(2) << 20;
        void* p = ::mmap(nullptr, 2 * kPart + kLarge, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return;
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (at + kLarge - 1) & ~(kLarge - 1);
        base_ = reinterpret_cast<char*>(aligned);
        ::madvise(base_, kPart, MADV_HUGEPAGE);
    }

    std::mutex m_;
    char* base_ = nullptr;
    bool tried_ = false;
    std::size_t used_[2] = {0, 0};  ///< bytes taken of each part
    std::vector<Block> free_;       ///< blocks given back, not yet taken again
};

/// Never destroyed: arrays of static blocks are given back after every destructor could run.
PageReserve& pages()
{
    static PageReserve* const reserve = new PageReserve;
    return *reserve;
}

}  // namespace

void* map_zero_pages(std::size_t bytes, Pages kind) noexcept
{
    try {
        return pages().take(bytes, kind);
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

bool in_page_reserve(const void* p, Pages kind) noexcept { return pages().holds(p, kind); }

}  // namespace detail

void bounds_failure(const char* name, long index, long lo, long hi)
{
    std::fprintf(stderr, "Run-time error: index %ld outside %ld..%ld of array %s\n", index, lo, hi, name ? name : "?");
    std::fflush(stderr);
    stop_run(kExitBoundsCheck, "index " + std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                                   std::to_string(hi) + " of array " + (name ? name : "?"));
}

}  // namespace core
