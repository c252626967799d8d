"""What a bundled script is made of: its minified bytes attributed to the package (or the page's
own folder) each byte came from, read from the bundle's source map."""
import json
import os
import re

_BASE64 = {c: i for i, c in enumerate(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")}


def _vlq(segment):
    values, value, shift = [], 0, 0
    for char in segment:
        digit = _BASE64[char]
        value += (digit & 31) << shift
        if digit & 32:
            shift += 5
            continue
        values.append(-(value >> 1) if value & 1 else value >> 1)
        value, shift = 0, 0
    return values


def owner(source):
    """"react-dom" for …/node_modules/react-dom/…, "page: setup/tour" for the page's own files."""
    packages = re.findall(r"node_modules/((?:@[^/]+/)?[^/]+)", source)
    if packages:
        return packages[-1]
    own = re.search(r"src/([^/]+(?:/[^/.]+)?)/", source)
    return f"page: {own.group(1)}" if own else f"page: {source.rsplit('/', 1)[-1]}"


def attribute(script, source_map):
    """Bytes of the generated `script` per owner. A mapping covers the text up to the next
    mapping on its line; text before the first mapping of a line is left out."""
    sources = [owner(source) for source in source_map["sources"]]
    lines = script.split("\n")
    totals = {}
    source_index = 0
    for line_number, mappings in enumerate(source_map["mappings"].split(";")):
        line = lines[line_number] if line_number < len(lines) else ""
        column, starts = 0, []
        for segment in filter(None, mappings.split(",")):
            fields = _vlq(segment)
            column += fields[0]
            if len(fields) >= 4:
                source_index += fields[1]
                starts.append((column, sources[source_index]))
            else:
                starts.append((column, None))
        for (start, name), (end, _) in zip(starts, starts[1:] + [(len(line.encode()), None)]):
            if name is not None:
                totals[name] = totals.get(name, 0) + max(0, end - start)
    return totals


def shares(script_paths, top=8):
    """Owners' bytes over all `script_paths`, each read with its source map beside it (".map");
    a script the bundler wrote without one (its module helpers) counts as the bundler's."""
    totals = {}
    for script_path in script_paths:
        with open(script_path, encoding="utf-8") as script:
            text = script.read()
        if not os.path.exists(script_path + ".map"):
            totals["bundler"] = totals.get("bundler", 0) + len(text.encode())
            continue
        with open(script_path + ".map") as source_map:
            for name, size in attribute(text, json.load(source_map)).items():
                totals[name] = totals.get(name, 0) + size
    whole = sum(totals.values())
    ranked = sorted(totals.items(), key=lambda item: -item[1])
    return [(name, size, size / whole) for name, size in ranked[:top]], whole
