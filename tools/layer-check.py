#!/usr/bin/env python3
"""The host's layers include downwards only: base <- platform <- core <- assets <- shell <- app.

Each folder under host/ may include its own headers and those of the layers beneath it; an include
that reaches up (core asking the shell for something, say) is listed and fails the check. The
embedded assets sit between core and the shell: the payload's bytes come as a core type, and the
shell serves the page's.
"""
import pathlib
import re
import sys

LAYERS = ["base", "platform", "core", "assets", "shell", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.MULTILINE)


def upward_includes(host):
    for path in sorted(host.rglob("*")):
        if path.suffix not in {".h", ".cpp", ".in"} or not path.is_file():
            continue
        layer = path.relative_to(host).parts[0]
        if layer not in LAYERS:
            continue
        for target in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if target in LAYERS and LAYERS.index(target) > LAYERS.index(layer):
                yield f"{path}: {layer} includes {target}"


def main():
    host = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else "host")
    found = list(upward_includes(host))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) reach a higher layer ({' <- '.join(LAYERS)})")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
