#!/usr/bin/python3
"""Runs the screen reader Orca with its debug file written line by line, so that a test can
wait for what Orca says while it runs (Orca writes that file in blocks otherwise).

Orca refuses to start while another Orca of the same user runs anywhere on the machine; this
one speaks on a private bus of its own test, so another test's Orca is no reason to stop.

    orca_line_buffered.py DEBUG_FILE [ORCA OPTIONS...]
"""
import builtins
import runpy
import sys

debug_file = sys.argv[1]
_open = builtins.open


def _open_line_buffered(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        return _open(file, mode, buffering=1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv = ["orca", "--debug-file", debug_file] + sys.argv[2:]
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
