"""The glass in the real window. WebKitGTK, as this shell runs it, draws no backdrop blur: its
panels would let a star, the moon or the noon sky through sharp behind their text. The shell
marks the page's root so, and the page gives its panels a near-solid tint instead; this reads
the window's own pixels around each text under a held clock, and asks the contrast the faintest
text of the page would have on them."""
import datetime
import os
import subprocess
import time
import unittest

import harness
from harness import PageTest

# The page's faintest text: its ink at 52% (the third text colour), laid over what lies behind.
INK = (240, 244, 252)
FAINTEST = 0.52
# What small text needs (the few large texts are held to it too), by the roles of the nodes
# that hold a page's texts.
NEEDS = {"heading": 4.5, "paragraph": 4.5, "label": 4.5, "static": 4.5}
# The band around each text, in pixels, that stands for what lies behind it.
BAND = 6


def luminance(rgb):
    def channel(value):
        value /= 255
        return value / 12.92 if value <= 0.04045 else ((value + 0.055) / 1.055) ** 2.4
    r, g, b = (channel(value) for value in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    high, low = max(a, b), min(a, b)
    return (high + 0.05) / (low + 0.05)


def faintest_text_contrast(background):
    over = tuple(ink * FAINTEST + behind * (1 - FAINTEST) for ink, behind in zip(INK, background))
    return contrast(luminance(over), luminance(background))


class Picture:
    """A window's pixels, read through ImageMagick (no imaging module is at hand)."""

    def __init__(self, path, env):
        size = harness.run("identify", "-format", "%w %h", path, env=env)
        self.width, self.height = (int(n) for n in size.split())
        self.raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], env=env,
                                  capture_output=True, check=True).stdout

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.raw[i], self.raw[i + 1], self.raw[i + 2]


# Debian's libfaketime (package faketime), which moves a process's wall clock.
FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"


def held_clock(moment):
    """The environment that sets the wall clock of the setup and its web view's processes to
    `moment` (UTC), running on from there: the sky follows the local clock. Only the wall clock
    moves; the monotonic one, which WebKit's processes share for their frames, stays."""
    offset = moment.replace(tzinfo=datetime.timezone.utc).timestamp() - time.time()
    return {"LD_PRELOAD": FAKETIME_LIBRARY, "FAKETIME": f"{offset:+.0f}",
            "FAKETIME_DONT_FAKE_MONOTONIC": "1", "TZ": "UTC"}


class GlassTest(PageTest):
    def reach_form(self, setup, hold):
        self.english_form(setup)

    def reach_update_card(self, setup, hold):
        hold.wait_reached()
        self.wait_for(setup, "the card under way", lambda screen: screen.progress_bars())

    # Each row: the screen, the hour it is read at (the darkest night, when stars and the moon are
    # behind the text, and the brightest noon), the setup's arguments, and how it is reached.
    CASES = [
        ("the form", datetime.datetime(2026, 6, 21, 0, 0), (), reach_form),
        ("the update card", datetime.datetime(2026, 6, 21, 12, 0), ("/UPDATE",), reach_update_card),
    ]

    def test_text_on_the_glass_is_readable_over_the_sky(self):
        self.assertTrue(os.path.exists(FAKETIME_LIBRARY), "libfaketime is missing: make bootstrap")
        for name, moment, args, reach in self.CASES:
            with self.subTest(name):
                self.fresh_home()
                if args:
                    installed = self.start("/S", f"/D={self.home.install_dir}",
                                           executable=harness.REAL_SETUP)
                    self.assertEqual(installed.wait(60), 0)
                hold = self.hold_run()
                setup = self.start_page(*args, env=dict(held_clock(moment), **hold.env()))
                reach(self, setup, hold)
                window = setup.visible_window()
                screen = setup.screen(texts=True)
                origin = setup.geometry(window)
                path = os.path.join(harness.SCREENSHOTS, f"glass-{name.replace(' ', '-')}.png")
                harness.run("import", "-window", window, path, env=self.desktop.env)
                picture = Picture(path, self.desktop.env)
                problems = self.problems(screen, picture, origin["X"], origin["Y"])
                hold.release()
                self.assertEqual(problems, [], f"{name} at {moment:%H:%M}")

    def problems(self, screen, picture, left, top):
        # Texts, and the controls whose own fills are no part of what lies behind a text.
        placed = [node["extents"] for node in screen.nodes() if "extents" in node]
        texts = [node for node in screen.nodes()
                 if node["role"] in NEEDS and "extents" in node]
        self.assertTrue(texts, "no text with a place on the screen")
        inside = lambda x, y, box: box[0] <= x < box[0] + box[2] and box[1] <= y < box[1] + box[3]
        found = []
        for node in texts:
            x0, y0, width, height = node["extents"]
            worst = None
            for y in range(y0 - BAND, y0 + height + BAND):
                for x in range(x0 - BAND, x0 + width + BAND):
                    if any(inside(x, y, box) for box in placed):
                        continue
                    px, py = x - left, y - top
                    if not (0 <= px < picture.width and 0 <= py < picture.height):
                        continue
                    ratio = faintest_text_contrast(picture.pixel(px, py))
                    worst = ratio if worst is None else min(worst, ratio)
            if worst is not None and worst < NEEDS[node["role"]]:
                found.append(f"{harness.spoken_text(node)[:40]!r}: {worst:.2f}:1")
        return found


if __name__ == "__main__":
    unittest.main()
