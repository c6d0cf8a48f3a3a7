#!/bin/sh
# Installs what is needed, builds, and runs every test: once in the normal build (build/), once
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), where any memory error
# or undefined behaviour stops the test that meets it.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
TVL_WERROR=1 ./tools/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 120

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVL_TESTS=ON -DTVL_SANITIZE=ON
cmake --build build-asan -j "$(nproc)"
# Leaks are not checked: Qt and fontconfig keep their process-wide caches until the exit.
# UndefinedBehaviorSanitizer is built not to recover; its reports carry their stacks.
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$(nproc)" --timeout 400
