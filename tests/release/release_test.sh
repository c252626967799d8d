#!/usr/bin/env bash
# tools/release.py on a build folder made here around a small Windows program with debug
# information, in a repository of its own (so that its tree can be clean or not):
#   - a build carrying the stand-in is refused unless asked for, and then only into a folder whose
#     name says so, with the SBOM saying so too;
#   - uncommitted changes refuse the release, or are listed in the SBOM when allowed;
#   - the shipped setup has no debug sections and links to its debug file, which is kept beside
#     the release and left out of SHA256SUMS;
#   - the payload's signer and the toolchain recorded by the build reach the SBOM.
#   release_test.sh <tools/release.py>
set -uo pipefail
release=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/nyxol-release-XXXXXX")
trap 'rm -rf "$work"' EXIT
repo=$work/repo
build=$repo/build/windows
mkdir -p "$repo/tools" "$repo/page" "$build/host/assets/payload/nyxol_payload_blob-facts"
cp "$release" "$repo/tools/release.py"
echo '{"packages": {"": {}, "node_modules/react": {"version": "19.0.0"}}}' >"$repo/page/package-lock.json"
printf 'build/\n' >"$repo/.gitignore"
echo "notes" >"$repo/notes.txt"
git -C "$repo" init -q && git -C "$repo" add -A &&
  git -C "$repo" -c user.name=t -c user.email=t@t commit -qm tree || { echo "git failed"; exit 1; }

printf '#include <cstdio>\nint main() { std::puts("setup"); }\n' >"$work/setup.cpp"
x86_64-w64-mingw32-g++-posix -g -O1 -o "$build/NyxolLauncherSetup.exe" "$work/setup.cpp" ||
  { echo "the small setup could not be built"; exit 1; }
facts=$build/host/assets/payload/nyxol_payload_blob-facts
echo '{"compiler": "x86_64-w64-mingw32-g++-posix (GCC) 12", "native": []}' >"$build/toolchain.json"
printf '348894' >"$facts/launcher_size.txt"
printf 'setup payload.exe 1234 %064d\n' 0 >"$facts/facts.txt"
cache() {  # <payload or empty>
  printf 'CMAKE_PROJECT_VERSION:STATIC=0.5.0\nNYXOL_PAYLOAD:FILEPATH=%s\n' "$1" >"$build/CMakeCache.txt"
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
run() { (cd "$repo" && python3 tools/release.py "$@" 2>&1); }
refused() {  # <what> <piece of the refusal> <arguments...>
  local what=$1 wanted=$2 output
  shift 2
  if output=$(run "$@"); then fail "$what: released"; return; fi
  [[ "$output" == *"$wanted"* ]] || { fail "$what: refused without \"$wanted\": $output"; return; }
  echo "ok   $what"
}
sbom() { python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$1" "$2"; }

cache ""
refused "the stand-in without asking" "carries the stand-in payload" build/windows build/release
refused "the stand-in into a folder that does not say so" "says stand-in" --stand-in build/windows build/release
output=$(run --stand-in build/windows build/release-stand-in) || fail "the stand-in, asked for: $output"
out=$repo/build/release-stand-in
[ "$(sbom "$out/SBOM.json" "d['payload']['standIn']")" = True ] || fail "the SBOM does not say stand-in"
[[ "$(sbom "$out/SBOM.json" "d['name']")" == *stand-in* ]] || fail "the SBOM's name does not say stand-in"

# What ships: no debug sections and no symbols, a link to the debug file, which has them.
sections=$(x86_64-w64-mingw32-objdump -h "$out/NyxolLauncherSetup.exe")
[[ "$sections" == *.debug_* ]] && fail "the shipped setup carries debug sections"
[[ "$sections" == *.gnu_debuglink* ]] || fail "the shipped setup does not link to its debug file"
symbols=$(x86_64-w64-mingw32-objdump -t "$out/NyxolLauncherSetup.exe" | grep -c '^\[' || true)
[ "$symbols" = 0 ] || fail "the shipped setup carries a symbol table of $symbols entries"
debug=$repo/build/release-stand-in-symbols/NyxolLauncherSetup.debug
[[ "$(x86_64-w64-mingw32-objdump -h "$debug")" == *.debug_info* ]] || fail "the debug file has no debug information"
[ "$(stat -c %s "$out/NyxolLauncherSetup.exe")" -lt "$(stat -c %s "$build/NyxolLauncherSetup.exe")" ] ||
  fail "the shipped setup is not smaller than the built one"
[ "$(cut -d' ' -f3 "$out/SHA256SUMS" | tr '\n' ' ')" = "NyxolLauncherSetup.exe SBOM.json " ] ||
  fail "SHA256SUMS lists more or less than the setup and the SBOM: $(cat "$out/SHA256SUMS")"
(cd "$out" && sha256sum -c --quiet SHA256SUMS) || fail "SHA256SUMS does not check"
[ "$(sbom "$out/SBOM.json" "d['setup']['debugFile']['sha256']")" = "$(sha256sum "$debug" | cut -d' ' -f1)" ] ||
  fail "the SBOM does not name the debug file's digest"
echo "ok   the stand-in when asked for, stripped, its debug file beside it"

# A payload given, signed: its signer and the recorded toolchain reach the SBOM.
cache "/payloads/setup payload.exe"
printf '/CN=Halvorn Games' >"$facts/signer.txt"
refused "the stand-in asked for with a payload given" "carries the payload given" --stand-in build/windows build/release-stand-in
output=$(run build/windows build/release) || fail "a payload given: $output"
out=$repo/build/release
[ "$(sbom "$out/SBOM.json" "d['payload']['signer']")" = "/CN=Halvorn Games" ] || fail "the SBOM has no signer"
[ "$(sbom "$out/SBOM.json" "d['payload']['name']")" = "setup payload.exe" ] || fail "the payload's name with blanks is cut"
[ "$(sbom "$out/SBOM.json" "d['compiler']")" = "x86_64-w64-mingw32-g++-posix (GCC) 12" ] ||
  fail "the SBOM's compiler is not the one the build recorded"
[ "$(sbom "$out/SBOM.json" "d['uncommittedChanges']")" = "[]" ] || fail "a clean tree is said to have changes"
echo "ok   a payload given: its signer, the build's toolchain"

# Uncommitted changes.
echo "changed" >>"$repo/notes.txt"
refused "a tree with uncommitted changes" "uncommitted changes (notes.txt)" build/windows build/release
output=$(run --allow-dirty build/windows build/release) || fail "changes allowed: $output"
[ "$(sbom "$out/SBOM.json" "d['uncommittedChanges']")" = "['notes.txt']" ] ||
  fail "the SBOM does not list the changes"
echo "ok   uncommitted changes refused, or said"

rm "$build/toolchain.json"
git -C "$repo" checkout -q notes.txt
refused "a build without its toolchain record" "toolchain.json is missing" build/windows build/release

if [ $failures -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
