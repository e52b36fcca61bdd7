#!/usr/bin/env bash
# Signals and odd files around the real program: killing it while its fatal message box is
# open takes the box (a process of its own) with it and lets go of the program's output;
# SIGTERM and SIGINT end the game at its start prompt, and SIGTERM, SIGINT and SIGHUP a running
# game, with status 0 (while the display opens they end it at once: see
# odd_displays_test.sh); a named pipe in place of the
# window's icon does not hold up the start; a video driver that shows nothing is named as the
# reason, and no box appears on the display.
#   signals_test.sh PATH/TO/pondrun
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/live_lib.sh"
live_init "$1"

own_copy

# closed_within SECONDS FILE: waits for FILE to appear.
closed_within() {
  local i
  for i in $(seq 1 $(($1 * 10))); do
    [ -e "$2" ] && return 0
    sleep 0.1
  done
  return 1
}

echo "--- killed while its fatal message box is open"
rm "$COPY/layout/log_long.gif"  # a stored picture: the box opens at start-up
for signal in TERM INT HUP; do
  RUNS=$((RUNS + 1))
  RUN_ERR=$WORK/run$RUNS.err
  rm -f "$WORK/out.fifo" "$WORK/closed"
  mkfifo "$WORK/out.fifo"
  # The reader ends when the last writer (the program, or a process it left behind) is gone.
  (cat "$WORK/out.fifo" >/dev/null && touch "$WORK/closed") &
  reader=$!
  (cd "$WORK" && exec "$COPY_PROGRAM") >"$WORK/out.fifo" 2>"$RUN_ERR" &
  GAME_PID=$!
  if ! find_dialog 30 >/dev/null; then
    fail "$signal: no fatal message box"
    cat "$RUN_ERR"
  fi
  box_processes=$(ps -o pid= --ppid "$GAME_PID" | wc -l)
  kill "-$signal" "$GAME_PID"
  if ! wait_exit 5; then
    fail "$signal: the program did not end"
  elif ! closed_within 5 "$WORK/closed"; then
    fail "$signal: the program's output is still held open (its box's process is left behind)"
    ps -ef | grep -F "$COPY_PROGRAM" | grep -v grep
  elif find_dialog 1 >/dev/null; then
    fail "$signal: the message box is still shown"
  else
    ok "$signal: the program ($box_processes box process) ended and let go of its output"
  fi
  kill "$reader" 2>/dev/null
  wait "$reader" 2>/dev/null
done
cp "$ORIGINALS/layout/log_long.gif" "$COPY/layout/"

echo "--- the start prompt ends on a signal"
for signal in TERM INT; do
  launch "$COPY_PROGRAM"
  if ! find_dialog 30 >/dev/null; then
    fail "$signal: no start prompt"
    cat "$RUN_ERR"
    stop_game
    continue
  fi
  kill "-$signal" "$GAME_PID"
  if ! wait_exit 5; then
    fail "$signal: the game did not end while its start prompt was open"
  elif [ "$EXIT_STATUS" -ne 0 ]; then
    fail "$signal: the game ended with status $EXIT_STATUS while its start prompt was open"
  else
    ok "$signal: the game ended with status 0 while its start prompt was open"
  fi
  check_no_sanitizer_report
done

echo "--- a running game ends on a signal"
for signal in TERM INT HUP; do
  start_game "$COPY_PROGRAM"
  kill "-$signal" "$GAME_PID"
  if ! wait_exit 5; then
    fail "$signal: the running game did not end"
  elif [ "$EXIT_STATUS" -ne 0 ]; then
    fail "$signal: the running game ended with status $EXIT_STATUS"
  else
    ok "$signal: the running game ended with status 0"
  fi
  check_no_sanitizer_report
done

echo "--- a named pipe in place of the window's icon"
rm "$COPY/layout/icon.bmp"
mkfifo "$COPY/layout/icon.bmp"
start_game "$COPY_PROGRAM"
if grep -qF "$COPY/layout/icon.bmp: a named pipe, not a file" "$RUN_ERR"; then
  ok "the game started without its icon and said why: $(cat "$RUN_ERR")"
else
  fail "no line on stderr about the icon; stderr was:"
  cat "$RUN_ERR"
fi
quit_with_esc
rm "$COPY/layout/icon.bmp"

echo "--- a video driver that shows nothing"
launch "$COPY_PROGRAM" SDL_VIDEODRIVER=dummy
if ! wait_exit 15; then
  fail "dummy driver: the program did not end"
elif [ "$EXIT_STATUS" -ne 1 ]; then
  fail "dummy driver: status $EXIT_STATUS, wanted 1"
fi
expected='pondrun: Pondrun needs a graphical display: the video driver "dummy" (SDL_VIDEODRIVER) shows nothing on screen.'
# (Under the sanitizers LeakSanitizer adds its summary after the line.)
if [ "$(head -n 1 "$RUN_ERR")" = "$expected" ] && [ "$(grep -c . "$RUN_ERR")" -eq 1 ] ||
  { [ "$(head -n 1 "$RUN_ERR")" = "$expected" ] && grep -q '^Suppressions used' "$RUN_ERR"; }; then
  ok "dummy driver: $(head -n 1 "$RUN_ERR")"
else
  fail "dummy driver: stderr was not the one line wanted:"
  cat "$RUN_ERR"
fi
if find_dialog 2 >/dev/null; then
  fail "dummy driver: a message box appeared on the display"
fi
check_no_sanitizer_report
live_finish
