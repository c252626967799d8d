"""The figures of the table, each measured in one go: the paired ones alternate the setup and its
reference round by round; the others are single readings of one side."""
import os
import re
import subprocess
import tempfile
import time

import composition
import frames
import processes
import sizes
import weight
from processes import Home
from rounds import Spread, alternate, paired_figure, rotate

SETUP_WINDOW = "^NyxolLauncher$"
BARE_PAINTED = "^painted$"
PAYLOAD_NAME = "nyxol-launcher-"  # the payload file's process name, cut to 15 characters
REST_SECONDS = 1.5


class Programs:
    """Where the build put what is measured."""

    def __init__(self, root, build):
        self.setup = os.path.join(build, "NyxolLauncherSetup")
        self.setup_test_page = os.path.join(build, "tests", "e2e", "NyxolLauncherSetupTestPage")
        self.setup_map = os.path.join(build, "bench", "NyxolLauncherSetup.map")
        self.bare = os.path.join(build, "bench", "reference", "bench_bare_webview")
        self.payload = os.path.join(build, "payload", "nyxol-launcher-installer")
        self.serve = os.path.join(build, "bench", "startup", "bench_page_serve")
        self.payload_check = os.path.join(build, "bench", "startup", "bench_payload_check")
        self.page_dist = os.path.join(root, "page", "dist")
        self.empty_page = os.path.join(root, "bench", "reference", "empty-page")
        self.windows_setup = os.path.join(root, "build", "windows", "NyxolLauncherSetup.exe")
        self.windows_payload = os.path.join(root, "build", "windows", "payload",
                                            "nyxol-launcher-installer.exe")


def row(figure, unit, setup, reference=None, ratio=None, goal=None, met=None, kind="ratio",
        note=""):
    return {"figure": figure, "unit": unit, "kind": kind, "setup": setup,
            "reference": reference, "ratio": ratio, "goal": goal, "met": met, "note": note}


def _spread(spread):
    return None if spread is None else vars(spread)


def _launch_until_window(command, window_name, settle_seconds=None):
    """Starts `command` in a fresh home and times it until its window shows; with `settle_seconds`,
    also reads its memory that long after."""
    with Home() as home:
        process, started = processes.start(command, home)
        try:
            ready, _ = processes.wait_for_window(process, window_name)
            reading = {"ready_ms": (ready - started) * 1000}
            if settle_seconds is not None:
                time.sleep(settle_seconds)
                reading["own_kib"], reading["tree_kib"] = processes.memory_kib(process.pid)
        finally:
            processes.stop(process)
    return reading


def start_up_and_memory(programs, rounds, settle_seconds):
    """One launch per side and round: the time to the first painted page, then, once the page has
    come to rest, the memory."""
    pairs = alternate(rounds, lambda: _launch_until_window([programs.setup], SETUP_WINDOW, settle_seconds),
                      lambda: _launch_until_window([programs.bare, programs.page_dist], BARE_PAINTED,
                                                   settle_seconds))
    rows = []
    for key, figure, unit, goal in [
        ("ready_ms", "start to first painted page", "ms", 1.15),
        ("own_kib", "memory at rest, own process", "MiB", 1.10),
        ("tree_kib", "memory at rest, with web view processes", "MiB", 1.05),
    ]:
        scale = 1024 if unit == "MiB" else 1
        setup, reference, ratio = paired_figure(pairs, lambda m, key=key: m[key] / scale)
        rows.append(row(figure, unit, _spread(setup), _spread(reference), _spread(ratio),
                        f"<= {goal:.2f}x", ratio.median <= goal))
    return rows


def page_start(programs, rounds):
    """Process start until the window shows the page's first real frame: the setup against the
    bare program showing an empty dark page, so that the figure holds the page's own start-up
    cost; the bare program showing the setup's page is the third side of each round, to tell the
    page's share from the host's."""
    readings = rotate(rounds, [
        lambda: _launch_until_window([programs.setup], SETUP_WINDOW)["ready_ms"],
        lambda: _launch_until_window([programs.bare, programs.empty_page], BARE_PAINTED)["ready_ms"],
        lambda: _launch_until_window([programs.bare, programs.page_dist], BARE_PAINTED)["ready_ms"],
    ])
    setup, empty, ratio = paired_figure([(s, e) for s, e, _ in readings], lambda ms: ms)
    _, _, bare_ratio = paired_figure([(b, e) for _, e, b in readings], lambda ms: ms)
    bare = Spread.of([b for _, _, b in readings])
    start_row = row("page start", "ms", _spread(setup), _spread(empty), _spread(ratio), "<= 1.25x",
                    ratio.median <= 1.25,
                    note=f"reference: the bare program on an empty dark page (bench/reference/empty-page); "
                         f"the bare program on the setup's page takes {bare.median:.0f} ms here, "
                         f"{bare_ratio.median:.2f}x the empty page")
    # Where the page's part of that time goes, in both engines (bench/page-start/profile.mjs).
    start_row["profile"] = subprocess.run(
        ["node", os.path.join(weight.ROOT, "bench", "page-start", "profile.mjs"), programs.bare, str(rounds)],
        cwd=os.path.join(weight.ROOT, "page"), capture_output=True, text=True, check=True).stdout
    return [start_row]


def silent_install(programs, rounds):
    """The setup with "/S /D=…" against the payload installer run directly with the same text."""

    def install(command_for):
        with Home() as home:
            process, started = processes.start(command_for(home.install_dir), home)
            code = process.wait()
            ended = time.monotonic()
            if code != 0 or not os.path.isfile(os.path.join(home.install_dir, "nyxol-launcher")):
                raise RuntimeError(f"{command_for('…')}: silent install failed with {code}")
        return (ended - started) * 1000

    pairs = alternate(rounds, lambda: install(lambda d: [programs.setup, "/S", f"/D={d}"]),
                      lambda: install(lambda d: [programs.payload, f"/S /D={d}"]))
    setup, reference, ratio = paired_figure(pairs, lambda ms: ms)
    linked = Spread.of([_start_and_end(programs.bare) for _ in range(rounds)])
    return [row("silent install", "ms", _spread(setup), _spread(reference), _spread(ratio),
                "<= 1.05x", ratio.median <= 1.05,
                note=f"a process linked against WebKitGTK, started and ending at once, takes "
                     f"{linked.median:.0f} ms here (the bare program without arguments)")]


def _start_and_end(program):
    """Wall time of a run of `program` that ends at once (without its arguments)."""
    with Home() as home:
        process, started = processes.start([program], home)
        process.wait()
        return (time.monotonic() - started) * 1000


def host_cpu_during_run(programs, rounds):
    """CPU time of the setup's process while the payload installer runs, per second of the run.
    Started from the test page's "install" button: the host is the setup's own, and a page that
    draws nothing leaves the figure to the host's progress poll and event pushes."""
    install_button = (340, 80)  # the test page's second button
    if not os.path.isfile(programs.setup_test_page):
        return [row("host CPU during a run", "% of a core", None, kind="absolute", goal="< 1 %",
                    note="not built: the test page's setup comes with the tests")]

    def one_run():
        with Home() as home:
            process, _ = processes.start([programs.setup_test_page], home)
            try:
                _, window = processes.wait_for_window(process, SETUP_WINDOW)
                time.sleep(1)  # past the page's own start
                rest_start, rest_wall = processes.cpu_seconds(process.pid), time.monotonic()
                time.sleep(REST_SECONDS)
                at_rest = (processes.cpu_seconds(process.pid) - rest_start) / (time.monotonic() - rest_wall)
                payload = None
                deadline = time.monotonic() + 60
                while payload is None and time.monotonic() < deadline:
                    subprocess.run(["xdotool", "mousemove", "--window", window,
                                    *map(str, install_button), "click", "1"], check=False)
                    for _ in range(100):
                        payload = processes.child_named(process.pid, PAYLOAD_NAME)
                        if payload:
                            break
                        time.sleep(processes.POLL_SECONDS)
                if payload is None:
                    raise RuntimeError("the test page's install button started no payload")
                cpu_start, wall_start = processes.cpu_seconds(process.pid), time.monotonic()
                while os.path.exists(f"/proc/{payload}") and _state(payload) != "Z":
                    time.sleep(processes.POLL_SECONDS)
                cpu_end, wall_end = processes.cpu_seconds(process.pid), time.monotonic()
            finally:
                processes.stop(process)
        return 100 * (cpu_end - cpu_start) / (wall_end - wall_start), 100 * at_rest

    one_run()  # warm-up, not kept
    runs = [one_run() for _ in range(rounds)]
    percent = Spread.of([during for during, _ in runs])
    resting = Spread.of([rest for _, rest in runs])
    return [row("host CPU during a run", "% of a core", vars(percent), kind="absolute",
                goal="< 1 %", met=percent.median < 1,
                note=f"the same process at rest just before the run: {resting.median:.2f} % of a core")]


def _state(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return "Z"


def executable_sizes(programs):
    """The setup without the bytes it carries (payload and page) against the bare program, both
    stripped; the difference split by where it comes from, read from the setup's link map."""
    with open(programs.setup_map) as link_map:
        parts = sizes.split_link_map(link_map.read())
    setup = sizes.stripped_size(programs.setup)
    bare = sizes.stripped_size(programs.bare)
    without_payload_and_page = setup - parts.get("payload", 0) - parts.get("page", 0)
    by_part = {name: _kib(parts.get(name, 0)) for name in
               ("shell", "core", "JSON", "Brotli", "platform", "app")}
    brotli = "" if parts.get("Brotli") else " (Brotli: the system's shared libbrotlidec)"
    size_row = row("executable size without payload and page", "KiB",
                   {"median": _kib(without_payload_and_page)}, {"median": _kib(bare)},
                   kind="difference", goal="report",
                   note="of the difference, in KiB: " +
                        ", ".join(f"{name} {size}" for name, size in by_part.items()) + brotli +
                        "; the rest is dynamic linking tables and alignment")
    size_row["difference"] = _kib(without_payload_and_page - bare)
    size_row["parts_kib"] = by_part

    linux = setup - parts.get("payload", 0)
    windows_row = row("Windows executable without payload", "KiB", None, {"median": _kib(linux)},
                      kind="difference", goal="report",
                      note="the setup as the release ships it; reference: the Linux build, "
                           "stripped, without payload")
    if os.path.isfile(programs.windows_setup) and os.path.isfile(programs.windows_payload):
        windows = (sizes.shipped_windows_size(programs.windows_setup)
                   - os.path.getsize(programs.windows_payload))
        windows_row["setup"] = {"median": _kib(windows)}
        windows_row["difference"] = _kib(windows - linux)
    else:
        windows_row["note"] = "not built (make windows); " + windows_row["note"]
    return [size_row, windows_row]


def _kib(size):
    return round(size / 1024, 1)


# The packages of the five libraries the page is built on, which the reference bundle is made of
# (their own parts and helpers included): React and react-dom, motion, i18next and react-i18next,
# the Radix primitives with their positioning, lucide.
REFERENCE_PACKAGES = {"react", "react-dom", "scheduler", "motion", "motion-dom", "motion-utils",
                      "framer-motion", "i18next", "react-i18next", "use-sync-external-store",
                      "lucide-react"}
REFERENCE_SCOPES = ("@radix-ui/", "@floating-ui/")
# The page's own part (everything in its script beyond the libraries) stays under a fifth of theirs.
SCRIPT_GOAL = 1.20


def page_weight(programs):
    page = weight.page_weight(programs.page_dist)
    with tempfile.TemporaryDirectory() as out:
        libraries = weight.libraries_weight(out)
    with tempfile.TemporaryDirectory() as out:
        parts, whole = composition.shares(weight.page_source_map_build(out), top=None)
    ratio = page["script"] / libraries
    return [row("page script, Brotli", "KiB", {"median": _kib(page["script"])},
                {"median": _kib(libraries)}, {"median": round(ratio, 3)}, f"<= {SCRIPT_GOAL:.2f}x",
                ratio <= SCRIPT_GOAL, note=_by_origin(parts, whole)),
            row("page style sheet, Brotli", "KiB", {"median": _kib(page["style"])}, kind="absolute")]


def _by_origin(parts, whole):
    """The page's script split between the five libraries, the page's own code and anything
    else, as shares of its minified bytes (Brotli compresses them alike enough to rank them)."""
    grouped = {}
    for name, size, _ in parts:
        if name in REFERENCE_PACKAGES or name.startswith(REFERENCE_SCOPES):
            name = "the five libraries"
        elif name.startswith("page: "):
            name = "the page's own code"
        grouped[name] = grouped.get(name, 0) + size
    ranked = sorted(grouped.items(), key=lambda item: -item[1])[:5]
    return "minified script by origin: " + ", ".join(
        f"{name} {100 * size / whole:.0f} %" for name, size in ranked)


def frame_pacing():
    pieces, _ = frames.measure()
    rows = []
    for name, piece in pieces.items():
        p95 = piece.get("p95")
        long_tasks = piece.get("long_tasks")
        met = None if p95 is None else p95 <= 17 and long_tasks == 0
        shown = {key: piece[key] for key in ("p50", "p95") if key in piece}
        rows.append(row(f"frame pacing, {name}", "ms", shown | {"long_tasks": long_tasks},
                        {"median": 1000 / 60}, kind="absolute",
                        goal="p95 <= 17 ms, no task > 50 ms", met=met))
    return rows


def serve_time(programs):
    output = subprocess.run([programs.serve], capture_output=True, text=True, check=True).stdout
    median = float(re.search(r"serve time: median (\d+) us", output).group(1))
    return [row("serving the largest page file", "us", {"median": median}, kind="absolute")]


def payload_check(programs):
    """The SHA-256 check of the written payload file beside writing it, for the payload carried and
    for one of the launcher team's installer's size."""
    output = subprocess.run([programs.payload_check], capture_output=True, text=True,
                            check=True).stdout
    rows = []
    for label, size, write, on_disk, check in re.findall(
            r"(.+): (\d+) bytes, write median (\d+) us, on disk median (\d+) us, "
            r"check median (\d+) us", output):
        write_ms, on_disk_ms, check_ms = int(write) / 1000, int(on_disk) / 1000, int(check) / 1000
        ratio = check_ms / write_ms if write_ms else None
        rows.append(row(f"checking the payload file, {label} ({int(size) / 1e6:.1f} MB)", "ms",
                        {"median": check_ms}, {"median": write_ms},
                        None if ratio is None else {"median": ratio}, goal="report",
                        kind="absolute",
                        note=("" if rows else "reference: writing the same file into the system's "
                              "cache; the check reads it back once, streamed, and takes its "
                              "SHA-256; ") + f"until the written file is on the disk: {on_disk_ms:.1f} ms"))
    return rows
