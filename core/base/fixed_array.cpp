// core/base/fixed_array.cpp: the bounds-check stop of the core's fixed arrays and their zeroed pages.
#include "core/base/fixed_array.h"

#include <cstdio>
#include <sys/mman.h>
#include <string>

#include "core/base/run_stop.h"

namespace core {

namespace detail {

void* map_zero_pages(std::size_t bytes) noexcept
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void unmap_zero_pages(void* p, std::size_t bytes) noexcept { ::munmap(p, bytes); }

}  // namespace detail

void bounds_failure(const char* name, long index, long lo, long hi)
{
    std::fprintf(stderr, "Run-time error: index %ld outside %ld..%ld of array %s\n", index, lo, hi, name ? name : "?");
    std::fflush(stderr);
    stop_run(kExitBoundsCheck, "index " + std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                                   std::to_string(hi) + " of array " + (name ? name : "?"));
}

}  // namespace core
