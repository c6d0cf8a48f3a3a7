"""Runs of the built calculation core on the shipped sample work folders and on the two limit
projects, as the golden-output test (golden_outputs.py), its regeneration (tools/update-golden.sh)
and the report-layout test (report_layout.py) make them.

A run copies the sample's work folder (testdata/samples/NAME) into a fresh scratch folder, or
writes the limit project there with tvl_make_bench_project (limit_plain: 100 faces without the
optimisation of the bases; limit_optimised: the same with it), starts the core on it with the
scratch folder as its TEMP, TMP and TMPDIR, and takes every file the run wrote or changed.

Normalised in what is kept and compared, and only there (the rest is compared byte for byte):
  - the report's date line " Дата расчета: dd.mm.yyyy   Время: hh:mm": its digits become "#";
  - the protocol's calculation-time line " Время расчета:" + the seconds: the ten characters of
    the seconds become "##.##     ".
The runs write no path and no other time: the test fails if a file holds the scratch folder's
path."""

import os
import re
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", ".."))
SAMPLES = os.path.join(SOURCE, "testdata", "samples")
GOLDEN = os.path.join(SOURCE, "testdata", "golden")

# The limit projects: the generator's arguments (optimisation of the bases, faces).
LIMIT_PROJECTS = {"limit_plain": ("0", "100"), "limit_optimised": ("1", "100")}

DATE_LINE = re.compile(rb"^( " + "Дата расчета: ".encode("cp866") + rb")\d\d\.\d\d\.\d{4}(   " +
                       "Время: ".encode("cp866") + rb")\d\d:\d\d(\r?)$", re.M)
TIME_LINE = re.compile(rb"^( " + "Время расчета:".encode("cp866") + rb").{10}", re.M)


def sample_names():
    """Every shipped sample work folder."""
    return sorted(n for n in os.listdir(SAMPLES) if os.path.isdir(os.path.join(SAMPLES, n)))


def all_names():
    return sample_names() + sorted(LIMIT_PROJECTS)


def normalise(data):
    data = DATE_LINE.sub(rb"\1##.##.####\2##:##\3", data)
    return TIME_LINE.sub(rb"\1##.##     ", data)


def read_folder(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


class Run:
    """One run of the core; `outputs` maps each file it wrote or changed to its normalised bytes."""

    def __init__(self, bindir, name):
        bindir = os.path.abspath(bindir)
        self.name = name
        self.scratch = tempfile.mkdtemp(prefix="golden-" + name + "-")
        self.work = os.path.join(self.scratch, "work")
        if name in LIMIT_PROJECTS:
            opt, faces = LIMIT_PROJECTS[name]
            subprocess.run([os.path.join(bindir, "tvl_make_bench_project"), self.work, opt, faces], check=True)
        else:
            # The copy is the run's own: writable whatever the checkout's mode.
            shutil.copytree(os.path.join(SAMPLES, name), self.work, copy_function=shutil.copyfile)
        for folder, _, files in os.walk(self.work):
            os.chmod(folder, 0o755)
            for f in files:
                os.chmod(os.path.join(folder, f), 0o644)
        inputs = read_folder(self.work)
        env = dict(os.environ, TEMP=self.scratch, TMP=self.scratch, TMPDIR=self.scratch)
        run = subprocess.run([os.path.join(bindir, "dimsolv-Q"), self.work + "/", "TIRVELO.REZ", ""],
                             cwd=self.scratch, env=env, capture_output=True)
        self.status = run.returncode
        self.console = run.stdout + run.stderr
        self.raw = {n: d for n, d in read_folder(self.work).items() if inputs.get(n) != d}
        self.outputs = {n: normalise(d) for n, d in self.raw.items()}

    def paths_written(self):
        """Output files that hold the scratch folder's path (a run must write none)."""
        mark = self.scratch.encode()
        return sorted(n for n, d in self.raw.items() if mark in d)

    def close(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
