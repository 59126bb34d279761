#!/usr/bin/env python3
"""Follows the relative links of every Markdown file of the repository and fails on a broken one.

A link is broken when the file or folder it names is not in the repository (a tracked file, or
in a clone one that git would add; in a tree without git, an unpacked release, any file but what
builds leave), or when its #anchor names no heading and no id="..." of the Markdown file it
points into. Headings become anchors as GitHub makes them: lower-cased, punctuation dropped,
spaces turned into hyphens, a repeated heading numbered -1, -2, ... Links with a scheme
(https:, mailto:) are left alone: the check needs no network. Links inside code (fenced blocks
and `spans`) are not links.

Usage: scripts/check_links.py [REPOSITORY]    Prints one line per broken link and exits with 1.
"""
import os
import re
import subprocess
import sys
import unicodedata
import urllib.parse

# What builds and tools leave in a source tree that is no git clone: the top's build folders,
# and caches and packages anywhere.
BUILT_AT_TOP = {"build", "dist", ".cache", ".git"}
BUILT_ANYWHERE = {"__pycache__", "node_modules"}

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
# [text](target "title") and ![alt](target); the text may hold one level of brackets.
INLINE = re.compile(r"!?\[(?:[^\[\]]|\[[^\[\]]*\])*\]\(\s*(<[^>]*>|[^)\s]+)(?:\s+(?:\"[^\"]*\"|'[^']*'))?\s*\)")
# [label]: target
DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*(<[^>]*>|\S+)")
HTML_LINK = re.compile(r"""<(?:a|img)\b[^>]*?\b(?:href|src)\s*=\s*["']([^"']+)["']""", re.I)
HTML_ID = re.compile(r"""<[a-z][^>]*?\b(?:id|name)\s*=\s*["']([^"']+)["']""", re.I)
ATX = re.compile(r"^ {0,3}(#{1,6})(?:[ \t]+(.*?))?(?:[ \t]+#+)?[ \t]*$")
SETEXT = re.compile(r"^ {0,3}(=+|-+)[ \t]*$")
SCHEME = re.compile(r"^[A-Za-z][A-Za-z0-9+.-]*:")


def listing(root):
    """Every file of the repository, relative to root with '/' between folders."""
    if os.path.exists(os.path.join(root, ".git")):
        out = subprocess.run(["git", "-C", root, "ls-files", "-z", "--cached", "--others",
                              "--exclude-standard"], check=True, capture_output=True,
                             text=True).stdout
        return {path for path in out.split("\0") if path}
    files = set()
    for folder, subfolders, names in os.walk(root):
        top = os.path.samefile(folder, root)
        subfolders[:] = [d for d in subfolders
                         if d not in BUILT_ANYWHERE and not (top and d in BUILT_AT_TOP)]
        for name in names:
            files.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return files


def folders_of(files):
    folders = {""}
    for path in files:
        parts = path.split("/")[:-1]
        for n in range(1, len(parts) + 1):
            folders.add("/".join(parts[:n]))
    return folders


def outside_code_blocks(lines):
    """(index, line) of each line outside fenced code blocks."""
    fence = None
    for index, line in enumerate(lines):
        opening = FENCE.match(line)
        if fence:
            if opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence):
                fence = None
        elif opening:
            fence = opening.group(1)
        else:
            yield index, line


def prose_lines(text):
    """(line number, line) of each line outside fenced code blocks, with code spans blanked."""
    for index, line in outside_code_blocks(text.splitlines()):
        yield index + 1, CODE_SPAN.sub(lambda m: " " * len(m.group(0)), line)


def slug(heading):
    """The anchor GitHub gives a heading's text."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", heading)  # a link's or image's text
    text = re.sub(r"<[^>]+>", "", text)
    text = text.replace("`", "").strip().lower()
    kept = [c for c in text
            if c in " -" or unicodedata.category(c)[0] in "LMN" or unicodedata.category(c) == "Pc"]
    return "".join(kept).replace(" ", "-")


def anchors(text):
    """The anchors a page offers: its headings', as GitHub makes them, and its id attributes."""
    found, seen = set(), {}
    lines = text.splitlines()
    for index, line in outside_code_blocks(lines):
        found.update(HTML_ID.findall(line))
        heading = None
        atx = ATX.match(line)
        if atx:
            heading = atx.group(2) or ""
        elif (index + 1 < len(lines) and line.strip() and SETEXT.match(lines[index + 1])
              and not line.lstrip().startswith(("-", "*", "+", ">", "|"))):
            heading = line.strip()
        if heading is None:
            continue
        base = slug(heading)
        count = seen.get(base, 0)
        seen[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def targets(line):
    for pattern in (INLINE, DEFINITION, HTML_LINK):
        for match in pattern.finditer(line):
            yield match.group(1).strip("<>")


def check(root):
    files = listing(root)
    folders = folders_of(files)
    texts, faults, links = {}, [], 0

    def text_of(path):
        if path not in texts:
            with open(os.path.join(root, path), encoding="utf-8") as source:
                texts[path] = source.read()
        return texts[path]

    for page in sorted(p for p in files if p.lower().endswith(".md")):
        if not os.path.isfile(os.path.join(root, page)):
            continue  # listed by git but removed from the tree
        for number, line in prose_lines(text_of(page)):
            for target in targets(line):
                if SCHEME.match(target) or target.startswith("//"):
                    continue
                links += 1
                path, _, anchor = target.partition("#")
                path = urllib.parse.unquote(path)
                anchor = urllib.parse.unquote(anchor)
                if path.startswith("/"):
                    resolved = os.path.normpath(path.lstrip("/"))
                elif path:
                    resolved = os.path.normpath(os.path.join(os.path.dirname(page), path))
                else:
                    resolved = page
                resolved = "" if resolved == "." else resolved.replace(os.sep, "/")
                where = f"{page}:{number}: {target}"
                if resolved == ".." or resolved.startswith("../"):
                    faults.append(f"{where}: outside the repository")
                elif resolved not in files and resolved not in folders:
                    faults.append(f"{where}: no such file or folder")
                elif (anchor and resolved in files and resolved.lower().endswith(".md")
                      and anchor not in anchors(text_of(resolved))):
                    faults.append(f"{where}: no heading or id \"{anchor}\" in {resolved}")
    return faults, links


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    faults, links = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"{len(faults)} of {links} relative links are broken", file=sys.stderr)
        return 1
    print(f"all {links} relative links resolve")
    return 0


if __name__ == "__main__":
    sys.exit(main())
