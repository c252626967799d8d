"""Pictures of the setup's screens as the real Linux window shows them (WebKitGTK under Xvfb),
for a reviewer to hold beside the browser's pictures of the same page.

Usage: window_screens.py BUILD_DIR [OUT_DIR]
(BUILD_DIR is the Linux build; the pictures go to OUT_DIR, by default BUILD_DIR/window-screens.)
"""
import os
import sys
import unittest

import harness


def window_picture(desktop, window, path):
    harness.run("import", "-window", window, path, env=desktop.env, check=False)
    return path


class WindowScreens(harness.PageTest):
    out = ""

    def shoot(self, setup, name):
        return window_picture(self.desktop, setup.visible_window(),
                              os.path.join(self.out, f"window-{name}.png"))

    def test_install_screens(self):
        # Each screen of a run is held while it is read and pictured.
        hold = self.hold_run()
        setup = self.start_page(env=hold.env())
        form = self.english_form(setup)
        self.shoot(setup, "form")
        # Off, so that the done screen stays with its buttons instead of starting the launcher.
        self.click(setup, form, "Start it when done")
        self.wait_for(setup, "the start when done off",
                      lambda screen: screen.checkboxes().get("Start it when done") is False)
        self.click(setup, setup.screen(), "Install", role="push button")
        hold.wait_reached()
        self.wait_for(setup, "the tour", lambda screen: screen.progress_bars())
        self.shoot(setup, "installing-tour")
        hold.release()
        self.wait_for_button(setup, "Open the launcher", timeout=60)
        setup.key("Escape")
        self.wait_for_button(setup, "Start", timeout=60)
        self.shoot(setup, "done")

    def test_failed_screen(self):
        setup = self.start_page(failing=True)
        self.click(setup, self.english_form(setup), "Install", role="push button")
        self.wait_for_button(setup, "Try again", timeout=60)
        self.shoot(setup, "failed")

    def test_update_card(self):
        process = self.start("/S", f"/D={self.home.install_dir}")
        self.assertEqual(process.wait(60), 0)
        hold = self.hold_run()
        setup = self.start_page("/UPDATE", env=hold.env())
        hold.wait_reached()
        self.wait_for(setup, "the card under way", lambda screen: screen.progress_bars())
        self.shoot(setup, "update-card")
        hold.release()


if __name__ == "__main__":
    build = os.path.abspath(sys.argv[1])
    WindowScreens.out = os.path.abspath(sys.argv[2] if len(sys.argv) > 2
                                        else os.path.join(build, "window-screens"))
    os.makedirs(WindowScreens.out, exist_ok=True)
    harness.SETUP = harness.REAL_SETUP = os.path.join(build, "NyxolLauncherSetup")
    harness.FAILING_SETUP = os.path.join(build, "tests", "e2e", "NyxolLauncherSetupFailingPayload")
    result = unittest.main(argv=[sys.argv[0], "-v"], exit=False).result
    print(f"pictures in {WindowScreens.out}")
    sys.exit(0 if result.wasSuccessful() else 1)
