#!/bin/sh
# Whole-process benchmark of the calculation core (not part of the test run).
#
# Builds the core alone in Release (no tests, no bounds-checked containers) into build-bench/,
# writes two work folders at the limits of the core (tools/fixtures/make_bench_project.cpp:
# about 400 technological dimensions and 300 allowances in each of two directions, 99 and 98
# drawing dimensions; the second with the optimisation of the bases), runs dimsolv-Q on each
# RUNS times pinned to one core and prints the wall times, the CPU time and the reference ratio
# (the core's CPU time over that of a fixed gzip job, run alternately with the core: the ratio
# holds across machines and loads), and, when perf is there, the share of each pipeline step and
# the routines that take the time. The fixed gzip job: gzip -6 of the numbers 1 to 2000000, one
# a line (14.9 MB). The I/O floor: the CPU time of only reading the same inputs and writing files
# of the sizes the core's run wrote, measured alternately with the core. Beside it, for scale, the
# CPU time of a process that only starts and ends (a static C program that does nothing): part of
# every run of the core, none of the floor's, which is measured in the benchmark's own process.
# With TVL_BENCH_BEFORE
# set to an earlier build of dimsolv-Q, that build and this one run alternately in the same
# loop (before, after, each with its own gzip and floor runs) and both are printed, with the
# after/before ratio of the CPU times.
# Usage: tools/bench-core.sh [RUNS]   (default 20)
set -eu
cd "$(dirname "$0")/.."
runs=${1:-20}
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTVL_TESTS=OFF -DTVL_GUI=OFF \
    -DTVL_ASSERTIONS=OFF >/dev/null
nice cmake --build build-bench -j5 --target dimsolv-Q tvl_make_bench_project ext_data >/dev/null
# TVL_BENCH_CORE: another build of dimsolv-Q to measure (an earlier state, for a before/after pair).
core=${TVL_BENCH_CORE:-$PWD/build-bench/bin/dimsolv-Q}
before=${TVL_BENCH_BEFORE:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seq 1 2000000 >"$work/reference.txt"
# The process that only starts and ends (linked as the core is, statically).
empty=""
if printf 'int main(void) { return 0; }\n' >"$work/empty.c" && cc -O2 -static -o "$work/empty" "$work/empty.c" 2>/dev/null; then
    empty="$work/empty"
fi
# The runs are pinned to one CPU by the measuring process itself (its children inherit the
# affinity): a wrapper such as taskset would add its own start (about 1.3 ms of CPU, a dynamic
# program) to every figure of the core while the floor, measured in-process, has none.
pin=0

for variant in plain optimised; do
    folder="$work/$variant"
    opt=0
    [ "$variant" = optimised ] && opt=1
    build-bench/bin/tvl_make_bench_project "$folder" "$opt"
    cp -R "$folder" "$folder.orig"
    echo "== $variant: $(wc -l <"$folder/TIRVELO.TKR") drawing lines, $(wc -l <"$folder/TIRVELO.TTR") technology lines"
    python3 - "$core" "$folder" "$runs" "$pin" "$work/reference.txt" "$before" "$empty" <<'EOF'
import filecmp, os, resource, shutil, statistics, subprocess, sys, time
core, folder, runs, reference = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[5]
try:
    os.sched_setaffinity(0, {int(sys.argv[4])})
except (AttributeError, OSError, ValueError):
    pass  # not pinned: the figures are noisier, not wrong
cores = ([("before", sys.argv[6])] if sys.argv[6] else []) + [("after" if sys.argv[6] else "core", core)]

def cpu_of(argv, **kw):
    """Wall and CPU (user + system) seconds of one child run, and its status."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    t = time.perf_counter()
    status = subprocess.run(argv, **kw).returncode
    wall = time.perf_counter() - t
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime), status

def floor_run(folder, outputs):
    """CPU seconds of only reading the core's inputs and writing files of its outputs' sizes."""
    target = folder + ".floor"
    shutil.rmtree(target, ignore_errors=True)
    os.mkdir(target)
    start = time.process_time()
    for name in sorted(os.listdir(folder + ".orig")):
        with open(os.path.join(folder + ".orig", name), "rb") as f:
            f.read()
    for name, size in outputs:
        with open(os.path.join(target, name), "wb") as f:
            f.write(b"\0" * size)
    return time.process_time() - start

def measure(core):
    """One run of the core, then the gzip reference, the I/O floor and the empty process: wall, CPU,
    gzip CPU, floor CPU, empty process CPU (0 without one)."""
    global outputs
    shutil.rmtree(folder)
    shutil.copytree(folder + ".orig", folder)
    wall, cpu, status = cpu_of([core, folder + "/", "TIRVELO.REZ", ""])
    if status != 0:
        sys.exit(f"{core} ended with status {status}")
    with open(reference, "rb") as src:
        gzip = cpu_of(["gzip", "-6", "-c"], stdin=src, stdout=subprocess.DEVNULL)[1]
    if outputs is None:
        # What the run wrote: every file that is new or changed against the inputs.
        outputs = []
        for name in sorted(os.listdir(folder)):
            path, orig = os.path.join(folder, name), os.path.join(folder + ".orig", name)
            if os.path.isfile(path) and (not os.path.exists(orig) or not filecmp.cmp(path, orig, shallow=False)):
                outputs.append((name, os.path.getsize(path)))
    empty = cpu_of([sys.argv[7]])[1] if sys.argv[7] else 0.0
    return wall, cpu, gzip, floor_run(folder, outputs), empty

outputs = None
results = {label: [] for label, _ in cores}
for _ in range(runs):
    for label, path in cores:
        results[label].append(measure(path))
medians = {}
for label, _ in cores:
    times, cpus, gzips, floors, empties = (list(x) for x in zip(*results[label]))
    core_cpu, gzip_cpu, floor_cpu = statistics.median(cpus), statistics.median(gzips), statistics.median(floors)
    medians[label] = core_cpu
    print(f"   {label}: {runs} runs: min {min(times)*1000:.0f} ms, median {statistics.median(times)*1000:.0f} ms, "
          f"max {max(times)*1000:.0f} ms")
    print(f"   {label}: CPU: core median {core_cpu*1000:.0f} ms, gzip reference median {gzip_cpu*1000:.0f} ms, "
          f"reference ratio {core_cpu / gzip_cpu:.3f}")
    print(f"   {label}: I/O floor (reading the inputs, writing {len(outputs)} files of the outputs' sizes): median "
          f"{floor_cpu*1000:.1f} ms CPU, core over its floor {core_cpu / floor_cpu:.1f}x")
    if sys.argv[7]:
        print(f"   {label}: for scale: a process that only starts and ends: median "
              f"{statistics.median(empties)*1000:.2f} ms CPU")
if len(cores) == 2:
    print(f"   after/before CPU: {medians['after'] / medians['before']:.3f}")
EOF
    if command -v perf >/dev/null 2>&1; then
        rm -rf "$folder" && cp -R "$folder.orig" "$folder"
        if perf record -q --call-graph dwarf -F 2000 -o "$work/perf.data" "$core" "$folder/" TIRVELO.REZ "" \
            >/dev/null 2>&1; then
            echo "   share of the run per pipeline step (perf, with the routines each step calls):"
            perf report -q -i "$work/perf.data" --children --sort symbol -g none 2>/dev/null |
                sed 's/  *-  *-  *$//; s/ *$//' |
                grep -E '\] core::(ekvobienread|ekvotkr|ekvottr|optgk|sortth|grafco|edmond|koorddet|prchem|drchema|prcepi|loadtmr|prdop|normend|cntrlcalc_dim_and_bien_kk|printrez|generatemachiningset|notcontourgenerate_ctr_no_coord|writenotcontoursurfstofile|makeallcontoursondetail|makealltechnologicalcontours|postreadttpafterplanmake_andloadarrttrstrings|rewritedimfile_at_end|prereadtkrfordirdefined|prereadttrfortmargenerate)(\(|$)' |
                sed -E 's/^ *([0-9.]+%) +[0-9.]+% +\[\.\] +/   \1  /'
            echo "   routines that take the time (perf, self time):"
            perf report -q -i "$work/perf.data" --no-children --sort symbol -g none 2>/dev/null | head -10 |
                sed 's/  *-  *-  *$//; s/ *$//' | sed -E 's/^ *([0-9.]+%) +\[\.\] +/   \1  /'
        fi
    fi
done
