#!/usr/bin/env bash
# Without a display the program says so in one line on stderr and fails.
#   no_display_test.sh PATH/TO/pondrun
set -u
program=$1
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$program" >"$out" 2>"$err"
status=$?
expected="pondrun: Pondrun needs a graphical display: no display found (DISPLAY is not set)."
ok=1
[ "$status" -ne 0 ] && [ "$status" -ne 124 ] || { echo "FAIL: exit status $status"; ok=0; }
[ "$(cat "$err")" = "$expected" ] || { echo "FAIL: stderr was:"; cat "$err"; ok=0; }
[ ! -s "$out" ] || { echo "FAIL: stdout was:"; cat "$out"; ok=0; }
[ "$ok" -eq 1 ] && echo "ok: one clear line, status $status"
[ "$ok" -eq 1 ]
