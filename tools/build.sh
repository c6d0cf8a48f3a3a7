#!/bin/sh
# Configures and builds everything into build/ (programs in build/bin/, data in build/bin/EXT/),
# benchmarks included so they keep compiling (the test run never runs them). A compiler warning
# fails the build (TVL_WERROR=0 turns that off), so the build stays free of them; run-main.sh and
# test.sh build with the same flags, so the second reuses what the first compiled.
set -eu
cd "$(dirname "$0")/.."
werror=ON
[ "${TVL_WERROR:-1}" = 0 ] && werror=OFF
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVL_TESTS=ON -DTVL_BENCHMARKS=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=$werror
cmake --build build -j "$(nproc)"
