"""Measures the setup beside its references and prints one table; the same figures go to
build/bench/ as JSON. Needs a display with a window manager (bench/run.sh starts both).

    python3 bench/sidebyside [--rounds N] [--only GROUP,…] [--markdown]
    python3 bench/sidebyside --compare OLD.json NEW.json
"""
import argparse
import json
import os
import sys

import figures
import report
from weight import ROOT

GROUPS = {
    "startup": lambda p, a: figures.start_up_and_memory(p, a.rounds, a.settle),
    "pagestart": lambda p, a: figures.page_start(p, a.rounds),
    "install": lambda p, a: figures.silent_install(p, a.rounds),
    "cpu": lambda p, a: figures.host_cpu_during_run(p, a.rounds),
    "size": lambda p, a: figures.executable_sizes(p),
    "weight": lambda p, a: figures.page_weight(p),
    "frames": lambda p, a: figures.frame_pacing(),
    "serve": lambda p, a: figures.serve_time(p),
    "payload": lambda p, a: figures.payload_check(p),
}


def compare(old_path, new_path):
    """Each figure's headline in two runs: the median ratio, the difference, or else the setup's
    own median."""
    runs = []
    for path in (old_path, new_path):
        with open(path) as document:
            runs.append(json.load(document))
    def headline(entry):
        if entry.get("difference") is not None:
            return entry["difference"]
        side = entry["ratio"] or entry["setup"] or {}
        return side.get("median", side.get("p95"))
    old = {entry["figure"]: headline(entry) for entry in runs[0]["figures"]}
    print(f"{'figure':45} {runs[0]['date']:>18} {runs[1]['date']:>18}")
    for entry in runs[1]["figures"]:
        before, now = old.get(entry["figure"]), headline(entry)
        show = lambda v: "—" if v is None else f"{v:.0f}" if abs(v) >= 100 else f"{v:.3g}"
        print(f"{entry['figure']:45} {show(before):>18} {show(now):>18}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "linux"))
    parser.add_argument("--rounds", type=int, default=int(os.environ.get("ROUNDS", 7)))
    parser.add_argument("--settle", type=float, default=6.0,
                        help="seconds from the first painted page to the memory reading")
    parser.add_argument("--only", default=",".join(GROUPS))
    parser.add_argument("--markdown", action="store_true", help="also print the table as Markdown")
    parser.add_argument("--compare", nargs=2, metavar=("OLD", "NEW"))
    args = parser.parse_args()
    if args.compare:
        return compare(*args.compare)

    programs = figures.Programs(ROOT, args.build)
    rows = []
    for group in args.only.split(","):
        print(f"measuring {group} …", file=sys.stderr, flush=True)
        rows += GROUPS[group](programs, args)
    path, document = report.write_json(rows, os.path.join(ROOT, "build", "bench"), args.rounds)
    machine = document["machine"]
    print(f"{document['date']}, {machine['cores']} cores ({machine['cpu']}), "
          f"load average {machine['load_average']} at the end, {args.rounds} rounds")
    print(report.text_table(rows))
    for entry in rows:
        if entry.get("profile"):
            print()
            print(entry["profile"].rstrip())
    if args.markdown:
        print()
        print(report.markdown_table(rows))
    print(f"written to {os.path.relpath(path, ROOT)}")


if __name__ == "__main__":
    sys.exit(main())
