"""The page's road to the host: argument errors, the policy the page runs under, navigation
kept on our own scheme, and the folder picker. The test page checks each answer itself and
reports through the setup's exit code: 0 when every check held, 100 + the failing check."""
import time
import unittest

from harness import DesktopTest, wait_until


class BridgeTest(DesktopTest):
    def run_page_check(self, action, timeout=20):
        setup = self.start()
        window = setup.wait_visible()
        self.assertIsNotNone(window)
        setup.press_action(window, action, until=setup.ended)
        code = setup.wait(timeout)
        self.screenshot(action)
        return code

    def test_argument_errors_name_the_command_and_the_argument(self):
        self.assertEqual(self.run_page_check("argument-errors"), 0)

    def test_served_documents_carry_the_policy(self):
        self.assertEqual(self.run_page_check("policy"), 0)

    def test_sound_starts_without_a_user_gesture(self):
        self.assertEqual(self.run_page_check("audio"), 0)

    def test_other_navigations_and_new_windows_are_refused(self):
        self.assertEqual(self.run_page_check("navigation"), 0)

    def test_folder_picker_answers_the_accepted_folder(self):
        setup = self.start()
        window = setup.wait_visible()
        pickers = lambda: [
            w for w in self.desktop.xdotool("search", "--onlyvisible", "--pid",
                                            str(setup.process.pid), "--name", ".",
                                            check=False).split() if w != window]
        self.assertTrue(setup.press_action(window, "pick-accept", until=pickers), "no picker")
        time.sleep(1)
        self.screenshot("picker-accept")
        self.desktop.xdotool("windowactivate", "--sync", pickers()[0], check=False)
        self.desktop.xdotool("key", "Return")
        self.assertEqual(setup.wait(20), 0)

    def test_folder_picker_leaves_other_commands_working(self):
        setup = self.start()
        window = setup.wait_visible()
        pickers = lambda: [
            w for w in self.desktop.xdotool("search", "--onlyvisible", "--pid",
                                            str(setup.process.pid), "--name", ".",
                                            check=False).split() if w != window]
        self.assertTrue(setup.press_action(window, "picker", until=pickers), "no picker window")
        picker = pickers()
        self.screenshot("picker-open")
        self.desktop.xdotool("windowactivate", "--sync", picker[0], check=False)
        self.desktop.xdotool("key", "Escape")
        self.assertEqual(setup.wait(20), 0)


if __name__ == "__main__":
    unittest.main()
