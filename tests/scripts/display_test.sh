#!/usr/bin/env bash
# start_virtual_display with every display number taken: it must fail and say why, and leave DISPLAY
# unset, instead of reporting success with no display (the GL tests would then fail for no clear reason).
set -u
display_sh=$1
command -v Xvfb >/dev/null 2>&1 || { echo "no Xvfb here"; exit 77; }
locks=$(mktemp -d)
trap 'rm -rf "$locks"' EXIT
for n in $(seq 90 120); do : >"$locks/.X${n}-lock"; done
unset DISPLAY
export HALLPASS_X_LOCK_DIR=$locks
# shellcheck source=/dev/null
source "$display_sh"
if start_virtual_display 2>"$locks/err"; then
  echo "FAIL: start_virtual_display succeeded with every number taken"
  exit 1
fi
grep -q "no free display number" "$locks/err" || { echo "FAIL: no reason given: $(cat "$locks/err")"; exit 1; }
[ -z "${DISPLAY:-}" ] || { echo "FAIL: DISPLAY was set to $DISPLAY"; exit 1; }
[ -z "$xvfb_pid" ] || { echo "FAIL: an Xvfb was left running"; exit 1; }
echo "ok"
