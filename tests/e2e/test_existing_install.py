"""The setup on a machine that has the launcher already: the form for a reinstall or an update,
the unattended update card, and a launcher that is still running."""
import filecmp
import os
import signal
import subprocess
import unittest

from harness import FAILING_CODE, LAUNCHER, PageTest, wait_until


class ExistingInstallTest(PageTest):
    def earlier_installation(self, *switches, folder=None):
        """An earlier installation, made the way users get one: a silent setup run."""
        folder = folder or self.home.install_dir
        process = self.start("/S", *switches, f"/D={folder}")
        self.assertEqual(process.wait(60), 0, process.log())
        return folder

    def set_registered_version(self, version):
        path = os.path.join(self.home.config, "nyxol-registry", "HKCU",
                            *self.installation.UNINSTALL_KEY, "=DisplayVersion")
        with open(path, "w", encoding="utf-8") as value:
            value.write("REG_SZ\n" + version)

    def start_launcher(self, folder, stays=True):
        """The installed launcher, started as a user starts it, and up: its window shows. It
        stays until closed. It keeps off the accessibility bus, which the tests read: a launcher
        a test freezes must not leave the bus's readers waiting for its answers."""
        extra = {"NO_AT_BRIDGE": "1", "GTK_A11Y": "none"}
        if stays:
            extra["NYXOL_LAUNCHER_EXIT_AFTER_MS"] = ""
        launcher = subprocess.Popen([self.installation.launcher(folder)], cwd=folder,
                                    env=self.home.env(self.desktop.env, extra),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (launcher.kill(), launcher.wait()))
        self.assertTrue(wait_until(lambda: self.installation.launcher_starts(), 30))
        shown = wait_until(lambda: self.desktop.xdotool(
            "search", "--all", "--onlyvisible", "--pid", str(launcher.pid), "--name",
            "^NyxolLauncher$", check=False).strip(), 30)
        self.assertTrue(shown, "the launcher's window never showed")
        return launcher

    def test_earlier_installation_form_and_run_keep_its_folder_and_shortcuts(self):
        cases = [
            ("of the same version", None, "Reinstall"),
            ("of an older version", "0.4.0", "Update"),
        ]
        for name, older_version, primary in cases:
            with self.subTest(name):
                self.fresh_home()
                folder = self.earlier_installation(
                    "/NODESKTOP", folder=os.path.join(self.home.root, "My Games", "NyxolLauncher"))
                if older_version:
                    self.set_registered_version(older_version)
                setup = self.start_page()
                with self.step(f"{name}: the form for an earlier installation"):
                    window = setup.wait_visible()
                    geometry = setup.geometry(window)
                    self.assertEqual((geometry["WIDTH"], geometry["HEIGHT"]), (780, 540))
                    form = self.english_form(setup, primary)
                    self.assertIs(form.buttons().get("Change install folder"), False,
                                  "folder not locked")
                    self.assertEqual(list(form.checkboxes()), ["Start it when done"])
                    text = form.text()
                    self.assertIn("The installed launcher is updated in place", text)
                    self.assertEqual(f"replaces {older_version}" in text, bool(older_version))
                    self.screenshot(f"form-{primary.lower()}")
                with self.step(f"{name}: the run keeps the folder and the shortcut choices"):
                    self.click(setup, form, primary, role="push button")
                    self.assertEqual(setup.wait(60), 0)
                    self.assertEqual(self.installation.registered_dir(), folder)
                    self.assertEqual(self.installation.registered_version(), "0.5.0")
                    self.assertTrue(os.path.isfile(self.installation.menu_entry))
                    self.assertFalse(os.path.exists(self.installation.desktop_entry))
                    self.assertFalse(os.path.exists(self.home.install_dir))

    def test_update_card_runs_by_itself(self):
        cases = [
            ("/UPDATE", False, 0),
            ("/P", False, 0),
            ("/UPDATE", True, FAILING_CODE),
        ]
        for switch, failing, exit_code in cases:
            name = f"{switch} with {'a failing' if failing else 'the'} installer"
            with self.subTest(name):
                self.fresh_home()
                folder = self.earlier_installation()
                running = self.start_launcher(folder) if switch == "/UPDATE" else None
                before = self.installation.launcher_starts()
                hold = self.hold_run()
                setup = self.start_page(switch, failing=failing, env=hold.env())
                with self.step(f"{name}: the small card, with no click"):
                    hold.wait_reached()
                    window = wait_until(setup.created_window, 30)
                    self.assertIsNotNone(window, "no window")
                    geometry = setup.geometry(window)
                    self.assertEqual((geometry["WIDTH"], geometry["HEIGHT"]), (460, 220))
                    self.wait_for(setup, "the card", lambda screen: screen.title())
                    hold.release()
                if not failing:
                    with self.step(f"{name}: done, and the setup ends with 0"):
                        # The card speaks Uzbek: the language of any system but a Russian one.
                        self.wait_for(setup, "the card's success", lambda screen: (
                            "Launcher qayta ochilmoqda…" in screen.text()))
                        self.screenshot("update-card-done")
                        self.assertEqual(setup.wait(30), 0)
                    if running:
                        with self.step(f"{name}: the running launcher was closed and opened again"):
                            self.assertIsNotNone(running.poll(), "the old launcher still runs")
                            self.assertTrue(wait_until(
                                lambda: len(self.installation.launcher_starts()) > len(before), 10))
                            self.assertEqual(self.installation.launcher_starts()[-1][1], folder)
                else:
                    with self.step(f"{name}: the card shows the code, its button ends the setup"):
                        card = self.wait_for(setup, "the card's failure with the code", lambda s: (
                            "Yangilab bo‘lmadi" in s.text() and
                            f"O‘rnatuvchi {FAILING_CODE} kodi bilan to‘xtadi." in s.text()),
                            timeout=60)
                        self.screenshot("update-card-failed")
                        self.click(setup, card, "Yopish", role="push button")
                        self.assertEqual(setup.wait(20), exit_code)
                        self.assertIsNone(running.poll(), "the failing run closed the launcher")

    def test_running_launcher_is_closed_and_replaced_whole_or_left_alone(self):
        cases = [
            # The launcher ends when asked: the file is replaced and the run succeeds.
            ("closes when asked", False, 0),
            # A launcher that cannot end (stopped): the installer gives up with its own code.
            ("cannot close", True, 3),
        ]
        for name, stuck, installer_code in cases:
            with self.subTest(name):
                self.fresh_home()
                folder = self.earlier_installation()
                launcher_file = self.installation.launcher(folder)
                old_file = os.stat(launcher_file)
                running = self.start_launcher(folder)
                if stuck:
                    os.kill(running.pid, signal.SIGSTOP)
                    self.addCleanup(lambda pid=running.pid: os.kill(pid, signal.SIGCONT))
                setup = self.start_page()
                with self.step(f"{name}: the form warns that the launcher is open"):
                    form = self.english_form(setup, "Reinstall")
                    self.assertTrue(any("NyxolLauncher is open" in banner
                                        for banner in form.banners()), form.banners())
                    self.screenshot("form-launcher-running")
                with self.step(f"{name}: the run's result"):
                    self.click(setup, form, "Reinstall", role="push button")
                    if installer_code == 0:
                        self.assertEqual(setup.wait(60), 0)
                    else:
                        failed = self.wait_for(setup, "the failed screen", lambda screen: (
                            screen.title() == "The install failed"), timeout=60)
                        self.assertIn(f"code {installer_code}.", failed.text())
                with self.step(f"{name}: nothing half-replaced"):
                    self.assertEqual(sorted(os.listdir(folder)), ["nyxol-launcher", "uninstall"])
                    if installer_code == 0:
                        self.assertIsNotNone(running.poll(), "the launcher still runs")
                        self.assertTrue(filecmp.cmp(launcher_file, LAUNCHER, shallow=False))
                        # Written anew (the old file's number may be reused, its time not).
                        self.assertGreater(os.stat(launcher_file).st_mtime_ns,
                                           old_file.st_mtime_ns)
                    else:
                        self.assertIsNone(running.poll())
                        self.assertEqual(os.stat(launcher_file).st_ino, old_file.st_ino)
                        self.assertEqual(os.stat(launcher_file).st_mtime_ns, old_file.st_mtime_ns)


if __name__ == "__main__":
    unittest.main()
