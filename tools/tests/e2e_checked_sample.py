#!/usr/bin/env python3
"""End-to-end run of one sample: the built core on a copy of the sample's work folder in a fresh
scratch folder, then tools/check-results on what it wrote.

Usage: e2e_checked_sample.py CORE SAMPLES_DIR SAMPLE

The run passes when the core ends with status 0 and every check holds, except the checks listed
for the sample below: each of those may fail only when the core's report holds the coded
warning that explains it (its code together with the text that names the dimension)."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "check-results")

# sample -> [(failing check row, warning code, text of the warning naming the dimension)]
EXPLAINED = {
    # The core leaves the collar's finishing nominals open (W406) and says so for its allowance.
    "stepped_shaft": [("allowance Z14 op 70", "W399", "Z(  14/  70)")],
    "flange": [("allowance Z2 op 20", "W399", "Z(   2/  20)"),
               # flange thickness held by the probabilistic sum only
               ("drawing   1-2 15js12", "W540", "")],
    "gear_blank": [("allowance Z2 op 10", "W399", "Z(   2/  10)"),
                   ("allowance Z3 op 20", "W399", "Z(   3/  20)")],
    "taper_shaft": [("allowance Z1002 op 30", "W399", "Z(1002/  30)")],
    # The links of the chromed diameter's chain are wider than the drawing's tolerance.
    "chromed_plunger": [("drawing   20-11 D40h7", "W419", "")],
}


def warning_given(report, code, text):
    """The report holds a message with this code whose lines mention the text."""
    for m in re.finditer(r"^ ?" + code + r" (.*?)(?=^~)", report, re.M | re.S):
        if text in m.group(0):
            return True
    return False


def main(argv):
    core, samples, name = argv[1:4]
    scratch = tempfile.mkdtemp(prefix="e2e-" + name + "-")
    try:
        work = os.path.join(scratch, "work")
        shutil.copytree(os.path.join(samples, name), work)
        env = dict(os.environ, TEMP=scratch, TMP=scratch, TMPDIR=scratch)
        run = subprocess.run([core, work + "/", "TIRVELO.REZ", ""], cwd=scratch, env=env,
                             capture_output=True)
        if run.returncode != 0:
            print(f"{name}: the core ended with status {run.returncode}")
            print(run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace"))
            return 1
        with open(os.path.join(work, "TIRVELO.REZ"), "rb") as f:
            report = f.read().decode("cp866")
        check = subprocess.run([sys.executable, CHECKER, work], capture_output=True, text=True)
        print(check.stdout, end="")
        if check.returncode == 2:
            print(f"{name}: the checker could not read the results: {check.stderr}")
            return 1
        unexplained = []
        for row in check.stdout.splitlines():
            if not row.startswith("FAIL"):
                continue
            reason = next((e for e in EXPLAINED.get(name, []) if e[0] in row), None)
            if reason and warning_given(report, reason[1], reason[2]):
                print(f"  explained by {reason[1]} {reason[2]}")
                continue
            unexplained.append(row)
        for row in unexplained:
            print(f"{name}: failed without a coded warning that explains it: {row}")
        return 1 if unexplained else 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
