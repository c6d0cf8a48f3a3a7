// core/base/fixed_array.cpp: the bounds-check stop of the core's fixed arrays.
#include "core/base/fixed_array.h"

#include <cstdio>
#include <string>

#include "core/base/run_stop.h"

namespace core {

void bounds_failure(const char* name, long index, long lo, long hi)
{
    std::fprintf(stderr, "Run-time error: index %ld outside %ld..%ld of array %s\n", index, lo, hi, name ? name : "?");
    std::fflush(stderr);
    stop_run(kExitBoundsCheck, "index " + std::to_string(index) + " outside " + std::to_string(lo) + ".." +
                                   std::to_string(hi) + " of array " + (name ? name : "?"));
}

}  // namespace core
