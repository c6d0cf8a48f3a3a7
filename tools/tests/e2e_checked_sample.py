#!/usr/bin/env python3
"""End-to-end run of one sample: the built core on a copy of the sample's work folder in a fresh
scratch folder, then tools/check-results on what it wrote.

Usage: e2e_checked_sample.py CORE SAMPLES_DIR SAMPLE
       e2e_checked_sample.py --work WORKDIR      (a folder the core has already calculated)

The run passes when the core ends with status 0 and every check holds, except where the core
gave the coded warning that explains the failed check:
  - W398, W399 or W400 naming the allowance ("Z(  14/  70)") explain that allowance;
  - W643 naming a dimension of the failed chain (its nominal left unrounded, no window) explains
    the chain;
  - the checks listed for a sample below, each with its code and the text naming it."""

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
    # The flange thickness is held by the probabilistic sum only.
    "flange": [("drawing   1-2 15js12", "W540", "")],
    # The links of the chromed diameter's chain are wider than the drawing's tolerance.
    "chromed_plunger": [("drawing   20-11 D40h7", "W419", "")],
}


def messages(report, code):
    """Texts of the report's messages with this code (up to the message's end line)."""
    return [m.group(0) for m in re.finditer(r"^ ?" + code + r" .*?(?=^~)", report, re.M | re.S)]


def explanation(row, report, listed):
    for pattern, code, text in listed:
        if pattern in row and any(text in m for m in messages(report, code)):
            return f"{code} {text}".strip()
    m = re.search(r"allowance Z(\d+) op (\d+)", row)
    if m:
        name = "Z(%4d/%4d)" % (int(m.group(1)), int(m.group(2)))
        for code in ("W398", "W399", "W400"):
            if any(name in t for t in messages(report, code)):
                return f"{code} {name}"
    chain = re.search(r"\[([^\]]*)\]\s*$", row)
    if chain:
        for member in chain.group(1).split("+"):
            label = member.lstrip("*")
            label = label[:1] + label[3:] if len(label) > 3 and label[2] == "." else label
            for t in messages(report, "W643"):
                if re.search(r"размера " + re.escape(label) + r"\b", t):
                    return f"W643 {label}"
    return None


def check_folder(work, name):
    with open(os.path.join(work, "TIRVELO.REZ"), "rb") as f:
        report = f.read().decode("cp866")
    check = subprocess.run([sys.executable, CHECKER, "--quiet", work], capture_output=True,
                           text=True)
    print(check.stdout, end="")
    if check.returncode == 2:
        print(f"{name}: the checker could not read the results: {check.stderr}")
        return 1
    unexplained = []
    for row in check.stdout.splitlines():
        if not row.startswith("FAIL"):
            continue
        reason = explanation(row, report, EXPLAINED.get(name, []))
        if reason:
            print(f"  explained by {reason}")
        else:
            unexplained.append(row)
    for row in unexplained:
        print(f"{name}: failed without a coded warning that explains it: {row}")
    return 1 if unexplained else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--work":
        return check_folder(argv[2], os.path.basename(os.path.normpath(argv[2])))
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
