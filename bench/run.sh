#!/usr/bin/env bash
# Runs every benchmark group (bench/<group>/run.sh) and prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
shopt -s nullglob
for script in bench/*/run.sh; do
  echo "== $(dirname "$script")"
  bash "$script"
done
