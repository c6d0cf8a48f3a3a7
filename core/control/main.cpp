// core/control/main.cpp: entry of the calculation core dimsolv-Q.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "core/base/run_context.h"
#include "core/control/dimsolv.h"

namespace {

/// A run lives a few milliseconds, and much of its system time went to the memory system: the C
/// library mapped large blocks afresh and gave them back when freed (every page zeroed and
/// faulted in one by one), and the heap grew and shrank in small steps. Here the run's heap
/// blocks come from one heap that grows in large steps and never shrinks, whose pages the
/// system may give as large pages (far fewer faults); what is freed serves the next block. (The
/// large zeroed tables of the data blocks keep their own untouched pages: core/base/fixed_array.)
/// Only the cost changes: where the system gives no large pages the heap has the usual ones.
void prepare_heap()
{
    constexpr int kLargeBlock = 32 << 20;  // the largest size the C library keeps on its heap
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, 4 * kLargeBlock);
    mallopt(M_TOP_PAD, kLargeBlock / 2);
    // The system gives large pages only for whole aligned stretches of 2 MiB, and only where no
    // page of the stretch was touched before the extent was marked. So the heap's next extent is
    // made to start just below such a boundary: the break is moved up (the stretch skipped is
    // never touched), and the first growth of the heap, for a block kept for good, touches only
    // the pages below it (the block's and the rest's headers). Every later block then lies in
    // large pages from the boundary on. (The C library takes an extent that does not start at
    // the end of its heap as a new stretch of it.) The block is larger than what the heap holds
    // free at this point, so that it makes the heap grow.
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    constexpr std::size_t kFirstBlock = std::size_t(1) << 17;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    char* const start = static_cast<char*>(sbrk(0));
    if (start == reinterpret_cast<char*>(-1)) return;
    const auto at = reinterpret_cast<std::uintptr_t>(start);
    const std::uintptr_t boundary = (at + kFirstBlock + 2 * page + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t extent = boundary - kFirstBlock - 2 * page;
    if (extent > at) (void)sbrk(static_cast<intptr_t>(extent - at));
    // The first growth of the heap takes the whole pad at once; the new extent up to the end of
    // the first large page is marked for large pages. The block stays allocated (reachable, for a
    // leak check): it is never touched. (A volatile pointer: the compiler would drop a malloc
    // whose block is never used.)
    // Only the first large page: a large page is zeroed whole at its first touch, which costs
    // about what 140 small pages' faults do, and what a run's heap uses beyond its first 2 MiB
    // is much less than that (about 60 pages at the limits of the tables), while the first is
    // nearly all used. (Marked to the pad's end, the runs at the limits paid a second large page
    // for it.)
    char* const before = static_cast<char*>(sbrk(0));
    static void* volatile first = nullptr;
    first = std::malloc(kFirstBlock);
    (void)first;
    char* const after = static_cast<char*>(sbrk(0));
    char* const from = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1));
    char* const to = std::min(after, reinterpret_cast<char*>(boundary + kLargePage));
    if (before != reinterpret_cast<char*>(-1) && to > from)
        madvise(from, static_cast<std::size_t>(to - from), MADV_HUGEPAGE);
}

}  // namespace

int main(int argc, char** argv)
{
    prepare_heap();
    auto ctx = core::make_run_context(std::vector<std::string>(argv, argv + argc));
    core::keep_run_tables_to_exit();
    const int status = core::dimsolv(*ctx);
    // dimsolv closed every file of the run; freeing the run's tables one by one (thousands of
    // texts) would only delay the end of the process, which gives all memory back at once.
    // Kept in a static so that a leak check still sees it reachable.
    static core::RunContext* const finished = ctx.release();
    (void)finished;
    return status;
}
