"""Installations driven through the window: a whole run from the page, a close request during a
run, and the unattended update mode."""
import os
import shutil
import signal
import subprocess
import time
import unittest

from harness import DesktopTest, wait_until


class RunTest(DesktopTest):
    def launcher(self):
        return os.path.join(self.home.install_dir, "nyxol-launcher")

    def keep_launcher_running(self):
        """An earlier installation whose launcher ignores the installer's request to close: the
        payload installer waits five seconds for it, then fails with code 3."""
        self.install_earlier()
        shutil.copyfile("/bin/sleep", self.launcher())
        stubborn = subprocess.Popen(
            [self.launcher(), "60"],
            preexec_fn=lambda: signal.signal(signal.SIGTERM, signal.SIG_IGN))
        self.addCleanup(lambda: (stubborn.kill(), stubborn.wait()))

    def test_page_drives_a_whole_installation(self):
        setup = self.start()
        window = setup.wait_visible()
        setup.press_action(window, "whole-run", until=lambda: os.path.exists(self.launcher()))
        self.assertEqual(setup.wait(60), 0)
        self.assertTrue(os.path.isfile(self.launcher()))

    def test_close_request_during_a_run_hides_and_ends_with_the_result(self):
        setup = self.start()
        window = setup.wait_visible()
        # The run is under way once the payload starts writing the launcher.
        self.assertTrue(setup.press_action(window, "install",
                                           until=lambda: os.path.exists(self.launcher())))
        setup.close_with_keyboard(window)
        self.assertTrue(setup.wait_hidden(5), "window still visible after the close request")
        self.assertEqual(setup.wait(60), 0)
        self.assertTrue(os.path.isfile(self.launcher()))

    def test_update_mode_runs_unattended_and_exits_after_success(self):
        self.install_earlier()
        os.remove(self.launcher())
        setup = self.start("/UPDATE")
        sizes = []

        def small_window_and_launcher():
            window = setup.created_window()
            if window and not sizes:
                geometry = setup.geometry(window)
                sizes.append((geometry["WIDTH"], geometry["HEIGHT"]))
            return sizes and os.path.isfile(self.launcher())

        # The run starts at once, beside the small window, with no one pressing anything.
        self.assertTrue(wait_until(small_window_and_launcher, 30), "no update run or no window")
        self.assertEqual(sizes, [(460, 220)])
        self.assertEqual(setup.wait(30), 0)
        ended = time.time()
        # The setup lingers about 2.5 s after the payload installer's last write.
        self.assertGreater(ended - os.path.getmtime(self.launcher()), 2.0)

    def test_window_hidden_by_a_close_request_stays_hidden_until_the_run_ends(self):
        self.keep_launcher_running()
        setup = self.start("/UPDATE")
        # The page says it is ready before the show timer's three seconds are up.
        window = setup.wait_visible()
        self.assertIsNotNone(window)
        setup.close_with_keyboard(window)
        self.assertTrue(setup.wait_hidden(5), "window still visible after the close request")
        shown_again = wait_until(lambda: setup.ended() or setup.visible_window(), 30,
                                 interval=0.05)
        self.assertTrue(setup.ended(), f"window {shown_again} came back during the run")
        self.assertEqual(setup.wait(5), 3)

    def test_the_payload_gets_the_setups_environment_without_web_view_settings(self):
        self.keep_launcher_running()
        web_view_settings = [
            "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", "WEBVIEW2_USER_DATA_FOLDER",
            "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", "WEBVIEW2_RELEASE_CHANNEL_PREFERENCE",
            "WEBVIEW2_PIPE_FOR_SCRIPT_DEBUGGER", "WEBVIEW2_WAIT_FOR_SCRIPT_DEBUGGER",
            "WEBVIEW2_CHANNEL_SEARCH_KIND", "WEBVIEW2_RELEASE_CHANNELS"]
        changes = {name: "inherited-by-mistake" for name in web_view_settings}
        # The setup's own choice of renderer is set by the setup itself here.
        changes.update(WEBKIT_DISABLE_DMABUF_RENDERER=None, NYXOL_E2E_KEPT="kept")
        setup = self.start("/UPDATE", env=changes)
        # The payload installer runs for five seconds, waiting for the launcher.
        environment = wait_until(
            lambda: setup.child_environment("nyxol-launcher-installer.exe"), 20)
        self.assertIsNotNone(environment, "no payload installer seen")
        self.assertEqual(environment.get("NYXOL_E2E_KEPT"), "kept")
        leaked = [name for name in [*web_view_settings, "WEBKIT_DISABLE_DMABUF_RENDERER"]
                  if name in environment]
        self.assertEqual(leaked, [])
        self.assertEqual(setup.wait(60), 3, setup.log())

    def test_a_page_that_listens_late_still_hears_how_the_run_ended(self):
        self.keep_launcher_running()
        # The test page subscribes a second after the failure is known, then ends the setup
        # with the run's code, which only the event tells it.
        setup = self.start("/UPDATE")
        self.assertEqual(setup.wait(60), 3, setup.log())

    def test_an_update_that_fails_at_once_waits_for_the_page(self):
        # No payload file can be written: the run fails before the window is even created.
        os.rmdir(self.home.tmp)
        with open(self.home.tmp, "w") as not_a_folder:
            not_a_folder.write("x")
        setup = self.start("/UPDATE")
        shown = wait_until(lambda: setup.visible_window() or setup.ended(), 20)
        self.assertFalse(setup.ended(), "the setup ended without showing the failure")
        self.assertIsNotNone(shown)
        # The page ends the setup with the run's code once it has heard of the failure.
        self.assertEqual(setup.wait(30), 255, setup.log())


if __name__ == "__main__":
    unittest.main()
