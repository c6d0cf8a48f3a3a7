#!/bin/sh
# Configures and builds everything into build/ (programs in build/bin/, data in build/bin/EXT/),
# benchmarks included so they keep compiling (the test run never runs them). With TVL_WERROR=1
# (the test run sets it) a compiler warning fails the build, so the build stays free of them.
set -eu
cd "$(dirname "$0")/.."
werror=OFF
[ "${TVL_WERROR:-0}" = 1 ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVL_TESTS=ON -DTVL_BENCHMARKS=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror
cmake --build build -j "$(nproc)"
