#!/usr/bin/env bash
# The Windows program under Wine against the bare SDL2 reference program cross-built the same
# way (static, no console), each measured alone on a private X server in a private Wine prefix;
# and the sizes of the zip and the setup.
#
#   bench/windows.sh OUT_DIR NATIVE_BUILD_DIR
#
# OUT_DIR is ./run windows' output (build/windows: the zip, the setup and build/ with
# bench/pondrun_reference.exe); NATIVE_BUILD_DIR a Linux build with the benchmarks, for
# pondrun_window_wait. PONDRUN_BENCH_SECONDS sets the length of the CPU window (default 60),
# PONDRUN_BENCH_STARTS the number of start-ups timed for each program (default 5).
set -euo pipefail
[ $# -eq 2 ] || { sed -n '2,12p' "$0"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$1" && pwd)
wait_bin=$(cd "$2/bin" && pwd)/pondrun_window_wait
seconds=${PONDRUN_BENCH_SECONDS:-60}
starts=${PONDRUN_BENCH_STARTS:-5}
zip=$(ls "$out"/pondrun-*-win64.zip | head -n 1)
setup=$(ls "$out"/pondrun-*-setup.exe | head -n 1)
reference=$out/build/bench/pondrun_reference.exe
for f in "$zip" "$setup" "$reference" "$wait_bin"; do
  [ -e "$f" ] || { echo "windows.sh: $f is missing: build it first" >&2; exit 2; }
done

. "$here/../tests/program/xvfb_lib.sh"
. "$here/bench_lib.sh"
. "$here/../tests/windows/wine_lib.sh"
start_xvfb 1280x1024x24
work=$XVFB_DIR
cleanup() {
  wine_stop
  [ -n "${SERVER_PID:-}" ] && wait "$SERVER_PID" 2>/dev/null
  stop_xvfb
}
trap cleanup EXIT
unzip -q "$zip" -d "$work/zip"
game=$(ls -d "$work"/zip/pondrun-*-win64)/pondrun.exe
echo "== A private Wine prefix"
wine_init "$work"
# One Wine server for the whole run, so that each start-up measured is the program's own and
# not Wine's; its CPU counts to the program it serves.
wineserver -f -p &
SERVER_PID=$!
# A first start of each program, untimed: Wine loads its own DLLs from disk the first time.
tick=$(getconf CLK_TCK)

# launch NAME PROGRAM ARGS...: starts PROGRAM under Wine through pondrun_window_wait and waits
# until its first window is mapped (the game's start prompt, the reference's window); sets PID,
# WINDOW, WAITER and MS.
launch() {
  local name=$1
  shift
  : >"$work/$name.out"
  "$wait_bin" --timeout 60 -- wine "$@" >"$work/$name.out" 2>"$work/$name.err" &
  WAITER=$!
  await_window "$name" "$work/$name.out" "$work/$name.err" 600
}
# end WINDOW: Esc ends either program; waits for it.
end() {
  xdotool keydown --window "$1" Escape 2>/dev/null
  xdotool keyup Escape 2>/dev/null
  wait "$WAITER" || { echo "windows.sh: a program did not end with status 0 on Esc" >&2; exit 1; }
}
# start_game: the game up to its prompt, then Return; sets GAME_WINDOW.
start_game() {
  launch game "$game"
  sleep 0.3  # the prompt reacts once it is drawn
  xdotool key --window "$WINDOW" Return 2>/dev/null
  GAME_WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^ZELTANA - PONDRUN$' 2>/dev/null |
    head -n 1) || true
  [ -n "$GAME_WINDOW" ] || { echo "windows.sh: the game window did not appear" >&2; exit 1; }
}
cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
verdict() { awk -v v="$1" -v l="$2" 'BEGIN {print (v <= l) ? "met" : "MISSED"}'; }

start_game
end "$GAME_WINDOW"
launch reference "$reference" --seconds 60
end "$WINDOW"

echo "== Start-up under Wine, $starts times each: launch to the start prompt (game) or to the window (reference)"
game_starts=() reference_starts=()
for _ in $(seq 1 "$starts"); do
  start_game
  game_starts+=("$MS")
  end "$GAME_WINDOW"
  launch reference "$reference" --seconds 60
  reference_starts+=("$MS")
  end "$WINDOW"
done
echo "game:      ${game_starts[*]} ms"
echo "reference: ${reference_starts[*]} ms"
game_start=$(printf '%s\n' "${game_starts[@]}" | median)
reference_start=$(printf '%s\n' "${reference_starts[@]}" | median)

# cpu_minute PID: CPU seconds per minute of the program's process and of the prefix's
# wineserver (which carries its messages and waits), over $seconds s, 5 s after the start.
cpu_minute() {
  local pid=$1 p0 p1 s0 s1 t0 t1
  sleep 5
  p0=$(cpu_ticks "$pid") s0=$(cpu_ticks "$SERVER_PID") t0=$(date +%s.%N)
  sleep "$seconds"
  p1=$(cpu_ticks "$pid") s1=$(cpu_ticks "$SERVER_PID") t1=$(date +%s.%N)
  awk -v a="$((p1 - p0 + s1 - s0))" -v t0="$t0" -v t1="$t1" -v hz="$tick" \
    'BEGIN {printf "%.2f", a / hz / (t1 - t0) * 60}'
}
echo "== Unattended play under Wine, each alone for $seconds s: CPU of the program and the wineserver"
start_game
game_cpu=$(cpu_minute "$PID")
end "$GAME_WINDOW"
launch reference "$reference" --seconds $((seconds + 60))
reference_cpu=$(cpu_minute "$PID")
end "$WINDOW"
echo "game $game_cpu s, reference $reference_cpu s per minute"

kb() { du -k "$1" | cut -f1; }
start_ratio=$(ratio "$game_start" "$reference_start")
cpu_ratio=$(ratio "$game_cpu" "$reference_cpu")
echo
echo "== Summary (Windows program under Wine $(wine --version 2>/dev/null), load $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-44s %12s %12s %7s  %s\n' "figure" "game" "reference" "ratio" "goal"
printf '%-44s %12s %12s %7s  %s\n' "start-up to the prompt / first window, ms" "$game_start" "$reference_start" \
  "$start_ratio" "<= 1.25x: $(verdict "$start_ratio" 1.25)"
printf '%-44s %12s %12s %7s  %s\n' "CPU seconds per minute, unattended" "$game_cpu" "$reference_cpu" \
  "$cpu_ratio" "<= 1.25x: $(verdict "$cpu_ratio" 1.25)"
printf '%-44s %12s\n' "$(basename "$zip"), KB" "$(kb "$zip")"
printf '%-44s %12s\n' "$(basename "$setup"), KB" "$(kb "$setup")"
printf '%-44s %12s %12s\n' "exe, stripped, KB" "$(kb "$game")" "$(kb "$reference")"
