#!/usr/bin/env python3
"""The files a release publishes, in one folder:

    release.py [--stand-in] [--allow-dirty] <windows build folder> <release folder>

  NyxolLauncherSetup.exe  the setup without its debug information (signed by tools/sign.sh first
                          when SIGN_CERT is set)
  SBOM.json               what went into it: the page's npm packages (those that ship, with their
                          versions from the lock file), the native code compiled in with the Debian
                          package versions the build ran with (and the WebView2 SDK's NuGet
                          version), the payload's name, size, SHA-256 and signer
  SHA256SUMS              the SHA-256 of both, in sha256sum's format (`sha256sum -c SHA256SUMS`)

Beside it, in "<release folder>-symbols", the debug information the setup links to by name
(NyxolLauncherSetup.debug, a GNU debug link): kept for crash analysis, never published, so not in
SHA256SUMS; the SBOM names its SHA-256 so that a crash report can be matched to it.

A build that carries the stand-in payload is refused unless --stand-in asks for it; then the
release folder's name and the SBOM say "stand-in". A tree with uncommitted changes is refused
unless --allow-dirty; then the SBOM lists them.

The folder is made afresh. Its contents depend only on the commit, the payload and the signing key.
"""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SETUP = "NyxolLauncherSetup.exe"
DEBUG_FILE = "NyxolLauncherSetup.debug"
STAND_IN = "stand-in"
OBJCOPY = "x86_64-w64-mingw32-objcopy"


def fail(message):
    sys.exit(f"release: {message}")


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def cache_value(build, name):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    return ""


def strip_for_release(setup, shipped, debug):
    """The setup as it ships: without debug information and symbols, linked by name and checksum
    to `debug`, which keeps them. The bench weighs the same file."""
    debug, shipped = Path(debug), Path(shipped)
    subprocess.run([OBJCOPY, "--only-keep-debug", str(setup), str(debug)], check=True)
    # The link records the debug file's name alone, so it is made from the debug file's folder.
    # --strip-all: a PE keeps a COFF symbol table (the import thunks' names) under anything less.
    subprocess.run([OBJCOPY, "--strip-all",
                    f"--add-gnu-debuglink={debug.name}", str(Path(setup).resolve()),
                    str(shipped.resolve())], check=True, cwd=debug.parent)


def toolchain(build):
    recorded = build / "toolchain.json"
    if not recorded.is_file():
        fail(f"{recorded} is missing: build the setup first (make windows)")
    return json.loads(recorded.read_text())


def uncommitted_changes():
    result = subprocess.run(["git", "-C", str(ROOT), "status", "--porcelain",
                             "--untracked-files=no"], capture_output=True, text=True, check=True)
    return [line[3:] for line in result.stdout.splitlines() if line.strip()]


def page_packages():
    lock = json.loads((ROOT / "page" / "package-lock.json").read_text())
    shipped = []
    for path, package in sorted(lock["packages"].items()):
        if not path or package.get("dev") or package.get("devOptional"):
            continue
        name = path.rsplit("node_modules/", 1)[1]
        shipped.append({"name": name, "version": package.get("version", "")})
    return shipped


def webview2_sdk_version():
    sdk = ROOT / "build" / "webview2-sdk" / "microsoft.web.webview2"
    versions = sorted(p.name for p in sdk.iterdir()) if sdk.is_dir() else []
    return versions[-1] if versions else "not restored"


def payload_facts(build):
    facts = build / "host" / "assets" / "payload" / "nyxol_payload_blob-facts" / "facts.txt"
    if not facts.is_file():
        fail(f"{facts} is missing: build the setup first (make windows)")
    name, size, sha256 = facts.read_text().rsplit(maxsplit=2)
    size_file = facts.parent / "launcher_size.txt"
    signer_file = facts.parent / "signer.txt"
    signer = signer_file.read_text().strip() if signer_file.is_file() else ""
    return {"name": name, "size": int(size), "sha256": sha256,
            "launcherSize": int(size_file.read_text() or 0),
            "signer": signer or None}


def main():
    parser = argparse.ArgumentParser(description="The files a release publishes.")
    parser.add_argument("--stand-in", action="store_true",
                        help="release a build that carries the stand-in payload")
    parser.add_argument("--allow-dirty", action="store_true",
                        help="release from a tree with uncommitted changes, and say so")
    parser.add_argument("build")
    parser.add_argument("out")
    args = parser.parse_args()
    build, out = Path(args.build), Path(args.out)
    setup = build / SETUP
    if not setup.is_file():
        fail(f"{setup} is missing: run make windows first")
    stand_in = not cache_value(build, "NYXOL_PAYLOAD")
    if stand_in and not args.stand_in:
        fail("this build carries the stand-in payload, not the launcher's installer: give "
             "make release PAYLOAD=<the installer>, or STAND_IN=yes to release the stand-in")
    if stand_in and STAND_IN not in out.name:
        fail(f"a release of the stand-in goes into a folder whose name says {STAND_IN}, not {out}")
    if not stand_in and args.stand_in:
        fail("STAND_IN=yes, but this build carries the payload given by PAYLOAD")
    changes = uncommitted_changes()
    if changes and not args.allow_dirty:
        fail("the tree has uncommitted changes (" + ", ".join(changes) + "): commit them, "
             "or ALLOW_DIRTY=yes to release them and say so in the SBOM")
    tools = toolchain(build)
    payload = payload_facts(build)

    symbols = out.parent / (out.name + "-symbols")
    for folder in (out, symbols):
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
    shipped = out / SETUP
    debug = symbols / DEBUG_FILE
    strip_for_release(setup, shipped, debug)
    signed = bool(os.environ.get("SIGN_CERT"))
    if signed:
        subprocess.run(["bash", str(ROOT / "tools" / "sign.sh"), str(shipped)], check=True)

    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    payload["standIn"] = stand_in
    sbom = {
        "name": "NyxolLauncher Setup" + (f" ({STAND_IN} payload)" if stand_in else ""),
        "version": cache_value(build, "CMAKE_PROJECT_VERSION"),
        "commit": commit,
        "uncommittedChanges": changes,
        "sourceDateEpoch": os.environ.get("SOURCE_DATE_EPOCH", ""),
        "setup": {"file": SETUP, "size": shipped.stat().st_size, "sha256": sha256_of(shipped),
                  "signed": signed,
                  "debugFile": {"file": DEBUG_FILE, "sha256": sha256_of(debug)}},
        "payload": payload,
        "compiler": tools["compiler"],
        "native": tools["native"]
                  + [{"nugetPackage": "Microsoft.Web.WebView2", "version": webview2_sdk_version(),
                      "use": "WebView2 SDK headers only (no library is linked)"}],
        "page": page_packages(),
    }
    (out / "SBOM.json").write_text(json.dumps(sbom, indent=2) + "\n")
    sums = "".join(f"{sha256_of(out / name)}  {name}\n" for name in (SETUP, "SBOM.json"))
    (out / "SHA256SUMS").write_text(sums)
    print(f"release in {out} (debug information in {symbols}):")
    print(sums, end="")


if __name__ == "__main__":
    main()
