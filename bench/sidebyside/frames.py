"""Frame pacing of the page's animated pieces in headless Chromium, read from the lines that
bench/page-frames prints: one line per piece with its percentiles and its tasks over 50 ms."""
import os
import re
import subprocess

from weight import ROOT

_LINE = re.compile(r"^(\S+)\s+frames\s+\d+")
_FIELD = re.compile(r"\b(p\d+|mean|worst)\s+([\d.]+) ms")
_LONG = re.compile(r"tasks over 50 ms\s+(\d+)")


def parse(output):
    pieces = {}
    for line in output.splitlines():
        found = _LINE.match(line)
        if not found:
            continue
        piece = {name: float(value) for name, value in _FIELD.findall(line)}
        long_tasks = _LONG.search(line)
        piece["long_tasks"] = int(long_tasks.group(1)) if long_tasks else None
        pieces[found.group(1)] = piece
    return pieces


def measure():
    run = subprocess.run(["bash", os.path.join(ROOT, "bench", "page-frames", "run.sh")],
                         capture_output=True, text=True, check=True)
    return parse(run.stdout), run.stdout
