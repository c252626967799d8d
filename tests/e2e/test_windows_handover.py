"""The Windows setup under Wine, where no web view runtime is installed: it hands the whole job to
the payload installer, whose classic wizard a person drives with the keyboard, or which installs
silently with "/S". The folders carry blanks and Cyrillic letters, as users' folders do."""
import glob
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from harness import Desktop, ScenarioTest, wait_until

WINDOWS_SETUP = os.environ.get("NYXOL_E2E_WINDOWS_SETUP", "")
WINE = os.environ.get("WINE") or shutil.which("wine64") or shutil.which("wine") or "/usr/lib/wine/wine64"
WINESERVER = os.environ.get("WINESERVER") or shutil.which("wineserver") or "/usr/lib/wine/wineserver"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\NyxolLauncher"
PRODUCT_KEY = r"HKCU\Software\Halvorn\NyxolLauncher"
# The wizard's title in English ("Installer Language" 1033 below); NSIS ends it with a blank.
WIZARD_TITLE = "^NyxolLauncher Setup"


def windows_path(path):
    """A Linux path as Wine's programs see it: through drive Z:, the Linux root."""
    return "Z:" + path.replace("/", "\\")


class WindowsHandoverTest(ScenarioTest):
    @classmethod
    def setUpClass(cls):
        if not WINDOWS_SETUP:
            raise unittest.SkipTest("NYXOL_E2E_WINDOWS_SETUP names no Windows setup")
        cls.desktop = Desktop(1280, 800, accessibility=False)
        # A prefix of this test's own: its registry starts empty and is thrown away afterwards.
        cls.prefix = tempfile.mkdtemp(prefix="nyxol-e2e-wine-")
        cls.env = dict(cls.desktop.env, WINEPREFIX=cls.prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=")
        subprocess.run([WINE, "wineboot", "-i"], env=cls.env, capture_output=True, timeout=300)
        # The language the glass window would have stored, so the wizard speaks English.
        cls.wine("reg", "add", PRODUCT_KEY, "/v", "Installer Language", "/d", "1033", "/f")

    @classmethod
    def tearDownClass(cls):
        subprocess.run([WINESERVER, "-k"], env=cls.env, capture_output=True)
        shutil.rmtree(cls.prefix, ignore_errors=True)
        cls.desktop.close()

    @classmethod
    def wine(cls, *args):
        return subprocess.run([WINE, *args], env=cls.env, capture_output=True, timeout=120)

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="nyxol-e2e-windows-")
        self.log_path = os.path.join(self.root, "setup.log")
        self.record = os.path.join(self.root, "launcher-starts.txt")

    def tearDown(self):
        if getattr(self, "setup", None) and self.setup.poll() is None:
            self.setup.kill()
            self.setup.wait()
        # Whatever the wizard left running (a started launcher) goes with the prefix's server.
        subprocess.run([WINESERVER, "-k"], env=self.env, capture_output=True)
        shutil.rmtree(self.root, ignore_errors=True)

    def logs(self):
        # The setup's support log and the one before it, in the temporary folder of the
        # prefix's user.
        found = glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "Temp",
                                       "NyxolLauncherSetup.log*"))
        return [("setup", self.log_path)] + [
            (f"support-{os.path.basename(path)}", path) for path in sorted(found)]

    def start_setup(self, tail):
        """The setup started the way a user starts it from a console: the tail as typed, blanks
        unquoted (Wine joins the words with single blanks into the command line)."""
        env = dict(self.env, NYXOL_LAUNCHER_RECORD=windows_path(self.record),
                   NYXOL_LAUNCHER_EXIT_AFTER_MS="1500")
        with open(self.log_path, "w") as log:
            self.setup = subprocess.Popen([WINE, WINDOWS_SETUP, *tail.split(" ")], env=env,
                                          stdout=log, stderr=log)

    def wizard_window(self):
        out = self.desktop.xdotool("search", "--onlyvisible", "--name", WIZARD_TITLE, check=False)
        return out.split()[0] if out.split() else None

    def registered(self, value):
        """A value of the uninstall registration, as reg.exe exports it (UTF-16 text)."""
        export = os.path.join(self.root, "uninstall.reg")
        self.wine("reg", "export", UNINSTALL_KEY, windows_path(export), "/y")
        if not os.path.exists(export):
            return None
        with open(export, encoding="utf-16") as exported:
            for line in exported:
                name, _, data = line.strip().partition("=")
                if name == f'"{value}"':
                    return data.strip('"').replace("\\\\", "\\")
        return None

    def press(self, window, key):
        self.desktop.xdotool("windowactivate", "--sync", window, check=False)
        self.desktop.xdotool("key", "--window", window, key, check=False)

    def test_the_wizard_is_driven_to_its_end_or_cancelled(self):
        cases = [
            # Install on the folder page; the finish page starts the launcher.
            ("to its end", "Return", 0),
            # Cancel, and yes to the question whether to quit.
            ("cancelled", "Escape", 1),
        ]
        for name, first_key, exit_code in cases:
            with self.subTest(name):
                folder = os.path.join(self.root, name, "Мои Игры", "NyxolLauncher")
                launcher = os.path.join(folder, "nyxol-launcher.exe")
                self.start_setup(f"/D={windows_path(folder)}")
                with self.step(f"{name}: the wizard opens instead of a glass window"):
                    window = wait_until(self.wizard_window, 90)
                    self.assertIsNotNone(window, "no wizard window")
                    self.desktop.screenshot(f"{type(self).__name__}-wizard-folder-page")
                self.press(window, first_key)
                if exit_code == 0:
                    with self.step("to its end: the files land in the folder from /D="):
                        self.assertTrue(wait_until(
                            lambda: os.path.isfile(os.path.join(folder, "uninstall.exe")), 60))
                with self.step(f"{name}: the last page ends the wizard"):
                    # The finish page (or the question whether to quit) takes the next Return;
                    # pressed again until the wizard is gone, since it may come a moment later.
                    def wizard_gone():
                        current = self.wizard_window()
                        if current is None:
                            return self.setup.poll() is not None
                        self.press(current, "Return")
                        return False
                    self.assertTrue(wait_until(wizard_gone, 60, interval=1.5), "wizard still open")
                with self.step(f"{name}: the setup ends with the wizard's exit code"):
                    self.assertEqual(self.setup.wait(30), exit_code)
                if exit_code == 0:
                    with self.step("to its end: installed, registered, launcher started"):
                        self.assertTrue(os.path.isfile(launcher))
                        self.assertEqual(self.registered("InstallLocation"), windows_path(folder))
                        self.assertTrue(wait_until(lambda: os.path.exists(self.record), 20),
                                        "the finish page did not start the launcher")
                else:
                    with self.step("cancelled: nothing installed"):
                        self.assertFalse(os.path.exists(launcher))
                        self.assertNotEqual(self.registered("InstallLocation"),
                                            windows_path(folder))

    def test_silent_install_into_a_folder_with_blanks_and_cyrillic_letters(self):
        folder = os.path.join(self.root, "Мои Игры", "Nyxol Launcher")
        self.start_setup(f"/S /D={windows_path(folder)}")
        windows_seen = []
        with self.step("no window at all while it installs"):
            def ended():
                if self.wizard_window():
                    windows_seen.append(True)
                return self.setup.poll() is not None
            self.assertTrue(wait_until(ended, 90, interval=0.2), "silent run did not end")
            self.assertEqual(windows_seen, [])
        with self.step("exit code 0, the launcher in the folder, the folder registered"):
            self.assertEqual(self.setup.returncode, 0)
            self.assertTrue(os.path.isfile(os.path.join(folder, "nyxol-launcher.exe")))
            self.assertEqual(self.registered("InstallLocation"), windows_path(folder))
            self.assertFalse(os.path.exists(self.record), "a silent run started the launcher")


if __name__ == "__main__":
    unittest.main()
