"""Prints, one JSON object a line, the accessibility events a screen reader acts on that come
from one process and the processes it started (the web view's): focus changes, text inserted into live regions and elsewhere (as text, or as a new child),
announcements.

Usage: /usr/bin/python3 atspi_listener.py PID

Run with Debian's own Python inside the session whose accessibility bus the process uses (as
atspi_reader.py). The first line is {"ready": true}, once every listener is registered; each event
then comes as {"type": ..., "role": ..., "name": ..., "text": ..., "live": ...}, where "text" is
the inserted or announced text and "live" the politeness of the live region the source lies in
(empty outside one). It runs until it is ended.
"""
import json
import sys

import pyatspi

EVENTS = (
    "object:state-changed:focused",
    "object:text-changed:insert",
    "object:children-changed:add",
    "object:announcement",
)


def text_of(accessible):
    try:
        return accessible.queryText().getText(0, -1).replace("\ufffc", " ").strip()
    except Exception:
        return accessible.name or "" if accessible is not None else ""


def attributes(accessible):
    try:
        pairs = accessible.getAttributes() or []
    except Exception:  # gone while read
        return {}
    found = {}
    for pair in pairs:
        name, _, value = pair.partition(":")
        found[name] = value
    return found


def descends_from(candidate, ancestor):
    """Whether process `candidate` is `ancestor` or one of its descendants: the page's events come
    from the web view's own process, a child of the setup."""
    while candidate > 1:
        if candidate == ancestor:
            return True
        try:
            with open(f"/proc/{candidate}/stat") as stat:
                candidate = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            return False
    return False


def main(pid):
    def on_event(event):
        source = event.source
        try:
            if not descends_from(source.get_process_id(), pid):
                return
        except Exception:
            return
        if event.type.startswith("object:state-changed:") and not event.detail1:
            return
        try:
            role, name = source.getRoleName(), source.name or ""
        except Exception:
            return
        # A text put in, or a child added (its whole text: a live region's new words).
        text = event.any_data if isinstance(event.any_data, str) else text_of(event.any_data)
        live = attributes(source)
        line = {"type": str(event.type), "role": role, "name": name, "text": text,
                "live": live.get("container-live") or live.get("live") or ""}
        print(json.dumps(line, ensure_ascii=False), flush=True)

    for event_type in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, event_type)
    print(json.dumps({"ready": True}), flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    main(int(sys.argv[1]))
