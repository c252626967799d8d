"""The setup when things go wrong around it: its web view's content process dies (the page comes
back where the user was: a run goes on and the reloaded page shows it, then its result; the third
crash of the setup gives the page up: the job is handed over, or a run under way decides by its
end), and the window is closed after a run that succeeded or failed."""
import os
import re
import signal
import subprocess
import unittest

from harness import (HANGING_SETUP, NEVER_READY_SETUP, DesktopTest, Home, Installation, PageTest,
                     wait_until)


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
        return self.home.support_log()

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

    def crash_until_given_up(self, setup, window):
        """Kills the web content process three times, each time once the reloaded page answers
        its buttons (a process killed before the page reached it is replaced by WebKit without a
        word, and would not count)."""
        killed = []
        for reload in (1, 2):
            killed += self.crash_web_process(setup, before=killed)
            self.wait_for_log("page loaded again")
            self.assertTrue(wait_until(
                lambda: self.support_log().count("page loaded again") == reload, 30),
                self.support_log())
            ready = self.support_log().count("the page was ready")
            self.assertTrue(setup.press_action(
                window, "ready",
                until=lambda: self.support_log().count("the page was ready") > ready),
                "the reloaded page does not answer")
        self.crash_web_process(setup, before=killed)

    def installer(self, setup):
        """The payload installer of the run under way (held, so it is there to be found)."""
        found = [pid for pid in children(setup.process.pid)
                 if "nyxol-launcher-installer" in command_line(pid)]
        self.assertTrue(found, "no payload installer runs")
        return found[0]

    def wizard_window(self, setup):
        for pid in children(setup.process.pid):
            if "nyxol-launcher-installer" in command_line(pid):
                found = self.desktop.xdotool("search", "--onlyvisible", "--pid", str(pid),
                                             check=False).split()
                if found:
                    return found[0]
        return None

    def close_wizard(self, setup):
        wizard = wait_until(lambda: self.wizard_window(setup), 20)
        self.assertTrue(wizard, "the payload's wizard did not appear")
        self.desktop.xdotool("windowactivate", "--sync", wizard, check=False)
        self.desktop.xdotool("key", "alt+F4")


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

    def test_closing_after_a_run_ended_exits_with_its_result(self):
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
                # A failure never ends with 0: the run's code, as the parent sees it.
                code = re.search(r"run failed with code (-?\d+)", self.support_log())
                expected = 0 if code is None else (int(code.group(1)) & 0xFF or 1)
                self.assertEqual(outcome == "run failed", expected != 0)
                self.assertEqual(setup.wait(), expected)

    def test_a_crashed_page_is_loaded_again_and_works(self):
        setup = self.start()
        window = setup.wait_visible()
        self.crash_web_process(setup)
        self.wait_for_log("page loaded again")
        self.assertTrue(setup.alive())
        self.assertTrue(setup.press_action(window, "exit-3", until=setup.ended))
        self.assertEqual(setup.wait(), 3)

    def test_a_document_of_ours_that_fails_to_load_counts_as_a_crash(self):
        # Answered 404 by the page's own scheme, never WebKit's error page: the page is loaded
        # again, as after a crash, and works.
        setup = self.start()
        window = setup.wait_visible()
        self.assertTrue(setup.press_action(
            window, "missing-document", until=lambda: "page loaded again" in self.support_log()),
            self.support_log() + setup.log())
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

    def test_a_page_that_never_says_it_is_ready_hands_over_to_the_wizard(self):
        if not NEVER_READY_SETUP:
            self.skipTest("NYXOL_E2E_NEVER_READY_SETUP names no setup")
        setup = self.start(executable=NEVER_READY_SETUP)
        # The deadline is the host's own (30 s after the window was created).
        self.wait_for_log("the page was not ready after 30 s: it counts as broken", 90)
        self.assertTrue(wait_until(lambda: self.wizard_window(setup), 30),
                        "the payload's wizard did not appear")
        self.assertTrue(setup.wait_hidden(10), "the setup window stayed over the wizard")
        self.screenshot("wizard-after-a-page-never-ready")
        self.close_wizard(setup)
        # The wizard's own "cancelled" code becomes the setup's.
        self.assertEqual(setup.wait(30), 1)
        self.assertNotIn("the page was ready", self.support_log())

    def test_a_page_that_hangs_again_after_each_reload_is_given_up(self):
        if not HANGING_SETUP:
            self.skipTest("NYXOL_E2E_HANGING_SETUP names no setup")
        setup = self.start(executable=HANGING_SETUP)
        setup.wait_visible()
        handed_over = "handing over to the payload installer's own wizard"

        def pointed_at_until_handed_over():
            # WebKit finds a page unresponsive only while input waits for it (a key; a click
            # alone does not wait): the test keeps typing into the window, as a user facing a
            # frozen window would.
            if handed_over in self.support_log():
                return True
            setup.key("a")
            return False

        # Each hang is confirmed after 20 s of not answering; two reloads, then the hand-over.
        self.assertTrue(wait_until(pointed_at_until_handed_over, 300, interval=1),
                        self.support_log())
        self.assertEqual(self.support_log().count("page loaded again"), 2, self.support_log())
        self.assertTrue(setup.wait_hidden(10), "the setup window stayed over the wizard")
        self.close_wizard(setup)
        self.assertEqual(setup.wait(30), 1)

    def test_the_third_crash_hands_over_to_the_wizard(self):
        setup = self.start()
        window = setup.wait_visible()
        self.crash_until_given_up(setup, window)
        self.wait_for_log("handing over to the payload installer's own wizard")
        self.assertEqual(self.support_log().count("page loaded again"), 2)
        self.assertIsNone(setup.visible_window())
        wait_until(lambda: self.wizard_window(setup), 20)
        self.screenshot("wizard-after-three-crashes")
        self.close_wizard(setup)
        # The wizard's own "cancelled" code becomes the setup's.
        self.assertEqual(setup.wait(30), 1)

    def test_a_page_given_up_during_a_run_leaves_the_end_to_the_run(self):
        # The form's "start it when done" reaches the host with the run: nobody is left on the
        # page to start the launcher.
        cases = (("run succeeded", "install-launch", 1), ("run succeeded", "install", 0),
                 ("run failed", "install-launch", 0))
        for outcome, install, launches in cases:
            with self.subTest(outcome=outcome, install=install):
                self.home.remove()
                self.home = Home()
                installation = Installation(self.home)
                hold = self.hold_run()
                setup = self.start(env=hold.env())
                window = setup.wait_visible()
                self.assertTrue(setup.press_action(
                    window, install, until=lambda: "install run" in self.support_log(), timeout=60))
                hold.wait_reached()
                self.crash_until_given_up(setup, window)
                self.wait_for_log("the run ends unseen")
                self.assertTrue(wait_until(lambda: setup.visible_window() is None, 10),
                                "the window stays while nobody can use it")
                self.assertTrue(setup.alive(), "the setup ended while its run was going")
                if outcome == "run succeeded":
                    hold.release()
                    self.wait_for_log(outcome, 60)
                    self.assertEqual(setup.wait(), 0)
                else:
                    # Killed: the run fails, and the wizard shows the user what happened.
                    os.kill(self.installer(setup), signal.SIGKILL)
                    self.wait_for_log(outcome, 60)
                    self.wait_for_log("handing over to the payload installer's own wizard")
                    self.close_wizard(setup)
                    self.assertEqual(setup.wait(30), 1)
                self.assertIsNone(setup.visible_window())
                # Logged before the setup ends; the launcher, started apart, records itself.
                self.assertEqual(self.support_log().count("launcher started: "), launches)
                self.assertTrue(wait_until(
                    lambda: len(installation.launcher_starts()) == launches, 30),
                    installation.launcher_starts())


class ReloadedPageTest(Faults, PageTest):
    """The real page, loaded again after its content process died: it comes back where the user
    was, never to the intro or a fresh form."""

    def test_a_page_reloaded_during_a_run_shows_the_run_then_its_result(self):
        # The form in Uzbek, the language the reloaded page opens in too.
        hold = self.hold_run()
        setup = self.start_page(env=hold.env())
        with self.step("a run started from the form"):
            setup.wait_visible()
            setup.key("Escape")
            form = self.wait_for_button(setup, "O‘rnatish")
            self.click(setup, form, "O‘rnatish", role="push button")
            hold.wait_reached()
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
            hold.release()
            # The whole result screen, its heading read too: a reading may catch the screen
            # while its texts are still coming in.
            self.wait_for(setup, "the result with its heading and its button", lambda screen: (
                "NyxolLauncher o‘rnatildi" in screen.headings()
                and screen.buttons().get("Ishga tushirish") is True), timeout=60)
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
            screen = self.wait_for(setup, "the result with its heading and its button", lambda s: (
                "O‘rnatib bo‘lmadi" in s.headings() and s.buttons().get("Qayta urinish") is True))
            self.assertNotIn("O‘rnatish", screen.buttons())


if __name__ == "__main__":
    unittest.main()
