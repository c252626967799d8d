#!/usr/bin/env bash
# The C++ sources against the root .clang-format: `make format-check` lists what differs and
# fails; `make format` (--fix) rewrites the files in place. Debian's clang-format, so that every
# machine formats alike.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find host payload tests bench -type f \( -name '*.cpp' -o -name '*.h' \) \
  -not -path '*/node_modules/*' | sort)
if [[ ${1:-} == --fix ]]; then
  clang-format -i "${files[@]}"
else
  clang-format --dry-run -Werror "${files[@]}"
fi
