// core/control/main.cpp: entry of the calculation core dimsolv-Q.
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
    // The first growth of the heap takes the whole pad at once; the new extent is marked for
    // large pages. (A volatile pointer: the compiler would drop a pair of malloc and free.)
    char* const before = static_cast<char*>(sbrk(0));
    void* volatile probe = std::malloc(1 << 16);
    std::free(probe);
    char* const after = static_cast<char*>(sbrk(0));
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    char* const from = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(before) + page - 1) & ~(page - 1));
    if (before != reinterpret_cast<char*>(-1) && after > from)
        madvise(from, static_cast<std::size_t>(after - from), MADV_HUGEPAGE);
}

}  // namespace

int main(int argc, char** argv)
{
    prepare_heap();
    auto ctx = core::make_run_context(std::vector<std::string>(argv, argv + argc));
    const int status = core::dimsolv(*ctx);
    // dimsolv closed every file of the run; freeing the run's tables one by one (thousands of
    // texts) would only delay the end of the process, which gives all memory back at once.
    // Kept in a static so that a leak check still sees it reachable.
    static core::RunContext* const finished = ctx.release();
    (void)finished;
    return status;
}
