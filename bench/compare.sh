#!/usr/bin/env bash
# The game against the bare SDL2 reference program, side by side on a private X server, and the
# headless backend's speed. Prints every figure with its ratio to the reference and its goal.
#
#   bench/compare.sh BUILD_DIR
#
# BUILD_DIR is a build with the benchmarks (the default); its bin/ holds pondrun,
# pondrun_reference, pondrun_window_wait, pondrun_loop_probe, pondrun_flood_probe and
# pondrun_headless_bench.
# Needs Xvfb, xdotool and the XTest library (installed with xdotool).
# PONDRUN_BENCH_SECONDS sets the length of the CPU window (default 60), PONDRUN_BENCH_STARTS
# the number of start-ups timed for each program (default 7), PONDRUN_BENCH_SCALE_SECONDS the
# length of each window of the drawing cost at scale 2 and 4 (default 30).
set -euo pipefail

[ $# -eq 1 ] || { sed -n '4,11p' "$0"; exit 2; }
bin=$(cd "$1/bin" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
seconds=${PONDRUN_BENCH_SECONDS:-60}
starts=${PONDRUN_BENCH_STARTS:-7}
scale_seconds=${PONDRUN_BENCH_SCALE_SECONDS:-30}
for program in pondrun pondrun_reference pondrun_window_wait pondrun_loop_probe \
  pondrun_flood_probe pondrun_headless_bench; do
  [ -x "$bin/$program" ] || { echo "compare.sh: $bin/$program is missing: build it first" >&2; exit 2; }
done

# A private X server on a free display, stopped on exit (helpers shared with the e2e tests).
. "$here/../tests/program/xvfb_lib.sh"
. "$here/bench_lib.sh"
start_xvfb 1280x1024x24
work=$XVFB_DIR
export SDL_AUDIODRIVER=dummy
waiters=() programs=()
# On any way out: end the programs still running, then their watchers, then the server.
cleanup() {
  local p
  for p in "${programs[@]}" "${waiters[@]}"; do kill "$p" 2>/dev/null || true; done
  stop_xvfb
}
trap cleanup EXIT
tick=$(getconf CLK_TCK)

# launch NAME [--dialog] -- PROGRAM ARGS: starts PROGRAM through pondrun_window_wait and waits
# until its first window (or dialog) is mapped; sets PID, WINDOW and MS.
launch() {
  local name=$1
  shift
  local out="$work/$name.out"
  : >"$out"
  "$bin/pondrun_window_wait" "$@" >"$out" 2>"$work/$name.err" &
  WAITER=$!
  waiters+=("$WAITER")
  await_window "$name" "$out" "$work/$name.err" 300
  programs+=("$PID")
}

# start_game: the game up to its prompt, then the prompt closed; sets GAME_PID, GAME_WINDOW,
# GAME_WAITER and GAME_MS (start-up to the prompt shown).
start_game() {
  launch game --dialog -- "$bin/pondrun"
  GAME_PID=$PID GAME_MS=$MS GAME_WAITER=$WAITER
  sleep 0.2  # the box reacts once it is drawn
  xdotool key --window "$WINDOW" Return 2>/dev/null
  GAME_WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name '^ZELTANA - PONDRUN$' \
    2>/dev/null | head -n 1) || true
  [ -n "$GAME_WINDOW" ] || { echo "compare.sh: the game window did not appear" >&2; exit 1; }
}
# Esc, pressed only: the program ends on the press, and its window is gone before a release.
# Esc ends a program on its key-down; release the key at once, or the server's auto-repeat would
# go on pressing it for whatever runs next.
press_escape() {
  xdotool keydown --window "$1" Escape 2>/dev/null
  xdotool keyup Escape 2>/dev/null
}
stop_game() {
  press_escape "$GAME_WINDOW"
  wait "$GAME_WAITER" || { echo "compare.sh: the game did not end with status 0 on Esc" >&2; exit 1; }
}

cpu_ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
peak_kb() { awk '/^VmHWM:/ {print $2}' "/proc/$1/status"; }
threads() { awk '/^Threads:/ {print $2}' "/proc/$1/status"; }
libraries() { awk '$6 ~ /\.so/ {print $6}' "/proc/$1/maps" | sort -u | wc -l; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}'; }
# verdict VALUE OP LIMIT: "met" or "MISSED".
verdict() { awk -v v="$1" -v l="$3" -v op="$2" 'BEGIN {ok = (op == "<=") ? v <= l : (op == "<") ? v < l : v >= l; print ok ? "met" : "MISSED"}'; }

echo "== Headless backend: game seconds simulated per wall second"
"$bin/pondrun_headless_bench" 2>/dev/null | tee "$work/headless.txt" | grep BM_
# speed NAME COLUMN: one game second per iteration over the wall (2) or CPU (4) time per
# iteration, in microseconds.
speed() { awk -v c="$2" -v n="$1" '$1 ~ "^"n {printf "%.0f", 1e6 / $c}' "$work/headless.txt"; }
unattended_x=$(speed BM_UnattendedPlay 2) unattended_cpu_x=$(speed BM_UnattendedPlay 4)
soak_x=$(speed BM_SoakBot 2) soak_cpu_x=$(speed BM_SoakBot 4)

echo "== Start-up, $starts times each: launch to the start prompt (game) or to the window (reference)"
game_starts=() reference_starts=()
for _ in $(seq 1 "$starts"); do
  start_game
  game_starts+=("$GAME_MS")
  stop_game
  launch reference -- "$bin/pondrun_reference" --seconds 0.5
  reference_starts+=("$MS")
  wait "$WAITER"
done
echo "game:      ${game_starts[*]} ms"
echo "reference: ${reference_starts[*]} ms"
game_start=$(printf '%s\n' "${game_starts[@]}" | median)
reference_start=$(printf '%s\n' "${reference_starts[@]}" | median)

echo "== Unattended play, both at once for $seconds s: CPU and peak memory"
start_game
launch reference -- "$bin/pondrun_reference" --seconds $((seconds + 60))
REFERENCE_PID=$PID REFERENCE_WINDOW=$WINDOW REFERENCE_WAITER=$WAITER
sleep 5  # past the start-up of both
game_cpu0=$(cpu_ticks "$GAME_PID") reference_cpu0=$(cpu_ticks "$REFERENCE_PID")
t0=$(date +%s.%N)
sleep "$seconds"
game_cpu1=$(cpu_ticks "$GAME_PID") reference_cpu1=$(cpu_ticks "$REFERENCE_PID")
t1=$(date +%s.%N)
game_kb=$(peak_kb "$GAME_PID") reference_kb=$(peak_kb "$REFERENCE_PID")
game_libs=$(libraries "$GAME_PID") reference_libs=$(libraries "$REFERENCE_PID")
echo "threads: game $(threads "$GAME_PID"), reference $(threads "$REFERENCE_PID")"
stop_game
press_escape "$REFERENCE_WINDOW"
wait "$REFERENCE_WAITER"
per_minute() { awk -v c0="$1" -v c1="$2" -v t0="$t0" -v t1="$t1" -v hz="$tick" 'BEGIN {printf "%.2f", (c1 - c0) / hz / (t1 - t0) * 60}'; }
game_cpu=$(per_minute "$game_cpu0" "$game_cpu1")
reference_cpu=$(per_minute "$reference_cpu0" "$reference_cpu1")

echo "== The real loop under X: tick lateness, pauses, key press to presented frame"
"$bin/pondrun_loop_probe" --seconds 30 --keys 100 --pauses 6 | tee "$work/probe.txt"
worst_tick=$(sed -n 's/.*late mean \([0-9.]*\) ms.*/\1/p' "$work/probe.txt" | sort -n | tail -n 1)
bursts=$(sed -n 's/.*timers with a burst after a pause: \([0-9]*\).*/\1/p' "$work/probe.txt")
key_mean=$(sed -n 's/^key_to_frame.*mean \([0-9.]*\) ms.*/\1/p' "$work/probe.txt")
key_p95=$(sed -n 's/^key_to_frame.*p95 \([0-9.]*\) ms.*/\1/p' "$work/probe.txt")
key_max=$(sed -n 's/^key_to_frame.*max \([0-9.]*\) ms.*/\1/p' "$work/probe.txt")
frame_ms=16.7  # one frame of a 60 Hz display

echo "== A flood of waiting keys, then Esc: the game's intake against a bare SDL_PollEvent loop"
"$bin/pondrun_flood_probe" 1000 4000 16000 32000 | tee "$work/flood.txt"
"$bin/pondrun_flood_probe" --bare 1000 4000 16000 | tee -a "$work/flood.txt"
flood_game=$(awk '$1 == "game" && $2 == 16000 { print $3 }' "$work/flood.txt")
flood_bare=$(awk '$1 == "bare" && $2 == 16000 { print $3 }' "$work/flood.txt")

# The drawing's cost as the window grows: the game, the reference drawing as the game does
# (composed at 1x, changed rows sent) and the reference drawing the way the game did before
# (every sprite enlarged by SDL's software renderer), all three at once on a screen where each
# picks the scale, for scale_seconds.
scale_figures=()
for screen in 1280x1024x24:2 2560x1800x24:4; do
  k=${screen#*:}
  echo "== Drawing at scale $k (screen ${screen%:*}), all three at once for $scale_seconds s"
  stop_xvfb
  start_xvfb "${screen%:*}"
  trap cleanup EXIT  # start_xvfb set its own
  work=$XVFB_DIR
  start_game
  launch reference-renderer -- "$bin/pondrun_reference" --draw renderer --seconds $((scale_seconds + 60))
  OLD_PID=$PID OLD_WINDOW=$WINDOW OLD_WAITER=$WAITER
  launch reference-bands -- "$bin/pondrun_reference" --draw bands --seconds $((scale_seconds + 60))
  BANDS_PID=$PID BANDS_WINDOW=$WINDOW BANDS_WAITER=$WAITER
  [ "$(xdotool getwindowgeometry "$GAME_WINDOW" | sed -n 's/.*Geometry: //p')" = "$((601 * k))x$((433 * k))" ] ||
    { echo "compare.sh: the game did not choose scale $k" >&2; exit 1; }
  sleep 3
  g0=$(cpu_ticks "$GAME_PID") o0=$(cpu_ticks "$OLD_PID") b0=$(cpu_ticks "$BANDS_PID") x0=$(cpu_ticks "$XVFB_PID")
  t0=$(date +%s.%N)
  sleep "$scale_seconds"
  g1=$(cpu_ticks "$GAME_PID") o1=$(cpu_ticks "$OLD_PID") b1=$(cpu_ticks "$BANDS_PID") x1=$(cpu_ticks "$XVFB_PID")
  t1=$(date +%s.%N)
  stop_game
  press_escape "$OLD_WINDOW"
  wait "$OLD_WAITER"
  press_escape "$BANDS_WINDOW"
  wait "$BANDS_WAITER"
  g=$(per_minute "$g0" "$g1") o=$(per_minute "$o0" "$o1") b=$(per_minute "$b0" "$b1") x=$(per_minute "$x0" "$x1")
  echo "CPU s per minute: game $g, reference drawing as the game $b, reference drawing as before $o; X server (all three) $x"
  scale_figures+=("$k $g $b $o")
done

cpu_ratio=$(ratio "$game_cpu" "$reference_cpu")
rss_ratio=$(ratio "$game_kb" "$reference_kb")
start_ratio=$(ratio "$game_start" "$reference_start")
echo
echo "== Summary"
printf '%-44s %16s %12s %7s  %s\n' "figure" "game" "reference" "ratio" "goal"
printf '%-44s %16s %12s %7s  %s\n' "CPU seconds per minute, unattended" "$game_cpu" "$reference_cpu" "$cpu_ratio" \
  "<= 1.25x: $(verdict "$cpu_ratio" "<=" 1.25)"
printf '%-44s %16s %12s %7s  %s\n' "peak resident memory, MB" "$(awk -v k="$game_kb" 'BEGIN {printf "%.1f", k / 1024}')" \
  "$(awk -v k="$reference_kb" 'BEGIN {printf "%.1f", k / 1024}')" "$rss_ratio" "<= 1.25x: $(verdict "$rss_ratio" "<=" 1.25)"
printf '%-44s %16s %12s %7s  %s\n' "shared libraries mapped" "$game_libs" "$reference_libs" \
  "$(ratio "$game_libs" "$reference_libs")" "-"
printf '%-44s %16s %12s %7s  %s\n' "start-up to prompt / first window, ms" "$game_start" "$reference_start" "$start_ratio" \
  "<= 1.25x: $(verdict "$start_ratio" "<=" 1.25)"
printf '%-44s %16s %12s %7s  %s\n' "tick lateness, worst timer's mean, ms" "$worst_tick" "-" "-" \
  "< 2 ms: $(verdict "$worst_tick" "<" 2)"
printf '%-44s %16s %12s %7s  %s\n' "timers with a burst after a pause" "$bursts" "-" "-" \
  "0: $(verdict "$bursts" "<=" 0)"
printf '%-44s %16s %12s %7s  %s\n' "key to presented frame, mean/p95/max ms" "$key_mean/$key_p95/$key_max" "-" "-" \
  "p95 <= $frame_ms ms: $(verdict "$key_p95" "<=" "$frame_ms")"
printf '%-44s %16s %12s %7s  %s\n' "16000 waiting keys to Esc, ms" "$flood_game" "$flood_bare" \
  "$(ratio "$flood_game" "$flood_bare")" "< 500 ms: $(verdict "$flood_game" "<" 500)"
printf '%-44s %16s %12s %7s  %s\n' "headless unattended, x real time (per CPU s)" "$unattended_x" "($unattended_cpu_x)" "-" \
  ">= 20000x: $(verdict "$unattended_x" ">=" 20000)"
printf '%-44s %16s %12s %7s  %s\n' "headless soak bot, x real time (per CPU s)" "$soak_x" "($soak_cpu_x)" "-" \
  ">= 20000x: $(verdict "$soak_x" ">=" 20000)"
for f in "${scale_figures[@]}"; do
  read -r k g b o <<<"$f"
  goal=$([ "$k" = 4 ] && echo 0.25 || echo 0.5)
  r=$(ratio "$g" "$o")
  printf '%-44s %16s %12s %7s  %s\n' "CPU s/min at scale $k, against drawing before" "$g" "$o" "$r" \
    "<= ${goal}x: $(verdict "$r" "<=" "$goal")"
  printf '%-44s %16s %12s %7s  %s\n' "  reference drawing as the game, at scale $k" "$b" "$o" "$(ratio "$b" "$o")" "(the floor)"
done
echo "(load average during the run: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"
