#!/usr/bin/env python3
"""The report's tables read as an engineer reads them: every column heading stands over its
column. The built core runs on every shipped sample work folder; in each report every table
with a line of column headings (the blank's and the technological dimensions, the results, the
check of the chains) is read, and each of its rows is held against the heading line above it:

  - the table's caption is followed by its heading line (a table without headings fails);
  - every value of a row lies under a heading (its characters share a column with the heading's);
  - no value lies under two headings, and no heading stands over two values of one row.

A value is a run of non-blank characters, but a chain's name ("Z(   1/  10)", "K(  20-  11)") and
a chain's mark ("?   z+", "??? k") are one value each, and so is a runout with the mark of where it
comes from ("+0.080 #").

Usage: report_layout.py BINDIR [NAME...]   (every sample without NAME)"""

import os
import re
import sys

sys.dont_write_bytecode = True  # no byte code beside the sources
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_runs  # noqa: E402

VALUE = re.compile(r"[A-Za-z]{1,2}\(\s*\d+\s*[-/]\s*\d+\)|\?{1,3}\s+[zk][+-]?|[+-]?\d+\.\d+ [з#^*]|\S+")
WORD = re.compile(r"\S+")


# A row of a table: the line of one dimension or chain (a coded message or its lines between the
# rows are no row of the table).
ROW = re.compile(r"^\s+(\d|[A-Za-z]{1,2}\()")


class Table:
    """A table kind: its caption (the line before the heading line, None when the heading line
    opens the table), the heading line's first words, where its rows end, and the columns
    (0-based) where two of its fields meet without a blank (a four-digit surface number fills
    its field of four): a value is cut there."""

    def __init__(self, name, caption, heading, ends, fields_meet=()):
        self.name, self.caption, self.heading, self.ends = name, caption, heading, ends
        self.fields_meet = fields_meet


TABLES = [
    Table("blank dimensions", re.compile(r"^ Размеры заготовки"), re.compile(r"^\s+Опер\s+Нач\s+Кон\s"),
          lambda line: not line.strip()),
    Table("technological dimensions", re.compile(r"^ Технологические размеры"),
          re.compile(r"^\s+Опер\s+Нач\s+Кон\s"), lambda line: not line.strip()),
    Table("runouts of the technological dimensions", re.compile(r"^ Биения технологических размеров"),
          re.compile(r"^\s+Опер\s+База\s+Пов\s"), lambda line: not ROW.match(line)),
    Table("results", None, re.compile(r"^ Операция\s+Нач\s+Кон\s+Размер"),
          lambda line: not line.strip() or line.startswith(" Проверка размерных цепей"), (15,)),
    Table("chain check", re.compile(r"^ Проверка размерных цепей"), re.compile(r"^\s+Звено\s"),
          lambda line: not line.strip()),
]


def spans(pattern, line):
    return [(m.start(), m.end(), m.group()) for m in pattern.finditer(line)]


def overlaps(a, b):
    return a[0] < b[1] and b[0] < a[1]


def values_of(table, row):
    values = []
    for start, end, text in spans(VALUE, row):
        cuts = [c for c in table.fields_meet if start < c < end]
        for a, b in zip([start] + cuts, cuts + [end]):
            values.append((a, b, row[a:b]))
    return values


def check_rows(name, table, heading_line, rows):
    faults = []
    heads = spans(WORD, heading_line)
    for number, row in rows:
        values = values_of(table, row)
        under = {h: [] for h in heads}
        for v in values:
            over = [h for h in heads if overlaps(v, h)]
            if not over:
                faults.append(f"{name}: {table.name}, line {number}: \"{v[2]}\" stands under no heading"
                              f"\n    {heading_line.rstrip()}\n    {row.rstrip()}")
            elif len(over) > 1:
                faults.append(f"{name}: {table.name}, line {number}: \"{v[2]}\" stands under "
                              f"{' and '.join(h[2] for h in over)}\n    {heading_line.rstrip()}\n    {row.rstrip()}")
            for h in over:
                under[h].append(v[2])
        for h, vs in under.items():
            if len(vs) > 1:
                faults.append(f"{name}: {table.name}, line {number}: the heading \"{h[2]}\" stands over "
                              f"{', '.join(vs)}\n    {heading_line.rstrip()}\n    {row.rstrip()}")
    return faults


def check_report(name, text):
    lines = text.replace("\r", "").split("\n")
    faults = []
    tables = 0
    i = 0
    while i < len(lines):
        line = lines[i]
        table = next((t for t in TABLES if (t.caption or t.heading).match(line)), None)
        if table is None:
            i += 1
            continue
        heading_at = i + 1 if table.caption else i
        if heading_at >= len(lines) or not table.heading.match(lines[heading_at]):
            faults.append(f"{name}: {table.name} at line {i + 1} has no line of column headings"
                          f"\n    {line.rstrip()}\n    {lines[heading_at].rstrip() if heading_at < len(lines) else ''}")
            i += 1
            continue
        rows = []
        j = heading_at + 1
        while j < len(lines) and not table.ends(lines[j]):
            if ROW.match(lines[j]):
                rows.append((j + 1, lines[j]))
            j += 1
        if rows:
            tables += 1
        faults += check_rows(name, table, lines[heading_at], rows)
        i = j
    return tables, faults


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    names = argv[2:] or sample_runs.sample_names()
    faults, tables = [], 0
    for name in names:
        with sample_runs.Run(argv[1], name) as run:
            if "TIRVELO.REZ" not in run.raw:
                continue
            n, f = check_report(name, run.raw["TIRVELO.REZ"].decode("cp866"))
            tables += n
            faults += f
    for fault in faults[:80]:
        print(fault)
    if len(faults) > 80:
        print(f"... {len(faults) - 80} more")
    print(f"{tables} tables of {len(names)} reports read, {len(faults)} faults")
    return 1 if faults or tables == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
