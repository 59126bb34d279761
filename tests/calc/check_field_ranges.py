#!/usr/bin/env python3
"""Checks the copies of the fields' ranges against the program's own (calc/Presets.h).

The end-to-end test of what screen readers see (tests/e2e/atspi.py) and the start-up
benchmark's plain window (bench/startup/plain_window.cpp) each write the three ranges again;
the golden tables' generator checks its own copy (make_golden.py --check-presets). Usage:
python3 tests/calc/check_field_ranges.py; prints the difference and fails when a copy drifts.
"""

import ast
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "golden"))
import make_golden  # noqa: E402  (the one reader of calc/Presets.h)


def read(relative):
    with open(os.path.join(ROOT, relative), encoding="utf-8") as f:
        return f.read()


def atspi_ranges(relative="tests/e2e/atspi.py"):
    """FIELDS = [(label, lowest, highest, start), ...] at the top level of the script."""
    for node in ast.parse(read(relative)).body:
        if (isinstance(node, ast.Assign) and len(node.targets) == 1
                and isinstance(node.targets[0], ast.Name) and node.targets[0].id == "FIELDS"):
            return [(lowest, highest) for _, lowest, highest, _ in ast.literal_eval(node.value)]
    raise SystemExit("%s: no FIELDS table found" % relative)


def plain_window_ranges(relative="bench/startup/plain_window.cpp"):
    """The rows {"label", y, min, max, value} of the plain window's table of fields."""
    rows = re.findall(r'\{\s*"[^"]*"\s*,\s*-?\d+\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*-?\d+\s*\}',
                      read(relative))
    if not rows:
        raise SystemExit("%s: no table of fields found" % relative)
    return [(int(lowest), int(highest)) for lowest, highest in rows]


def main():
    program = make_golden.field_ranges_of_header()
    problems = []
    for name, ranges in [("tests/e2e/atspi.py", atspi_ranges()),
                         ("bench/startup/plain_window.cpp", plain_window_ranges())]:
        if ranges != program:
            problems.append("%s: %s, calc/Presets.h: %s" % (name, ranges, program))
    if problems:
        raise SystemExit("the fields' ranges differ:\n  " + "\n  ".join(problems))
    print("the fields' ranges agree in every copy:", program)


if __name__ == "__main__":
    main()
