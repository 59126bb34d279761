#!/usr/bin/env python3
"""check_links.py on a scratch repository, as a git clone and as a tree without git: each broken
link is reported, by line, and the links that resolve, the external ones and those in code are
not. Usage: scripts/test_check_links.py"""
import os
import shutil
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_links.py")

# The page that links, one link a line, with whether each must be reported.
PAGE = [
    ("[a file](b.md)", False),
    ("[a heading of another page](b.md#second-heading)", False),
    ("[a missing file](missing.md)", True),
    ("[a missing heading](b.md#no-such-heading)", True),
    ("![a picture](pics/p.png)", False),
    ("![a missing picture](pics/gone.png)", True),
    ("[a heading of this page](#the-page)", False),
    ("[a missing heading of this page](#nothing)", True),
    ("`[in a code span](missing.md)`", False),
    ("```", False),
    ("[in a fenced block](missing.md)", False),
    ("```", False),
    ("[a web page](https://example.org/missing.md)", False),
    ("[a folder](pics/)", False),
    ("[out of the repository](../../outside.md)", True),
    ("[ref]: gone.md", True),
    ('<a href="b.md#an-id">an id</a>', False),
    ("[a repeated heading, the second](b.md#same-1)", False),
    ("[a Cyrillic heading](b.md#сохранение-в-файл)", False),
    ("[a heading with code and emphasis](b.md#report-and-its-words)", False),
    ("[a file only a build left](../build/out.md)", True),
    ("[a source file with a line](src/a.cpp#L3)", False),
    ("[two links, the second broken](b.md) and [this](b.md#same-2)", True),
]

OTHER = """# B

## Second heading

<a id="an-id"></a>

## Same

## Same

## Сохранение в файл

## `report` and *its* words

Setext
------
"""


def write(root, path, text):
    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
    with open(os.path.join(root, path), "w", encoding="utf-8") as out:
        out.write(text)


def run(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    reported = {line.split(": ", 1)[0] for line in result.stderr.splitlines()
                if line.startswith("docs/")}
    return result, reported


def main():
    failures = []
    page = "# The page\n\n" + "".join(line + "\n" for line, _ in PAGE)
    expected = {f"docs/a.md:{n + 3}" for n, (_, broken) in enumerate(PAGE) if broken}
    with tempfile.TemporaryDirectory() as scratch:
        clone = os.path.join(scratch, "clone")
        subprocess.run(["git", "init", "-q", clone], check=True)
        write(clone, "docs/a.md", page)
        write(clone, "docs/b.md", OTHER + "\n[back](a.md#the-page) [setext](#setext)\n")
        write(clone, "docs/pics/p.png", "")
        write(clone, "docs/src/a.cpp", "")
        write(clone, "build/out.md", "")
        write(clone, ".gitignore", "build/\n")
        subprocess.run(["git", "-C", clone, "add", "."], check=True)

        plain = os.path.join(scratch, "plain")
        shutil.copytree(clone, plain, ignore=shutil.ignore_patterns(".git"))

        for name, root in (("a clone", clone), ("a tree without git", plain)):
            result, reported = run(root)
            if result.returncode != 1:
                failures.append(f"{name}: status {result.returncode}, expected 1")
            for item in sorted(expected - reported):
                failures.append(f"{name}: not reported: {item}")
            for item in sorted(reported - expected):
                failures.append(f"{name}: reported but it resolves: {item}")
            if failures:
                print(result.stderr, file=sys.stderr)

        # Mended, the same repository passes.
        write(clone, "docs/a.md", "# The page\n\n[a file](b.md) [a heading](b.md#same-1)\n")
        result, reported = run(clone)
        if result.returncode != 0 or reported:
            failures.append(f"mended: status {result.returncode}, reported {sorted(reported)}")

    for line in failures:
        print(line, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
