"""Executable sizes: stripped file sizes, and the setup split by the library each byte of its file
comes from, read from the linker's map."""
import os
import re
import subprocess
import sys
import tempfile

# Output sections whose contents are stored in the file (uninitialized data and debug
# information are not, or are gone once stripped).
_STORED = re.compile(r"^\.(text|rodata|data|data\.rel\.ro|eh_frame|gcc_except_table|init_array|"
                     r"fini_array|tdata|init|fini)$")
_OUTPUT = re.compile(r"^(\.\S+)(?:\s+0x[0-9a-f]+\s+0x[0-9a-f]+)?")
_INPUT = re.compile(r"^ (\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")

# The first match names the part a linked object belongs to.
COMPONENTS = [
    ("payload", ("libnyxol_payload_blob.a",)),
    ("page", ("libnyxol_page_assets.a",)),
    ("JSON", ("libnyxol_base.a(json.cpp.o)",)),
    ("core", ("libnyxol_core.a", "libnyxol_base.a")),
    ("shell", ("libnyxol_shell.a", "libnyxol_shell_protocol.a", "libnyxol_page_server.a",
               "libnyxol_window_icon.a")),
    ("Brotli", ("libbrotli",)),
    ("platform", ("libnyxol_platform_posix.a", "libnyxol_registry_store.a",
                  "libnyxol_platform_api.a")),
    ("app", ("libnyxol_window_mode.a", "libnyxol_window_plan.a", "nyxol_setup.dir")),
]


def component_of(linked_object):
    for name, markers in COMPONENTS:
        if any(marker in linked_object for marker in markers):
            return name
    return "runtime"


def split_link_map(text):
    """Bytes stored in the file per component, from a GNU ld map."""
    sizes = {}
    lines = text.split("Linker script and memory map", 1)[-1].splitlines()
    section, pending_name = None, False
    for line in lines:
        if line and not line[0].isspace():
            output = _OUTPUT.match(line)
            section = output.group(1) if output else None
            continue
        if section is None or not _STORED.match(section):
            continue
        if re.match(r"^ \S+$", line):
            pending_name = True  # a long input section name; its numbers are on the next line
            continue
        found = _INPUT.match(line)
        if not found or (found.group(1) is None and not pending_name):
            pending_name = False
            continue
        pending_name = False
        if found.group(1) == "*fill*":
            continue
        size = int(found.group(3), 16)
        part = component_of(found.group(4))
        sizes[part] = sizes.get(part, 0) + size
    return sizes


def shipped_windows_size(setup):
    """The Windows setup's size as the release ships it: stripped by the release's own step."""
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools"))
    import release  # noqa: E402 (the one place the release's strip is written)
    with tempfile.TemporaryDirectory() as folder:
        shipped = os.path.join(folder, "shipped.exe")
        release.strip_for_release(setup, shipped, os.path.join(folder, "setup.debug"))
        return os.path.getsize(shipped)


def stripped_size(path, strip="strip"):
    with tempfile.TemporaryDirectory() as folder:
        copy = os.path.join(folder, "stripped")
        subprocess.run([strip, "-o", copy, path], check=True)
        return os.path.getsize(copy)
