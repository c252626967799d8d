"""The whole setup under Xvfb with openbox, driven like a person would: xdotool for the mouse
and keyboard; for what the screen shows, the accessibility tree (what a screen reader hears),
xprop and xdotool for the windows, screenshots where only the picture tells; the exit code for
the outcome.

Every test gets a home of its own (registry store, data folders, temporary folder), so runs
never see each other's installations. A failing step keeps a screenshot, the accessibility tree
and the setup's output beside the screenshots, and names the step in the failure.
"""
import contextlib
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

SETUP = os.environ.get("NYXOL_E2E_SETUP", "")
REAL_SETUP = os.environ.get("NYXOL_E2E_REAL_SETUP", "")
FAILING_SETUP = os.environ.get("NYXOL_E2E_FAILING_SETUP", "")
NEVER_READY_SETUP = os.environ.get("NYXOL_E2E_NEVER_READY_SETUP", "")
HANGING_SETUP = os.environ.get("NYXOL_E2E_HANGING_SETUP", "")
FAILING_CODE = int(os.environ.get("NYXOL_E2E_FAILING_CODE", "0") or 0)
# The launcher as built, the bytes an installation must put in place.
LAUNCHER = os.environ.get("NYXOL_E2E_LAUNCHER", "")
SCREENSHOTS = os.environ.get("NYXOL_E2E_SCREENSHOTS", tempfile.gettempdir())
# Debian's own Python carries the accessibility bindings; another Python on the PATH may not.
SYSTEM_PYTHON = "/usr/bin/python3"
ATSPI_READER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "atspi_reader.py")

# The test page's buttons, by their place in the window (see page/assets/test-page.js).
ACTIONS = ["ready", "install", "exit-3", "argument-errors", "policy", "navigation",
           "whole-run", "picker", "minimize", "close", "pick-accept",
           "audio", "exit-256", "last-finished", "history-entry", "missing-document",
           "install-launch"]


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

    def __init__(self, width=1920, height=1080, accessibility=True):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp"], pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        self.wm = None
        self.buses = []
        try:
            self._start(read_fd, write_fd, accessibility)
        except BaseException:
            self.close()
            raise

    def _start(self, read_fd, write_fd, accessibility):
        os.close(write_fd)
        with os.fdopen(read_fd) as pipe:
            self.display = ":" + pipe.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("WAYLAND_DISPLAY", None)
        # Generous: on a loaded machine a window manager may take a while to come up, and one
        # that gave up early is given a second chance.
        for _ in range(2):
            self.wm_log = tempfile.TemporaryFile()
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=self.wm_log, stderr=self.wm_log)
            if wait_until(lambda: self._wm_running() or self.wm.poll() is not None, 60) \
                    and self.wm.poll() is None:
                break
            if self.wm.poll() is None:
                self.wm.kill()
                self.wm.wait()
        else:
            self.wm_log.seek(0)
            raise RuntimeError("openbox did not start: " + self.wm_log.read().decode(errors="replace"))
        if accessibility:
            self._start_buses()

    def _start_buses(self):
        """A session bus and the accessibility bus of this display, so that the setup's
        windows publish their accessibility tree where the tests read it."""
        read_fd, write_fd = os.pipe()
        # Own process groups: the buses start helpers of their own, which end with them.
        session = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_fd}"],
            pass_fds=(write_fd,), env=self.env, start_new_session=True,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.buses.append(session)
        with os.fdopen(read_fd) as pipe:
            address = pipe.readline().strip()
        if not address:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        for name in ("NO_AT_BRIDGE", "GTK_A11Y", "AT_SPI_BUS_ADDRESS"):
            self.env.pop(name, None)
        self.buses.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env,
            start_new_session=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        if not wait_until(self._accessibility_bus_running, 60):
            raise RuntimeError("the accessibility bus did not start")

    def _accessibility_bus_running(self):
        out = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
             "org.a11y.Bus.GetAddress"], env=self.env, capture_output=True, text=True).stdout
        return "unix:" in out

    def _wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True).stdout
        return "window id" in out

    def close(self):
        for bus in reversed(self.buses):
            # The group is the bus and the helpers it started, nothing else.
            with contextlib.suppress(ProcessLookupError):
                os.killpg(bus.pid, signal.SIGTERM)
            try:
                bus.wait(5)
            except subprocess.TimeoutExpired:
                os.killpg(bus.pid, signal.SIGKILL)
                bus.wait()
        for process in (self.wm, self.xvfb):
            if process is None:
                continue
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


def walk(nodes):
    for node in nodes:
        yield node
        yield from walk(node["children"])


def spoken_text(node):
    """What a screen reader says for a node and everything in it, in reading order."""
    parts = [node["name"], node.get("text", "")]
    parts += [spoken_text(child) for child in node["children"]]
    return " ".join(part for part in parts if part).strip()


class Screen:
    """One reading of a process's accessibility tree, with the questions the tests ask of it."""

    def __init__(self, windows):
        self.windows = windows

    @classmethod
    def read(cls, desktop, pid, texts=False):
        """`texts`: where each text lies too, not only each control (a slower reading)."""
        command = [SYSTEM_PYTHON, ATSPI_READER, str(pid)] + (["--texts"] if texts else [])
        out = subprocess.run(command, env=desktop.env, capture_output=True, text=True, timeout=60)
        if out.returncode != 0:
            raise RuntimeError(f"reading the accessibility tree failed: {out.stderr.strip()}")
        return cls(json.loads(out.stdout or "[]"))

    def nodes(self, role=None):
        for node in walk(self.windows):
            if "showing" in node["states"] and (role is None or node["role"] == role):
                yield node

    def document(self):
        return next(self.nodes("document web"), None)

    def headings(self):
        return [spoken_text(node) for node in self.nodes("heading")]

    def title(self):
        """The screen's title: its first heading."""
        headings = self.headings()
        return headings[0] if headings else None

    def buttons(self):
        """Every showing button by its accessible name: whether it can be pressed."""
        return {spoken_text(node): "enabled" in node["states"] and "sensitive" in node["states"]
                for node in self.nodes("push button")}

    def checkboxes(self):
        return {spoken_text(node): "checked" in node["states"]
                for node in self.nodes() if node["role"] in ("check box", "toggle button")}

    def radios(self):
        return {spoken_text(node): "checked" in node["states"]
                for node in self.nodes("radio button")}

    def banners(self):
        """The texts of the banners: alerts (errors, warnings), status notes, and the quiet notes
        whose words the page's voice says."""
        return [spoken_text(node) for node in self.nodes()
                if node["role"] in ("notification", "alert", "status bar", "comment")]

    def progress_bars(self):
        return [node for node in self.nodes("progress bar")]

    def text(self):
        """Everything the document says, in reading order."""
        document = self.document()
        return spoken_text(document) if document else ""

    def focused(self):
        """The control that has the keyboard focus (the window and the document that hold it
        count as focused too: the deepest focused node is the one)."""
        focused = [node for node in self.nodes() if "focused" in node["states"]]
        return focused[-1] if focused else None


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

    def env(self, base, extra=None):
        env = dict(base, HOME=self.root, XDG_CONFIG_HOME=self.config, XDG_DATA_HOME=self.data,
                   TMPDIR=self.tmp, LANG="en_US.UTF-8", NYXOL_LAUNCHER_RECORD=self.launcher_record,
                   NYXOL_LAUNCHER_EXIT_AFTER_MS="1500")
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            env.pop(name, None)
        # None removes a variable.
        for name, value in (extra or {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    SUPPORT_LOG = "NyxolLauncherSetup.log"

    def support_log(self):
        """The text of the setup's current support log in this home; empty before it exists."""
        try:
            with open(os.path.join(self.tmp, self.SUPPORT_LOG)) as log:
                return log.read()
        except OSError:
            return ""

    def support_logs(self):
        """The setup's support logs in this home: the current one, the previous one, and each
        one kept by `keep_support_log`."""
        kept = os.path.join(self.root, "support-logs")
        names = [os.path.join(kept, name) for name in sorted(os.listdir(kept))] \
            if os.path.isdir(kept) else []
        names += [os.path.join(self.tmp, self.SUPPORT_LOG + suffix) for suffix in ("", ".1")]
        seen, found = set(), []
        for path in names:
            with contextlib.suppress(OSError):
                inode = os.stat(path).st_ino
                if inode not in seen:
                    seen.add(inode)
                    found.append(path)
        return found

    def keep_support_log(self):
        """Keeps the current support log before a setup starts that would move it aside: a hard
        link follows the file through the next setup's rename, and a setup still writing it
        goes on writing into it."""
        current = os.path.join(self.tmp, self.SUPPORT_LOG)
        kept = os.path.join(self.root, "support-logs")
        os.makedirs(kept, exist_ok=True)
        with contextlib.suppress(OSError):
            inode = os.stat(current).st_ino
            if all(os.stat(os.path.join(kept, name)).st_ino != inode for name in os.listdir(kept)):
                os.link(current, os.path.join(kept, f"{len(os.listdir(kept)):02d}.log"))

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class PayloadHold:
    """Holds the stand-in payload installer part way through its run: after it has written
    `after_pieces` of the launcher's 25 pieces it waits until released, so that a test looks at a
    run under way for as long as it needs, on a fast machine as on a slow one. A hold whose home
    is removed lets the installer go on."""

    def __init__(self, home, after_pieces=12):
        self.folder = tempfile.mkdtemp(prefix="hold-", dir=home.root)
        self.after_pieces = after_pieces

    def env(self):
        return {"NYXOL_INSTALLER_HOLD": self.folder,
                "NYXOL_INSTALLER_HOLD_AFTER": str(self.after_pieces)}

    def reached(self):
        return os.path.exists(os.path.join(self.folder, "reached"))

    def wait_reached(self, timeout=60):
        if not wait_until(self.reached, timeout):
            raise AssertionError("the payload installer never reached its hold")

    def release(self):
        with contextlib.suppress(OSError):
            open(os.path.join(self.folder, "release"), "w").close()


class SetupProcess:
    def __init__(self, desktop, home, *args, executable=None, env=None):
        self.desktop = desktop
        self.started = time.monotonic()
        # Into a file, not a pipe: a pipe nobody drains would stall a chatty process.
        self.log_path = os.path.join(home.root, f"setup-{time.monotonic_ns()}.log")
        with open(self.log_path, "w") as log:
            self.process = subprocess.Popen([executable or SETUP, *args],
                                            env=home.env(desktop.env, env), stdout=log,
                                            stderr=log)

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def visible_window(self):
        # --all: the process's window of that name, not any window of either (the launcher's
        # window has the same title).
        out = self.desktop.xdotool("search", "--all", "--onlyvisible", "--pid",
                                   str(self.process.pid), "--name", "^NyxolLauncher$",
                                   check=False).split()
        return out[0] if out else None

    def created_window(self):
        """The setup window once created, shown or not (GTK's own helper windows are tiny)."""
        for window in self.desktop.xdotool("search", "--all", "--pid", str(self.process.pid),
                                           "--name", "^NyxolLauncher$", check=False).split():
            try:
                if self.geometry(window)["WIDTH"] > 100:
                    return window
            except (subprocess.CalledProcessError, KeyError, ValueError):
                continue
        return None

    def wait_visible(self, timeout=60):
        # Generous: the window shows once its page is painted, which a busy machine may take
        # a good while to do; a window that shows sooner is seen at once.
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

    def screen(self, attempts=3, texts=False):
        # A page that changes while it is read may fail one reading; the next one sees it settled.
        for attempt in range(attempts):
            try:
                return Screen.read(self.desktop, self.process.pid, texts)
            except (RuntimeError, json.JSONDecodeError):
                if attempt == attempts - 1:
                    raise
                time.sleep(0.2)

    def set_focused_text(self, text):
        """Puts `text` into the focused text entry, as assistive software does; whether it took."""
        out = subprocess.run([SYSTEM_PYTHON, ATSPI_READER, str(self.process.pid), "--set-text",
                              text], env=self.desktop.env, capture_output=True, text=True,
                             timeout=60)
        return out.returncode == 0 and out.stdout.strip() == "true"

    def wait_screen(self, condition, timeout=20):
        """Reads the accessibility tree until `condition(screen)` holds; the last reading is
        returned either way, for the assertion that follows to look at."""
        last = [None]

        def holds():
            try:
                last[0] = self.screen(attempts=1)
            except (RuntimeError, subprocess.TimeoutExpired, json.JSONDecodeError):
                return False
            return condition(last[0])

        wait_until(holds, timeout, interval=0.2)
        return last[0]

    def key(self, *keys):
        """Keys typed into the setup's window, as a person types them."""
        window = self.visible_window()
        if window:
            self.desktop.xdotool("windowactivate", "--sync", window, check=False)
        for key in keys:
            self.desktop.xdotool("key", "--clearmodifiers", key)
            time.sleep(0.05)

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


class ScenarioTest(unittest.TestCase):
    """A test made of named steps on a desktop of its own (`self.desktop`)."""

    def logs(self):
        """The output files worth keeping when a step fails: (name, path)."""
        return []

    def trees(self):
        """The accessibility trees worth keeping when a step fails: (name, windows)."""
        return []

    @contextlib.contextmanager
    def step(self, name):
        """One step of a scenario. When it fails, the display, the accessibility tree and the
        setup's output are kept beside the screenshots, and the failure names the step."""
        try:
            yield
        except Exception as failure:
            kept = self.keep_evidence(name)
            raise AssertionError(f"step '{name}' failed: {failure}\nkept: {kept}") from failure

    def keep_evidence(self, step_name):
        slug = re.sub(r"[^A-Za-z0-9]+", "-", f"{self.id()}-{step_name}").strip("-")
        kept = [self.desktop.screenshot(slug)]
        for name, path in self.logs():
            copy = os.path.join(SCREENSHOTS, f"{slug}-{name}.log")
            with contextlib.suppress(OSError):
                shutil.copyfile(path, copy)
                kept.append(copy)
        for name, windows in self.trees():
            path = os.path.join(SCREENSHOTS, f"{slug}-{name}-tree.json")
            with open(path, "w") as tree:
                json.dump(windows, tree, ensure_ascii=False, indent=1)
            kept.append(path)
        return ", ".join(kept)


class DesktopTest(ScenarioTest):
    """One desktop per test class, one home and one setup process per test."""

    # The desktop's screen, width and height.
    SCREEN = (1920, 1080)

    @classmethod
    def setUpClass(cls):
        if not SETUP:
            raise unittest.SkipTest("NYXOL_E2E_SETUP names no setup executable")
        cls.desktop = Desktop(*cls.SCREEN)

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

    def logs(self):
        outputs = [(f"setup{index}", process.log_path) for index, process in enumerate(self.processes)]
        supports = [(f"support{index}", path) for index, path in enumerate(self.home.support_logs())]
        return outputs + supports

    def trees(self):
        trees = []
        for index, process in enumerate(self.processes):
            if process.alive():
                with contextlib.suppress(Exception):
                    trees.append((f"setup{index}", process.screen().windows))
        return trees

    def hold_run(self, after_pieces=12):
        """A hold for the next run's payload installer (its `env()` goes to the setup); released
        with the test whatever happens."""
        hold = PayloadHold(self.home, after_pieces)
        self.addCleanup(hold.release)
        return hold

    def start(self, *args, executable=None, env=None):
        self.home.keep_support_log()
        process = SetupProcess(self.desktop, self.home, *args, executable=executable, env=env)
        self.processes.append(process)
        return process

    def screenshot(self, name):
        return self.desktop.screenshot(f"{type(self).__name__}-{name}")

    def install_earlier(self):
        """An earlier installation, made the way users get one: a silent setup run."""
        process = self.start("/S", f"/D={self.home.install_dir}")
        self.assertEqual(process.wait(60), 0, process.log())
        self.assertTrue(os.path.isfile(os.path.join(self.home.install_dir, "nyxol-launcher")))


class Installation:
    """What an installation leaves in a test's home: files, shortcuts, registration."""

    UNINSTALL_KEY = ("Software", "Microsoft", "Windows", "CurrentVersion", "Uninstall",
                     "NyxolLauncher")
    PRODUCT_KEY = ("Software", "Halvorn", "NyxolLauncher")

    def __init__(self, home):
        self.home = home
        self.menu_entry = os.path.join(home.data, "applications", "nyxol-launcher.desktop")
        self.desktop_entry = os.path.join(home.root, "Desktop", "nyxol-launcher.desktop")

    def registry_value(self, key, name):
        """A value of the per-user registry store: a file per value, its type on the first
        line and its data after it."""
        path = os.path.join(self.home.config, "nyxol-registry", "HKCU", *key, "=" + name)
        try:
            with open(path, encoding="utf-8") as value:
                return value.read().partition("\n")[2]
        except FileNotFoundError:
            return None

    def registered_dir(self):
        return self.registry_value(self.UNINSTALL_KEY, "InstallLocation")

    def registered_version(self):
        return self.registry_value(self.UNINSTALL_KEY, "DisplayVersion")

    def installer_language(self):
        return self.registry_value(self.PRODUCT_KEY, "Installer Language")

    def launcher(self, folder=None):
        return os.path.join(folder or self.home.install_dir, "nyxol-launcher")

    def launcher_starts(self):
        """The launcher's own record of its starts: one (pid, working folder) a start."""
        try:
            with open(self.home.launcher_record, encoding="utf-8") as record:
                lines = record.read().splitlines()
        except FileNotFoundError:
            return []
        return [tuple(line.split("\t")[1:3]) for line in lines if line.startswith("started\t")]

    def temporary_leftovers(self):
        """What the setup left of its own in the temporary folder (payload folders and files),
        besides the web view's data, which every later run of the setup shares, and the support
        log, which stays for whoever is asked to read it. Others' files there (the sound
        server's) are not the setup's to remove."""
        kept = ("NyxolLauncherSetup-webview", "NyxolLauncherSetup.log", "NyxolLauncherSetup.log.1")
        return sorted(name for name in os.listdir(self.home.tmp)
                      if name.startswith(("NyxolLauncherSetup", "nyxol")) and name not in kept)


class PageTest(DesktopTest):
    """The shipped setup with the real page, read through its accessibility tree."""

    def setUp(self):
        super().setUp()
        self.installation = Installation(self.home)


    def fresh_home(self):
        """A home of its own for the next case of a table: as if on another machine."""
        for process in self.processes:
            process.stop()
        self.home.remove()
        self.home = Home()
        self.installation = Installation(self.home)

    def start_page(self, *args, failing=False, env=None):
        if failing and not FAILING_SETUP:
            self.skipTest("NYXOL_E2E_FAILING_SETUP names no setup")
        return self.start(*args, executable=FAILING_SETUP if failing else REAL_SETUP, env=env)

    def wait_for(self, setup, what, condition, timeout=30):
        """Waits until the screen shows what `condition` asks for; fails naming `what`."""
        screen = setup.wait_screen(condition, timeout)
        if screen is None or not condition(screen):
            summary = (f"title {screen.title()!r}, buttons {screen.buttons()}, "
                       f"banners {screen.banners()}" if screen else "no accessibility tree")
            self.fail(f"the screen never showed {what} ({summary})")
        return screen

    def english_form(self, setup, primary="Install"):
        """The form, once the intro (if any) is skipped, switched to English with the pointer:
        the setup starts in Uzbek on any system but a Russian one."""
        setup.wait_visible()
        setup.key("Escape")
        screen = self.wait_for(setup, "the form's language choice",
                               lambda screen: "English" in screen.radios())
        # A click that lands while the intro still fades away only hurries the intro along:
        # clicked again until the choice shows.
        for _ in range(3):
            if screen.radios().get("English"):
                break
            self.click(setup, screen, "English", role="radio button")
            screen = setup.wait_screen(lambda screen: screen.radios().get("English"), 10)
        return self.wait_for_button(setup, primary)

    def wait_for_button(self, setup, name, enabled=True, timeout=30):
        return self.wait_for(setup, f"the button {name!r} {'enabled' if enabled else 'disabled'}",
                             lambda screen: screen.buttons().get(name) is enabled, timeout)

    def click(self, setup, screen, name, role=None, timeout=10):
        """A pointer click in the middle of the control that a screen reader calls `name`. A
        control not yet placed in `screen` (a screen still coming in) is waited for."""
        def control(screen):
            return next((node for node in screen.nodes(role)
                         if spoken_text(node) == name and "extents" in node), None)

        found = control(screen)
        if found is None:
            screen = setup.wait_screen(lambda screen: control(screen) is not None, timeout)
            found = control(screen) if screen else None
        if found is None:
            self.fail(f"no control {name!r} on the screen")
        x, y, width, height = found["extents"]
        self.desktop.xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")

    def tab_to(self, setup, name, limit=20):
        """Moves the keyboard focus with Tab until it is on the control called `name`."""
        for _ in range(limit):
            focused = setup.screen().focused()
            if focused and spoken_text(focused) == name:
                return
            setup.key("Tab")
        self.fail(f"Tab never reached {name!r}")
