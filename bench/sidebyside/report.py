"""The one table `make bench` prints, the same table as Markdown for the README, and the JSON that
lets two runs be compared."""
import json
import os
import platform
import time


def machine():
    with open("/proc/cpuinfo") as cpuinfo:
        models = [line.split(":", 1)[1].strip() for line in cpuinfo if line.startswith("model name")]
    return {"cores": os.cpu_count(), "cpu": models[0] if models else platform.machine(),
            "kernel": platform.release(), "load_average": round(os.getloadavg()[0], 1)}


def _number(value, unit):
    if value is None:
        return "—"
    if unit in ("ms", "us") and value >= 100:
        return f"{value:.0f}"
    return f"{value:.1f}" if abs(value) >= 10 else f"{value:.2f}"


def _side(side, unit):
    if not side:
        return "—"
    if "median" not in side:  # a reading with its own fields (frame pacing)
        parts = [f"{key} {_number(side[key], unit)} {unit}" for key in ("p50", "p95") if key in side]
        if side.get("long_tasks") is not None:
            parts.append(f"{side['long_tasks']} long tasks")
        return ", ".join(parts)
    text = f"{_number(side['median'], unit)} {unit}"
    if "low" in side and side["low"] != side["high"]:
        text += f" ({_number(side['low'], unit)}–{_number(side['high'], unit)})"
    return text


def _ratio(entry):
    ratio = entry["ratio"]
    if not ratio:
        if entry["kind"] == "difference" and entry.get("difference") is not None:
            return f"{entry['difference']:+.1f} {entry['unit']}"
        return "—"
    text = f"{ratio['median']:.2f}x"
    if "low" in ratio and ratio["low"] != ratio["high"]:
        text += f" ({ratio['low']:.2f}–{ratio['high']:.2f})"
    return text


def _met(entry):
    return {True: "yes", False: "NO", None: ""}[entry["met"]]


HEADER = ["figure", "the setup", "reference", "ratio (spread)", "goal", "met", "kind"]


def cells(rows):
    return [[entry["figure"] + ("*" * _note_number(rows, entry)), _side(entry["setup"], entry["unit"]),
             _side(entry["reference"], entry["unit"]), _ratio(entry), entry["goal"] or "",
             _met(entry), entry["kind"]] for entry in rows]


def _note_number(rows, entry):
    """Notes are marked with one star more than the note before."""
    if not entry["note"]:
        return 0
    return [e for e in rows if e["note"]].index(entry) + 1


def notes(rows):
    return [f"{'*' * _note_number(rows, entry)} {entry['note']}" for entry in rows if entry["note"]]


def text_table(rows):
    table = [HEADER] + cells(rows)
    widths = [max(len(line[column]) for line in table) for column in range(len(HEADER))]
    lines = ["  ".join(cell.ljust(width) for cell, width in zip(line, widths)).rstrip()
             for line in table]
    lines.insert(1, "  ".join("-" * width for width in widths))
    return "\n".join(lines + notes(rows))


def markdown_table(rows):
    lines = ["| " + " | ".join(HEADER) + " |", "|" + "---|" * len(HEADER)]
    lines += ["| " + " | ".join(line).replace("*", "\\*") + " |" for line in cells(rows)]
    return "\n".join(lines + [""] + [note.replace("*", "\\*") + "  " for note in notes(rows)])


def write_json(rows, folder, rounds):
    os.makedirs(folder, exist_ok=True)
    stamp = time.strftime("%Y%m%dT%H%M%SZ", time.gmtime())
    document = {"date": stamp, "machine": machine(), "rounds": rounds, "figures": rows}
    path = os.path.join(folder, f"bench-{stamp}.json")
    for target in (path, os.path.join(folder, "latest.json")):
        with open(target, "w") as out:
            json.dump(document, out, indent=2, ensure_ascii=False)
            out.write("\n")
    return path, document
