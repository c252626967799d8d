"""The whole setup under Xvfb with openbox, driven like a person would: xdotool for the mouse
and keyboard, xprop and xdotool for what the screen shows, the exit code for the outcome.

Every test gets a home of its own (registry store, data folders, temporary folder), so runs
never see each other's installations.
"""
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

SETUP = os.environ.get("NYXOL_E2E_SETUP", "")
REAL_SETUP = os.environ.get("NYXOL_E2E_REAL_SETUP", "")
SCREENSHOTS = os.environ.get("NYXOL_E2E_SCREENSHOTS", tempfile.gettempdir())

# The test page's buttons, by their place in the window (see page/assets/test-page.js).
ACTIONS = ["ready", "install", "exit-3", "argument-errors", "policy", "navigation",
           "whole-run", "picker", "minimize", "close", "pick-accept",
           "audio", "exit-256", "last-finished"]


def action_point(name):
    index = ACTIONS.index(name)
    return 20 + (index % 3) * 220 + 100, 60 + (index // 3) * 60 + 20


def run(*command, env=None, check=True):
    return subprocess.run(command, env=env, check=check, capture_output=True, text=True).stdout


def wait_until(condition, timeout, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


class Desktop:
    """An X server of its own with openbox, so that frameless windows, Alt+F4 and focus behave
    as on a desktop."""

    def __init__(self, width=1920, height=1080):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"], pass_fds=(write_fd,), stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            self.display = ":" + pipe.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not wait_until(self._wm_running, 10):
            raise RuntimeError("openbox did not start")

    def _wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True).stdout
        return "window id" in out

    def close(self):
        for process in (self.wm, self.xvfb):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()

    def xdotool(self, *args, check=True):
        return run("xdotool", *args, env=self.env, check=check)

    def screenshot(self, name):
        path = os.path.join(SCREENSHOTS, f"{name}.png")
        run("import", "-window", "root", path, env=self.env, check=False)
        return path


class Home:
    """A user's folders for one test: config (the registry store), data, temporary folder."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="nyxol-e2e-")
        self.config = os.path.join(self.root, "config")
        self.data = os.path.join(self.root, "data")
        self.tmp = os.path.join(self.root, "tmp")
        for folder in (self.config, self.data, self.tmp):
            os.makedirs(folder)
        self.install_dir = os.path.join(self.data, "NyxolLauncher")
        self.launcher_record = os.path.join(self.root, "launcher-starts.txt")

    def env(self, base):
        env = dict(base, HOME=self.root, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.data,
                   TMPDIR=self.tmp, LANG="en_US.UTF-8", NYXOL_LAUNCHER_RECORD=self.launcher_record,
                   NYXOL_LAUNCHER_EXIT_AFTER_MS="1500")
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        return env

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class SetupProcess:
    def __init__(self, desktop, home, *args, executable=None, env_changes=None):
        self.desktop = desktop
        self.started = time.monotonic()
        env = home.env(desktop.env)
        # None removes a variable.
        for name, value in (env_changes or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        # Into a file, not a pipe: a pipe nobody drains would stall a chatty process.
        self.log_path = os.path.join(home.root, f"setup-{time.monotonic_ns()}.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen([executable or SETUP, *args],
                                            env=env, stdout=log, stderr=log)

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def visible_window(self):
        out = self.desktop.xdotool("search", "--onlyvisible", "--pid", str(self.process.pid),
                                   "--name", "^NyxolLauncher$", check=False).split()
        return out[0] if out else None

    def created_window(self):
        """The setup window once created, shown or not (GTK's own helper windows are tiny)."""
        for window in self.desktop.xdotool("search", "--pid", str(self.process.pid), "--name",
                                           "^NyxolLauncher$", check=False).split():
            try:
                if self.geometry(window)["WIDTH"] > 100:
                    return window
            except (subprocess.CalledProcessError, KeyError, ValueError):
                continue
        return None

    def wait_visible(self, timeout=20):
        return wait_until(self.visible_window, timeout)

    def wait_hidden(self, timeout=10):
        return wait_until(lambda: self.visible_window() is None, timeout)

    def geometry(self, window):
        values = {}
        for line in self.desktop.xdotool("getwindowgeometry", "--shell", window).splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value)
        return values

    def click(self, window, x, y):
        # The window may be gone by now (an action that ends the setup): not this click's business.
        self.desktop.xdotool("mousemove", "--window", window, str(x), str(y), "click", "1",
                             check=False)

    def press_action(self, window, name, until=None, timeout=30):
        """Clicks the test page's button; with `until`, clicks again every few seconds until it
        holds, since a loaded machine may show the window before the page has its buttons."""
        deadline = time.monotonic() + timeout
        while True:
            self.click(window, *action_point(name))
            if until is None or wait_until(until, min(3, max(0, deadline - time.monotonic()))):
                return True
            if time.monotonic() >= deadline:
                return False

    def ended(self):
        return not self.alive()

    def close_with_keyboard(self, window):
        # Alt+F4 goes to the window manager, which asks the window to close.
        self.desktop.xdotool("windowactivate", "--sync", window, check=False)
        self.desktop.xdotool("key", "alt+F4")

    def child_environment(self, program):
        """The environment of a running child started from `program`, or None."""
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    parent = int(stat.read().rpartition(")")[2].split()[1])
                if (parent != self.process.pid
                        or os.path.basename(os.readlink(f"/proc/{pid}/exe")) != program):
                    continue
                with open(f"/proc/{pid}/environ", "rb") as environ:
                    entries = environ.read().decode(errors="replace").split("\0")
            except (OSError, ValueError, IndexError):
                continue
            return dict(entry.partition("=")[::2] for entry in entries if entry)
        return None

    def alive(self):
        return self.process.poll() is None

    def wait(self, timeout=30):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise

    def stop(self):
        if self.alive():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()


class DesktopTest(unittest.TestCase):
    """One desktop per test class, one home and one setup process per test."""

    @classmethod
    def setUpClass(cls):
        if not SETUP:
            raise unittest.SkipTest("NYXOL_E2E_SETUP names no setup executable")
        cls.desktop = Desktop()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        self.home = Home()
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            process.stop()
        self.home.remove()

    def start(self, *args, executable=None, env_changes=None):
        process = SetupProcess(self.desktop, self.home, *args, executable=executable,
                               env_changes=env_changes)
        self.processes.append(process)
        return process

    def screenshot(self, name):
        return self.desktop.screenshot(f"{type(self).__name__}-{name}")

    def install_earlier(self):
        """An earlier installation, made the way users get one: a silent setup run."""
        process = self.start("/S", f"/D={self.home.install_dir}")
        self.assertEqual(process.wait(60), 0, process.log())
        self.assertTrue(os.path.isfile(os.path.join(self.home.install_dir, "nyxol-launcher")))
