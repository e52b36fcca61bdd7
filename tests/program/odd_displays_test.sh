#!/usr/bin/env bash
# Displays the game cannot use end it with one clear line: an 8-bit X server (no visual SDL can
# draw into, and no renderer), and a display that accepts the connection and never answers (a
# stopped X server), which is given up after a bounded wait, and where SIGTERM and SIGINT end
# the game at once meanwhile.
#   odd_displays_test.sh PATH/TO/pondrun
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
program=$(readlink -f "$1")
work=$(mktemp -d /tmp/pondrun-odd.XXXXXX)
failures=0
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2>/dev/null
  rm -rf "$work"
  stop_xvfb
}

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# one_line FILE EXPECTED: FILE holds the line EXPECTED (a pattern), and besides it at most the
# sanitizers' summary.
one_line() {
  [[ "$(head -n 1 "$1")" == $2 ]] || return 1
  [ "$(grep -c . "$1")" -eq 1 ] || grep -q '^Suppressions used' "$1"
}

# run_game SECONDS [NAME=VALUE...]: runs the program for at most SECONDS; sets status and took
# (whole seconds).
run_game() {
  local limit=$1 start
  shift
  start=$(date +%s)
  (cd "$work" && exec env "$@" SDL_AUDIODRIVER=dummy timeout "$limit" "$program") \
    >"$work/out" 2>"$work/err"
  status=$?
  took=$(($(date +%s) - start))
}

echo "--- an 8-bit X server"
start_xvfb 640x480x8
trap cleanup EXIT  # after start_xvfb, which sets a trap of its own
run_game 30
if [ "$status" -ne 1 ]; then
  fail "8-bit display: status $status, wanted 1"
  cat "$work/err"
elif ! one_line "$work/err" 'pondrun: Pondrun cannot draw on this display (no surface: *; no renderer: *).'; then
  fail "8-bit display: stderr was not the one line wanted:"
  cat "$work/err"
else
  echo "ok: 8-bit display: $(head -n 1 "$work/err")"
fi
stop_xvfb

echo "--- a display that accepts the connection and never answers"
# A listening socket that is never read: the kernel completes the connection, nothing replies.
for n in $(seq 150 199); do
  perl -MIO::Socket::INET -e '
    my $s = IO::Socket::INET->new(Listen => 5, LocalAddr => "127.0.0.1",
                                  LocalPort => 6000 + $ARGV[0], ReuseAddr => 1) or exit 3;
    $| = 1; print "listening\n"; sleep 600;' "$n" >"$work/listener" 2>/dev/null &
  listener=$!
  for _ in $(seq 1 50); do
    [ -s "$work/listener" ] || ! kill -0 "$listener" 2>/dev/null && break
    sleep 0.1
  done
  [ -s "$work/listener" ] && break
  wait "$listener" 2>/dev/null
  listener=
done
if [ -z "$listener" ]; then
  fail "no free TCP port for the silent display"
else
  display=127.0.0.1:$n
  run_game 60 DISPLAY="$display"
  wanted="pondrun: Pondrun needs a graphical display: no display found (display $display does not answer)."
  if [ "$status" -ne 1 ] || [ "$took" -gt 15 ]; then
    fail "silent display: status $status after $took s, wanted 1 within 15 s"
  elif ! one_line "$work/err" "$wanted"; then
    fail "silent display: stderr was not the one line wanted:"
    cat "$work/err"
  else
    echo "ok: silent display: given up after $took s: $(head -n 1 "$work/err")"
  fi

  for signal in TERM INT; do
    # Started as its own job: a background command of a script would otherwise ignore SIGINT.
    set -m
    (cd "$work" && exec env DISPLAY="$display" SDL_AUDIODRIVER=dummy "$program") \
      >"$work/out" 2>"$work/err" &
    game=$!
    set +m
    # The signal comes while the game waits on the display: once its connection stands (the
    # kernel completes it; nothing ever answers on it).
    for _ in $(seq 1 300); do
      ss -tnp state established "( dport = :$((6000 + n)) )" 2>/dev/null | grep -q "pid=$game," && break
      sleep 0.1
    done
    kill "-$signal" "$game"
    if ends_within "$game" 20; then
      wait "$game"
      echo "ok: silent display: SIG$signal ended the game at once (status $?)"
    else
      fail "silent display: SIG$signal did not end the game within 2 s"
      kill -KILL "$game" 2>/dev/null
      wait "$game" 2>/dev/null
    fi
  done
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
