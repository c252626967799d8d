"""The real page's traffic over the bridge, in the real window: every call, answer and event, and
where each falls against the document's creation, DOMContentLoaded and load. The Windows shell's
tests replay the committed trace through their runtime double (tests/webview2/fixtures); this test
fails when the page no longer does what that trace says, and then the trace is recorded afresh:

    make record-page-trace
"""
import json
import os
import sys
import unittest

from harness import REAL_SETUP, DesktopTest, Desktop, Home, SetupProcess, spoken_text, wait_until

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "webview2", "fixtures",
                       "page-bridge-trace.json")


def read_trace(path, home):
    """The shell's trace (NYXOL_BRIDGE_TRACE) as steps: {"mark"}, {"call", "args"},
    {"answer", "ok"} named after their call, {"event"}. Paths under the test's home read <home>."""
    steps, commands = [], {}
    with open(path) as trace:
        for line in trace:
            line = line.replace(home.root, "<home>")
            entry = json.loads(line)
            message = entry.get("message", {})
            if entry["kind"] == "mark":
                steps.append({"mark": entry["name"]})
            elif entry["kind"] == "call":
                commands[message["id"]] = message["cmd"]
                steps.append({"call": message["cmd"], "args": message["args"]})
            elif entry["kind"] == "answer":
                steps.append({"answer": commands.get(message["id"]), "ok": message["ok"]})
            elif entry["kind"] == "event":
                steps.append({"event": message["event"]})
    return steps


# The form's primary button, in the language the setup opens in here (Uzbek).
INSTALL = "O‘rnatish"


def record(desktop, home):
    """The real setup from its first page to its end, as a user installs with it: once the page
    has shown itself and every call has its answer, the intro is skipped and the form's button
    pressed; the run goes to its end, where the page starts the launcher ("start it when done" is
    on) and closes the window itself."""
    path = os.path.join(home.root, "bridge-trace.jsonl")
    setup = SetupProcess(desktop, home, executable=REAL_SETUP, env={"NYXOL_BRIDGE_TRACE": path})
    try:
        window = setup.wait_visible(timeout=20)
        if window is None:
            raise AssertionError(f"the setup never showed its window:\n{setup.log()}")

        def settled():
            steps = read_trace(path, home)
            calls = sum("call" in step for step in steps)
            answers = sum("answer" in step for step in steps)
            return {"mark": "load"} in steps and calls == answers

        if not wait_until(settled, timeout=20):
            raise AssertionError(f"the page's calls were not all answered:\n{setup.log()}")

        def install_button(screen):
            return next((node for node in screen.nodes("push button")
                         if spoken_text(node) == INSTALL and "extents" in node), None)

        setup.key("Escape")
        screen = setup.wait_screen(lambda screen: install_button(screen) is not None, 30)
        button = install_button(screen) if screen else None
        if button is None:
            raise AssertionError(f"the form never showed {INSTALL!r}:\n{setup.log()}")
        x, y, width, height = button["extents"]
        desktop.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
        if setup.wait(120) != 0:
            raise AssertionError(f"the setup did not end with 0:\n{setup.log()}")
        return read_trace(path, home)
    finally:
        setup.stop()


def order(steps):
    """What the page decides, and so what must stay as the trace has it: its calls in their order
    against the load events; each call's answer (the shell may send one before or after a load
    event, as fast as it computes it); the events in their order, a run of the same event counted
    once (how many progress events a run sends depends on the machine's speed)."""
    events = []
    for step in steps:
        if "event" in step and (not events or events[-1] != step["event"]):
            events.append(step["event"])
    return {
        "calls and load events": [step for step in steps if "call" in step or "mark" in step],
        "answers": [(step["answer"], step["ok"]) for step in steps if "answer" in step],
        "events": events,
    }


class PageTraceTest(DesktopTest):
    def test_the_page_does_what_the_committed_trace_says(self):
        with open(FIXTURE) as fixture:
            committed = json.load(fixture)["steps"]
        with self.step("record the real page"):
            recorded = record(self.desktop, self.home)
        with self.step("compare with the committed trace"):
            # The trace's own order first: a call answered twice or never shows in "answers".
            self.assertEqual(order(recorded), order(committed),
                             "the page's traffic changed: `make record-page-trace` records it "
                             "afresh for the Windows shell's replay")
            calls = [step["call"] for step in recorded if "call" in step]
            self.assertEqual([answer for answer, _ in order(recorded)["answers"]], calls)


def record_fixture():
    if not REAL_SETUP:
        sys.exit("NYXOL_E2E_REAL_SETUP names no setup executable")
    desktop, home = Desktop(), Home()
    try:
        steps = record(desktop, home)
    finally:
        home.remove()
        desktop.close()
    with open(FIXTURE, "w") as fixture:
        # One step a line, for a diff that reads like the page's story.
        lines = ",\n  ".join(json.dumps(step) for step in steps)
        fixture.write(f'{{"recorded_by": "make record-page-trace",\n "steps": [\n  {lines}\n ]}}\n')
    print(f"{len(steps)} steps written to {os.path.normpath(FIXTURE)}")


if __name__ == "__main__":
    if sys.argv[1:] == ["--record"]:
        record_fixture()
    else:
        unittest.main()
