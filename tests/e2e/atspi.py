#!/usr/bin/python3
"""Reads and drives the running rescuers through the accessibility bus (AT-SPI), as a screen
reader does. Used by the end-to-end scripts inside a private D-Bus session.

    atspi.py PID tree                  checks what the window shows a screen reader (the list
                                       a combo box with nothing editable in it)
    atspi.py PID calculate H M L       sets the three fields, presses OK by its action and
                                       prints the result box's text
    atspi.py PID press-menu CAPTION    chooses a menu item by its action
    atspi.py PID press-box-ok TITLE    presses OK in the program's box titled TITLE
    atspi.py PID box-text TITLE        prints the text a screen reader reads in the box
    atspi.py PID watch FILE            writes the program's focus, value and showing events to
                                       FILE, one a line, until it is ended (after "ready")
    atspi.py PID words-at-end [REGEX]  asks every text object of the program for the word at
                                       its end; each answer must come within a second (and
                                       one text asked must match REGEX)
    atspi.py PID extents ROLE NAME     prints where the control shows on the screen, "x y w h",
                                       once it shows with a size; for a real click on it
    atspi.py PID text-extents ROLE NAME
                                       prints where the control's text shows, "x y w h"
    atspi.py PID caret ROLE NAME       prints the caret's offset in the control's text
    atspi.py PID states ROLE [NAME]    prints the control's name, then its states, one a line
                                       ("checked", "focused", ...); NAME may be left out when
                                       only one control of the program has ROLE

A control is named by its role as AT-SPI names it ("menu item", "check box", "spin button",
"push button", "text") and its accessible name; it is looked for in every window of the
program and must be the only one of its kind.

Every wait is for a condition, bounded by a deadline; a failure prints why and exits 1.
"""
import os
import re
import signal
import sys
import time

import pyatspi

# The characters and the fields' ranges as the program is built with them (calc/Presets.h),
# read by the golden tables' generator, the one reader of that header.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden"))
import make_golden  # noqa: E402


def read_texts():
    """The window's own texts by their keys (tests/data/texts.txt, the words of
    windowrules/Texts.h)."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "texts.txt")
    texts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r'^([A-Za-z0-9]+) "(.*)"$', line.rstrip("\n"))
            if m:
                texts[m.group(1)] = m.group(2).replace("\\n", "\n")
    return texts


TEXTS = read_texts()

DEADLINE_S = 30


def fail(message):
    print(f"[atspi] FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def wait_for(what, condition, seconds=DEADLINE_S):
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = condition()
        except Exception:  # the tree changes under our feet while the program works
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            fail(f"gave up after {seconds}s waiting for {what}")
        time.sleep(0.05)


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find_all(root, role, name=None):
    return [n for n in walk(root)
            if n.getRole() == role and (name is None or n.name == name)]


def find_one(root, role, name):
    found = find_all(root, role, name)
    return found[0] if len(found) == 1 else None


def dump(node, depth=0):
    line = f"{'  ' * depth}[{node.getRoleName()}] {node.name!r}"
    try:
        value = node.queryValue()
        line += f" value={value.currentValue:g} min={value.minimumValue:g} max={value.maximumValue:g}"
    except NotImplementedError:
        pass
    print(line)
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            dump(child, depth + 1)


def action(node, name):
    actions = node.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) == name:
            return lambda: actions.doAction(i)
    fail(f"{node.getRoleName()} {node.name!r} has no action {name!r}")


def main_frame(app):
    return wait_for("the main window in the accessibility tree", lambda: find_one(
        app, pyatspi.ROLE_FRAME, TEXTS["Caption"]))


CHARACTERS = [text for text, _, _, _ in make_golden.presets_of_header(make_golden.PRESETS_HEADER)]
# Each field: its label, its range, and its value at start (the first character's suggestions,
# and the load the window starts with).
FIELDS = [(label, lowest, highest, start) for label, (lowest, highest), start in zip(
    [TEXTS["Label1"], TEXTS["Label2"], TEXTS["Label3"]], make_golden.field_ranges_of_header(),
    make_golden.presets_of_header(make_golden.PRESETS_HEADER)[0][2:] + (25,))]


def check_tree(frame):
    dump(frame)
    problems = []
    for name, lowest, highest, start in FIELDS:
        spin = find_one(frame, pyatspi.ROLE_SPIN_BUTTON, name)
        if spin is None:
            problems.append(f"no spin button named {name!r}")
            continue
        value = spin.queryValue()
        if (value.minimumValue, value.maximumValue, value.currentValue) != (lowest, highest, start):
            problems.append(f"{name!r}: value {value.currentValue} in {value.minimumValue}.."
                            f"{value.maximumValue}, expected {start} in {lowest}..{highest}")
        labels = [target.name
                  for relation in spin.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))
                  if target.getRole() == pyatspi.ROLE_LABEL]
        if labels != [name]:
            problems.append(f"{name!r} is labelled by {labels}")
        for button in find_all(spin, pyatspi.ROLE_PUSH_BUTTON):
            if not button.name:
                problems.append(f"{name!r} has an unnamed arrow button")
    if len(find_all(frame, pyatspi.ROLE_SPIN_BUTTON)) != 3:
        problems.append("not three spin buttons")
    for role, name in [(pyatspi.ROLE_TEXT, TEXTS["Memo1Name"]),
                       (pyatspi.ROLE_PUSH_BUTTON, TEXTS["BitBtn1Caption"]),
                       (pyatspi.ROLE_COMBO_BOX, TEXTS["ComboBox1Name"])]:
        if find_one(frame, role, name) is None:
            problems.append(f"no {pyatspi.Atspi.role_get_name(role)} named {name!r}")
    # The list takes no typing: neither it nor anything in it is editable or has an editable
    # text, by which a screen reader would call it a combo box that takes typing.
    combo = find_one(frame, pyatspi.ROLE_COMBO_BOX, TEXTS["ComboBox1Name"])
    for node in walk(combo) if combo is not None else []:
        what = f"{node.getRoleName()} {node.name!r} of the list"
        if node.getState().contains(pyatspi.STATE_EDITABLE):
            problems.append(f"{what} is editable")
        if "EditableText" in pyatspi.listInterfaces(node):
            problems.append(f"{what} has an editable text")
    entries = find_all(frame, pyatspi.ROLE_LIST_ITEM)
    if [item.name for item in entries] != CHARACTERS:
        problems.append(f"the list's entries are {[item.name for item in entries]}, not the "
                        f"characters of calc/Presets.h {CHARACTERS}")
    shown = [item.name for item in entries if item.getState().contains(pyatspi.STATE_SELECTED)]
    if shown != CHARACTERS[:1]:
        problems.append(f"the list's selected entries are {shown}, not {CHARACTERS[:1]}")
    unnamed = [n.getRoleName() for n in walk(frame)
               if n.getRole() in (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_SPIN_BUTTON,
                                  pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT) and not n.name]
    if unnamed:
        problems.append(f"unnamed controls: {unnamed}")
    if problems:
        fail("; ".join(problems))


def result_text(frame):
    box = find_one(frame, pyatspi.ROLE_TEXT, TEXTS["Memo1Name"])
    text = box.queryText()
    return text.getText(0, text.characterCount)


def calculate(frame, values):
    for (name, _, _, _), wanted in zip(FIELDS, values):
        spin = find_one(frame, pyatspi.ROLE_SPIN_BUTTON, name)
        spin.queryValue().currentValue = float(wanted)
    before = result_text(frame)
    action(find_one(frame, pyatspi.ROLE_PUSH_BUTTON, TEXTS["BitBtn1Caption"]), "Press")()
    text = wait_for("six lines in the result box",
                    lambda: (lambda t: t if t != before and t.count("\n") == 5 else None)(
                        result_text(frame)))
    sys.stdout.write(text + "\n")


def is_box_named(name, title):
    """A box is named by its title; the error box says after it that it is one."""
    return name == title or name == f"{title}: Ошибка"


def describe(node):
    try:
        role = node.getRoleName()
    except Exception:
        role = "?"
    return f"{role}\t{node.name}"


def watch(pid, path):
    """Writes each event of the program as TYPE<TAB>ROLE<TAB>NAME<TAB>DETAIL, flushed at once."""
    out = open(path, "w", buffering=1, encoding="utf-8")

    def on_event(event):
        try:
            if event.host_application.get_process_id() != pid:
                return
            source = event.source
            detail = ""
            if event.type.startswith("object:property-change:accessible-value") or \
                    event.type.startswith("object:value-changed"):
                detail = f"{source.queryValue().currentValue:g}"
            elif event.type.startswith("object:state-changed"):
                detail = str(event.detail1)
            out.write(f"{event.type}\t{describe(source)}\t{detail}\n")
        except Exception as error:  # a source gone meanwhile
            out.write(f"error\t{error}\n")

    pyatspi.Registry.registerEventListener(
        on_event, "focus:", "object:property-change:accessible-value", "object:value-changed",
        "object:state-changed:showing")
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    out.write("ready\n")
    pyatspi.Registry.start()


def words_at_end(app):
    """Every text object answers the word at its end (where a finder that loops would never
    answer); the bus gives up on a call after a second, which fails the check."""
    pyatspi.Atspi.set_timeout(1000, 1000)
    asked = []
    for node in walk(app):
        try:
            text = node.queryText()
        except NotImplementedError:
            continue
        length = text.characterCount
        started = time.monotonic()
        try:
            word, start, end = text.getTextAtOffset(length, pyatspi.TEXT_BOUNDARY_WORD_START)
        except Exception as error:
            fail(f"{node.getRoleName()} {node.name!r} gave no word at its end {length}: {error}")
        took = time.monotonic() - started
        if took > 1.0:
            fail(f"{node.getRoleName()} {node.name!r} answered after {took:.1f}s")
        asked.append(f"{node.getRoleName()} {node.name!r} {text.getText(0, length)!r}: "
                     f"{word!r} ({start}, {end}) in {took * 1000:.0f} ms")
    print("\n".join(asked))
    return asked


def control(app, role, name=None):
    """The one control of the program with ROLE (a role's name) and NAME, waited for."""
    def found():
        matches = [n for n in walk(app)
                   if n.getRoleName() == role and (name is None or n.name == name)]
        return matches[0] if len(matches) == 1 else None
    return wait_for(f"one {role} named {name!r}" if name is not None else f"one {role}", found)


def extents(node):
    """The control's place on the screen once it shows with a size, else None."""
    if not node.getState().contains(pyatspi.STATE_SHOWING):
        return None
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (box.x, box.y, box.width, box.height) if box.width > 0 and box.height > 0 else None


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    pid = int(sys.argv[1])
    command = sys.argv[2]
    if command == "watch":
        watch(pid, sys.argv[3])
        return
    app = wait_for("the program on the accessibility bus", lambda: application(pid))
    if command == "words-at-end":
        # Optionally a pattern that one of the texts asked must match (the dialog's name).
        asked = words_at_end(app)
        if sum("spin button" in line for line in asked) != 3:
            fail("not three spin fields asked")
        if len(sys.argv) > 3 and not any(re.search(sys.argv[3], line) for line in asked):
            fail(f"no text matching {sys.argv[3]!r} was asked")
        return
    if command == "tree":
        check_tree(main_frame(app))
    elif command == "calculate":
        calculate(main_frame(app), [int(v) for v in sys.argv[3:6]])
    elif command == "press-menu":
        # The item's command runs before the call returns: one that opens a box keeps this
        # call waiting until the box is closed (by another call).
        item = wait_for(f"the menu item {sys.argv[3]!r}", lambda: find_one(
            main_frame(app), pyatspi.ROLE_MENU_ITEM, sys.argv[3]) or find_one(
            main_frame(app), pyatspi.ROLE_CHECK_BOX, sys.argv[3]))
        action(item, "Press")()
    elif command == "press-box-ok":
        title = sys.argv[3]
        def box_ok():
            for node in walk(app):
                if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and \
                        is_box_named(node.name, title):
                    return find_one(node, pyatspi.ROLE_PUSH_BUTTON, "OK")
            return None
        action(wait_for(f"the box titled {title!r} with its OK button", box_ok), "Press")()
    elif command == "box-text":
        title = sys.argv[3]
        def box_labels():
            for node in walk(app):
                if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) and \
                        is_box_named(node.name, title):
                    # The text, not the stop icon's name.
                    return [label.name for label in find_all(node, pyatspi.ROLE_LABEL)
                            if label.name and label.name != "Ошибка"]
            return None
        print("\n".join(wait_for(f"the box titled {title!r} with its text", box_labels)))
    elif command == "extents":
        node = control(app, sys.argv[3], sys.argv[4])
        print(*wait_for(f"the {sys.argv[3]} {sys.argv[4]!r} to show", lambda: extents(node)))
    elif command == "text-extents":
        text = control(app, sys.argv[3], sys.argv[4]).queryText()
        def place():
            box = text.getRangeExtents(0, text.characterCount, pyatspi.DESKTOP_COORDS)
            return box if box[2] > 0 and box[3] > 0 else None
        print(*wait_for(f"the text of the {sys.argv[3]} {sys.argv[4]!r} to show", place))
    elif command == "caret":
        print(control(app, sys.argv[3], sys.argv[4]).queryText().caretOffset)
    elif command == "states":
        node = control(app, sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
        print(node.name)
        for state in node.getState().getStates():
            print(pyatspi.Atspi.StateType(state).value_nick)
    else:
        fail(f"unknown command {command!r}")


if __name__ == "__main__":
    main()
