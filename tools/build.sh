#!/bin/sh
# Configures and builds everything into build/ (programs in build/bin/, data in build/bin/EXT/),
# benchmarks included so they keep compiling (the test run never runs them).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVL_TESTS=ON -DTVL_BENCHMARKS=ON
cmake --build build -j "$(nproc)"
