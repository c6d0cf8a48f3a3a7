// core/input/fixed_array.cpp: the bounds-check stop of the core's fixed arrays.
#include "core/input/fixed_array.h"

#include <cstdio>
#include <cstdlib>

namespace core {

void bounds_failure(const char* name, long index, long lo, long hi) {
    std::fprintf(stderr, "Run-time error: index %ld outside %ld..%ld of array %s\n", index, lo, hi,
                 name ? name : "?");
    std::exit(kExitBoundsCheck);
}

}  // namespace core
