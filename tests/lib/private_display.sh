# Sourced by test and benchmark scripts that need a display of their own.
#
# start_private_display WIDTHxHEIGHT
#   Starts Xvfb on a free display number, waits until it answers and exports DISPLAY; the server's
#   pid is in $private_display_pid, for the caller's clean-up. Returns non-zero when Xvfb did not start.
start_private_display() {
  local numberfile
  numberfile=$(mktemp)
  unset WAYLAND_DISPLAY
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
  private_display_pid=$!
  for _ in $(seq 100); do [ -s "$numberfile" ] && break; sleep 0.1; done
  if [ ! -s "$numberfile" ]; then
    rm -f "$numberfile"
    echo "FAIL: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$(cat "$numberfile")"
  rm -f "$numberfile"
}
