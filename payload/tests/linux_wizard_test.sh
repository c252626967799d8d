#!/usr/bin/env bash
# The Linux installer's wizard, driven like a person would on a display of its own: it opens in the
# language the setup stored, takes the "/D=" folder and the shortcut switches as its defaults,
# installs when "Install" is pressed, and ends with exit code 0 when "Close" is pressed.
# Usage: linux_wizard_test.sh <nyxol-launcher-installer> <nyxol-launcher>
set -uo pipefail
installer=$1
launcher=$2

work=$(mktemp -d)
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME"
source "$(dirname "$0")/../../tests/lib/private_display.sh"
wizard=""
cleanup() {
  [ -n "$wizard" ] && kill "$wizard" 2>/dev/null
  kill "${private_display_pid:-}" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
start_private_display 1024x768 || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }

# English, as the setup stores it (the registry store's value file: type line, then the data).
language_key="$XDG_CONFIG_HOME/nyxol-registry/HKCU/Software/Halvorn/NyxolLauncher"
mkdir -p "$language_key"
printf 'REG_SZ\n1033' >"$language_key/=Installer Language"

folder="$work/Some Folder"
"$installer" "/NODESKTOP /D=$folder" &
wizard=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^NyxolLauncher Setup$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: no wizard window titled in English"; exit 1; }

# The default button of each page sits in the window's bottom right corner.
press_bottom_right() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + WIDTH - 40)) $((Y + HEIGHT - 26)) click 1
}

sleep 0.5
press_bottom_right
for _ in $(seq 100); do [ -s "$XDG_CONFIG_HOME/nyxol-registry/HKCU/Software/Halvorn/NyxolLauncher/=" ] && break; sleep 0.1; done
check "launcher not installed into the /D= folder" cmp -s "$launcher" "$folder/nyxol-launcher"
check "menu shortcut missing" test -f "$XDG_DATA_HOME/applications/nyxol-launcher.desktop"
check "desktop shortcut despite /NODESKTOP" test ! -e "$HOME/Desktop/nyxol-launcher.desktop"

sleep 0.5
press_bottom_right
for _ in $(seq 100); do kill -0 "$wizard" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$wizard" 2>/dev/null; then
  fail "wizard still open after Close"
else
  wait "$wizard"
  code=$?
  wizard=""
  check "wizard exit code $code" test "$code" -eq 0
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
