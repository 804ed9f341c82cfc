# Starts an Xvfb display for GL tests when none is set. Sourced by scripts/test and scripts/play.
# Fails (returns 1, with the reason on stderr) when every display number from 90 to 120 is taken, so
# the GL tests are not run against no display at all. HALLPASS_X_LOCK_DIR names where the X lock files
# are looked for (default /tmp; tests point it elsewhere).
xvfb_pid=
start_virtual_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
  command -v Xvfb >/dev/null 2>&1 || return 0
  local n
  for n in $(seq 90 120); do
    if [ ! -e "${HALLPASS_X_LOCK_DIR:-/tmp}/.X${n}-lock" ]; then
      Xvfb ":$n" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      sleep 0.5
      # Another program may have taken the number in the meantime: then this Xvfb has already quit.
      if kill -0 "$xvfb_pid" 2>/dev/null; then
        export DISPLAY=":$n"
        return 0
      fi
      xvfb_pid=
    fi
  done
  echo "start_virtual_display: no free display number from :90 to :120 (remove /tmp/.X<N>-lock files" \
       "whose Xvfb has gone, or set DISPLAY)" >&2
  return 1
}
stop_virtual_display() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
