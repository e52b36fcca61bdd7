#!/usr/bin/env bash
# Endings of the real program that no player chose, each told in one line of its own with a
# status that is not 0, and never a hang: SIGTERM and SIGINT while the X server is stopped, an
# X server that goes away, a display that never answers the key reader's connection, a Wayland
# compositor that goes away (when Weston is installed), too little memory (ulimit -v) and too
# few files (ulimit -n).
#   endings_test.sh PATH/TO/pondrun
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
. "$here/journal_lib.sh"
program=$(readlink -f "$1")
work=$(mktemp -d /tmp/pondrun-endings.XXXXXX)
# The game's journal (journal_lib.sh) tells when it plays: emptied before each start that
# names it. (Not named where the game is short of files or memory: it would take one.)
JOURNAL=$work/journal
failures=0
game= weston_pid=
cleanup() {
  [ -n "$game" ] && kill -9 "$game" 2>/dev/null
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  [ -n "${XVFB_PID:-}" ] && kill -CONT "$XVFB_PID" 2>/dev/null
  rm -rf "$work"
  stop_xvfb
}
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
export SDL_AUDIODRIVER=dummy

# first_line: the program's first line on stderr, past what the loader or ALSA may say.
first_line() { grep -m 1 '^pondrun:' "$work/err"; }
# no_abort: stderr holds no trace of an uncaught exception or a crash.
no_abort() { ! grep -q -e 'terminate called' -e 'system_error' -e 'AddressSanitizer' "$work/err"; }

# answer_prompt: presses Return in the start prompt until it goes.
answer_prompt() {
  local box
  box=$(find_dialog 30) || return 1
  press_return "$box"
}

# playing: waits until the game has drawn its window after the start prompt, for a minute at
# most (the prompt opens before the window is first shown).
playing() { journal_wait_then 0 prompt present 60 >/dev/null; }

# finish SECONDS: waits for the game to end, pressing OK in any message box it shows; sets
# status (124 when it did not end).
finish() {
  local end=$((SECONDS + $1)) box
  status=124
  while [ "$SECONDS" -lt "$end" ]; do
    if ! kill -0 "$game" 2>/dev/null; then
      wait "$game"
      status=$?
      game=
      return
    fi
    box=$(find_dialog 1) && xdotool key --window "$box" Return 2>/dev/null
  done
  kill -9 "$game"
  wait "$game" 2>/dev/null
  game=
}

start_xvfb 1280x1024x24
trap cleanup EXIT  # after start_xvfb, which sets a trap of its own

echo "--- SIGTERM and SIGINT while the X server is stopped"
for signal in TERM INT; do
  # A job in the background of a script ignores SIGINT unless told otherwise.
  : >"$JOURNAL"
  (cd "$work" && exec env --default-signal=INT PONDRUN_JOURNAL="$JOURNAL" "$program") >/dev/null 2>"$work/err" &
  game=$!
  answer_prompt || fail "$signal: no start prompt"
  playing || fail "$signal: the game did not start playing"
  kill -STOP "$XVFB_PID"
  kill "-$signal" "$game"
  ends_within "$game" 150 || fail "$signal: the game still runs 15 s after the signal"
  kill -CONT "$XVFB_PID"
  finish 10
  line=$(first_line)
  want=$((128 + $(kill -l "$signal")))
  if [ "$status" -ne "$want" ]; then
    fail "$signal: status $status, wanted $want"
  elif [[ "$line" != "pondrun: ended by SIG$signal: the game could not stop within "*" s (its display does not answer)" ]]; then
    fail "$signal: the line was not ours: $(cat "$work/err")"
  else
    echo "ok: $signal: status $status, $line"
  fi
done

echo "--- a display that never answers the key reader's own connection"
# A display of our own that passes SDL's connections on to the X server (two: one to look
# whether X is there, one to use) and holds every later one open, unanswered.
number=$(( ${DISPLAY#:} + 50 ))
while [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
python3 - "/tmp/.X11-unix/X${DISPLAY#:}" "/tmp/.X11-unix/X$number" <<'PROXY' &
import os, socket, sys, threading
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[2])
server.listen(8)
def pipe(a, b):
    try:
        while data := a.recv(65536):
            b.sendall(data)
    except OSError:
        pass
held = []
for _ in range(2):
    client, _ = server.accept()
    x = socket.socket(socket.AF_UNIX)
    x.connect(sys.argv[1])
    threading.Thread(target=pipe, args=(client, x), daemon=True).start()
    threading.Thread(target=pipe, args=(x, client), daemon=True).start()
while True:
    held.append(server.accept()[0])
PROXY
proxy=$!
for _ in $(seq 1 50); do [ -S "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
(cd "$work" && exec env DISPLAY=":$number" "$program") >/dev/null 2>"$work/err" &
game=$!
ends_within "$game" 300 || fail "one connection: the game still runs after 30 s"
finish 10
kill "$proxy" 2>/dev/null
rm -f "/tmp/.X11-unix/X$number"
line=$(first_line)
if [ "$status" -ne 1 ] || [ "$line" != "pondrun: Cannot read the keyboard: display :$number does not answer a second connection." ]; then
  fail "one connection: status $status, stderr: $(cat "$work/err")"
else
  echo "ok: one connection: status 1, $line"
fi

echo "--- an X server that goes away"
: >"$JOURNAL"
(cd "$work" && exec env PONDRUN_JOURNAL="$JOURNAL" "$program") >/dev/null 2>"$work/err" &
game=$!
answer_prompt || fail "gone: no start prompt"
playing || fail "gone: the game did not start playing"
display=$DISPLAY
kill -9 "$XVFB_PID"
wait "$XVFB_PID" 2>/dev/null
XVFB_PID=
finish 15
line=$(first_line)
if [ "$status" -ne 1 ] || [ "$line" != "pondrun: Pondrun lost its display $display (the X server went away)." ]; then
  fail "X server gone: status $status, stderr: $(cat "$work/err")"
elif grep -q 'X connection to' "$work/err"; then
  fail "X server gone: Xlib spoke too: $(cat "$work/err")"
else
  echo "ok: X server gone: status 1, $line"
fi
stop_xvfb
start_xvfb 1280x1024x24

# Address space below what the game needs, from far too little up to nearly enough: whatever
# runs out is told, and nothing dies without a line. The sanitizers reserve terabytes of
# address space, so a limit means nothing to their build.
if ldd "$program" | grep -q libasan; then
  echo "--- too little memory: not measurable in the sanitizers' build"
else
  echo "--- too little memory (ulimit -v)"
  told_memory=0
  for limit in 26000 30000 34000 38000 42000 46000 50000; do
    (cd "$work" && ulimit -v "$limit" && exec "$program") >/dev/null 2>"$work/err" &
    game=$!
    for _ in $(seq 1 60); do
      kill -0 "$game" 2>/dev/null && ! grep -q . "$work/err" || break
      sleep 0.1
    done
    if kill -0 "$game" 2>/dev/null && ! grep -q . "$work/err"; then
      finish 1  # runs: enough memory for this much of the game
      continue
    fi
    finish 15  # pressing OK in the fatal message box, where one shows
    line=$(first_line)
    if grep -q 'error while loading shared libraries' "$work/err"; then
      continue  # the loader's own line, before the program runs
    elif [ "$status" -eq 0 ] || [ "$status" -gt 128 ] || [ -z "$line" ] || ! no_abort; then
      fail "ulimit -v $limit: status $status, stderr: $(cat "$work/err")"
    else
      [[ "$line" == *"Out of memory"* ]] && told_memory=$((told_memory + 1))
      echo "ok: ulimit -v $limit: status $status, $line"
    fi
  done
  [ "$told_memory" -gt 0 ] || fail "no limit was told as running out of memory"
fi

echo "--- too few files (ulimit -n)"
limits="9 10 11"
# The sanitizers' runtime takes a descriptor of its own to check memory: at 9 it has none left.
ldd "$program" | grep -q libasan && limits="10 11"
# UndefinedBehaviorSanitizer checks an object's type through a pipe of its own, which these
# limits leave no room for: in a sanitized build it would take its failure for a bad object.
# Its type checks are left out of these runs (no effect on other builds).
printf 'vptr:*\n' >"$work/no_pipe.supp"
for limit in $limits; do
  (cd "$work" && ulimit -n "$limit" &&
    UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}suppressions=$work/no_pipe.supp" exec "$program") \
    >/dev/null 2>"$work/err" &
  game=$!
  finish 30
  # Too few to open the layout's own pictures is said by the picture that could not be opened;
  # enough for those but not for play is said at the first prompt.
  line=$(grep '^pondrun:' "$work/err" | tail -n 1)
  if [ "$status" -ne 1 ] || ! [[ "$line" == "pondrun: Pondrun cannot run: too many open files"* ||
    "$line" == "pondrun: Cannot load picture "*": Too many open files" ]]; then
    fail "ulimit -n $limit: status $status, stderr: $(cat "$work/err")"
  else
    echo "ok: ulimit -n $limit: status 1, $line"
  fi
done

echo "--- a Wayland compositor that goes away"
if ! command -v weston >/dev/null 2>&1; then
  echo "Weston is not installed: skipped"
else
  runtime=$work/run
  mkdir -m 700 "$runtime"
  XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --use-pixman --socket=pondrun-end \
    --width=1024 --height=800 --idle-time=0 >"$work/weston.log" 2>&1 &
  weston_pid=$!
  for _ in $(seq 1 100); do [ -S "$runtime/pondrun-end" ] && break; sleep 0.1; done
  : >"$JOURNAL"
  (cd "$work" && exec env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=pondrun-end \
    PONDRUN_JOURNAL="$JOURNAL" "$program") >/dev/null 2>"$work/err" &
  game=$!
  # On the compositor once it asks its start prompt (which shows there, or, failing to, is
  # taken as answered).
  journal_wait 0 prompt 1 60 >/dev/null || fail "compositor gone: the game never asked its prompt"
  kill "$weston_pid"
  wait "$weston_pid" 2>/dev/null
  weston_pid=
  finish 15
  line=$(first_line)
  if [ "$status" -ne 1 ] || [ "$line" != "pondrun: Pondrun lost its display pondrun-end (the Wayland compositor went away)." ]; then
    fail "compositor gone: status $status, stderr: $(cat "$work/err")"
  else
    echo "ok: compositor gone: status 1, $line"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
