"""Prints what a screen reader can know of one process's windows, as JSON on standard output.

Usage: /usr/bin/python3 atspi_reader.py PID [--texts]
       /usr/bin/python3 atspi_reader.py PID --set-text TEXT

Run with Debian's own Python (its pyatspi bindings live there), inside the session whose
accessibility bus the process uses (DISPLAY and DBUS_SESSION_BUS_ADDRESS set). The answer is a
list of the process's top-level windows, each a tree of nodes:
    {"role": ..., "name": ..., "states": [...], "text": ..., "extents": [x, y, width, height],
     "children": [...]}
"text" is present only for nodes whose own text is not their name (paragraphs, labels, links);
"extents" (screen coordinates) only for controls, and with --texts for texts too (a reading
that costs more, for a test that looks at what lies behind them).

--set-text puts TEXT into the process's focused text entry, as assistive software does (typing
letters that no key of the keyboard map carries is not reliable with synthetic keys), and prints
true when the entry took it.
"""
import json
import sys

import pyatspi

# Nodes a screen reader never reaches: their subtrees are not walked.
HIDDEN_STATES = {"defunct"}
# Where these are on the screen is read too, so that a test can point at them.
POINTABLE_ROLES = {"push button", "toggle button", "check box", "radio button", "link", "entry",
                   "progress bar", "menu item", "table cell", "list item"}
# Where these lie is read only when asked for (--texts): they are many, and each costs a call.
TEXT_ROLES = {"heading", "paragraph", "label", "static"}
# A page is a few hundred nodes; a deeper or wider tree means a loop in the provider.
MAX_DEPTH = 60
MAX_CHILDREN = 500


def own_text(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    try:
        content = text.getText(0, -1)
    except Exception:  # a node that dies while read has no text
        return None
    # Embedded objects stand for children in the parent's text: they are read on their own.
    content = content.replace("\ufffc", " ").strip()
    return content or None


def node(accessible, depth, placed):
    try:
        states = sorted(pyatspi.stateToString(state) for state in accessible.getState().getStates())
        result = {
            "role": accessible.getRoleName(),
            "name": accessible.name or "",
            "states": states,
        }
    except Exception:  # gone between listing and reading
        return None
    if HIDDEN_STATES & set(states):
        return None
    text = own_text(accessible)
    if text and text != result["name"]:
        result["text"] = text
    if result["role"] in placed:
        try:
            box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            result["extents"] = [box.x, box.y, box.width, box.height]
        except Exception:
            pass
    children = []
    try:
        count = accessible.childCount if depth < MAX_DEPTH else 0
    except Exception:  # gone while read: a page changing its screen
        count = 0
    if depth < MAX_DEPTH:
        for index in range(min(count, MAX_CHILDREN)):
            try:
                child = accessible.getChildAtIndex(index)
            except Exception:
                continue
            if child is not None:
                entry = node(child, depth + 1, placed)
                if entry is not None:
                    children.append(entry)
    result["children"] = children
    return result


def top_level_windows(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is None or app.get_process_id() != pid:
                continue
        except Exception:
            continue
        try:
            return [window for window in (app.getChildAtIndex(i) for i in range(app.childCount))
                    if window is not None]
        except Exception:
            return []
    return []


def windows_of(pid, placed):
    return [entry for entry in (node(window, 0, placed) for window in top_level_windows(pid))
            if entry is not None]


def focused_entry(accessible, depth=0):
    try:
        states = accessible.getState()
        if (accessible.getRoleName() == "text" and states.contains(pyatspi.STATE_FOCUSED)
                and states.contains(pyatspi.STATE_EDITABLE)):
            return accessible
        count = accessible.childCount if depth < MAX_DEPTH else 0
    except Exception:
        return None
    for index in range(min(count, MAX_CHILDREN)):
        try:
            found = focused_entry(accessible.getChildAtIndex(index), depth + 1)
        except Exception:
            continue
        if found is not None:
            return found
    return None


def set_focused_text(pid, text):
    for window in top_level_windows(pid):
        entry = focused_entry(window)
        if entry is not None:
            try:
                return bool(entry.queryEditableText().setTextContents(text))
            except Exception:
                return False
    return False


if __name__ == "__main__":
    if sys.argv[2:3] == ["--set-text"]:
        json.dump(set_focused_text(int(sys.argv[1]), sys.argv[3]), sys.stdout)
    else:
        placed = POINTABLE_ROLES | (TEXT_ROLES if "--texts" in sys.argv[2:] else set())
        json.dump(windows_of(int(sys.argv[1]), placed), sys.stdout, ensure_ascii=False)
