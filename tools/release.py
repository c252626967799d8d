#!/usr/bin/env python3
"""The files a release publishes, in one folder:

    release.py <windows build folder> <release folder>

  NyxolLauncherSetup.exe  the setup (signed by tools/sign.sh first when SIGN_CERT is set)
  SBOM.json               what went into it: the page's npm packages (those that ship, with their
                          versions from the lock file), the native code compiled in with its Debian
                          package versions (and the WebView2 SDK's NuGet version), the payload's
                          name, size and SHA-256
  SHA256SUMS              the SHA-256 of both, in sha256sum's format (`sha256sum -c SHA256SUMS`)

The folder is made afresh. Its contents depend only on the commit, the payload and the signing key.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SETUP = "NyxolLauncherSetup.exe"
# Compiled into the Windows setup: the compiler's runtime (linked statically), the C runtime and
# threads of mingw-w64, and the Brotli decoder built from its Debian source package.
NATIVE_PACKAGES = {
    "g++-mingw-w64-x86-64-posix": "C++ runtime (libstdc++, libgcc), linked statically",
    "mingw-w64-x86-64-dev": "C runtime and winpthreads, linked statically",
    "libbrotli-dev": "Brotli decoder (compiled from the same Debian source version)",
    "nsis": "stand-in payload only (not used when a payload is given)",
}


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


def debian_version(package):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                            capture_output=True, text=True)
    return result.stdout.strip() if result.returncode == 0 else "not installed"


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
    name, size, sha256 = facts.read_text().split()
    size_file = facts.parent / "launcher_size.txt"
    return {"name": name, "size": int(size), "sha256": sha256,
            "launcherSize": int(size_file.read_text() or 0)}


def main():
    if len(sys.argv) != 3:
        fail("usage: release.py <windows build folder> <release folder>")
    build, out = Path(sys.argv[1]), Path(sys.argv[2])
    setup = build / SETUP
    if not setup.is_file():
        fail(f"{setup} is missing: run make windows first")
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    shipped = out / SETUP
    shutil.copyfile(setup, shipped)
    signed = bool(os.environ.get("SIGN_CERT"))
    if signed:
        subprocess.run(["bash", str(ROOT / "tools" / "sign.sh"), str(shipped)], check=True)

    commit = subprocess.run(["git", "-C", str(ROOT), "rev-parse", "HEAD"],
                            capture_output=True, text=True).stdout.strip()
    sbom = {
        "name": "NyxolLauncher Setup",
        "version": cache_value(build, "CMAKE_PROJECT_VERSION"),
        "commit": commit,
        "sourceDateEpoch": os.environ.get("SOURCE_DATE_EPOCH", ""),
        "setup": {"file": SETUP, "size": shipped.stat().st_size, "sha256": sha256_of(shipped),
                  "signed": signed},
        "payload": payload_facts(build),
        "native": [{"debianPackage": name, "version": debian_version(name), "use": use}
                   for name, use in NATIVE_PACKAGES.items()]
                  + [{"nugetPackage": "Microsoft.Web.WebView2", "version": webview2_sdk_version(),
                      "use": "WebView2 SDK headers only (no library is linked)"}],
        "page": page_packages(),
    }
    (out / "SBOM.json").write_text(json.dumps(sbom, indent=2) + "\n")
    sums = "".join(f"{sha256_of(out / name)}  {name}\n" for name in (SETUP, "SBOM.json"))
    (out / "SHA256SUMS").write_text(sums)
    print(f"release in {out}:")
    print(sums, end="")


if __name__ == "__main__":
    main()
