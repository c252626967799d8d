"""The setup window behaves like a native installer's, not a browser's: a right click opens no
menu, and none of the keys and buttons a browser acts on reloads, zooms, navigates or opens
anything (developer tools, print, find, save, page source)."""
import re
import unittest

from harness import DesktopTest, PageTest

# Each row: what a browser would do, and how a person asks for it (xdotool words).
BROWSER_INPUT = [
    ("reload", ["key", "F5"]),
    ("reload", ["key", "ctrl+r"]),
    ("reload without cache", ["key", "ctrl+shift+r"]),
    ("reload without cache", ["key", "ctrl+F5"]),
    ("print", ["key", "ctrl+p"]),
    ("find", ["key", "ctrl+f"]),
    ("find again", ["key", "ctrl+g"]),
    ("save", ["key", "ctrl+s"]),
    ("page source", ["key", "ctrl+u"]),
    ("developer tools", ["key", "F12"]),
    ("developer tools", ["key", "ctrl+shift+i"]),
    ("console", ["key", "ctrl+shift+j"]),
    ("element picker", ["key", "ctrl+shift+c"]),
    ("zoom in", ["key", "ctrl+plus"]),
    ("zoom in", ["key", "ctrl+equal"]),
    ("zoom out", ["key", "ctrl+minus"]),
    ("zoom reset", ["key", "ctrl+0"]),
    ("zoom with the wheel", ["keydown", "ctrl", "click", "4", "click", "4", "keyup", "ctrl"]),
    ("zoom out with the wheel", ["keydown", "ctrl", "click", "5", "click", "5", "keyup", "ctrl"]),
    ("back", ["key", "alt+Left"]),
    ("forward", ["key", "alt+Right"]),
    ("back", ["key", "BackSpace"]),
    ("back with the mouse", ["click", "8"]),
    ("forward with the mouse", ["click", "9"]),
]

STATE = re.compile(r"state load (\S+) size (\d+x\d+) scale (\S+) at (\S+) keys (\d+)")


def page_state(screen):
    """(load mark, size, scale, address, marker keys seen) as the test page shows them."""
    found = STATE.search(screen.text())
    return found.groups() if found else None


def menus(screen):
    """Menu items a screen reader could reach: a context menu shows its entries as these."""
    return [node for node in screen.nodes() if node["role"] in ("menu item", "menu", "popup menu")]


def names(nodes):
    return [node["name"] for node in nodes]


class BrowserInputTest(DesktopTest):
    def state(self, setup, condition=lambda state: state is not None, timeout=20):
        screen = setup.wait_screen(lambda screen: condition(page_state(screen)), timeout)
        return page_state(screen) if screen else None

    def test_no_key_or_button_of_a_browser_does_anything(self):
        setup = self.start()
        window = setup.wait_visible()
        # Ready as a page says it, so that the host's deadline for a page that never is (30 s)
        # cannot hand over in the middle of a slow run of the steps below.
        with self.step("the page says it is ready"):
            self.assertTrue(setup.press_action(window, "ready", until=lambda: "the page was ready" in self.home.support_log()))
        with self.step("a history entry of the page's own, so that back has somewhere to go"):
            self.assertTrue(setup.press_action(
                window, "history-entry",
                until=lambda: (self.state(setup, timeout=2) or ("",) * 4)[3].endswith("#entry")))
            before = self.state(setup)
        for index, (what, words) in enumerate(BROWSER_INPUT, start=1):
            with self.subTest(what, input=" ".join(words)), self.step(f"{what}: {words}"):
                self.desktop.xdotool("mousemove", "--window", window, "700", "500")
                self.desktop.xdotool("windowactivate", "--sync", window, check=False)
                self.desktop.xdotool(*words)
                # The marker key goes after it: once the page has seen the marker, the input
                # before it has been handled by the window and the web view.
                self.desktop.xdotool("key", "k")
                after = self.state(setup, lambda state: state is None or state[0] != before[0]
                                   or int(state[4]) >= int(before[4]) + index)
                self.assertEqual(after[:4], before[:4], "reloaded, zoomed or navigated")
                self.assertEqual(int(after[4]), int(before[4]) + index, "a key did not arrive")
                self.assertEqual([w["name"] for w in setup.screen().windows], ["NyxolLauncher"],
                                 "another window opened")
                self.assertEqual(setup.visible_window(), window)
        self.assertTrue(setup.alive())

    def test_a_right_click_opens_no_menu(self):
        setup = self.start()
        window = setup.wait_visible()
        self.assertIsNotNone(self.state(setup))
        for place, (x, y) in [("on the page", (700, 500)), ("on a button", (120, 80)),
                              ("on the log text", (60, 420))]:
            with self.subTest(place), self.step(f"right click {place}"):
                self.desktop.xdotool("mousemove", "--window", window, str(x), str(y), "click", "3")
                self.desktop.xdotool("key", "k")
                screen = setup.wait_screen(lambda screen: menus(screen), 3)
                self.assertEqual(names(menus(screen)), [], "a menu opened")
                self.desktop.xdotool("key", "Escape")


class TourPictureTest(PageTest):
    def test_a_right_click_on_a_tour_picture_opens_no_menu(self):
        hold = self.hold_run()
        setup = self.start_page(env=hold.env())
        with self.step("the tour of a fresh install"):
            screen = self.english_form(setup)
            self.click(setup, screen, "Install", role="push button")
            hold.wait_reached()
            self.wait_for(setup, "the tour", lambda screen: any(
                node["name"] == "A tour of the launcher" for node in screen.nodes()))
        with self.step("a right click on the picture in the middle of the tour"):
            window = setup.visible_window()
            geometry = setup.geometry(window)
            self.desktop.xdotool("mousemove", "--window", window, str(geometry["WIDTH"] // 2),
                                 str(geometry["HEIGHT"] // 2), "click", "3")
            screen = setup.wait_screen(lambda screen: menus(screen), 3)
            self.assertEqual(names(menus(screen)), [], "a menu opened")
            self.screenshot("right-click-on-a-tour-picture")
        self.assertTrue(setup.alive())


if __name__ == "__main__":
    unittest.main()
