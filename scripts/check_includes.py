#!/usr/bin/env python3
"""Refuses an include that runs sideways or up between the layers.

The build gives each library the include path of its own folder only (rescuers_headers in
cmake/RescuersOptions.cmake), so a target reaches the headers of the libraries it links. This
check holds every tracked C++ file's includes of our headers against the layers' order itself,
whatever a link in the tree, a path that climbs out of its folder or a library linked against
the order would let through.

Usage: scripts/check_includes.py [REPOSITORY]    Prints one line per fault and exits with 1.
"""
import os
import re
import subprocess
import sys

# The layers, bottom to top, and the layers each may include besides itself: the same arrows
# as the libraries' links in the CMakeLists.
LAYERS = {
    "codepage": set(),
    "calc": {"codepage"},
    "report": set(),
    "windowrules": {"calc", "codepage"},
    "platform": {"windowrules", "codepage"},
    "ui": {"windowrules", "platform", "report", "calc", "codepage"},
    # The web edition's module: the shared rules and, of report/, the time-stamped name alone.
    "web": {"windowrules", "report", "calc", "codepage"},
}

# Tests, benchmarks and fuzzers stand on the layer they try (None: nothing of ours). The headers
# of tests/<folder> serve the tests, benchmarks and fuzzers of that folder's layer, those of a
# folder on nothing of ours (the golden tables' reader) serve any of them; those of
# tests/support serve every test.
FOLDERS = {
    "tests/support": "ui",
    "tests/codepage": "codepage",
    "tests/calc": "calc",
    "tests/proof": "calc",
    "tests/report": "report",
    "tests/windowrules": "windowrules",
    "tests/platform": "platform",
    "tests/ui": "ui",
    "tests/e2e": "ui",
    "tests/golden": None,
    "bench/calc": "calc",
    "bench/extended": "calc",
    "bench/startup": "calc",
    "fuzz/calc": "calc",
    "fuzz/windowrules": "windowrules",
    "fuzz/platform": "platform",
    "fuzz/ui": "ui",
}

# Headers the build makes, included by their bare name (ui/resources/Pictures.cmake).
GENERATED = {"ui": {"RescuersPictures.h"}}

SOURCE = re.compile(r"\.(c|cc|cpp|cxx|h|hh|hpp|hxx|inl|ipp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')


# What builds and tools leave in a source tree that is no git clone (an unpacked release): the
# top's build folders, Python's caches anywhere.
BUILT = {"build", "dist", ".cache"}


def tracked(root):
    """Each tracked path, and whether git holds it as a symbolic link. In a source tree without
    git (an unpacked release tarball, which holds the tracked files only): every file and link
    but what builds leave."""
    if not os.path.exists(os.path.join(root, ".git")):
        for folder, subfolders, files in os.walk(root):
            top = os.path.samefile(folder, root)
            subfolders[:] = [d for d in subfolders
                             if d != "__pycache__" and not (top and d in BUILT)]
            for name in sorted(files + subfolders):
                path = os.path.join(folder, name)
                if name in subfolders and not os.path.islink(path):
                    continue
                yield os.path.relpath(path, root).replace(os.sep, "/"), os.path.islink(path)
        return
    listing = subprocess.run(["git", "-C", root, "ls-files", "-s", "-z"], check=True,
                             capture_output=True, text=True).stdout
    for entry in filter(None, listing.split("\0")):
        mode, path = entry.split(" ", 1)[0], entry.split("\t", 1)[1]
        yield path, mode == "120000"


def place(path):
    """The folder of the tables that holds path, and the layer its code stands on."""
    parts = path.split("/")
    if parts[0] in LAYERS:
        return parts[0], parts[0]
    folder = "/".join(parts[:2])
    if folder not in FOLDERS:
        return None, None
    return folder, FOLDERS[folder]


def may_use(layer, other):
    return layer is not None and (other == layer or other in LAYERS[layer])


def fault(path, folder, layer, quote, header, files):
    """Why path may not include header; None when it may."""
    parts = header.split("/")
    if ".." in parts or "\\" in header or header.startswith("/"):
        return "a path out of its folder: name the layer's folder instead"
    if len(parts) == 1:
        if quote == "<" or header in GENERATED.get(folder, ()):
            return None
        if f"{os.path.dirname(path)}/{header}" in files:
            return None
        return "no header of its own folder: name the layer's folder"
    if parts[0] == "tests":
        helpers = "/".join(parts[:2])
        if not folder.startswith(("tests/", "bench/", "fuzz/")):
            return "a library may not include a test's header"
        if helpers == "tests/support":
            return None if folder.startswith("tests/") else "tests/support serves only tests"
        if helpers not in FOLDERS or (FOLDERS[helpers] is not None and
                                      not may_use(layer, FOLDERS[helpers])):
            return f"{folder} may not use the headers of {helpers}"
        return None
    if parts[0] in LAYERS and not may_use(layer, parts[0]):
        of = "" if folder == layer else f" (of {layer or 'nothing of ours'})"
        return f"{folder}{of} may not use {parts[0]}"
    return None


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    entries = list(tracked(root))
    files = {path for path, _ in entries}
    faults = []
    for path, is_link in entries:
        if is_link:
            faults.append(f"{path}: a link in the tree, through which an include could reach "
                          "another layer")
            continue
        if not SOURCE.search(path):
            continue
        folder, layer = place(path)
        if folder is None:
            faults.append(f"{path}: a folder without its layer in scripts/check_includes.py")
            continue
        with open(os.path.join(root, path), encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if match:
                    why = fault(path, folder, layer, *match.groups(), files)
                    if why:
                        faults.append(f"{path}:{number}: {line.strip()}: {why}")
    for line in faults:
        print(line, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
