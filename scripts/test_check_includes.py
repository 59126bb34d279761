#!/usr/bin/env python3
"""check_includes.py on a scratch repository: each include it must refuse is refused, by line,
and the includes the layers allow pass. Usage: scripts/test_check_includes.py"""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")

# (file, its lines, the numbers of the lines to refuse)
CASES = [
    ("calc/Scaling.cpp", ['#include "calc/Scaling.h"', '#include "codepage/Cp1251.h"',
                          "#include <cmath>", '#include "platform/Locale.h"',
                          '#include <ui/Ug1_1.h>', '#include "Cp1251.h"',
                          '#include "../platform/Locale.h"', '#include "Scaling.h"',
                          '#include "tests/calc/ExtendedCheck.h"'], {4, 5, 6, 7, 9}),
    ("calc/Scaling.h", ["#pragma once"], set()),
    ("report/Report.cpp", ['#include "report/Report.h"', '  #  include "codepage/Cp1251.h"'],
     {2}),
    ("platform/Locale.cpp", ['#include "codepage/Cp1251.h"', '#include "report/Report.h"',
                             '#include "calc\\Scaling.h"'], {2, 3}),
    ("ui/Ug1_1.cpp", ['#include "platform/Locale.h"', '#include "report/Report.h"',
                      '#include "RescuersPictures.h"', '#include "tests/support/WindowTest.h"'],
     {4}),
    ("tests/platform/test_snap.cpp", ['#include "tests/support/FakeServices.h"',
                                      '#include "tests/calc/ExtendedCheck.h"',
                                      '#include "ui/Ug1_1.h"'], {2, 3}),
    ("fuzz/calc/fuzz_extended.cpp", ['#include "tests/calc/ExtendedCheck.h"',
                                     '#include "tests/support/ExampleLines.h"'], {2}),
    ("bench/startup/bare_window.cpp", ["#include <QtWidgets/QMainWindow>",
                                       '#include "calc/Presets.h"', '#include "ui/Ug1_1.h"'],
     {3}),
]


def main():
    with tempfile.TemporaryDirectory() as root:
        subprocess.run(["git", "init", "-q", root], check=True)
        for path, lines, _ in CASES:
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                source.write("\n".join(lines) + "\n")
        os.symlink("../platform", os.path.join(root, "calc", "platform"))
        os.makedirs(os.path.join(root, "docs"))
        open(os.path.join(root, "docs", "stray.cpp"), "w").close()
        subprocess.run(["git", "-C", root, "add", "."], check=True)
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)

    refused = {line.split(": ", 1)[0] for line in run.stderr.splitlines()}
    expected = {f"{path}:{n}" for path, _, numbers in CASES for n in numbers}
    expected |= {"calc/platform", "docs/stray.cpp"}
    failures = []
    if run.returncode != 1:
        failures.append(f"status {run.returncode}, expected 1")
    for item in sorted(expected - refused):
        failures.append(f"not refused: {item}")
    for item in sorted(refused - expected):
        failures.append(f"refused but allowed: {item}")
    for line in failures:
        print(line, file=sys.stderr)
    if failures:
        print(run.stderr, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
