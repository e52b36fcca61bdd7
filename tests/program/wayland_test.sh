#!/usr/bin/env bash
# The game on a Wayland display of its own, with no X11 to fall back on: Weston with its x11
# backend (drawing in software) inside a private Xvfb, whose keyboard reaches Weston's seat. The
# start prompt shows and answers Return, the game window shows the field, F11 takes the whole
# screen and gives it back, and Esc ends the game. The screen is read back from Weston's window
# on the X server.
#   wayland_test.sh PATH/TO/pondrun
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
program=$(readlink -f "$1")
if ! command -v weston >/dev/null 2>&1; then
  echo "Weston is not installed: test skipped"
  exit 77
fi
start_xvfb 1280x1024x24
runtime=$XVFB_DIR/run
mkdir -m 700 "$runtime"
failures=0
weston_pid=
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  stop_xvfb
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --socket=pondrun-wayland \
  --width=1024 --height=800 --idle-time=0 >"$XVFB_DIR/weston.log" 2>&1 &
weston_pid=$!
screen=
for _ in $(seq 1 100); do
  screen=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1)
  [ -n "$screen" ] && [ -S "$runtime/pondrun-wayland" ] && break
  sleep 0.1
done
if [ -z "$screen" ]; then
  echo "Weston did not start:"
  cat "$XVFB_DIR/log" "$XVFB_DIR/weston.log"
  exit 1
fi
# Keys typed on the X server go to Weston's window, and from its seat to the focused client.
xdotool windowfocus --sync "$screen" 2>/dev/null

shot() { import -window "$screen" "$XVFB_DIR/$1.png" && echo "$XVFB_DIR/$1.png"; }
# count SHOT HEX: the pixels of colour #HEX on the screen.
count() {
  convert "$1" -format %c histogram:info: |
    awk -v hex="#$2" 'toupper($3) == toupper(hex) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
# until_shot SECONDS TEST...: takes screenshots until TEST (given the file) holds, for at most
# SECONDS of the wall clock (a loaded machine takes its time over each screenshot).
until_shot() {
  local end=$((SECONDS + $1)) i=0
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    i=$((i + 1))
    "$@" "$(shot "try$i")" && return 0
    sleep 0.2
  done
  return 1
}
prompt_shown() { [ "$(count "$1" F0F0F0)" -gt 10000 ]; }
field_shown() { [ "$(count "$1" 00C0C0)" -gt 20000 ] && ! prompt_shown "$1"; }
# The corner of the screen: Weston's panel, or the letterbox of the game in full screen.
full_screen() { [ "$(pixel "$1" 5 5)" = "srgb(0,0,0)" ]; }
windowed() { ! full_screen "$1"; }

(exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=pondrun-wayland \
  SDL_AUDIODRIVER=dummy "$program") >"$XVFB_DIR/out" 2>"$XVFB_DIR/err" &
game=$!

if until_shot 30 prompt_shown; then echo "ok: the start prompt shows"; else fail "no start prompt"; fi
xdotool key Return
if until_shot 15 field_shown; then
  echo "ok: Return answered the prompt and the field shows"
else
  fail "the field never showed after Return"
fi
sleep 3  # Weston hands the keyboard to the game window once it is shown (slowly under load)
# F11 pressed once per change, four times, each press a few seconds after the screen followed
# the one before: every press must change the window (a lost press fails the test).
press_once() {
  xdotool key F11
  until_shot 15 "$1"
}
for round in 1 2; do
  if press_once full_screen; then
    echo "ok: F11 takes the whole screen ($round)"
  else
    fail "F11 press $((2 * round - 1)) was lost: no full screen"
  fi
  sleep 2
  if press_once windowed; then
    echo "ok: F11 gives the screen back ($round)"
  else
    fail "F11 press $((2 * round)) was lost: still full screen"
  fi
  sleep 2
done
if until_shot 15 field_shown; then echo "ok: the field shows in the window again"; else fail "no field after F11"; fi
xdotool key Escape
if ! ends_within "$game" 50; then
  fail "Esc did not end the game"
else
  wait "$game"
  status=$?
  game=
  if [ "$status" -eq 0 ]; then echo "ok: Esc ended the game with status 0"; else fail "Esc: status $status"; fi
fi
if grep -q '^pondrun:' "$XVFB_DIR/err"; then
  fail "the game complained:"
  cat "$XVFB_DIR/err"
fi

if [ "$failures" -ne 0 ]; then
  cp "$XVFB_DIR"/*.png /tmp/ 2>/dev/null
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
