#!/usr/bin/env python3
"""tools/mutate.py: mutation testing of chosen sources against the tests that cover them.

A mutant is one small change of one source line by a standard operator:
  relational   <  <=  >  >=  ==  != swapped for their neighbour (boundary) or their opposite
  negation     a unary ! removed, && and || swapped
  arithmetic   + - * / and += -= swapped
  constant     an integer or decimal literal made one larger or one smaller
  removed      a statement of one line (a call or an assignment) removed
  string       a string literal changed (a character added)
Each mutant is applied alone to the source in the checkout, its library and the test programs
that link it are rebuilt in a build tree of its own (build-mutation/, configured as a Release
build: it shares the compiler cache with build-rel/ of the same flags), and those programs are run
(a fuzz target's replay over its corpus folder, as CTest runs it). A program that fails beside the
others is run again alone before it counts as a kill: a window test may miss a deadline on a loaded
machine.
A mutant whose tests all pass survived; one that does not compile is stillborn (not counted). The
source is restored after every mutant whatever happens (also on Ctrl+C or a kill: the original is
kept in build-mutation/restore.txt until it is back, and the next start puts it back). Do not
build another tree of the checkout, nor commit all changes (git commit -a), while it runs.

The mutants are sampled: every candidate of the chosen sources is listed, shuffled with the seed,
and the first --sample of each folder are run, so a run with the same seed over the same code runs
the same mutants.

  tools/mutate.py core/plan core/results --sample 20 --seed 7
  tools/mutate.py model --tests 'tvl_model' --sample 15 --seed 7 --list

Prints one line per mutant, the survivors with their lines, and per folder: sampled, killed,
survived, stillborn, and the share that survived. Not part of the test run (it takes long).
"""
import argparse
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# --- tokens ----------------------------------------------------------------------------------------
TOKEN = re.compile(
    r"""(?P<comment>//[^\n]*|/\*.*?\*/)
      |(?P<string>(?:u8|u|U|L)?R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|(?:u8|u|U|L)?"(?:\\.|[^"\\\n])*")
      |(?P<char>'(?:\\.|[^'\\\n])+')
      |(?P<number>(?<![\w.])(?:0[xX][0-9a-fA-F']+|\d[\d']*\.?\d*(?:[eE][+-]?\d+)?|\.\d+(?:[eE][+-]?\d+)?)[uUlLfF]*)
      |(?P<ident>[A-Za-z_]\w*)
      |(?P<op><<=|>>=|->\*|\.\.\.|<=>|::|->|\+\+|--|<<|>>|<=|>=|==|!=|&&|\|\||\+=|-=|\*=|/=|%=|&=|\|=|\^=|[-+*/%<>=!&|^~?:;,.(){}\[\]#])
      |(?P<space>\s+)""",
    re.S | re.X,
)


def tokens(text):
    """(kind, start, end, text) of every token of a C++ source (preprocessor lines are 'pp')."""
    out = []
    pos = 0
    line_start = True
    while pos < len(text):
        if line_start:
            m = re.match(r"[ \t]*#(?:[^\n\\]|\\.)*", text[pos:], re.S)
            if m:
                out.append(("pp", pos, pos + m.end(), m.group(0)))
                pos += m.end()
                continue
        m = TOKEN.match(text, pos)
        if not m:
            out.append(("other", pos, pos + 1, text[pos]))
            pos += 1
            line_start = False
            continue
        kind = m.lastgroup if m.lastgroup != "delim" else "string"
        if m.group("string") is not None:
            kind = "string"
        s = m.group(0)
        if kind != "space":
            out.append((kind, m.start(), m.end(), s))
            line_start = False
        elif "\n" in s:
            line_start = True
        pos = m.end()
    return out


RELATIONAL = {"<": ["<=", ">="], "<=": ["<", ">"], ">": [">=", "<="], ">=": [">", "<"], "==": ["!="], "!=": ["=="]}
ARITHMETIC = {"+": ["-"], "-": ["+"], "*": ["/"], "/": ["*"], "+=": ["-="], "-=": ["+="]}
LOGICAL = {"&&": ["||"], "||": ["&&"]}
KEYWORDS_NOT_STATEMENT = {"return", "break", "continue", "case", "default", "using", "typedef", "namespace",
                          "template", "static_assert", "goto", "throw", "co_return", "else", "public", "private",
                          "protected", "friend", "struct", "class", "enum", "const", "constexpr", "static",
                          "inline", "extern", "auto", "delete"}


class Mutant:
    def __init__(self, path, start, end, replacement, op, line):
        self.path, self.start, self.end, self.replacement, self.op, self.line = path, start, end, replacement, op, line

    def apply(self, text):
        return text[: self.start] + self.replacement + text[self.end :]

    def describe(self, text):
        a = text.rfind("\n", 0, self.start) + 1
        b = text.find("\n", self.end)
        b = len(text) if b < 0 else b
        before = text[a:b].strip()
        after = (text[a : self.start] + self.replacement + text[self.end : b]).strip()
        return before, after


def spaced(text, start, end):
    """A binary operator as the layout writes one: a blank on either side (template brackets have none)."""
    return start > 0 and end < len(text) and text[start - 1] == " " and text[end] == " "


def function_bodies(toks):
    """Indexes of the tokens inside braces that open after a ')' (or 'const', 'override', ...): code, not data."""
    inside = [False] * len(toks)
    stack = []
    for i, (kind, _, _, s) in enumerate(toks):
        if kind != "op":
            if stack and stack[-1]:
                inside[i] = True
            continue
        if s == "{":
            j = i - 1
            while j >= 0 and toks[j][0] == "ident" and toks[j][3] in ("const", "override", "noexcept", "final", "mutable"):
                j -= 1
            code = bool(stack and stack[-1]) or (j >= 0 and toks[j][3] == ")")
            stack.append(code)
        elif s == "}":
            if stack:
                stack.pop()
        if stack and stack[-1]:
            inside[i] = True
    return inside


def candidates(path):
    text = path.read_text(encoding="utf-8")
    toks = tokens(text)
    inside = function_bodies(toks)
    out = []

    def line_of(pos):
        return text.count("\n", 0, pos) + 1

    for i, (kind, a, b, s) in enumerate(toks):
        if not inside[i]:
            continue
        prev = toks[i - 1] if i > 0 else ("", 0, 0, "")
        nxt = toks[i + 1] if i + 1 < len(toks) else ("", 0, 0, "")
        if kind == "op":
            if s in RELATIONAL and spaced(text, a, b):
                for r in RELATIONAL[s]:
                    out.append(Mutant(path, a, b, r, "relational", line_of(a)))
            elif s in LOGICAL:
                for r in LOGICAL[s]:
                    out.append(Mutant(path, a, b, r, "negation", line_of(a)))
            elif s in ARITHMETIC and spaced(text, a, b) and prev[3] not in ("operator",):
                for r in ARITHMETIC[s]:
                    out.append(Mutant(path, a, b, r, "arithmetic", line_of(a)))
            elif s == "!" and nxt[3] != "=" and (prev[0] == "op" or prev[3] == "return"):
                out.append(Mutant(path, a, b, "", "negation", line_of(a)))
        elif kind == "number" and prev[3] not in ("[",) and not s.lower().startswith("0x") and "'" not in s:
            m = re.match(r"(\d+)(\.\d*)?([eE][+-]?\d+)?([uUlLfF]*)$", s)
            if not m or m.group(3):
                continue
            whole, frac, suffix = m.group(1), m.group(2) or "", m.group(4)
            if len(whole) > 1 and whole.startswith("0"):
                continue  # octal
            for d in (1, -1):
                v = int(whole) + d
                if v < 0:
                    continue
                out.append(Mutant(path, a, b, f"{v}{frac}{suffix}", "constant", line_of(a)))
        elif kind == "string":
            m = re.match(r'((?:u8|u|U|L)?")(.*)"$', s, re.S)
            if not m:
                continue
            if prev[3] in ("extern",) or prev[0] == "pp":
                continue
            out.append(Mutant(path, a, b, m.group(1) + m.group(2) + 'Ж"', "string", line_of(a)))
    # Statements of one line: from the first token of a line to its ';', a call or an assignment.
    for m in re.finditer(r"(?m)^([ \t]*)([A-Za-z_][^;{}\n]*;)[ \t]*(//[^\n]*)?$", text):
        stmt = m.group(2)
        first = re.match(r"[A-Za-z_]\w*", stmt).group(0)
        if first in KEYWORDS_NOT_STATEMENT:
            continue
        if not re.search(r"\)\s*;$|[^=!<>]=[^=]|\+\+|--|\+=|-=", stmt):
            continue
        if re.match(r"[A-Za-z_][\w:<>,\s*&]*\s[*&]*[A-Za-z_]\w*\s*(=|\{|\(|;)", stmt) and not re.match(
            r"[A-Za-z_][\w.\->\[\]:]*\s*(=|\+=|-=|\()", stmt
        ):
            continue  # a declaration: removing it would not compile
        if stmt.count("(") != stmt.count(")"):
            continue
        start = m.start(2)
        idx = next((k for k, t in enumerate(toks) if t[1] == start), None)
        if idx is None or not inside[idx]:
            continue
        prev = toks[idx - 1][3] if idx > 0 else ""
        if prev not in (";", "{", "}", ")", "else", ":"):
            continue
        out.append(Mutant(path, start, m.end(2), ";", "removed", line_of(start)))
    return out


# --- the build ------------------------------------------------------------------------------------
def put_back(journal):
    """The source a run that was killed left mutated, restored from its journal."""
    if not journal.exists():
        return
    path, _, original = journal.read_text(encoding="utf-8").partition("\n")
    Path(path).write_text(original, encoding="utf-8")
    journal.unlink()
    print(f"restored {path}, left mutated by a run that was stopped", file=sys.stderr)


def configure(build_dir):
    if (build_dir / "build.ninja").exists():
        return
    # Without the core's profile: every fault would count the core's runs again and compile all of
    # the core anew (the profile changes no behaviour a test sees).
    subprocess.run(["cmake", "-S", str(ROOT), "-B", str(build_dir), "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DTVL_TESTS=ON", "-DCMAKE_COMPILE_WARNING_AS_ERROR=OFF", "-DTVL_CORE_PROFILE=OFF"], check=True,
                   stdout=subprocess.DEVNULL)


def ninja_graph(build_dir):
    """object of each source, library of each object, and the libraries each test program links."""
    text = (build_dir / "build.ninja").read_text()
    obj_of, lib_of_obj, links = {}, {}, {}
    for m in re.finditer(r"^build ([^:\n]+\.o): CXX_COMPILER__\S+ (\S+)", text, re.M):
        obj, src = m.group(1), m.group(2)
        obj_of[os.path.normpath(os.path.join(build_dir, src))] = obj
        lm = re.search(r"CMakeFiles/([^/]+)\.dir/", obj)
        if lm:
            lib_of_obj[obj] = lm.group(1)
    for m in re.finditer(r"^build (tests/[^:\s]+)[^:\n]*: CXX_EXECUTABLE_LINKER__\S+ ([^\n]*)", text, re.M):
        libs = set(re.findall(r"lib([A-Za-z0-9_]+)\.a", m.group(2)))
        links[m.group(1)] = libs
    return obj_of, lib_of_obj, links


def build(build_dir, targets, jobs, timeout):
    cmd = ["nice", "cmake", "--build", str(build_dir), "-j", str(jobs), "--target", *targets]
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired:
        return False, "build timed out"
    return r.returncode == 0, r.stdout.decode(errors="replace")[-3000:]


def program_args(prog):
    """The arguments CTest gives a test program: a fuzz target's replay runs over its corpus folder,
    a test program of GoogleTest runs whole."""
    name = Path(prog).name
    if name.startswith("replay_"):
        return [str(ROOT / "fuzz" / "corpus" / name[len("replay_"):])]
    return ["--gtest_brief=1"]


def start_program(build_dir, prog, home):
    """One test program started as the test run starts it: own home and temporary folder, offscreen."""
    (home / "tmp").mkdir(parents=True, exist_ok=True)
    env = dict(os.environ, HOME=str(home), TMPDIR=str(home / "tmp"), QT_QPA_PLATFORM="offscreen",
               XDG_CONFIG_HOME=str(home / ".config"), XDG_CACHE_HOME=str(home / ".cache"),
               XDG_DATA_HOME=str(home / ".local/share"), GSETTINGS_BACKEND="memory", PYTHONDONTWRITEBYTECODE="1")
    env.pop("XDG_RUNTIME_DIR", None)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    return subprocess.Popen(["nice", str(build_dir / prog), *program_args(prog)], cwd=home, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def passes_alone(build_dir, prog, home, timeout):
    """A program that failed beside others, run again alone: a window test can miss its deadline
    on a loaded machine, and that is no fault of the mutant."""
    shutil.rmtree(home, ignore_errors=True)
    p = start_program(build_dir, prog, home)
    try:
        return p.wait(timeout=timeout) == 0
    except subprocess.TimeoutExpired:
        os.killpg(p.pid, signal.SIGKILL)
        p.wait()
        return False


def run_tests(build_dir, programs, jobs, timeout):
    """Runs each test program as the test run does (own home and temporary folder, offscreen);
    returns the first that failed, also when run again alone (or None when all passed). A
    program that fails beside the others and passes alone is named on the error stream."""
    tmp = Path(tempfile.mkdtemp(prefix="tvl_mutation_", dir=build_dir))
    try:
        procs = []
        pending = list(programs)
        failed = None
        while (pending or procs) and failed is None:
            while pending and len(procs) < jobs:
                prog = pending.pop(0)
                procs.append((prog, start_program(build_dir, prog, tmp / Path(prog).name), time.monotonic()))
            time.sleep(0.1)
            for item in list(procs):
                prog, p, started = item
                rc = p.poll()
                if rc is None and time.monotonic() - started > timeout:
                    os.killpg(p.pid, signal.SIGKILL)
                    p.wait()
                    rc = "timeout"
                if rc is not None:
                    procs.remove(item)
                    if rc != 0:
                        if rc != "timeout" and passes_alone(build_dir, prog, tmp / Path(prog).name, timeout):
                            print(f"  {Path(prog).name} failed beside others and passed alone", file=sys.stderr)
                        else:
                            failed = f"{Path(prog).name} ({rc})"
        for prog, p, _ in procs:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
        return failed
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


EXCLUDE_LABELS = "install"


def run_label(build_dir, label, programs, jobs, timeout):
    """The CTest tests of `label` in the mutants' tree (after building `programs`): the failing
    one's name, or None when all passed."""
    ok, log = build(build_dir, programs, jobs, 1800)
    if not ok:
        return f"build of {','.join(programs)}"
    try:
        exclude = ["-LE", EXCLUDE_LABELS] if EXCLUDE_LABELS else []
        r = subprocess.run(["nice", "ctest", "--test-dir", str(build_dir), "-L", label, *exclude, "-j", str(jobs),
                            "--timeout", str(timeout), "--stop-on-failure"], capture_output=True, timeout=3600)
    except subprocess.TimeoutExpired:
        return f"ctest -L {label} (timeout)"
    if r.returncode == 0:
        return None
    failed = re.findall(r"\d+ - (\S+) \(", r.stdout.decode(errors="replace"))
    return f"ctest -L {label}: {failed[0] if failed else 'failed'}"


# --- the run ---------------------------------------------------------------------------------------
def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("paths", nargs="+", help="source files or folders (relative to the checkout)")
    ap.add_argument("--sample", type=int, default=20, help="mutants run per folder (default 20)")
    ap.add_argument("--seed", type=int, default=1, help="seed of the sampling (default 1)")
    ap.add_argument("--tests", default="", help="regular expression the covering test programs' names must match")
    ap.add_argument("--jobs", type=int, default=4, help="build and test jobs (default 4)")
    ap.add_argument("--build", default=str(ROOT / "build-mutation"), help="the build tree of the mutants")
    ap.add_argument("--timeout", type=int, default=300, help="seconds a test program may run")
    ap.add_argument("--list", action="store_true", help="list the sampled mutants, run nothing")
    ap.add_argument("--ctest-label", default="",
                    help="a CTest label also run for a mutant the test programs let pass (e2e: the core's "
                         "end-to-end runs checked by tools/check-results; the programs are built first)")
    ap.add_argument("--programs", default="dimsolv-Q", help="targets built before the label's tests run")
    ap.add_argument("--ctest-exclude", default="install", help="labels left out of --ctest-label's run")
    ap.add_argument("--only", default="",
                    help="FILE:LINE,... : of the sampled mutants, run only these (the survivors of an earlier run)")
    args = ap.parse_args()
    global EXCLUDE_LABELS
    EXCLUDE_LABELS = args.ctest_exclude
    only = {o.strip() for o in args.only.split(",") if o.strip()}

    build_dir = Path(args.build).resolve()
    journal = build_dir / "restore.txt"
    sources = []
    for p in args.paths:
        full = ROOT / p
        if full.is_dir():
            sources += sorted(f for f in full.glob("*.cpp"))
        else:
            sources.append(full)
    rng = random.Random(args.seed)
    by_folder = {}
    for s in sources:
        by_folder.setdefault(str(s.parent.relative_to(ROOT)), []).extend(candidates(s))
    plan = {}
    for folder, muts in by_folder.items():
        muts.sort(key=lambda m: (str(m.path), m.start, m.replacement))
        rng.shuffle(muts)
        sampled = muts[: args.sample]
        if only:
            sampled = [m for m in sampled if f"{m.path.relative_to(ROOT)}:{m.line}" in only]
        plan[folder] = (len(muts), sampled)
    if args.list:
        for folder, (total, muts) in plan.items():
            print(f"{folder}: {total} candidates, {len(muts)} sampled")
            for m in muts:
                before, after = m.describe(m.path.read_text(encoding="utf-8"))
                print(f"  {m.path.relative_to(ROOT)}:{m.line} {m.op}: {before}  ->  {after}")
        return 0

    build_dir.mkdir(parents=True, exist_ok=True)
    put_back(journal)
    configure(build_dir)
    obj_of, lib_of_obj, links = ninja_graph(build_dir)
    tests_re = re.compile(args.tests) if args.tests else None

    def covering(copy_path):
        obj = obj_of.get(os.path.normpath(str(copy_path)))
        if not obj:
            return None, []
        lib = lib_of_obj.get(obj)
        progs = sorted(t for t, libs in links.items() if lib in libs and (not tests_re or tests_re.search(t)))
        return obj, progs

    # The unchanged sources pass its tests: otherwise every mutant would look killed.
    all_progs = sorted({p for s in sources for p in covering(s)[1]})
    if not all_progs:
        print("no test program covers the chosen sources", file=sys.stderr)
        return 2
    ok, log = build(build_dir, all_progs, args.jobs, 7200)
    if not ok:
        print("the unchanged sources do not build:\n" + log, file=sys.stderr)
        return 2
    bad = run_tests(build_dir, all_progs, args.jobs, args.timeout)
    if not bad and args.ctest_label:
        bad = run_label(build_dir, args.ctest_label, args.programs.split(","), args.jobs, args.timeout)
    if bad:
        print(f"the unchanged sources fail their tests: {bad}", file=sys.stderr)
        return 2

    current = {"path": None, "text": None}

    def restore(*_):
        if current["path"] is not None:
            # A new time stamp: every tree of the checkout compiles the source again.
            current["path"].write_text(current["text"], encoding="utf-8")
            current["path"] = None
            journal.unlink(missing_ok=True)

    def interrupted(signum, _frame):
        restore()
        sys.exit(128 + signum)

    signal.signal(signal.SIGINT, interrupted)
    signal.signal(signal.SIGTERM, interrupted)

    summary = []
    for folder, (total, muts) in plan.items():
        killed = survived = stillborn = 0
        survivors = []
        for m in muts:
            copy = m.path
            original = copy.read_text(encoding="utf-8")
            before, after = m.describe(original)
            obj, progs = covering(copy)
            if not progs:
                continue
            current.update(path=copy, text=original)
            journal.write_text(str(copy) + "\n" + original, encoding="utf-8")
            try:
                copy.write_text(m.apply(original), encoding="utf-8")
                ok, _ = build(build_dir, progs, args.jobs, 1800)
                if not ok:
                    stillborn += 1
                    verdict = "stillborn"
                else:
                    bad = run_tests(build_dir, progs, args.jobs, args.timeout)
                    if not bad and args.ctest_label:
                        bad = run_label(build_dir, args.ctest_label, args.programs.split(","), args.jobs,
                                        args.timeout)
                    if bad:
                        killed += 1
                        verdict = "killed by " + bad
                    else:
                        survived += 1
                        verdict = "SURVIVED"
                        survivors.append(f"{m.path.relative_to(ROOT)}:{m.line} {m.op}: {before}  ->  {after}")
            finally:
                restore()
            print(f"{m.path.relative_to(ROOT)}:{m.line} {m.op}: {verdict}", flush=True)
        # The restored sources rebuilt, so the tree's build is the checkout's again.
        build(build_dir, all_progs, args.jobs, 3600)
        counted = killed + survived
        share = 100.0 * survived / counted if counted else 0.0
        summary.append((folder, total, len(muts), killed, survived, stillborn, share, survivors))

    print("\nsurvivors:")
    for folder, *_, survivors in summary:
        for s in survivors:
            print("  " + s)
    print(f"\nseed {args.seed}, sample {args.sample} per folder")
    print(f"{'folder':<20} {'candidates':>10} {'sampled':>8} {'killed':>7} {'survived':>9} {'stillborn':>10} {'share':>7}")
    for folder, total, n, killed, survived, stillborn, share, _ in summary:
        print(f"{folder:<20} {total:>10} {n:>8} {killed:>7} {survived:>9} {stillborn:>10} {share:>6.1f}%")
    return 0


if __name__ == "__main__":
    sys.exit(main())
