#!/usr/bin/env python3
"""What the Windows setup is built with, recorded at build time for the release's bill of materials:

    toolchain_versions.py <output.json>

The Debian packages whose code is compiled into the setup, with their versions as installed when
the build ran, and the compiler's own version line. The file is rewritten only when it changes.
"""
import json
import subprocess
import sys
from pathlib import Path

# Compiled into the Windows setup: the compiler's runtime (linked statically), the C runtime and
# threads of mingw-w64, and the Brotli decoder built from its Debian source package.
NATIVE_PACKAGES = {
    "g++-mingw-w64-x86-64-posix": "C++ runtime (libstdc++, libgcc), linked statically",
    "mingw-w64-x86-64-dev": "C runtime and winpthreads, linked statically",
    "libbrotli-dev": "Brotli decoder (compiled from the same Debian source version)",
    "binutils-mingw-w64-x86-64": "linker, and the release's strip and debug link",
    "nsis": "stand-in payload only (not used when a payload is given)",
    "osslsigncode": "the payload's signature check, and signing",
}
COMPILER = "x86_64-w64-mingw32-g++-posix"


def debian_version(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else "not installed"


def compiler_version():
    try:
        result = subprocess.run([COMPILER, "--version"], capture_output=True, text=True)
    except FileNotFoundError:
        return "not installed"
    return result.stdout.splitlines()[0] if result.returncode == 0 and result.stdout else "unknown"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: toolchain_versions.py <output.json>")
    out = Path(sys.argv[1])
    versions = {
        "compiler": compiler_version(),
        "native": [{"debianPackage": name, "version": debian_version(name), "use": use}
                   for name, use in NATIVE_PACKAGES.items()],
    }
    text = json.dumps(versions, indent=2) + "\n"
    if not out.is_file() or out.read_text() != text:
        out.write_text(text)


if __name__ == "__main__":
    main()
