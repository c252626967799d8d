"""The setup window: when it appears, its size in each mode, how it closes and moves."""
import os
import shutil
import stat
import time
import unittest

from harness import DesktopTest, run, wait_until
from test_native_window import page_state


class WindowTest(DesktopTest):
    def test_shown_by_the_timer_without_ready(self):
        setup = self.start()
        # Created hidden, and the test page never says it is ready: only the show timer shows it.
        # When it does is the timer's business; under load a moment measured from outside says
        # little, so only the order is checked here.
        window = wait_until(setup.created_window, 30, interval=0.02)
        self.assertIsNotNone(window, "no window created")
        self.assertIsNone(setup.visible_window(), "created visible")
        self.assertTrue(wait_until(setup.visible_window, 15, interval=0.02), "never shown")
        self.screenshot("install-window")

    def test_window_settings_as_the_window_manager_sees_them(self):
        setup = self.start()
        window = setup.wait_visible()
        prop = lambda name: run("xprop", "-id", window, name, env=self.desktop.env, check=False)
        actions = prop("_NET_WM_ALLOWED_ACTIONS")
        cases = [
            ("16x16 window icon", "Icon (16 x 16)" in prop("_NET_WM_ICON")),
            ("no frame or title bar", "0x2, 0x0, 0x0" in prop("_MOTIF_WM_HINTS")),
            ("an ordinary window, so a taskbar entry",
             "_NET_WM_WINDOW_TYPE_NORMAL" in prop("_NET_WM_WINDOW_TYPE")
             and "SKIP_TASKBAR" not in prop("_NET_WM_STATE")),
            ("closable", "_NET_WM_ACTION_CLOSE" in actions),
            ("minimizable", "_NET_WM_ACTION_MINIMIZE" in actions),
            ("not maximizable", "MAXIMIZE" not in actions),
            ("not resizable", "_NET_WM_ACTION_RESIZE" not in actions),
            ("not always on top", "_NET_WM_STATE_ABOVE" not in prop("_NET_WM_STATE")),
            ("has the keyboard focus", self.desktop.xdotool("getactivewindow").strip() == window),
        ]
        for name, holds in cases:
            with self.subTest(name):
                self.assertTrue(holds)

    def test_web_view_data_folder_is_private_and_never_someone_elses(self):
        data = os.path.join(self.home.tmp, "NyxolLauncherSetup-webview")
        planted = os.path.join(self.home.root, "planted")
        os.makedirs(planted)
        # The planted link comes first: a killed setup's web view helpers may still be writing
        # into the folder of an earlier round for a moment after the setup itself is gone.
        cases = [
            ("a link planted in its place", planted),
            ("fresh", None),
        ]
        for name, link_target in cases:
            with self.subTest(name):
                shutil.rmtree(data, ignore_errors=True)
                if os.path.islink(data):
                    os.remove(data)
                if link_target:
                    os.symlink(link_target, data)
                setup = self.start()
                self.assertIsNotNone(setup.wait_visible())
                time.sleep(1)
                if link_target:
                    # Refused: the link stays a link and nothing is written where it points.
                    self.assertTrue(os.path.islink(data))
                    self.assertEqual(os.listdir(link_target), [])
                else:
                    info = os.lstat(data)
                    self.assertTrue(stat.S_ISDIR(info.st_mode))
                    self.assertEqual(stat.S_IMODE(info.st_mode), 0o700)
                # Web view data goes nowhere else: nothing in the user's own data folder but the
                # folder of the lock that keeps to one setup at a time, and nothing of ours or of
                # the web view in the cache folder (the media framework keeps its own registry
                # there).
                self.assertEqual([name for name in os.listdir(self.home.data)
                                  if name != "NyxolLauncherSetup"], [])
                self.assertEqual(os.listdir(os.path.join(self.home.data, "NyxolLauncherSetup")),
                                 [".lock"])
                cache = os.path.join(self.home.root, ".cache")
                ours = [name for name in (os.listdir(cache) if os.path.isdir(cache) else [])
                        if "nyxol" in name.lower() or "webkit" in name.lower()]
                self.assertEqual(ours, [])
                setup.stop()

    def test_size_and_place_by_mode(self):
        cases = [
            ("fresh install", [], False, (1040, 660)),
            ("beside an earlier install", [], True, (780, 540)),
        ]
        for name, args, earlier, size in cases:
            with self.subTest(name):
                if earlier:
                    self.install_earlier()
                setup = self.start(*args)
                window = setup.wait_visible()
                self.assertIsNotNone(window)
                geometry = setup.geometry(window)
                self.assertEqual((geometry["WIDTH"], geometry["HEIGHT"]), size)
                # Centred on the 1920x1080 screen (openbox reserves no panel).
                self.assertAlmostEqual(geometry["X"], (1920 - size[0]) // 2, delta=2)
                self.assertAlmostEqual(geometry["Y"], (1080 - size[1]) // 2, delta=2)
                setup.stop()

    def test_close_request_while_idle_exits_zero(self):
        setup = self.start()
        window = setup.wait_visible()
        setup.close_with_keyboard(window)
        self.assertEqual(setup.wait(15), 0)

    def test_close_through_the_page_while_idle_exits_zero(self):
        setup = self.start()
        window = setup.wait_visible()
        setup.press_action(window, "close", until=setup.ended)
        self.assertEqual(setup.wait(15), 0)

    def test_exit_with_a_code_from_the_page(self):
        # Only the low byte of a code reaches the parent here: 256 would read as success.
        for action, code in [("exit-3", 3), ("exit-256", 1)]:
            with self.subTest(action):
                setup = self.start()
                window = setup.wait_visible()
                setup.press_action(window, action, until=setup.ended)
                self.assertEqual(setup.wait(15), code)

    def test_keys_typed_into_the_window_reach_the_page(self):
        setup = self.start()
        window = setup.wait_visible()
        self.desktop.xdotool("windowactivate", "--sync", window, check=False)
        # Typed again while the page may still be loading.
        self.assertTrue(wait_until(lambda: self.desktop.xdotool("key", "q") is not None
                                   and wait_until(setup.ended, 2), 20, interval=0))
        self.assertEqual(setup.wait(5), 42)

    def test_drag_region_moves_the_window_and_its_children_do_not(self):
        setup = self.start()
        window = setup.wait_visible()
        before = setup.geometry(window)

        # A press on the marked element itself moves the window with the pointer (tried again
        # while the page may still be loading).
        def drag_moves():
            self.desktop.xdotool("mousemove", "--window", window, "200", "20", "mousedown", "1")
            time.sleep(0.3)
            for _ in range(6):
                self.desktop.xdotool("mousemove_relative", "--", "-20", "15")
                time.sleep(0.05)
            self.desktop.xdotool("mouseup", "1")
            return wait_until(lambda: setup.geometry(window)["X"] < before["X"] - 60, 2)

        self.assertTrue(wait_until(drag_moves, 20, interval=0), "the drag region moved nothing")
        moved = setup.geometry(window)
        self.assertGreater(moved["Y"], before["Y"] + 40)
        self.screenshot("after-drag")

        # A press on the mark's child (a button) is no drag.
        self.desktop.xdotool("mousemove", "--window", window, str(moved["WIDTH"] - 40), "20",
                             "mousedown", "1")
        time.sleep(0.3)
        for _ in range(6):
            self.desktop.xdotool("mousemove_relative", "--", "-20", "15")
            time.sleep(0.05)
        self.desktop.xdotool("mouseup", "1")
        time.sleep(1)
        self.assertEqual(setup.geometry(window)["X"], moved["X"])

    def test_a_quick_click_on_the_drag_region_leaves_the_window_where_it_was(self):
        setup = self.start()
        window = setup.wait_visible()
        # The page is there once it shows its state line.
        screen = setup.wait_screen(lambda screen: "state load" in screen.text(), 30)
        self.assertIn("state load", screen.text() if screen else "", "the page never came")
        before = setup.geometry(window)
        for attempt in range(3):
            # Press and release at once, as a quick real click can, then the pointer goes on
            # without a button held: the window must not follow it.
            self.desktop.xdotool("mousemove", "--window", window, "200", "20", "click", "1")
            for _ in range(6):
                self.desktop.xdotool("mousemove_relative", "--", "-20", "15")
                time.sleep(0.05)
            # Read once more, so that a move started by the click has had its turn.
            setup.screen()
            self.assertEqual(setup.geometry(window), before, f"moved after click {attempt + 1}")
        self.desktop.xdotool("mousemove", "--window", window, "700", "500")
        setup.screen()
        self.assertEqual(setup.geometry(window), before)

    def test_minimize_from_the_page(self):
        setup = self.start()
        window = setup.wait_visible()
        state = lambda: "_NET_WM_STATE_HIDDEN" in run(
            "xprop", "-id", window, "_NET_WM_STATE", env=self.desktop.env, check=False)
        self.assertTrue(setup.press_action(window, "minimize", until=state))
        self.assertTrue(setup.alive())


class SmallScreenTest(DesktopTest):
    """A screen too small for even the smallest window (a small laptop at a high display scale):
    the window is shrunk into it and its page zoomed out to match, so that the page still lays
    out at the window's planned size and nothing of it is off-screen."""

    SCREEN = (800, 480)

    def test_the_window_fits_the_screen_with_its_page_zoomed_out(self):
        # The fresh install's window comes down to the smallest one (780x540), which is still
        # taller than the screen: the height decides the zoom.
        planned = (780, 540)
        zoom = self.SCREEN[1] / planned[1]
        setup = self.start()
        window = setup.wait_visible()
        self.assertIsNotNone(window)
        geometry = setup.geometry(window)
        self.assertEqual((geometry["WIDTH"], geometry["HEIGHT"]),
                         (round(planned[0] * zoom), round(planned[1] * zoom)))
        self.assertGreaterEqual(min(geometry["X"], geometry["Y"]), 0)
        self.assertLessEqual(geometry["X"] + geometry["WIDTH"], self.SCREEN[0])
        self.assertLessEqual(geometry["Y"] + geometry["HEIGHT"], self.SCREEN[1])
        # The page measures itself in its own pixels: the planned size, however small the window.
        screen = setup.wait_screen(lambda screen: page_state(screen) is not None, 30)
        self.assertIsNotNone(screen, "the page never showed its state")
        width, height = (int(n) for n in page_state(screen)[1].split("x"))
        self.assertAlmostEqual(width, planned[0], delta=2)
        self.assertAlmostEqual(height, planned[1], delta=2)
        self.screenshot("fitted-to-a-small-screen")

if __name__ == "__main__":
    unittest.main()
