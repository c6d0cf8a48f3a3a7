#!/usr/bin/env python3
"""Tests of tools/check-results on a committed run of the core (the stepped shaft, whose chains
were worked by hand: 30 +-0.1 over 30.06 -0.13, 100 0/-0.3 over 99.95 -0.22, the facing
allowance 104 +-0.8 - 100.75 -0.35 = 2.45..4.40) and on copies of it with one number changed."""

import importlib.machinery
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction as Fr

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.path.join(HERE, "..", "check-results")
RESULTS = os.path.join(HERE, "data", "shaft_results")

# The checker is loaded from the source tree, which gets no byte code.
sys.dont_write_bytecode = True
checker = importlib.machinery.SourceFileLoader("check_results", CHECKER).load_module()


def copy_results(to):
    """A copy of the committed run, writable whatever the checkout's mode."""
    shutil.copytree(RESULTS, to, copy_function=shutil.copyfile)
    for folder, _, files in os.walk(to):
        os.chmod(folder, 0o755)
        for f in files:
            os.chmod(os.path.join(folder, f), 0o644)


def run(folder):
    p = subprocess.run([sys.executable, CHECKER, folder], capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


class Scratch:
    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="check-results-")
        self.work = os.path.join(self.dir, "work")
        copy_results(self.work)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.dir)

    def replace(self, name, old, new):
        path = os.path.join(self.work, name)
        with open(path, "rb") as f:
            data = f.read()
        assert old.encode("cp866") in data, old
        with open(path, "wb") as f:
            f.write(data.replace(old.encode("cp866"), new.encode("cp866"), 1))


class CheckerOnTheShaft(unittest.TestCase):
    def test_hand_checked_results_pass(self):
        status, out, _ = run(RESULTS)
        self.assertEqual(status, 0, out)
        self.assertIn("PASS  dir 1  drawing   1-2 30", out)
        self.assertIn("max-min 29.9300..30.0600 in 29.9000..30.1000", out)
        self.assertIn("max-min 2.4500..4.4000 Zmin 0.300", out)
        self.assertIn("PASS  dir 2  decode    4-6 D30h9", out)

    def test_a_nominal_outside_the_drawing_limits_fails_naming_the_row(self):
        with Scratch() as s:
            s.replace("TIRVELO.DIM", '("NOM" . "30.06")', '("NOM" . "30.16")')
            status, out, _ = run(s.work)
        self.assertEqual(status, 1)
        self.assertIn("FAIL  dir 1  drawing   1-2 30", out)
        self.assertIn("max-min 30.0300..30.1600 in 29.9000..30.1000", out)

    def test_a_nominal_cut_to_fewer_decimals_breaks_its_chain(self):
        # A finishing diameter computed as 19.975 -0.025 and printed 19.97 leaves D40 0/-0.05.
        with Scratch() as s:
            s.replace("TIRVELO.DIM", '("NOM" . "20.00")("BO" . "")("HO" . "-0.025")',
                      '("NOM" . "19.97")("BO" . "")("HO" . "-0.025")')
            status, out, _ = run(s.work)
        self.assertEqual(status, 1)
        self.assertIn("FAIL  dir 2  drawing   4-5 D40", out)

    def test_a_small_allowance_fails(self):
        with Scratch() as s:
            s.replace("TIRVELO.TTR", "h11 0.3", "h11 1.9")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1)
        self.assertIn("FAIL  dir 1  allowance Z3 op 20", out)

    def test_a_printed_allowance_that_differs_from_its_chain_fails(self):
        with Scratch() as s:
            s.replace("TIRVELO.DIM", '("ZMIN" . "2.45")', '("ZMIN" . "2.40")')
            status, out, _ = run(s.work)
        self.assertEqual(status, 1)
        self.assertIn("FAIL  dir 1  printed   Z1 op 10", out)

    def test_the_results_table_must_agree_with_the_dimension_file(self):
        with Scratch() as s:
            s.replace("TIRVELO.RTR", "    100.75", "    100.70")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1)
        self.assertIn("FAIL  dir 1  printed   L1.3", out)

    def test_a_folder_that_cannot_be_read_gives_2(self):
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(run(os.path.join(d, "missing"))[0], 2)
            self.assertEqual(run(d)[0], 2)  # no input files
            copy_results(os.path.join(d, "w"))
            os.remove(os.path.join(d, "w", "TIRVELO.DIM"))
            status, _, err = run(os.path.join(d, "w"))
            self.assertEqual(status, 2)
            self.assertIn("TIRVELO.DIM", err)


class Arithmetic(unittest.TestCase):
    def test_probabilistic_sum_of_equal_links(self):
        # Five links of 0.1: closing coefficient 0.344791, sum 0.24644.
        g = checker.probabilistic([Fr(1, 10)] * 5)
        self.assertAlmostEqual(float(g), 0.24644, places=5)
        self.assertEqual(checker.probabilistic([Fr(1, 10)]), Fr(1, 10))

    def test_iso_grades_at_range_bounds(self):
        self.assertEqual(checker.it_value(7, 30), Fr(21, 1000))
        self.assertEqual(checker.it_value(7, Fr(3001, 100)), Fr(25, 1000))
        self.assertEqual(checker.it_value(12, 120), Fr(35, 100))
        self.assertEqual(checker.it_value(14, 40), Fr(62, 100))

    def test_drawing_notations(self):
        d = checker.Drawing(1, 20, 12, 2, 2, "D40H7")
        checker.decode_drawing(d, Fr(0), Fr(0), 10)
        self.assertEqual((d.coeff, d.nominal, d.bo, d.ho), (2, 40, Fr(25, 1000), 0))
        d = checker.Drawing(1, 1, 2, 6, 1, "20..20.1")
        checker.decode_drawing(d, Fr(0), Fr(0), 10)
        self.assertEqual((d.nominal, d.bo, d.ho), (Fr(4010, 200), Fr(5, 100), Fr(-5, 100)))
        d = checker.Drawing(1, 1, 2, 6, 1, "15js12")
        checker.decode_drawing(d, Fr(0), Fr(0), 10)
        self.assertEqual((d.bo, d.ho), (Fr(9, 100), Fr(-9, 100)))


if __name__ == "__main__":
    unittest.main()
