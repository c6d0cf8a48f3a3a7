#!/bin/sh
# Configures and builds everything into build/ (programs in build/bin/, data in build/bin/EXT/).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVL_TESTS=ON
cmake --build build -j "$(nproc)"
