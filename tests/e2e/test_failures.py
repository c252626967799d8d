"""Runs that go wrong or are cut short, in the real window: a failing installer, a retry, the
classic installer's wizard as the way out, and the window closed while a run goes on."""
import unittest

from harness import FAILING_CODE, PageTest, Screen, wait_until


class FailuresTest(PageTest):
    def wizard(self):
        """The payload installer's own wizard: its window and its process's screen."""
        found = self.desktop.xdotool("search", "--onlyvisible", "--name", "^NyxolLauncher Setup$",
                                     check=False).split()
        if not found:
            return None, None
        pid = self.desktop.xdotool("getwindowpid", found[0], check=False).strip()
        return found[0], pid

    def test_failed_run_retry_keeps_the_choices_and_the_classic_wizard_ends_the_setup(self):
        setup = self.start_page(failing=True)
        screen = self.english_form(setup)
        folder_shown = self.home.install_dir in screen.text()
        with self.step("choices made: no desktop shortcut, no start when done"):
            self.click(setup, screen, "Desktop shortcut")
            self.wait_for(setup, "the desktop shortcut off",
                          lambda screen: screen.checkboxes().get("Desktop shortcut") is False)
            self.click(setup, setup.screen(), "Start it when done")
            choices = self.wait_for(setup, "the start when done off",
                                    lambda screen: screen.checkboxes().get("Start it when done")
                                    is False).checkboxes()
        with self.step("the failed screen shows the installer's code"):
            self.click(setup, setup.screen(), "Install", role="push button")
            failed = self.wait_for(setup, "the failed screen with the installer's code", lambda s: (
                s.title() == "The install failed" and "Try again" in s.buttons()
                and f"The installer stopped with code {FAILING_CODE}." in s.text()), timeout=60)
            self.screenshot("failed")
        with self.step("Try again returns to the form with the folder and the choices kept"):
            self.click(setup, failed, "Try again", role="push button")
            form = self.wait_for(setup, "the form with the choices and the folder kept", lambda s: (
                s.buttons().get("Install") is True and s.checkboxes() == choices
                and (self.home.install_dir in s.text()) == folder_shown))
            self.assertTrue(folder_shown, "the folder was never on the form")
        with self.step("the classic installer hides the window and opens the wizard"):
            self.click(setup, form, "Classic installer")
            self.assertTrue(setup.wait_hidden(10), "the setup window stayed")
            self.assertTrue(wait_until(lambda: self.wizard()[0], 20), "no wizard")
        with self.step("the wizard driven to its end: Install, then Close"):
            _, pid = self.wizard()
            wizard = self.wait_for_wizard(pid, "Install")
            self.click(setup, wizard, "Install", role="push button")
            wizard = self.wait_for_wizard(pid, "Close")
            self.screenshot("classic-wizard-failed")
            self.click(setup, wizard, "Close", role="push button")
        with self.step("the setup ends with the wizard's exit code"):
            self.assertEqual(setup.wait(30), FAILING_CODE)

    def test_a_question_of_the_silent_installer_comes_to_the_front_and_the_page_says_so(self):
        setup = self.start_page(env={"NYXOL_INSTALLER_ASK": "1"})
        screen = self.english_form(setup)
        with self.step("the installer's question is in front, the page says it is asking"):
            self.click(setup, screen, "Install", role="push button")
            self.wait_for(setup, "the page saying the installer asks", lambda screen: (
                "The installer is asking something" in screen.text()), timeout=60)
            question = wait_until(lambda: self.desktop.xdotool(
                "search", "--onlyvisible", "--name", "^NyxolLauncher installer question$",
                check=False).split(), 20)
            self.assertTrue(question, "no question window")
            active = self.desktop.xdotool("getactivewindow", check=False).strip()
            self.assertEqual(active, question[0], "the question is not the active window")
            self.screenshot("installer-asking")
        with self.step("answered, the run goes on to its end"):
            self.desktop.xdotool("windowactivate", "--sync", question[0], check=False)
            self.desktop.xdotool("key", "Return")
            self.assertTrue(wait_until(
                lambda: self.installation.registered_dir() == self.home.install_dir, 60),
                "the run did not end after the answer")
            self.assertNotIn("The installer is asking something", setup.screen().text())

    def wait_for_wizard(self, pid, button):
        def has_button():
            screen = Screen.read(self.desktop, int(pid))
            return screen if screen.buttons().get(button) else None
        screen = wait_until(has_button, 30, interval=0.3)
        self.assertIsNotNone(screen, f"the wizard never offered {button!r}")
        return screen

    def test_closing_during_a_run_hides_the_window_and_ends_with_the_runs_result(self):
        cases = [("a good run", False, 0), ("a failed run", True, FAILING_CODE)]
        for name, failing, exit_code in cases:
            with self.subTest(name):
                self.fresh_home()
                # Held while the test looks at the window and acts twice.
                hold = self.hold_run()
                setup = self.start_page(failing=failing, env=hold.env())
                screen = self.english_form(setup)
                with self.step(f"{name}: the caption's close control is disabled while installing"):
                    self.click(setup, screen, "Install", role="push button")
                    hold.wait_reached()
                    running = self.wait_for(setup, "the run under way",
                                            lambda screen: screen.buttons().get("Close") is False)
                    self.click(setup, running, "Close", role="push button")
                    after = setup.screen()
                    self.assertIs(after.buttons().get("Close"), False, "the run is over already")
                    self.assertIsNotNone(setup.visible_window(), "the disabled control closed it")
                with self.step(f"{name}: Alt+F4 hides the window, the run goes on"):
                    setup.close_with_keyboard(setup.visible_window())
                    self.assertTrue(setup.wait_hidden(10), "still visible after Alt+F4")
                    self.assertTrue(setup.alive(), "ended with the window while its run was held")
                    hold.release()
                with self.step(f"{name}: the end of the run ends the setup"):
                    self.assertEqual(setup.wait(60), exit_code)
                    installed = self.installation.registered_dir() == self.home.install_dir
                    self.assertEqual(installed, not failing)


if __name__ == "__main__":
    unittest.main()
