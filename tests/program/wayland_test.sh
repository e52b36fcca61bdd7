#!/usr/bin/env bash
# The game on a Wayland display of its own, with no X11 to fall back on: Weston with its x11
# backend (drawing in software) inside a private Xvfb, whose keyboard reaches Weston's seat. The
# start prompt shows and answers Return, the game window shows the field colour by colour with
# no graphics library loaded (it draws in shared memory), F11 takes the whole screen with the
# field enlarged and gives it back, and Esc ends the game. The screen is read back from Weston's
# window on the X server; the game's progress from its journal (PONDRUN_JOURNAL).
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
# The corner of the screen: Weston's panel, or the letterbox of the game in full screen (whose
# last screenshot is kept as full.png).
full_screen() { [ "$(pixel "$1" 5 5)" = "srgb(0,0,0)" ] && cp "$1" "$XVFB_DIR/full.png"; }
windowed() { ! full_screen "$1"; }

journal=$XVFB_DIR/journal
: >"$journal"
# Under AddressSanitizer, stacks walked in full: what SDL's Wayland driver leaks is made in its
# event handlers, below libraries without frame pointers (tests/sdl/lsan.supp names them).
(exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=pondrun-wayland \
  SDL_AUDIODRIVER=dummy PONDRUN_JOURNAL="$journal" \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0" \
  "$program") >"$XVFB_DIR/out" 2>"$XVFB_DIR/err" &
game=$!

# in_journal LINE TENTHS: whether the journal gets the line "<ms> LINE" within TENTHS tenths
# of a second.
in_journal() {
  local _
  for _ in $(seq 1 "$2"); do
    awk -v line="$1" '{ $1 = "" } substr($0, 2) == line { found = 1 } END { exit !found }' \
      "$journal" && return 0
    sleep 0.1
  done
  return 1
}

# The field's place in a screenshot: the box around its green (the score bar at its top, the
# grass at its bottom), as "WIDTH HEIGHT X Y"; Weston's own colours have none of that green.
field_box() {
  convert "$1" -fill black +opaque '#008000' -trim -format '%w %h %X %Y' info: | tr -d +
}
# share SHOT X Y W H HEX MIN_PERCENT WHAT: at least that share of a rectangle of the field (in
# its own 601x433 pixels; on the screen where field_box found it, enlarged by fw/601, less the
# mixed pixel at each edge) has the colour.
share() {
  local n total x y w h
  read -r x y w h <<<"$(awk -v s="$fw/601" -v x="$2" -v y="$3" -v w="$4" -v h="$5" 'BEGIN {
    split(s, f, "/"); s = f[1] / f[2]
    x0 = int(x * s) + 1; y0 = int(y * s) + 1; x1 = int((x + w) * s) - 1; y1 = int((y + h) * s) - 1
    print x0, y0, x1 - x0, y1 - y0 }')"
  total=$((w * h))
  n=$(convert "$1" -crop "${w}x${h}+$((fx + x))+$((fy + y))" +repage -format %c histogram:info: |
    awk -v hex="#$6" 'toupper($3) == toupper(hex) { sub(":", "", $1); n += $1 } END { print n + 0 }')
  if [ $((n * 100)) -lt $((total * $7)) ]; then
    fail "$8: $n of $total pixels are #$6, wanted at least $7%"
  else
    echo "ok: $8 ($((n * 100 / total))% #$6)"
  fi
}
# The libraries of a graphics driver, none of which drawing in shared memory needs (libgbm is
# not among them: Debian's SDL links it, on X11 alike, and it loads no driver by itself).
graphics_libraries() {
  grep -E -o '[^/ ]*(libEGL|libGL|libglapi|libvulkan|_dri\.so|libgallium|libLLVM)[^/ ]*$' \
    "/proc/$1/maps" | sort -u
}

if until_shot 30 prompt_shown; then echo "ok: the start prompt shows"; else fail "no start prompt"; fi
xdotool key Return
if until_shot 15 field_shown; then
  echo "ok: Return answered the prompt and the field shows"
else
  fail "the field never showed after Return"
fi
field=$(shot field)
read -r fw fh fx fy <<<"$(field_box "$field")"
# The field keeps its shape (601x433, enlarged to fit the screen less Weston's panel).
if [ "$fw" -lt 601 ] || [ $((fh * 601 - fw * 433)) -gt 1202 ] || [ $((fw * 433 - fh * 601)) -gt 1202 ]; then
  fail "the field is ${fw}x${fh} at $fx,$fy, not 601x433 enlarged"
else
  echo "ok: the field is ${fw}x${fh} at $fx,$fy"
  # Ground nothing covers at the start of a game, the bays, the river and road between what
  # moves on them, and the score bar's text.
  share "$field" 0 226 601 5 008000 100 "middle strip above the snake's path"
  share "$field" 0 405 250 25 008000 100 "bottom grass left of the frog"
  share "$field" 34 60 52 40 000000 100 "the first home bay is empty and dark"
  share "$field" 514 60 52 40 000000 100 "the last home bay is empty and dark"
  share "$field" 0 105 601 119 00C0C0 20 "river between the logs"
  share "$field" 0 265 601 118 404040 30 "road between the vehicles"
  share "$field" 0 0 95 32 FFFF00 5 "the score caption's letters"
fi
loaded=$(graphics_libraries "$game")
if [ -z "$loaded" ]; then
  echo "ok: no graphics library is loaded"
else
  fail "graphics libraries loaded:" $loaded
fi
# Weston hands the keyboard to the game window once it is shown (slowly under load): Down,
# which cannot move the frog from its start, until the game takes one.
handed=
for _ in $(seq 1 30); do
  xdotool key Down
  if in_journal "key 40" 10; then
    handed=1
    break
  fi
done
if [ -n "$handed" ]; then echo "ok: the game window has the keyboard"; else fail "no key reached the game"; fi
# F11 pressed once per change, four times, each press a few seconds after the screen followed
# the one before: every press must change the window (a lost press fails the test).
press_once() {
  xdotool key F11
  until_shot 15 "$1"
}
for round in 1 2; do
  if press_once full_screen; then
    echo "ok: F11 takes the whole screen ($round)"
    # The field across the whole width of Weston's 1024 pixels: the window's pixels at its
    # new size (a picture of the old size would be shown centred, a pixel in from each side).
    read -r full_w _ full_x _ <<<"$(field_box "$XVFB_DIR/full.png")"
    if [ "$full_w" -eq 1024 ] && [ "$full_x" -eq 0 ]; then
      echo "ok: the field spans the screen's width in full screen"
    else
      fail "the field is ${full_w} pixels wide at x $full_x in full screen, not 1024 at 0"
    fi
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
  if [ "$status" -eq 0 ]; then
    echo "ok: Esc ended the game with status 0"
  else
    fail "Esc: status $status; stderr:"
    cat "$XVFB_DIR/err"
  fi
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
