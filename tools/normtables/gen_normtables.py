#!/usr/bin/env python3
"""Writes the core's norm tables (dBASE III files) from the CSV sources beside this script.

    gen_normtables.py OUTPUT_FOLDER

Writes CTDOP0.DBF (ISO 286-1 tolerance grades), CKLTOS.DBF and CKLTWW.DBF (accuracy classes of
the older national system, for holes and for shafts), and CTHOKRW.DBF (normal sizes).

The core's reader takes each field's position in the record from byte 12 of its field
descriptor, needs the 0x0D header terminator and the 0x1A end-of-file byte, reads numbers as
right-aligned digits with exactly the declared decimals, and holds at most 128 fields,
400-byte records and 550 cells per table. Every table written here is checked against those
limits, and every number must be representable exactly in its field, or the script fails.
The output is byte-for-byte reproducible (fixed header date).
"""

import csv
import os
import struct
import sys
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))

MAX_FIELDS = 128
MAX_RECORD_LENGTH = 400
MAX_FIELD_LENGTH = 254
MAX_CELLS = 550
# The field position is read from one byte only.
MAX_FIELD_OFFSET = 255
HEADER_DATE = (126, 1, 1)  # 2026-01-01, fixed so that the files are reproducible


class Field:
    def __init__(self, name, kind, length, decimals=0):
        if len(name.encode("ascii")) > 10:
            raise ValueError(f"field name too long: {name}")
        self.name = name
        self.kind = kind
        self.length = length
        self.decimals = decimals

    def cell(self, value):
        """The field's bytes for one value (Decimal, str, or None for an empty cell)."""
        if value is None:
            return b" " * self.length
        if self.kind == "N":
            q = Decimal(1).scaleb(-self.decimals)
            exact = value.quantize(q)
            if exact != value:
                raise ValueError(f"{self.name}: {value} needs more than {self.decimals} decimals")
            if exact < 0:
                raise ValueError(f"{self.name}: {value} is negative; the reader drops signs")
            text = f"{exact:.{self.decimals}f}"
            if len(text) > self.length:
                raise ValueError(f"{self.name}: {value} does not fit {self.length} characters")
            return text.rjust(self.length).encode("ascii")
        data = value.encode("cp866")
        if len(data) > self.length:
            raise ValueError(f"{self.name}: '{value}' does not fit {self.length} characters")
        return data.ljust(self.length, b" ")


def dbf_bytes(fields, rows):
    """A whole dBASE III file: header, field descriptors, 0x0D, records, 0x1A."""
    if len(fields) > MAX_FIELDS:
        raise ValueError("too many fields")
    if len(fields) * len(rows) > MAX_CELLS:
        raise ValueError(f"{len(fields) * len(rows)} cells, more than {MAX_CELLS}")
    record_length = 1 + sum(f.length for f in fields)
    if record_length > MAX_RECORD_LENGTH:
        raise ValueError("record too long")
    header_length = 32 * (len(fields) + 1) + 1
    out = bytearray()
    out += struct.pack("<B3BIHH20x", 0x03, *HEADER_DATE, len(rows), header_length, record_length)
    offset = 1  # the deletion flag is position 0
    for f in fields:
        if f.length > MAX_FIELD_LENGTH:
            raise ValueError(f"{f.name}: field too long")
        if offset > MAX_FIELD_OFFSET:
            raise ValueError(f"{f.name}: position {offset} beyond byte 12's range")
        out += struct.pack("<11scIBB14x", f.name.encode("ascii"), f.kind.encode("ascii"),
                           offset, f.length, f.decimals)
        offset += f.length
    out += b"\x0d"
    for row in rows:
        if len(row) != len(fields):
            raise ValueError(f"row of {len(row)} values for {len(fields)} fields")
        out += b" "
        for f, v in zip(fields, row):
            out += f.cell(v)
    out += b"\x1a"
    assert len(out) == header_length + record_length * len(rows) + 1
    return bytes(out)


def read_csv(name):
    with open(os.path.join(HERE, name), encoding="utf-8", newline="") as fh:
        lines = [line for line in fh if not line.startswith("#")]
    return list(csv.DictReader(lines))


def dec(text):
    return Decimal(text) if text.strip() else None


def size_fields():
    return [Field("NOMMIN", "N", 9, 2), Field("NOMMAX", "N", 9, 2)]


def iso_rows():
    rows = read_csv("iso286_grades.csv")
    grades = ["IT01", "IT0"] + [f"IT{n}" for n in range(1, 19)]
    table = []
    for r in rows:
        values = [dec(r["nommin"]), dec(r["nommax"])]
        for g in grades:
            um = dec(r[g])
            values.append(None if um is None else um / 1000)
        table.append(values)
    return grades, table


def write_ctdop0(folder):
    grades, table = iso_rows()
    fields = size_fields() + [Field(g, "N", 8, 4) for g in grades]
    return {"CTDOP0.DBF": dbf_bytes(fields, table)}


def write_ost(folder):
    grades, iso = iso_rows()
    classes = read_csv("ost_classes.csv")
    fields = size_fields() + [Field(c["field"], "N", 8, 4) for c in classes]
    out = {}
    for name, column in (("CKLTOS.DBF", "hole_grade"), ("CKLTWW.DBF", "shaft_grade")):
        table = []
        for row in iso:
            values = row[:2]
            for c in classes:
                values.append(row[2 + grades.index("IT" + c[column])])
            table.append(values)
        out[name] = dbf_bytes(fields, table)
    return out


def write_cthokrw(folder):
    rows = read_csv("normal_sizes.csv")
    steps = [f"N{i}" for i in range(1, 11)]
    fields = [Field("VIDPOV", "C", 8)] + size_fields() + [Field(s, "N", 6, 3) for s in steps]
    table = []
    for r in rows:
        values = [r["vidpov"], dec(r["nommin"]), dec(r["nommax"])] + [dec(r[s]) for s in steps]
        normals = values[3:]
        if normals[0] != 0 or normals[-1] < 1 or normals != sorted(normals):
            raise ValueError(f"normal-size row {r['vidpov']} {r['nommin']}: steps must rise from 0 to 1")
        table.append(values)
    return {"CTHOKRW.DBF": dbf_bytes(fields, table)}


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {}
    for writer in (write_ctdop0, write_ost, write_cthokrw):
        files.update(writer(folder))
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as fh:
            fh.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
