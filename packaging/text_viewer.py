"""The desktop's text viewer in the package test: a plain GTK window that shows a text file.

    text_viewer.py LOG FILE

The package test makes it the default application for text/plain (a desktop entry and
mimeapps.list in the test's home folder), so that xdg-open, which Qt runs for "about", starts
it as a desktop starts its own viewer. It writes FILE's path to LOG, one line, and shows the
file in a window titled with the file's name: its bytes read as UTF-8, as the desktops' text
viewers read a file without a byte-order mark; a byte that is not UTF-8 shows as U+FFFD.
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main() -> int:
    log, path = sys.argv[1], sys.argv[2]
    with open(log, "a", encoding="utf-8") as out:
        out.write(path + "\n")
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", errors="replace")

    window = Gtk.Window(title=path.rsplit("/", 1)[-1])
    window.set_default_size(640, 720)
    window.connect("destroy", Gtk.main_quit)
    view = Gtk.TextView(editable=False, monospace=True)
    view.get_buffer().set_text(text)
    scrolled = Gtk.ScrolledWindow()
    scrolled.add(view)
    window.add(scrolled)
    window.show_all()
    Gtk.main()
    return 0


if __name__ == "__main__":
    sys.exit(main())
