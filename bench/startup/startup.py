#!/usr/bin/env python3
"""Times how long the real program and its peers take until their windows are mapped, and how
much memory each takes at its peak, on the X server named by DISPLAY (which needs a window
manager that keeps _NET_CLIENT_LIST, such as openbox).

The peer that counts is the plain window: the same window made the plainest way with stock Qt
widgets (plain_window). The goal is that the real program maps its window in no more time than
the plain window and peaks at no more than 1.02 times its memory. A bare Qt main window runs
too, with its title only and with a one-item menu bar, to show what any window costs.

The programs run in turn, one at a time, RUNS times each after one warm-up run of each.
The clock is monotonic and starts just before the program is launched; the window counts as
mapped when the window manager adds it to its client list, which it does as it maps it. The
list is watched with `xprop -spy`, so the moment is caught by an event, not by polling. Peak
memory is the maximum resident set size that `/usr/bin/time -f %M` reports. The processor
time of the whole run (user and system, from the resource usage of the ended process) is
shown too: a busy machine disturbs it less than the time to map.

With --count, the same programs run under valgrind's callgrind instead, each RUNS times in
turn, and the instructions each executes from exec to its first idle moment are counted: the
idle probe (idle_probe.cpp, preloaded) ends the program the first time its event loop is about
to wait with its window mapped and painted. Callgrind counts every thread, the dynamic linker
and the libraries' start-up included; its counts move by a few thousandths from run to run, so
they show what the timing's noise hides. The goal: the program executes no more instructions
than the plain window.

Usage: startup.py [--count IDLE_PROBE] RESCUERS PLAIN_WINDOW BARE_WINDOW RUNS HOME_FOLDER
"""

import os
import re
import selectors
import statistics
import subprocess
import sys
import tempfile
import time

CAPTIONS = {
    "rescuers": "Расчёт физических параметров спасателей",
    "plain_window": "plain_window",
    "bare_window": "bare_window",
}
# The goal against the plain window: time to map, peak memory, and instructions to the first
# idle moment.
GOAL = {"time": 1.00, "peak": 1.02, "instructions": 1.00}
COUNT_SECONDS = 300  # a start under callgrind is some 50 times slower than without it
WINDOW_ID = re.compile(rb"0x[0-9a-fA-F]+")
SETTLE_SECONDS = 0.3  # both windows get the same time to paint before they are closed


def client_list_spy():
    """Starts `xprop -spy` on the client list; returns it with the ids it shows at first."""
    spy = subprocess.Popen(
        ["stdbuf", "-oL", "xprop", "-root", "-spy", "_NET_CLIENT_LIST"],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    first = read_line(spy, time.monotonic() + 10)
    if first is None:
        spy.kill()
        sys.exit("startup: xprop shows no client list (is a window manager running?)")
    return spy, set(WINDOW_ID.findall(first))


_pending = {}


def read_line(spy, deadline):
    """One line of the spy's output, or None at the deadline."""
    fd = spy.stdout.fileno()
    buffer = _pending.get(fd, b"")
    selector = selectors.DefaultSelector()
    selector.register(fd, selectors.EVENT_READ)
    try:
        while b"\n" not in buffer:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or not selector.select(remaining):
                _pending[fd] = buffer
                return None
            chunk = os.read(fd, 4096)
            if not chunk:
                _pending[fd] = buffer
                return None
            buffer += chunk
    finally:
        selector.close()
    line, _, rest = buffer.partition(b"\n")
    _pending[fd] = rest
    return line


def window_name(window):
    out = subprocess.run(["xprop", "-id", window, "-notype", "_NET_WM_NAME"],
                         capture_output=True, text=True).stdout
    match = re.search(r'= "(.*)"', out)
    return match.group(1) if match else ""


def measure(command, env):
    """One run: seconds from launch to the mapped window, the peak resident set in KiB and the
    processor seconds of the whole run."""
    kind = os.path.basename(command[0])
    spy, before = client_list_spy()
    with tempfile.NamedTemporaryFile(prefix="startup-mem.", delete=False) as handle:
        memory_file = handle.name
    try:
        start = time.monotonic()
        process = subprocess.Popen(
            ["/usr/bin/time", "-f", "%M", "-o", memory_file] + command, env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = start + 30
        window = None
        while window is None:
            line = read_line(spy, deadline)
            mapped = time.monotonic()
            if line is None:
                process.kill()
                sys.exit(f"startup: no window of {kind} within 30 s")
            new = set(WINDOW_ID.findall(line)) - before
            if new:
                window = new.pop().decode()
        spy.kill()
        spy.wait()
        seconds = mapped - start

        name = window_name(window)
        if name != CAPTIONS.get(kind, name):
            process.kill()
            sys.exit(f"startup: the new window is \"{name}\", not {kind}'s")

        # Closed as a user would close it (openbox binds Alt+F4 to close), so that it ends
        # normally and the peak covers the shown, painted window.
        time.sleep(SETTLE_SECONDS)
        subprocess.run(["xdotool", "windowactivate", "--sync", window, "key", "alt+F4"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        usage = wait_for_end(process, 10)
        with open(memory_file, encoding="utf-8") as handle:
            lines = [text.strip() for text in handle if text.strip()]
        return seconds, int(lines[-1]), usage.ru_utime + usage.ru_stime
    finally:
        os.unlink(memory_file)


def wait_for_end(process, seconds):
    """Waits for the launched process (and so the program under it) to end, terminating it
    after `seconds`; returns the resource usage of both."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pid, _, usage = os.wait4(process.pid, os.WNOHANG)
        if pid == process.pid:
            return usage
        time.sleep(0.01)
    process.terminate()
    _, _, usage = os.wait4(process.pid, 0)
    return usage


def count_instructions(command, env, probe):
    """One run under callgrind: the instructions from exec to the first idle moment."""
    kind = os.path.basename(command[0])
    with tempfile.TemporaryDirectory(prefix="startup-count.") as folder:
        out = os.path.join(folder, "callgrind.out")
        counted_env = dict(env)
        counted_env["LD_PRELOAD"] = probe
        process = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + command,
            env=counted_env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
            timeout=COUNT_SECONDS, check=False)
        if process.returncode != 0 or not os.path.exists(out):
            sys.exit(f"startup: {kind} under callgrind ended with {process.returncode}:\n"
                     f"{process.stderr}")
        with open(out, encoding="utf-8", errors="replace") as handle:
            for line in handle:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1])
    sys.exit(f"startup: callgrind wrote no total for {kind}")


def count(programs, runs, env, probe):
    """Counts the instructions of every program to its first idle moment, RUNS times in turn,
    and prints the medians and the ratios."""
    counts = {kind: [] for kind, _ in programs}
    for run in range(1, runs + 1):
        for kind, command in programs:
            instructions = count_instructions(command, env, probe)
            counts[kind].append(instructions)
            print(f"run {run:2d}  {kind:<10} {instructions / 1e6:8.2f} M instructions to the"
                  f" first idle moment", flush=True)
    median = {kind: statistics.median(values) for kind, values in counts.items()}
    print()
    print(f"medians of {runs} runs under callgrind   instructions to the first idle moment")
    for kind, _ in programs:
        print(f"  {kind:<26} {median[kind] / 1e6:10.2f} M")
    for base in ("plain", "bare", "bare+menu"):
        ratio = median["rescuers"] / median[base]
        print(f"  {'ratio rescuers/' + base:<26} {ratio:10.3f}")
        if base == "plain":
            met = ratio <= GOAL["instructions"]
            print(f"    goal against the plain window: instructions at most"
                  f" {GOAL['instructions']:.2f}: {'met' if met else 'MISSED'}")


def main():
    args = sys.argv[1:]
    probe = None
    if args[:1] == ["--count"] and len(args) >= 2:
        probe, args = args[1], args[2:]
    if len(args) != 5:
        sys.exit(__doc__)
    rescuers, plain, bare = args[0], args[1], args[2]
    runs, home = int(args[3]), args[4]
    env = dict(os.environ)
    env.update({"HOME": home, "LANG": "ru_RU.UTF-8", "LC_ALL": "ru_RU.UTF-8",
                "QT_QPA_PLATFORM": "xcb"})
    programs = [("rescuers", [rescuers]), ("plain", [plain]), ("bare", [bare]),
                ("bare+menu", [bare, "menu"])]

    if probe is not None:
        for _, command in programs:  # warm-up: caches, font configuration
            measure(command, env)
        count(programs, runs, env, probe)
        return

    for _, command in programs:  # warm-up: caches, font configuration
        measure(command, env)

    times = {kind: [] for kind, _ in programs}
    peaks = {kind: [] for kind, _ in programs}
    cpus = {kind: [] for kind, _ in programs}
    for run in range(1, runs + 1):
        for kind, command in programs:
            seconds, peak, cpu = measure(command, env)
            times[kind].append(seconds)
            peaks[kind].append(peak)
            cpus[kind].append(cpu)
            print(f"run {run:2d}  {kind:<10} mapped after {seconds * 1000:7.1f} ms"
                  f"   peak {peak:7d} KiB   processor {cpu * 1000:5.0f} ms", flush=True)

    median_time = {kind: statistics.median(values) for kind, values in times.items()}
    median_peak = {kind: statistics.median(values) for kind, values in peaks.items()}
    median_cpu = {kind: statistics.median(values) for kind, values in cpus.items()}
    print()
    print(f"medians of {runs} runs           time to map     peak memory   processor time")
    for kind, _ in programs:
        print(f"  {kind:<26} {median_time[kind] * 1000:8.1f} ms   {median_peak[kind]:9.0f} KiB"
              f"   {median_cpu[kind] * 1000:8.0f} ms")
    for base in ("plain", "bare", "bare+menu"):
        time_ratio = median_time["rescuers"] / median_time[base]
        peak_ratio = median_peak["rescuers"] / median_peak[base]
        cpu_ratio = median_cpu["rescuers"] / median_cpu[base]
        print(f"  {'ratio rescuers/' + base:<26} {time_ratio:8.3f}      {peak_ratio:9.3f}"
              f"       {cpu_ratio:8.3f}")
        if base == "plain":
            met = time_ratio <= GOAL["time"] and peak_ratio <= GOAL["peak"]
            print(f"    goal against the plain window: time at most {GOAL['time']:.2f}, peak"
                  f" memory at most {GOAL['peak']:.2f}: {'met' if met else 'MISSED'}")


if __name__ == "__main__":
    main()
