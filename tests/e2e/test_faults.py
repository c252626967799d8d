"""The setup when things go wrong around it: its web view's content process dies (the page comes
back where the user was: a run goes on and the reloaded page shows it, then its result; a second
crash soon after hands the job over), and the window is closed after a run that succeeded or
failed."""
import os
import signal
import subprocess
import unittest

from harness import DesktopTest, Home, PageTest, wait_until


def children(pid):
    out = subprocess.run(["ps", "-o", "pid=", "--ppid", str(pid)], capture_output=True,
                         text=True).stdout
    return [int(p) for p in out.split()]


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ").decode(errors="replace")
    except OSError:
        return ""


class Faults:
    """Killing the setup's web content process, and reading what the setup wrote about it."""

    def support_log(self):
        try:
            with open(os.path.join(self.home.tmp, "NyxolLauncherSetup.log")) as f:
                return f.read()
        except OSError:
            return ""

    def previous_support_log(self):
        try:
            with open(os.path.join(self.home.tmp, "NyxolLauncherSetup.log.1")) as f:
                return f.read()
        except OSError:
            return ""

    def web_processes(self, setup):
        return [p for p in children(setup.process.pid) if "WebKitWebProcess" in command_line(p)]

    def crash_web_process(self, setup, before=()):
        """Kills the setup's web content process (one it did not have `before`)."""
        found = wait_until(lambda: [p for p in self.web_processes(setup) if p not in before], 20)
        self.assertTrue(found, "no web content process")
        for pid in found:
            os.kill(pid, signal.SIGKILL)
        return found

    def wait_for_log(self, text, timeout=20):
        self.assertTrue(wait_until(lambda: text in self.support_log(), timeout),
                        f"no {text!r} in the support log:\n{self.support_log()}")


class FaultTest(Faults, DesktopTest):

    def test_a_second_setup_leaves_the_first_at_work_and_ends(self):
        # One setup of a user at a time: a second start finds the first running and ends at once
        # with 0 (here the window system decides what comes to the front), and the first goes on.
        first = self.start()

        def own_window(setup):
            # --all: without it xdotool takes a window that matches the name alone, whoever's.
            found = self.desktop.xdotool("search", "--all", "--onlyvisible", "--pid",
                                         str(setup.process.pid), "--name", "^NyxolLauncher$",
                                         check=False).split()
            return found[0] if found else None

        window = wait_until(lambda: own_window(first), 20)
        self.assertTrue(window, "the first setup's window must show")
        second = self.start()
        self.assertEqual(second.wait(), 0)
        self.assertIn("another setup is running", self.support_log())
        self.desktop.xdotool("windowactivate", "--sync", window, check=False)
        self.assertTrue(first.press_action(window, "exit-3", until=first.ended))
        self.assertEqual(first.wait(), 3)
        data = os.path.join(self.home.tmp, "NyxolLauncherSetup-webview")
        self.assertEqual(os.stat(data).st_mode & 0o777, 0o700)

    def test_closing_after_a_run_ended_exits_zero_whatever_its_result(self):
        for outcome in ("run succeeded", "run failed"):
            with self.subTest(outcome):
                self.home.remove()
                self.home = Home()
                if outcome == "run failed":
                    # The default folder cannot be made: a file holds its name.
                    with open(self.home.install_dir, "w") as f:
                        f.write("in the way")
                setup = self.start()
                window = setup.wait_visible()
                self.assertTrue(setup.press_action(
                    window, "install", until=lambda: "install run" in self.support_log(), timeout=60))
                self.wait_for_log(outcome, 60)
                setup.close_with_keyboard(window)
                self.assertEqual(setup.wait(), 0)

    def test_a_crashed_page_is_loaded_again_and_works(self):
        setup = self.start()
        window = setup.wait_visible()
        self.crash_web_process(setup)
        self.wait_for_log("page loaded again")
        self.assertTrue(setup.alive())
        self.assertTrue(setup.press_action(window, "exit-3", until=setup.ended))
        self.assertEqual(setup.wait(), 3)

    def test_a_run_goes_on_and_the_reloaded_page_hears_its_result(self):
        setup = self.start()
        window = setup.wait_visible()
        launcher = os.path.join(self.home.install_dir, "nyxol-launcher")
        self.assertTrue(setup.press_action(window, "install",
                                           until=lambda: os.path.exists(launcher)))
        self.wait_for_log("run succeeded", 60)
        # The page that saw the run is gone; the one loaded in its place never saw it live.
        self.crash_web_process(setup)
        self.wait_for_log("page loaded again")
        self.assertTrue(setup.press_action(window, "last-finished", until=setup.ended))
        self.assertEqual(setup.wait(), 41)

    def test_a_second_crash_soon_after_hands_over_to_the_wizard(self):
        setup = self.start()
        window = setup.wait_visible()
        first = self.crash_web_process(setup)
        self.wait_for_log("page loaded again")
        # The reloaded page is there once its buttons work (a process killed before the page
        # reached it is replaced by WebKit without a word).
        self.assertTrue(setup.press_action(window, "minimize",
                                           until=lambda: setup.visible_window() is None))
        self.crash_web_process(setup, before=first)
        self.wait_for_log("handing over to the payload installer's own wizard")

        def wizard_window():
            for pid in children(setup.process.pid):
                if "nyxol-launcher-installer" in command_line(pid):
                    found = self.desktop.xdotool("search", "--onlyvisible", "--pid", str(pid),
                                                 check=False).split()
                    if found:
                        return found[0]
            return None

        wizard = wait_until(wizard_window, 20)
        self.assertTrue(wizard, "the payload's wizard did not appear")
        self.screenshot("wizard-after-two-crashes")
        self.desktop.xdotool("windowactivate", "--sync", wizard, check=False)
        self.desktop.xdotool("key", "alt+F4")
        # The wizard's own "cancelled" code becomes the setup's.
        self.assertEqual(setup.wait(30), 1)


class ReloadedPageTest(Faults, PageTest):
    """The real page, loaded again after its content process died: it comes back where the user
    was, never to the intro or a fresh form."""

    def hold_installer(self, setup):
        """Stops the payload installer of the run under way, so that the run stays under way
        until `release_installer`; it is ended with the test whatever happens."""
        def installer():
            found = [pid for pid in children(setup.process.pid)
                     if "nyxol-launcher-installer" in command_line(pid)]
            return found[0] if found else None

        pid = wait_until(installer, 30, interval=0.01)
        self.assertIsNotNone(pid, "no payload installer started")
        os.kill(pid, signal.SIGSTOP)
        self.addCleanup(lambda: os.path.exists(f"/proc/{pid}") and os.kill(pid, signal.SIGKILL))
        return pid

    def test_a_page_reloaded_during_a_run_shows_the_run_then_its_result(self):
        # The form in Uzbek, the language the reloaded page opens in too.
        setup = self.start_page(env={"NYXOL_INSTALLER_PIECE_PAUSE_MS": "400"})
        with self.step("a run started from the form"):
            setup.wait_visible()
            setup.key("Escape")
            form = self.wait_for_button(setup, "O‘rnatish")
            self.click(setup, form, "O‘rnatish", role="push button")
            installer = self.hold_installer(setup)
        with self.step("the web process dies during the run"):
            self.crash_web_process(setup)
            self.wait_for_log("page loaded again")
        with self.step("the reloaded page shows the run, not the intro or the form"):
            screen = self.wait_for(setup, "the run's progress", lambda screen: (
                "NyxolLauncher o‘rnatilmoqda" in screen.headings() and screen.progress_bars()))
            self.assertNotIn("O‘rnatish", screen.buttons())
            self.assertEqual(screen.radios(), {})
            self.assertIs(screen.buttons().get("Yopish"), False, "closable during the run")
            self.screenshot("reloaded-during-a-run")
        with self.step("the run ends: its result, and nothing started unasked"):
            os.kill(installer, signal.SIGCONT)
            screen = self.wait_for_button(setup, "Ishga tushirish", timeout=60)
            self.assertIn("NyxolLauncher o‘rnatildi", screen.headings())
            self.assertEqual(self.installation.launcher_starts(), [])
            self.assertTrue(os.path.isfile(self.installation.launcher()))

    def test_a_page_reloaded_after_a_run_shows_its_result(self):
        setup = self.start_page(failing=True)
        with self.step("a run that fails"):
            setup.wait_visible()
            setup.key("Escape")
            form = self.wait_for_button(setup, "O‘rnatish")
            self.click(setup, form, "O‘rnatish", role="push button")
            self.wait_for_button(setup, "Qayta urinish", timeout=60)
        with self.step("the web process dies on the result"):
            self.crash_web_process(setup)
            self.wait_for_log("page loaded again")
        with self.step("the reloaded page shows the result again"):
            screen = self.wait_for_button(setup, "Qayta urinish")
            self.assertIn("O‘rnatib bo‘lmadi", screen.headings())
            self.assertNotIn("O‘rnatish", screen.buttons())


if __name__ == "__main__":
    unittest.main()
