#!/usr/bin/env bash
# The game's cost in unattended play on Wayland without a graphics card (Weston drawing in
# software inside a private Xvfb) beside the same play straight on the X server: CPU seconds a
# minute, peak memory and threads. Weston's screen is the X server's less a strip, so that the
# game opens at the same scale (2) on both and draws the same pixels.
#
#   bench/wayland.sh PATH/TO/pondrun
#
# PONDRUN_BENCH_SECONDS sets the length of each window (default 60); PONDRUN_TRY_ENV adds
# NAME=VALUE words to the Wayland run's environment, to try a setting. Needs Xvfb, xdotool and
# Weston.
set -euo pipefail

[ $# -eq 1 ] || { sed -n '2,11p' "$0"; exit 2; }
program=$(readlink -f "$1")
seconds=${PONDRUN_BENCH_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/program/xvfb_lib.sh"
command -v weston >/dev/null || { echo "wayland.sh: Weston is not installed" >&2; exit 2; }
start_xvfb 1280x1024x24
runtime=$XVFB_DIR/run
mkdir -m 700 "$runtime"
weston_pid= game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  stop_xvfb
}
trap cleanup EXIT
tick=$(getconf CLK_TCK)
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }

# measure NAME: answers the start prompt with Return, lets the game play by itself for a few
# seconds, then measures it for the window; prints one line.
measure() {
  local name=$1 t0 t1
  sleep 4
  xdotool key Return
  sleep 4
  t0=$(cpu_ticks "$game")
  sleep "$seconds"
  t1=$(cpu_ticks "$game")
  printf '%-8s CPU s per minute %6s   peak memory %6s MB   threads %s\n' "$name" \
    "$(awk -v a="$t0" -v b="$t1" -v t="$tick" -v s="$seconds" 'BEGIN { printf "%.2f", (b - a) / t * 60 / s }')" \
    "$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$game/status")" \
    "$(ls "/proc/$game/task" | wc -l)"
  kill "$game"
  wait "$game" 2>/dev/null || true
  game=
}

(exec env SDL_AUDIODRIVER=dummy "$program") >/dev/null 2>"$XVFB_DIR/x11.err" &
game=$!
measure X11

XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --socket=pondrun-bench \
  --width=1280 --height=1000 --idle-time=0 >"$XVFB_DIR/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 1 100); do [ -S "$runtime/pondrun-bench" ] && break; sleep 0.1; done
screen=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n 1)
xdotool windowfocus --sync "$screen" 2>/dev/null || true
(exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=pondrun-bench \
  SDL_AUDIODRIVER=dummy ${PONDRUN_TRY_ENV:-} "$program") >/dev/null 2>"$XVFB_DIR/wayland.err" &
game=$!
measure Wayland
