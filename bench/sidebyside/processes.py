"""Whole processes measured from outside: when a window shows, how much memory a process and its
web view helpers hold, how much CPU a process spent. Every run gets a home of its own, so no run
sees another's web view data or installation."""
import os
import shutil
import subprocess
import tempfile
import time

POLL_SECONDS = 0.01


class Home:
    """A fresh home with the folders the setup and WebKit write to."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="bench-home-")
        self.install_dir = os.path.join(self.root, "NyxolLauncher")
        for name in ("config", "data", "cache", "tmp"):
            os.mkdir(os.path.join(self.root, name))

    def env(self):
        return dict(os.environ, HOME=self.root,
                    XDG_CONFIG_HOME=os.path.join(self.root, "config"),
                    XDG_DATA_HOME=os.path.join(self.root, "data"),
                    XDG_CACHE_HOME=os.path.join(self.root, "cache"),
                    TMPDIR=os.path.join(self.root, "tmp"))

    def __enter__(self):
        return self

    def __exit__(self, *_):
        shutil.rmtree(self.root, ignore_errors=True)


def start(command, home):
    """Starts `command` in `home`; returns the process and the monotonic time just before."""
    started = time.monotonic()
    process = subprocess.Popen(command, env=home.env(), stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return process, started


def wait_for_window(process, name_pattern, timeout=60):
    """Polls until `process` has a visible window whose name matches; returns the monotonic time
    and the window. Polled rather than xdotool's --sync: windows that come and go during start-up
    make it fail. --all: xdotool's default matches a window meeting any one of the conditions."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(process.pid),
                                "--name", name_pattern], capture_output=True, text=True)
        if found.returncode == 0 and found.stdout.strip():
            return time.monotonic(), found.stdout.split()[0]
        if process.poll() is not None:
            raise RuntimeError(f"{process.args[0]} ended with {process.returncode} before its window showed")
        time.sleep(POLL_SECONDS)
    raise RuntimeError(f"{process.args[0]}: no visible window named {name_pattern} in {timeout} s")


def stop(process):
    """Ends `process` and every helper it started (the web view's processes outlive a killed
    parent for a moment otherwise and would weigh on the next round)."""
    tree = descendants(process.pid)
    process.kill()
    process.wait()
    for pid in tree:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass


def _parent_of(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            # The name in parentheses may hold blanks; the fields after it are fixed.
            return int(stat.read().rsplit(")", 1)[1].split()[1])
    except (OSError, IndexError, ValueError):
        return None


def descendants(pid):
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            children.setdefault(_parent_of(int(entry)), []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(), []):
            found.append(child)
            queue.append(child)
    return found


def _status_kib(pid, field, path="status"):
    try:
        with open(f"/proc/{pid}/{path}") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def memory_kib(pid):
    """The process's own resident set, and the proportional set of it with all its descendants:
    pages shared between the web view processes count once, split among them."""
    own = _status_kib(pid, "VmRSS")
    tree = sum(_status_kib(p, "Pss", "smaps_rollup") for p in [pid] + descendants(pid))
    return own, tree


def cpu_seconds(pid):
    """CPU time of the whole process, its ended threads included, to the nanosecond: the clock
    id that clock_getcpuclockid(pid) answers, made here since Python does not offer that call."""
    return time.clock_gettime(((~pid) << 3) | 2)


def child_named(pid, prefix):
    for child in descendants(pid):
        try:
            with open(f"/proc/{child}/comm") as comm:
                if comm.read().startswith(prefix):
                    return child
        except OSError:
            pass
    return None
