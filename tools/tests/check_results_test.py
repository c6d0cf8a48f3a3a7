#!/usr/bin/env python3
"""Tests of tools/check-results on a committed run of the core (the stepped shaft, whose chains
were worked by hand: 30 +-0.1 over 30.06 -0.13, 100 0/-0.3 over 100.00 -0.22, the facing
allowance 104 +-0.8 - 100.75 -0.35 = 2.45..4.40) and on copies of it with one number changed;
and on committed runs of other samples (runouts, the stage plan, a control card, a coating, the
sketch command) with copies altered where the checker once let a wrong number pass."""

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


def copy_results(to, source=RESULTS):
    """A copy of a committed run, writable whatever the checkout's mode."""
    shutil.copytree(source, to, copy_function=shutil.copyfile)
    for folder, _, files in os.walk(to):
        os.chmod(folder, 0o755)
        for f in files:
            os.chmod(os.path.join(folder, f), 0o644)


def run(folder):
    p = subprocess.run([sys.executable, CHECKER, folder], capture_output=True, text=True)
    return p.returncode, p.stdout, p.stderr


def results(name):
    return os.path.join(HERE, "data", name + "_results")


class Scratch:
    def __init__(self, source=RESULTS):
        self.source = source

    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="check-results-")
        self.work = os.path.join(self.dir, "work")
        copy_results(self.work, self.source)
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


class AlteredCopies(unittest.TestCase):
    """Result files altered so that each keeps every check the checker made before, but one
    number is wrong: the altered copy must fail on that number."""

    def test_the_committed_runs_pass(self):
        for name in ("hub_forging", "cmd4_plan_calculation", "control_card", "treated_coated",
                     "cmd2_sketches"):
            with self.subTest(name):
                status, out, _ = run(results(name))
                self.assertEqual(status, 0, out)

    def test_the_runout_takes_half_its_allowance_runout_off_a_bore(self):
        # The rough bore 44.25 moved to 44.40: the finish bore 45.00 +0.039 then removes 0.22 a
        # side without its runout, 0.22 - 0.09/2 = 0.175 with it, below the smallest 0.20. Every
        # printed number is altered to match.
        with Scratch(results("hub_forging")) as s:
            for name in ("TIRVELO.DIM", "TIRVELO.RTR", "TIRVELO.REZ"):
                s.replace(name, "44.25", "44.40")
            s.replace("TIRVELO.DIM", '("ZMIN" . "2.30")', '("ZMIN" . "2.38")')
            s.replace("TIRVELO.DIM", '("ZMIN" . "0.25")', '("ZMIN" . "0.18")')
            s.replace("TIRVELO.RTR", "2.30    +1.73", "2.38    +1.73")
            s.replace("TIRVELO.RTR", "0.25    +0.19", "0.18    +0.19")
            s.replace("TIRVELO.REZ", "2.30        +1.73", "2.38        +1.73")
            s.replace("TIRVELO.REZ", "0.25        +0.19", "0.18        +0.19")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 2  allowance Z13 op 30 (D2.5)", out)
        self.assertIn("less wZ/2 0.0460 Zmin 0.200", out)
        self.assertEqual(out.count("FAIL"), 1, out)

    def test_an_allowance_of_the_plan_keeps_the_smallest_allowance_of_its_stage(self):
        # The second-stage diameter 30.75 moved to 31.61 leaves 0.385 a side of the blank's 33.00
        # -0.62: positive, but below the 0.70 of its stage in the plan.
        with Scratch(results("cmd4_plan_calculation")) as s:
            for name in ("TIRVELO.DIM", "TIRVELO.REZ", "TIRVELO.TTP"):
                s.replace(name, "30.75", "31.61")
            s.replace("TIRVELO.DIM", '("HO" . "-0.160")("IT" . "11")("SEQNO" . 4)("TMAR" . 4)'
                      '("TMAR" . 4)("ZMIN" . "0.81")', '("HO" . "-0.160")("IT" . "11")("SEQNO" . 4)'
                      '("TMAR" . 4)("TMAR" . 4)("ZMIN" . "0.39")')
            s.replace("TIRVELO.DIM", '("ZMIN" . "0.29")', '("ZMIN" . "0.72")')
            s.replace("TIRVELO.REZ", "0.81        +0.39", "0.39        +0.39")
            s.replace("TIRVELO.REZ", "0.29        +0.11", "0.72        +0.11")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 2  allowance Z6 op 60 (D2.5)        max-min 0.3850", out)
        self.assertIn("Zmin 0.700", out)
        # The larger diameter also leaves the next cut of the surface more than its limit.
        self.assertIn("FAIL  dir 2  largest   Z6 op 125 (D2.7)       0.7250..0.8310 limit 0.700", out)
        self.assertEqual(out.count("FAIL"), 2, out)

    def test_the_spread_is_checked_from_the_report_without_a_results_table(self):
        # The finish face's lower deviation widened by 0.01 (still within the drawing): the
        # allowance it removes spreads 0.58, the report prints 0.57.
        with Scratch(results("control_card")) as s:
            s.replace("TIRVELO.DIM", '("NOM" . "100.00")("BO" . "")("HO" . "-0.220")',
                      '("NOM" . "100.00")("BO" . "")("HO" . "-0.230")')
            s.replace("TIRVELO.REZ", "100.00                  -0.220", "100.00                  -0.230")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 1  printed   Z3 op 20 (L1.4)        V +0.57 computed 0.5800", out)
        self.assertEqual(out.count("FAIL"), 1, out)

    def test_a_control_card_dimension_is_the_interval_of_its_chain(self):
        with Scratch(results("control_card")) as s:
            s.replace("TIRVELO.REZ", "30.035", "30.045")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 1  control   op 25K 1-2             printed 29.9800..30.1100 "
                      "chain 29.9700..30.1000", out)
        self.assertIn("PASS  dir 2  control   op 25K 4-5", out)

    def test_a_control_card_dimension_is_listed_once(self):
        # Every direction reads the whole technology table: a control line of the first
        # direction's table read again by the second must not come out twice.
        row = "   25K        4   5               40.00                  -0.050      "
        with Scratch(results("control_card")) as s:
            s.replace("TIRVELO.REZ", row, row + "\n" + row)
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 2  control   op 25K 4-5             listed 2 times", out)
        self.assertIn("PASS  dir 1  control   op 25K 1-2             listed 1 time ", out)

    def test_a_coating_layer_keeps_its_deviations(self):
        with Scratch(results("treated_coated")) as s:
            s.replace("TIRVELO.DIM", '("NOM" . "-0.020")("ZNAK" . -1)("BO" . "+0.005")',
                      '("NOM" . "-0.020")("ZNAK" . -1)("BO" . "+0.008")')
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 2  decode    5-405 0.02", out)

    def test_a_later_cut_that_takes_the_blanks_surplus_fails(self):
        # The coated diameter turned to 21.25 before hardening, as the core once did: the
        # grinding after hardening then takes 1.224..1.289 a side for its Zmin of 0.1.
        with Scratch(results("treated_coated")) as s:
            s.replace("TIRVELO.DIM", '("NOM" . "20.25")("BO" . "")("HO" . "-0.052")("IT" . "9")("SEQNO" . 3)'
                      '("TMAR" . 3)("TMAR" . 3)("ZMIN" . "1.50")',
                      '("NOM" . "21.25")("BO" . "")("HO" . "-0.052")("IT" . "9")("SEQNO" . 3)'
                      '("TMAR" . 3)("TMAR" . 3)("ZMIN" . "0.50")')
            s.replace("TIRVELO.DIM", '("ZMIN" . "0.22")', '("ZMIN" . "1.22")')
            s.replace("TIRVELO.REZ", "20.25                  -0.052        9 9    1.50",
                      "21.25                  -0.052        9 9    0.50")
            s.replace("TIRVELO.REZ", "-0.013        6 7    0.22", "-0.013        6 7    1.22")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 2  largest   Z405 op 30 (L2.5)      1.2240..1.2890 limit 0.600 (later cut)",
                      out)
        self.assertEqual(out.count("FAIL"), 1, out)

    def test_a_given_largest_allowance_binds_every_cut(self):
        # Zmin written "0.1+0.1": at most 0.2 for the grinding (a later cut), which leaves
        # 0.224..0.289; "0.1+0.2" holds it.
        for zmin, ok in (("0.1+0.1", False), ("0.1+0.2", True)):
            with self.subTest(zmin), Scratch(results("treated_coated")) as s:
                s.replace("TIRVELO.TTR", "0.0000h7  0.1    ", "0.0000h7  " + zmin.ljust(7))
                status, out, _ = run(s.work)
            self.assertEqual(status, 0 if ok else 1, out)
            self.assertIn(("PASS" if ok else "FAIL") + "  dir 2  largest   Z405 op 30 (L2.5)      0.2240..0.2890 "
                          "limit " + ("0.300" if ok else "0.200") + " (given)", out)
        # The first cut of a face takes the blank's surplus, but not past a largest allowance
        # given for it: "0.3+0.1" on the facing that leaves 2.45..4.40.
        with Scratch(results("treated_coated")) as s:
            s.replace("TIRVELO.TTR", "0.0000h12 0.3    ", "0.0000h12 0.3+0.1")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 1  largest   Z1 op 10 (L1.3)        2.4500..4.4000 limit 0.400 (given)", out)
        self.assertEqual(out.count("FAIL"), 1, out)

    def test_a_nominal_off_the_grid_where_a_normal_size_fits_fails(self):
        # The finish face at 99.95 (as the core once left it): 100.00 keeps every chain.
        with Scratch(results("control_card")) as s:
            s.replace("TIRVELO.DIM", '("NOM" . "100.00")', '("NOM" . "99.95")')
            s.replace("TIRVELO.DIM", '("ZMIN" . "0.40")', '("ZMIN" . "0.45")')
            s.replace("TIRVELO.REZ", " L4           100.00                  -0.220       11 11   0.40",
                      " L4            99.95                  -0.220       11 11   0.45")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 1  grid      L1.4                   99.9500 in 99.9200..100.0000: "
                      "the normal size 100.000 fits", out)
        self.assertEqual(out.count("FAIL"), 1, out)
        # Where no normal size fits, a decimal is what it must be.
        self.assertIn("PASS  dir 1  grid      L1.5                   30.1000 in 30.0300..30.1000", out)

    def test_a_nominal_the_core_left_unrounded_fails(self):
        with Scratch(results("treated_coated")) as s:
            s.replace("TIRVELO.REZ", " Допуски размерных цепей рассчитаны",
                      " W643 Номинал размера L3 (поверхности 3    - 5   , операция 20  ) не округлен:\r\n"
                      "      размерные цепи не оставляют ему окна в пределах допусков; оставлен\r\n"
                      "      расчетный номинал 20.0003   .\r\n~\r\n Допуски размерных цепей рассчитаны")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir -  nominal   L3                     left unrounded at 20.0003 (W643)", out)
        self.assertEqual(out.count("FAIL"), 1, out)

    def test_the_sketch_command_is_checked_from_its_report(self):
        status, out, _ = run(results("cmd2_sketches"))
        self.assertEqual(status, 0, out)
        self.assertIn("PASS  dir 1  allowance Z1 op 10 (L1.3)        max-min 2.4500..4.4000", out)
        with Scratch(results("cmd2_sketches")) as s:
            s.replace("TIRVELO.REZ", "100.75", "100.95")
            status, out, _ = run(s.work)
        self.assertEqual(status, 1, out)
        self.assertIn("FAIL  dir 1  printed   Z1 op 10 (L1.3)        Zmin 2.45 computed 2.2500", out)


class Arithmetic(unittest.TestCase):
    def test_printed_deviations_are_cut_toward_the_inside(self):
        # 315.5js5: +-0.0125 printed +-0.012 holds; +-0.013 (rounded to the nearest) lies outside.
        self.assertTrue(checker.inward("+0.012", Fr("0.0125"), True))
        self.assertTrue(checker.inward("-0.012", Fr("-0.0125"), False))
        self.assertFalse(checker.inward("+0.013", Fr("0.0125"), True))
        self.assertFalse(checker.inward("-0.013", Fr("-0.0125"), False))
        self.assertFalse(checker.inward("+0.011", Fr("0.0125"), True))  # cut by more than a place
        self.assertTrue(checker.inward("-0.062", Fr("-0.062"), False))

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
