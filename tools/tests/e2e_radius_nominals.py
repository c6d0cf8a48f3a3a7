#!/usr/bin/env python3
"""Bores and shafts given as radii: every H and h grade 6 to 11 at sizes 3 to 500 mm.

The bush sample with its bore turned to DxxHg (or its outer diameter to Dxxhg, without a bore)
in one cut from the axis: the cut is a radius, half the grade's tolerance, printed cut toward
the inside of its field (D40H8: 0.0195 a side, printed +0.019). The core must round every
nominal (no W643: it once left 20.0003 where the drawing's own 20.00 fits) and
tools/check-results must certify the run.

Usage: e2e_radius_nominals.py CORE SAMPLES_DIR"""

import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "check-results")
# A size of every ISO 286 size range, both ends of the table included.
SIZES = (3, 5, 10, 14, 25, 40, 65, 100, 150, 220, 300, 360, 450, 500)
GRADES = range(6, 12)


def read_lines(path):
    with open(path, "rb") as f:
        return [l for l in f.read().decode("cp866").split("\r\n") if l]


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("cp866"))


def columns(line, a, b, text):
    line = line.ljust(b)
    return line[:a] + text[:b - a].ljust(b - a) + line[b:]


def ends(line):
    return line[24:28].strip(), line[28:32].strip()


def write_case(work, letter, grade, size):
    """The bush with the bore (H) or the outer diameter (h) of the case; the other diameter
    keeps clear of it."""
    drawing = []
    for l in read_lines(os.path.join(work, "TIRVELO.TKR")):
        surfaces = (l[0:4].strip(), l[4:8].strip())
        if surfaces == ("3", "5"):
            if letter == "h":
                continue
            l = columns(l, 14, 44, f"D{size}H{grade}")
        elif surfaces == ("3", "4"):
            l = columns(l, 14, 44, f"D{size}h{grade}" if letter == "h" else f"D{size + 20}")
            if letter == "h":
                l = columns(l, 44, 58, "0.0000 0.0000")
        drawing.append(l)
    write_lines(os.path.join(work, "TIRVELO.TKR"), drawing)
    technology = []
    for l in read_lines(os.path.join(work, "TIRVELO.TTR")):
        op = l[0:10].strip()  # blank on the lines of the blank
        if ends(l) == ("3", "5"):
            if letter == "h":
                continue
            if op in ("", "0"):
                l = columns(l, 34, 45, f"D{size - 2 if size > 4 else 1}")
            else:
                l = columns(l, 59, 63, f"H{grade}")
        elif ends(l) == ("3", "4"):
            if op in ("", "0"):
                l = columns(l, 34, 45, f"D{(size if letter == 'h' else size + 20) + 4}")
            elif letter == "h":
                l = columns(l, 59, 63, f"h{grade}")
        technology.append(l)
    write_lines(os.path.join(work, "TIRVELO.TTR"), technology)


def run_case(core, samples, scratch, letter, grade, size):
    name = f"D{size}{'H' if letter == 'H' else 'h'}{grade}"
    work = os.path.join(scratch, name)
    shutil.copytree(os.path.join(samples, "bush"), work, copy_function=shutil.copyfile)
    for f in os.listdir(work):
        os.chmod(os.path.join(work, f), 0o644)
    write_case(work, letter, grade, size)
    env = dict(os.environ, TEMP=work, TMP=work, TMPDIR=work)
    run = subprocess.run([core, work + "/", "TIRVELO.REZ", ""], cwd=work, env=env, capture_output=True)
    if run.returncode != 0:
        return f"{name}: the core ended with status {run.returncode}"
    with open(os.path.join(work, "TIRVELO.REZ"), "rb") as f:
        report = f.read().decode("cp866")
    faults = [f"{name}: {l.strip()}" for l in report.splitlines() if l.startswith(" W643")]
    check = subprocess.run([sys.executable, CHECKER, "--quiet", work], capture_output=True, text=True)
    if check.returncode != 0:
        faults.append(f"{name}: check-results failed:\n{check.stdout}{check.stderr}")
    return "\n".join(faults)


def main(argv):
    if len(argv) != 3:
        print(__doc__)
        return 2
    core, samples = argv[1], argv[2]
    scratch = tempfile.mkdtemp(prefix="e2e-radius-")
    try:
        cases = [(l, g, s) for l in "Hh" for g in GRADES for s in SIZES]
        with concurrent.futures.ThreadPoolExecutor(max_workers=3) as pool:
            faults = [f for f in pool.map(lambda c: run_case(core, samples, scratch, *c), cases) if f]
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in faults:
        print(f)
    print(f"{len(cases)} radii, {len(faults)} with faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
