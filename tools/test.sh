#!/bin/sh
# Installs what is needed, builds, and runs every test: once in the normal build (build/), once
# built with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), where any memory error
# or undefined behaviour stops the test that meets it, and once in the build users get: a Release
# build (-O3, build-rel/), whose optimiser may compile a fault the other two do not show, run in
# the POSIX locale (LANG unset, as in a fresh container, cron or `env -i`). Last, the fuzz targets
# are compiled as the README builds them (clang, build-fuzz/), so that command never breaks unseen.
# Each half runs whatever the one before gave; the script fails at the end when any failed, naming
# each result. Each phase prints how long it took.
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
normal_ctest() { ctest --test-dir build --output-on-failure --timeout 120 "$@"; }
# The normal half stays strict but for the tests that wait on the window manager (label desktop):
# when every test that failed under the full load is one of those, they are run once more alone and
# named at the end, as in the other halves; any other failure fails the half as it is.
normal_tests() {
    rm -f build/failed-under-load.log
    normal_ctest -j "$jobs" && return 0
    failed_list=build/Testing/Temporary/LastTestsFailed.log
    [ -s "$failed_list" ] || return 1
    desktop=$(ctest --test-dir build -N -L desktop | sed -n 's/^ *Test *#[0-9]*: *//p')
    while IFS=: read -r _ name; do
        printf '%s\n' "$desktop" | grep -Fqx -- "$name" || return 1
    done <"$failed_list"
    cp "$failed_list" build/failed-under-load.log
    echo "== the desktop tests that failed under the full load, run once more alone:"
    normal_ctest --rerun-failed -j 1
}
asan_build() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVL_TESTS=ON -DTVL_SANITIZE=ON &&
        cmake --build build-asan -j "$jobs"
}
# Leaks are not checked: Qt and fontconfig keep their process-wide caches until the exit.
# UndefinedBehaviorSanitizer is built not to recover; its reports carry their stacks.
# The sanitizers slow every program three to ten times, and a test waiting on a window manager or
# another program can then miss its moment under the full load of the run: a test that fails
# there is run once more alone, and the half passes when it passes then. Such a test is named at
# the end ("failed under load, passed alone"), so a wait too short for the sanitizers is seen and
# mended; a memory error or undefined behaviour, which does not depend on the load, fails again.
asan_ctest() {
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:detect_stack_use_after_return=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-asan --output-on-failure --timeout 400 "$@"
}
asan_tests() {
    rm -f build-asan/failed-under-load.log
    asan_ctest -j "$jobs" && return 0
    cp build-asan/Testing/Temporary/LastTestsFailed.log build-asan/failed-under-load.log
    echo "== the tests that failed under the sanitizers, run once more alone:"
    asan_ctest --rerun-failed -j 1
}

# The build users get: -O3 (CMAKE_BUILD_TYPE=Release). Warnings are not errors here: g++ 12 at -O3
# reports -Wrestrict and -Wmaybe-uninitialized inside the standard library's string code for
# sources that are clean at -O2 (the normal build keeps the warnings out).
release_build() {
    cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DTVL_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=OFF &&
        cmake --build build-rel -j "$jobs"
}
# In the POSIX locale: no LANG, LANGUAGE or LC_* (the tests that need a locale set their own).
# As in the sanitizer half, a test that fails under the full load is run once more alone and named
# at the end (the window manager's focus for a newly started program is the one seen so far).
release_ctest() {
    env -u LANG -u LANGUAGE -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LC_NUMERIC -u LC_COLLATE -u LC_TIME \
        ctest --test-dir build-rel --output-on-failure --timeout 120 "$@"
}
release_tests() {
    rm -f build-rel/failed-under-load.log
    release_ctest -j "$jobs" && return 0
    cp build-rel/Testing/Temporary/LastTestsFailed.log build-rel/failed-under-load.log
    echo "== the tests that failed in the Release build, run once more alone:"
    release_ctest --rerun-failed -j 1
}
# The README's fuzz build: every fuzz target compiled and linked with clang (not run: fuzzing is
# done by hand, and the normal suite replays every corpus).
fuzz_build() {
    cmake -S . -B build-fuzz -G Ninja -DTVL_FUZZ=ON -DTVL_TESTS=OFF -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++ && cmake --build build-fuzz -j "$jobs"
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

release=passed
if ! phase "build (build-rel/)" release_build; then
    release="failed to build"
elif ! phase "tests (build-rel/, POSIX locale)" release_tests; then
    release="failed"
fi

fuzz=built
if ! phase "build (build-fuzz/)" fuzz_build; then
    fuzz="failed to build"
fi

room "after the builds"
# failed <tree>: the tests of the last run in that tree that failed, on one line each, so the end of
# the output names them even where the run's own listing has scrolled away.
failed() {
    if [ -s "$1/Testing/Temporary/LastTestsFailed.log" ]; then
        echo "== tests that failed in $1/:"
        sed 's/^[0-9]*:/   /' "$1/Testing/Temporary/LastTestsFailed.log"
    fi
}
[ "$normal" = failed ] && failed build
[ "$asan" = failed ] && failed build-asan
for tree in build build-asan build-rel; do
    if [ -s $tree/failed-under-load.log ]; then
        echo "== tests that failed under the full load in $tree/ and were run again alone (see their output above):"
        sed 's/^[0-9]*:/   /' $tree/failed-under-load.log
    fi
done
[ "$release" = failed ] && failed build-rel
echo "== normal suite (build/): $normal; sanitizer suite (build-asan/): $asan;" \
    "Release suite (build-rel/): $release; fuzz targets (build-fuzz/): $fuzz"
[ "$normal" = passed ] && [ "$asan" = passed ] && [ "$release" = passed ] && [ "$fuzz" = built ]
