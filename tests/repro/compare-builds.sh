#!/usr/bin/env bash
# `make test-repro`: the commit, exported into another folder and built there, must give the same
# bytes as this checkout's build/: the page's production build, the Linux setup and the Windows
# setup. When this checkout differs from its commit, the commit is exported and built twice
# instead, so the answer is always about the commit.
#
# The second build makes only what the comparison needs (the page and the two setups, no tests),
# reusing this checkout's npm packages, WebView2 SDK and Brotli source (inputs, not outputs).
# WINDOWS_PAYLOAD_FLAGS and LINUX_PAYLOAD_FLAGS carry a given payload on (the Makefile sets them).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d "${TMPDIR:-/tmp}/nyxol-repro-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Exports HEAD into <folder> and builds the page and both setups there.
build_commit() {
  local src=$1
  mkdir -p "$src/build"
  git archive --format=tar HEAD | tar -x -C "$src"
  ln -s "$root/page/node_modules" "$src/page/node_modules"
  ln -s "$root/build/webview2-sdk" "$src/build/webview2-sdk"
  ln -s "$root/build/third-party" "$src/build/third-party"
  (cd "$src/page" && npm run --silent build >/dev/null)
  # The flags are shell words as the Makefile wrote them: a quoted path keeps its blanks.
  (cd "$src" &&
   eval "cmake --preset linux -DNYXOL_BUILD_TESTS=OFF ${LINUX_PAYLOAD_FLAGS:-}" >/dev/null &&
   cmake --build build/linux -j "$jobs" --target nyxol_setup >/dev/null &&
   eval "cmake --preset windows -DNYXOL_BUILD_TESTS=OFF ${WINDOWS_PAYLOAD_FLAGS:-}" >/dev/null &&
   cmake --build build/windows -j "$jobs" --target nyxol_setup >/dev/null)
}

if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "test-repro: this checkout differs from its commit; building the commit twice"
  first=$work/first/nyxol
  build_commit "$first"
else
  first=$root
fi
# Another depth and name, so that any folder that leaks into a binary shows.
second=$work/second/a/longer/path/to/the-same-commit
build_commit "$second"

failures=0
compare() {  # <what> <relative path>
  if diff -r -q "$first/$2" "$second/$2" >/dev/null; then
    echo "identical: $1 ($2)"
  else
    echo "DIFFERENT: $1 ($2)"
    diff -r -q "$first/$2" "$second/$2" | head -n 5 || true
    failures=$((failures + 1))
  fi
}
compare "the page's production build" page/dist
compare "the Linux setup" build/linux/NyxolLauncherSetup
compare "the Windows setup" build/windows/NyxolLauncherSetup.exe
compare "the payload the Windows setup carries, with its facts" build/windows/host/assets/payload/nyxol_payload_blob-facts/facts.txt
[ $failures -eq 0 ]
