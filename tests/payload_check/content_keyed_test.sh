#!/usr/bin/env bash
# The payload's facts and its embedded copy follow the payload's content, not its time: a small
# project embeds a payload at a path with blanks, the payload is replaced by other bytes with an
# older time (a copy that keeps times, an unpacked archive), and the next build must carry and
# record the new bytes. A build with nothing changed rebuilds nothing that embeds them.
#   content_keyed_test.sh <source root>
set -euo pipefail
root=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/nyxol-payload-keyed-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/project" "$work/the payloads"
payload="$work/the payloads/setup payload.exe"

cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.21)
project(keyed CXX)
set(CMAKE_CXX_STANDARD 20)
include("$root/cmake/payload.cmake")
include("$root/payload/cmake/embed_file.cmake")
nyxol_payload_facts(keyed_facts "\${CMAKE_BINARY_DIR}/facts" "\${PAYLOAD}" KIND any)
add_executable(show show.cpp)
nyxol_embed_file(show embedded::bytes "\${CMAKE_BINARY_DIR}/facts/payload.bin" DEPENDS keyed_facts)
CMAKE
cat >"$work/project/show.cpp" <<'CPP'
#include <cstddef>
#include <cstdio>
#include <span>
namespace embedded { std::span<const std::byte> bytes(); }
int main() {
  const auto bytes = embedded::bytes();
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}
CPP

failures=0
check() {  # <what> <expected bytes>
  local shown recorded
  shown=$("$work/build/show")
  recorded=$(cat "$work/build/facts/sha256.txt")
  if [ "$shown" != "$2" ]; then
    echo "FAIL $1: the build carries \"$shown\", not \"$2\""; failures=$((failures + 1)); return
  fi
  if [ "$recorded" != "$(printf '%s' "$2" | sha256sum | cut -d' ' -f1)" ]; then
    echo "FAIL $1: the recorded SHA-256 $recorded is not the carried bytes'"; failures=$((failures + 1)); return
  fi
  echo "ok   $1"
}

printf 'first installer' >"$payload"
cmake -S "$work/project" -B "$work/build" -G Ninja -DPAYLOAD="$payload" >/dev/null
cmake --build "$work/build" >/dev/null
check "first build" "first installer"

printf 'second installer, other bytes' >"$payload"
touch -d '2001-01-01 00:00' "$payload"
cmake --build "$work/build" >/dev/null
check "a replacement with an older time" "second installer, other bytes"

before=$(stat -c %y "$work/build/show")  # to the nanosecond
cmake --build "$work/build" >/dev/null
after=$(stat -c %y "$work/build/show")
if [ "$before" != "$after" ]; then
  echo "FAIL nothing changed, yet the program embedding the payload was linked again"; failures=$((failures + 1))
else
  echo "ok   nothing changed, nothing rebuilt"
fi

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
