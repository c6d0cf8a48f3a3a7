#!/usr/bin/env python3
"""Golden outputs of the calculation core: every file the core writes for a shipped sample work
folder or a limit project, compared byte for byte with the expected file kept in
testdata/golden/NAME/ (normalised as sample_runs.py says: the date and calculation-time lines).

Usage: golden_outputs.py BINDIR NAME             compare one sample (or limit_plain, limit_optimised)
       golden_outputs.py --update BINDIR [NAME...] write the expected files anew (all without NAME)

BINDIR holds the built dimsolv-Q and tvl_make_bench_project. tools/update-golden.sh builds them
and regenerates every expected file; `git diff testdata/golden` then shows what the change means."""

import difflib
import os
import shutil
import sys

sys.dont_write_bytecode = True  # no byte code beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_runs  # noqa: E402

SHOWN_LINES = 60


def text(data):
    return data.decode("cp866", "replace").replace("\r", "").splitlines()


def compare(bindir, name):
    expected_dir = os.path.join(sample_runs.GOLDEN, name)
    if not os.path.isdir(expected_dir):
        print(f"{name}: no expected files in {expected_dir} (tools/update-golden.sh writes them)")
        return 1
    expected = sample_runs.read_folder(expected_dir)
    faults = []
    with sample_runs.Run(bindir, name) as run:
        if run.status != 0:
            faults.append(f"the core ended with status {run.status}: "
                          + run.console.decode("utf-8", "replace")[-2000:])
        for f in run.paths_written():
            faults.append(f"{f} holds the work folder's path")
        got = run.outputs
    for f in sorted(set(expected) - set(got)):
        faults.append(f"{f}: expected but not written")
    for f in sorted(set(got) - set(expected)):
        faults.append(f"{f}: written but not expected ({len(got[f])} bytes)")
    for f in sorted(set(expected) & set(got)):
        if expected[f] == got[f]:
            continue
        diff = list(difflib.unified_diff(text(expected[f]), text(got[f]), f"expected/{f}", f"written/{f}",
                                         lineterm="", n=1))
        if not diff:  # the same lines: line ends or a final line end differ
            diff = [f"(the same text, other bytes: {len(expected[f])} expected, {len(got[f])} written)"]
        shown = diff[:SHOWN_LINES] + ([f"... {len(diff) - SHOWN_LINES} more diff lines"]
                                      if len(diff) > SHOWN_LINES else [])
        faults.append(f"{f} differs:\n" + "\n".join(shown))
    for fault in faults:
        print(f"{name}: {fault}")
    if faults:
        print(f"{name}: if the change is meant, run tools/update-golden.sh and commit the diff")
    else:
        print(f"{name}: {len(got)} files as expected")
    return 1 if faults else 0


def update(bindir, names):
    for name in names or sample_runs.all_names():
        with sample_runs.Run(bindir, name) as run:
            if run.status != 0:
                print(f"{name}: the core ended with status {run.status}; expected files not written")
                return 1
            if run.paths_written():
                print(f"{name}: {', '.join(run.paths_written())} hold the work folder's path; not written")
                return 1
            target = os.path.join(sample_runs.GOLDEN, name)
            shutil.rmtree(target, ignore_errors=True)
            os.makedirs(target)
            for f, data in run.outputs.items():
                with open(os.path.join(target, f), "wb") as out:
                    out.write(data)
            print(f"{name}: {len(run.outputs)} files, {sum(len(d) for d in run.outputs.values())} bytes")
    return 0


def main(argv):
    if len(argv) >= 3 and argv[1] == "--update":
        return update(argv[2], argv[3:])
    if len(argv) == 3:
        return compare(argv[1], argv[2])
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
