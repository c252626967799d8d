#!/usr/bin/env bash
# The NSIS stand-in installer under Wine, in a fresh prefix and a private home:
#   a silent install into a folder with blanks registers it and creates both shortcuts, and its
#   uninstaller leaves nothing behind; an update with nothing registered is a first installation;
#   the shortcut switches are obeyed; an update without "/D=" goes to the registered folder and
#   adds no shortcut; a running launcher is closed first, and one that will not close ends a
#   silent run with exit code 3.
# Usage: nsis_installer_test.sh <nyxol-launcher-installer.exe> <nyxol-launcher.exe> <version>
#                               <unclosable-launcher.exe>
set -uo pipefail
installer=$1
launcher=$2
version=$3
unclosable=$4

wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
work=$(mktemp -d)
export HOME=$work/home WINEPREFIX=$work/prefix WINEDEBUG=-all
# No menu entries in the real home, no Mono or Gecko downloads.
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml="
mkdir -p "$HOME"
# A display of its own: without one Wine creates no windows, and the launcher needs its window
# for the installer to find and close it.
source "$(dirname "$0")/../../tests/lib/private_display.sh"
cleanup() { "$wineserver" -k >/dev/null 2>&1; kill "${private_display_pid:-}" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
start_private_display 1024x768 || exit 1

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }

"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w
cp "$installer" "$work/setup.exe"
setup_exe="Z:${work//\//\\}\\setup.exe"
users=$WINEPREFIX/drive_c/users
profile=$(ls -d "$users"/*/ | grep -v '/Public/$' | head -n 1)
start_menu_lnk="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/NyxolLauncher.lnk"
desktop_lnk="$profile/Desktop/NyxolLauncher.lnk"

# Runs the installer with an argument text passed on unchanged, as the setup does ("/D=" unquoted,
# blanks and all), and waits until Wine has written the registry out.
install() {
  "$wine" cmd /c "$setup_exe $*" >/dev/null 2>&1
  local code=$?
  "$wineserver" -w
  return $code
}

# A value from HKEY_CURRENT_USER as Wine stores it in user.reg; "@" is the default value.
reg_value() {
  local section="[${1//\\/\\\\}]" name="\"$2\"="
  [ "$2" = "@" ] && name="@="
  # Through the environment: awk -v would undo the backslash escapes.
  SECTION=$section NAME=$name awk '
    index($0, ENVIRON["SECTION"]) == 1 { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && index($0, ENVIRON["NAME"]) == 1 {
      value = substr($0, length(ENVIRON["NAME"]) + 1); gsub(/^"|"$/, "", value); gsub(/\\\\/, "\\", value)
      print value; exit
    }' "$WINEPREFIX/user.reg"
}
# The section lines of a key and of the keys below it.
reg_key_lines() { grep -F "[${1//\\/\\\\}" "$WINEPREFIX/user.reg"; }

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\NyxolLauncher'
product_key='Software\Halvorn\NyxolLauncher'

echo "== silent install into a folder with blanks (at ${SECONDS}s)"
install '/S /D=C:\Some Folder' || fail "install exit code $?"
folder="$WINEPREFIX/drive_c/Some Folder"
check "launcher not installed unchanged" cmp -s "$launcher" "$folder/nyxol-launcher.exe"
check "no uninstaller" test -f "$folder/uninstall.exe"
check "DisplayVersion" test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"
check "InstallLocation" test "$(reg_value "$uninstall_key" InstallLocation)" = 'C:\Some Folder'
check "product key default" test "$(reg_value "$product_key" @)" = 'C:\Some Folder'
check "no Start-menu shortcut" test -e "$start_menu_lnk"
check "no desktop shortcut" test -e "$desktop_lnk"

echo "== its uninstaller leaves nothing behind (at ${SECONDS}s)"
# The uninstaller copies itself to the temporary folder and runs from there; wineserver -w waits
# for that copy too.
"$wine" 'C:\Some Folder\uninstall.exe' /S >/dev/null 2>&1 || fail "uninstall exit code $?"
"$wineserver" -w
check "folder left" test ! -e "$folder"
check "Start-menu shortcut left" test ! -e "$start_menu_lnk"
check "desktop shortcut left" test ! -e "$desktop_lnk"
check "uninstall key left" test -z "$(reg_key_lines "$uninstall_key")"
check "vendor key left" test -z "$(reg_key_lines 'Software\Halvorn')"

echo "== an update with nothing registered is a first installation (at ${SECONDS}s)"
install '/S /UPDATE' || fail "first update exit code $?"
default_folder="$profile/AppData/Local/NyxolLauncher"
check "first update did not install into the default folder" cmp -s "$launcher" "$default_folder/nyxol-launcher.exe"
check "first update made no shortcuts" test -e "$desktop_lnk" -a -e "$start_menu_lnk"
"$wine" "$(reg_value "$uninstall_key" InstallLocation)\\uninstall.exe" /S >/dev/null 2>&1 || fail "uninstall exit code $?"
"$wineserver" -w
check "default folder left" test ! -e "$default_folder"

echo "== without shortcuts, then an update in place (at ${SECONDS}s)"
install '/S /NODESKTOP /NOSTARTMENU /D=C:\Other Folder' || fail "install exit code $?"
other="$WINEPREFIX/drive_c/Other Folder"
check "launcher not installed" test -f "$other/nyxol-launcher.exe"
check "Start-menu shortcut despite /NOSTARTMENU" test ! -e "$start_menu_lnk"
check "desktop shortcut despite /NODESKTOP" test ! -e "$desktop_lnk"
rm -f "$other/nyxol-launcher.exe"
install '/S /UPDATE' || fail "update exit code $?"
check "update did not rewrite the launcher in the registered folder" cmp -s "$launcher" "$other/nyxol-launcher.exe"
check "update went to the default folder" test ! -e "$default_folder"
check "update added a shortcut" test ! -e "$desktop_lnk" -a ! -e "$start_menu_lnk"

echo "== a running launcher is closed before its file is replaced (at ${SECONDS}s)"
record="$work/record.txt"
NYXOL_LAUNCHER_RECORD="Z:${record//\//\\}" "$wine" 'C:\Other Folder\nyxol-launcher.exe' >/dev/null 2>&1 &
launcher_job=$!
for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
check "launcher did not record its start" grep -q $'^started\t[0-9]*\t' "$record"
# The installer finds the launcher by its window, which comes after the record: waited for.
for _ in $(seq 300); do
  xdotool search --onlyvisible --name '^NyxolLauncher$' >/dev/null 2>&1 && break
  sleep 0.1
done
check "launcher window did not show" xdotool search --onlyvisible --name '^NyxolLauncher$'
check "launcher did not stay open" kill -0 "$launcher_job"
install '/S /D=C:\Other Folder' || fail "install over a running launcher exit code $?"
for _ in $(seq 50); do kill -0 "$launcher_job" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$launcher_job" 2>/dev/null; then
  fail "launcher still running"
  kill "$launcher_job"
fi
check "launcher not replaced" cmp -s "$launcher" "$other/nyxol-launcher.exe"

echo "== a launcher that will not close ends a silent run with exit code 3 (at ${SECONDS}s)"
ready="$work/unclosable-ready"
"$wine" "$unclosable" "Z:${ready//\//\\}" >/dev/null 2>&1 &
unclosable_job=$!
for _ in $(seq 100); do [ -e "$ready" ] && break; sleep 0.1; done
check "unclosable launcher did not open its window" test -e "$ready"
install '/S /D=C:\Third Folder'
code=$?
check "exit code $code instead of 3" test "$code" -eq 3
check "installed despite the running launcher" test ! -e "$WINEPREFIX/drive_c/Third Folder/nyxol-launcher.exe"
kill "$unclosable_job" 2>/dev/null

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
