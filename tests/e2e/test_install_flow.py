"""A first installation as a person makes it in the real window: with the keyboard alone, in
another language, and into a folder picked through the folder picker."""
import os
import re
import unittest

from harness import PageTest, spoken_text, wait_until

CYRILLIC = re.compile("[\u0400-\u04ff]")


class InstallFlowTest(PageTest):
    def test_fresh_install_with_the_keyboard_alone(self):
        hold = self.hold_run()
        setup = self.start_page(env=hold.env())
        with self.step("the intro gives way to the form at a key"):
            self.assertIsNotNone(setup.wait_visible(), "no window")
            setup.key("Escape")
            self.wait_for_button(setup, "O‘rnatish")
        with self.step("English chosen with Tab and the arrow keys"):
            self.tab_to(setup, "O‘zbekcha")
            setup.key("Right", "Right")
            self.wait_for_button(setup, "Install")
        with self.step("the desktop shortcut turned off with Tab and Space"):
            self.tab_to(setup, "Desktop shortcut")
            setup.key("space")
            self.wait_for(setup, "the desktop shortcut off and the others on",
                          lambda screen: screen.checkboxes() == {
                              "Desktop shortcut": False, "Start menu shortcut": True,
                              "Start it when done": True})
        with self.step("Install pressed with Enter"):
            self.tab_to(setup, "Install")
            setup.key("Return")
        with self.step("the tour beside the progress, the window not closable meanwhile"):
            hold.wait_reached()
            screen = self.wait_for(setup, "the tour with the run's progress", lambda screen: (
                any(node["name"] == "A tour of the launcher" for node in screen.nodes())
                and screen.progress_bars()))
            self.assertIs(screen.buttons().get("Close"), False, screen.buttons())
            self.screenshot("installing-with-tour")
            hold.release()
        with self.step("done: the tour closed with Escape, the launcher starts by itself"):
            self.wait_for_button(setup, "Open the launcher", timeout=60)
            setup.key("Escape")
            self.assertTrue(wait_until(self.installation.launcher_starts, 20),
                            "the done screen did not start the launcher")
        with self.step("the window closes after the launch and the setup ends with 0"):
            self.assertEqual(setup.wait(20), 0)
        with self.step("installed: files, registration, only the Start-menu entry"):
            folder = self.home.install_dir
            self.assertTrue(os.path.isfile(self.installation.launcher()))
            self.assertEqual(self.installation.launcher_starts()[0][1], folder)
            self.assertEqual(self.installation.registered_dir(), folder)
            self.assertTrue(os.path.isfile(self.installation.menu_entry))
            self.assertFalse(os.path.exists(self.installation.desktop_entry))
        with self.step("the payload file and the setup's temporary folders are gone"):
            self.assertEqual(self.installation.temporary_leftovers(), [])

    def test_focus_follows_each_new_screen_to_its_heading(self):
        """What a screen reader says when the screen changes: the new screen's heading, never
        silence on the document's body."""
        hold = self.hold_run()
        setup = self.start_page(env=hold.env())
        with self.step("the form, the launch at the end turned off"):
            form = self.english_form(setup)
            self.click(setup, form, "Start it when done", role="check box")
            self.wait_for(setup, "the launch turned off",
                          lambda screen: screen.checkboxes().get("Start it when done") is False)
        with self.step("Install pressed: the focus on the tour's heading"):
            self.tab_to(setup, "Install")
            setup.key("Return")
            hold.wait_reached()
            self.wait_for_focused_heading(setup, "A tour of the launcher")
            hold.release()
        with self.step("the run ended and the tour closed: the focus on the outcome"):
            self.wait_for_button(setup, "Open the launcher", timeout=60)
            setup.key("Escape")
            self.wait_for_focused_heading(setup, "NyxolLauncher is installed")

    def wait_for_focused_heading(self, setup, name, timeout=30):
        def focused_heading(screen):
            focused = screen.focused()
            return focused is not None and focused["role"] == "heading" and spoken_text(focused) == name
        self.wait_for(setup, f"the focus on the heading {name!r}", focused_heading, timeout)

    def test_english_chosen_on_the_form_changes_every_text_and_reaches_the_installer(self):
        setup = self.start_page(env={"LANG": "ru_RU.UTF-8"})
        with self.step("the form in Russian"):
            setup.wait_visible()
            setup.key("Escape")
            russian = self.wait_for_button(setup, "Установить")
        with self.step("English chosen: every text changes at once"):
            self.click(setup, russian, "English", role="radio button")
            readings = []

            def english(screen):
                readings.append(screen.text())
                return "Install" in screen.buttons()

            english_screen = self.wait_for(setup, "the form in English", english)
            # Only the name of the Russian language itself stays in Cyrillic; no reading
            # caught the form half in one language and half in the other.
            for text in readings:
                leftovers = CYRILLIC.findall(text.replace("Русский", ""))
                switched = "Install" in text
                self.assertTrue(not switched or not leftovers,
                                f"a reading mixed both languages: {text!r}")
            self.assertNotEqual(english_screen.text(), "")
            self.assertIs(english_screen.radios().get("English"), True)
        with self.step("installed in English: the installer's language is stored"):
            self.click(setup, english_screen, "Install", role="push button")
            self.assertTrue(wait_until(lambda: self.installation.installer_language(), 20))
            self.assertEqual(self.installation.installer_language(), "1033")
            self.wait_for_button(setup, "Open the launcher", timeout=60)

    def test_a_folder_picked_in_the_folder_picker_is_where_it_lands(self):
        picked = os.path.join(self.home.root, "Мои игры", "Новая папка")
        os.makedirs(picked)
        target = os.path.join(picked, "NyxolLauncher")
        setup = self.start_page()
        with self.step("the form"):
            screen = self.english_form(setup)
        with self.step("the folder picker opens from Change"):
            self.click(setup, screen, "Change install folder", role="push button")
            picker = self.wait_for(setup, "the folder picker", lambda screen: any(
                window["role"] in ("dialog", "file chooser") for window in screen.windows))
        with self.step("the folder typed into the picker and chosen"):
            # The picker takes a typed location after Ctrl+L, as for anyone who knows the path.
            # The path goes into its location entry once that entry has the focus, through the
            # entry's accessible text: synthetic keys for letters the keyboard map lacks are
            # remapped on the fly, and a busy X client may read a key before its remapping.
            shows_path = lambda screen: any(
                picked in node.get("text", "") for node in screen.nodes("text"))
            entry_focused = lambda screen: (screen.focused() or {}).get("role") == "text"
            for _ in range(3):
                setup.desktop.xdotool("key", "--clearmodifiers", "ctrl+l")
                setup.wait_screen(entry_focused, 10)
                setup.set_focused_text(picked + "/")
                screen = setup.wait_screen(shows_path, 10)
                if screen is not None and shows_path(screen):
                    break
            # Chosen only once the picker shows the whole path typed.
            picker = self.wait_for(setup, "the typed folder in the picker", shows_path)
            for name in ("Select", "Open"):
                if name in picker.buttons():
                    self.click(setup, picker, name, role="push button")
                    break
            else:
                self.fail(f"no button to choose the folder: {picker.buttons()}")
            form = self.wait_for(setup, "the picked folder on the form",
                                 lambda screen: target in screen.text())
        with self.step("installed into the picked folder"):
            self.click(setup, form, "Install", role="push button")
            self.assertTrue(wait_until(
                lambda: self.installation.registered_dir() == target, 60), "not registered")
            self.assertTrue(os.path.isfile(self.installation.launcher(target)))
            self.assertFalse(os.path.exists(self.home.install_dir))


if __name__ == "__main__":
    unittest.main()
