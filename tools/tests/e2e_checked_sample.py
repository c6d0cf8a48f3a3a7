#!/usr/bin/env python3
"""End-to-end run of one sample: the built core on a copy of the sample's work folder in a fresh
scratch folder, then tools/check-results on what it wrote.

Usage: e2e_checked_sample.py CORE SAMPLES_DIR SAMPLE
       e2e_checked_sample.py --work WORKDIR [--warned]
                                   (a folder the core has already calculated)

The run passes when the core ends with status 0, every check of tools/check-results holds and the
report holds none of the warnings that say the process is not sound (an allowance below its
smallest value, W399; a later cut that took the surplus of the blank, W396, or a given largest
allowance that cannot be held, W397; links wider than the
closing link, W419). A warning does not explain a
failed check: a sample is a process an engineer would sign, and an infeasible case belongs in a
small test fixture that expects its warning.

--warned is for such a fixture (a project built at the core's limits, not a sample): there a
failed check passes where the report's coded warning names it: an allowance named by W396, W397,
W398, W399 or W400 ("Z(  14/  70)"), a chain that holds a dimension W643 names (its nominal left
unrounded), and that nominal itself."""

import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "check-results")

# Warnings a sound process never gets.
UNSOUND_WARNINGS = ("W396", "W397", "W399", "W419")


def messages(report, code):
    """Texts of the report's messages with this code (up to the message's end line)."""
    return [m.group(0) for m in re.finditer(r"^ ?" + code + r" .*?(?=^~)", report, re.M | re.S)]


def warned(row, report):
    """The coded warning that names the failed check, or None."""
    m = re.search(r"(allowance|largest)\s+Z(\d+) op (\d+)", row)
    if m:
        name = "Z(%4d/%4d)" % (int(m.group(2)), int(m.group(3)))
        codes = ("W396", "W397") if m.group(1) == "largest" else ("W398", "W399", "W400")
        for code in codes:
            if any(name in t for t in messages(report, code)):
                return f"{code} {name}"
    m = re.search(r"nominal\s+(\S+)\s+left unrounded", row)
    if m:
        return f"W643 {m.group(1)}"
    chain = re.search(r"\[([^\]]*)\]\s*$", row)
    if chain:
        for member in chain.group(1).split("+"):
            label = member.lstrip("*")
            label = label[:1] + label[3:] if len(label) > 3 and label[2] == "." else label
            for t in messages(report, "W643"):
                if re.search(r"размера " + re.escape(label) + r"\b", t):
                    return f"W643 {label}"
    return None


def check_folder(work, name, expect_warned=False):
    with open(os.path.join(work, "TIRVELO.REZ"), "rb") as f:
        report = f.read().decode("cp866")
    check = subprocess.run([sys.executable, CHECKER, "--quiet", work], capture_output=True,
                           text=True)
    print(check.stdout, end="")
    if check.returncode == 2:
        print(f"{name}: the checker could not read the results: {check.stderr}")
        return 1
    faults = []
    for row in check.stdout.splitlines():
        if not row.startswith("FAIL"):
            continue
        reason = warned(row, report) if expect_warned else None
        if reason:
            print(f"  warned by {reason}")
        else:
            faults.append(f"failed check: {row}")
    if check.returncode not in (0, 1):
        faults.append(f"the checker ended with status {check.returncode}")
    if not expect_warned:
        for code in UNSOUND_WARNINGS:
            faults += [f"warning: {text.splitlines()[0].strip()}" for text in messages(report, code)]
    for fault in faults:
        print(f"{name}: {fault}")
    return 1 if faults else 0


def main(argv):
    if len(argv) in (3, 4) and argv[1] == "--work":
        if len(argv) == 4 and argv[3] != "--warned":
            print(__doc__)
            return 2
        return check_folder(argv[2], os.path.basename(os.path.normpath(argv[2])), len(argv) == 4)
    core, samples, name = argv[1:4]
    scratch = tempfile.mkdtemp(prefix="e2e-" + name + "-")
    try:
        work = os.path.join(scratch, "work")
        # The copy is the run's own: writable whatever the checkout's mode.
        shutil.copytree(os.path.join(samples, name), work, copy_function=shutil.copyfile)
        for folder, _, files in os.walk(work):
            os.chmod(folder, 0o755)
            for f in files:
                os.chmod(os.path.join(folder, f), 0o644)
        env = dict(os.environ, TEMP=scratch, TMP=scratch, TMPDIR=scratch)
        run = subprocess.run([core, work + "/", "TIRVELO.REZ", ""], cwd=scratch, env=env,
                             capture_output=True)
        if run.returncode != 0:
            print(f"{name}: the core ended with status {run.returncode}")
            print(run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace"))
            return 1
        return check_folder(work, name)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
