#!/bin/sh
# Installs what is needed, builds, and runs every test: once in the normal build (build/), once
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), where any memory error
# or undefined behaviour stops the test that meets it. The sanitizer half runs whatever the normal
# half gave; the script fails at the end when either failed, naming both results. Each phase prints
# how long it took.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)

# phase <name> <command> ...: runs the command and prints its time; its status is the command's.
phase() {
    name=$1
    shift
    start=$(date +%s)
    status=0
    "$@" || status=$?
    end=$(date +%s)
    echo "== $name: $((end - start)) s (exit status $status)"
    return $status
}

normal_build() { ./tools/build.sh; }
normal_tests() { ctest --test-dir build --output-on-failure -j "$jobs" --timeout 120; }
asan_build() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVL_TESTS=ON -DTVL_SANITIZE=ON &&
        cmake --build build-asan -j "$jobs"
}
# Leaks are not checked: Qt and fontconfig keep their process-wide caches until the exit.
# UndefinedBehaviorSanitizer is built not to recover; its reports carry their stacks.
asan_tests() {
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 400
}

# room: the room left on the disk of the build trees (a build stopping on "No space left on
# device" is read against it).
room() { echo "== room on the disk ($1): $(df -Pk . | awk 'NR == 2 { printf "%.1f GB free", $4 / 1048576 }')"; }

phase "install" ./tools/install-deps.sh
room "before the builds"

normal=passed
if ! phase "build (build/)" normal_build; then
    normal="failed to build"
elif ! phase "tests (build/)" normal_tests; then
    normal="failed"
fi

asan=passed
if ! phase "build (build-asan/)" asan_build; then
    asan="failed to build"
elif ! phase "tests (build-asan/)" asan_tests; then
    asan="failed"
fi

room "after the builds"
echo "== normal suite (build/): $normal; sanitizer suite (build-asan/): $asan"
[ "$normal" = passed ] && [ "$asan" = passed ]
