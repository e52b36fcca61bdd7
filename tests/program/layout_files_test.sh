#!/usr/bin/env bash
# The files the game reads at start-up and holds while it plays, through the real program:
#   broken   layout pictures of another size than their element (larger ones among them, and a
#            run-length bitmap claiming a huge size) end the game before its prompt, with a
#            message naming the file, a message box and status 1, without decoding them;
#   icon     a large valid icon is made smaller, and the game plays;
#   fonts    with few file descriptors, many window resizes keep the number of open files
#            constant and every label its font; with none to spare, the line says so.
#   layout_files_test.sh PATH/TO/pondrun GROUP
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/live_lib.sh"
live_init "$1"
group=$2

own_copy

# le BYTES VALUE: VALUE as BYTES bytes, least significant first.
le() {
  local i v=$2
  for ((i = 0; i < $1; i++)); do
    printf "\\x$(printf %02x $((v & 255)))"
    v=$((v >> 8))
  done
}

# rle_bitmap WIDTH HEIGHT: a bitmap of 8 bits a pixel in runs that claims WIDTH x HEIGHT pixels
# but holds 200 rows of one run of 255 pixels: about 1,000 bytes.
rle_bitmap() {
  local y runs=$((200 * 4 + 2)) at=$((14 + 40 + 8))
  le 1 66
  le 1 77
  le 4 $((at + runs)); le 4 0; le 4 $at
  le 4 40; le 4 "$1"; le 4 "$2"; le 2 1; le 2 8; le 4 1; le 4 $runs
  le 4 2835; le 4 2835; le 4 2; le 4 0
  le 4 0; le 4 $((0xff8000))
  for ((y = 0; y < 200; y++)); do le 1 255; le 1 1; le 2 0; done
  le 1 0; le 1 1
}

# vm_peak_kb: the most memory the running program has held, in KiB.
vm_peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$GAME_PID/status" 2>/dev/null; }

# broken_case NAME DAMAGE REASON: the program ends before its prompt with a message naming a
# layout file and giving REASON, a box, and status 1. (The start prompt would come first and
# hold the program: the line on stderr shows that none came.) The most memory it held is said.
broken_case() {
  local name=$1 damage=$2 reason=$3 failures_before=$FAILURES f i peak
  echo "--- $name"
  rm -rf "$COPY/layout" && cp -r "$ORIGINALS/layout" "$COPY/layout"
  case "$damage" in
    # Every layout GIF 4096x4096 (30 KB files): decoded in full they took 2 GB.
    huge-gifs)
      convert -size 4096x4096 xc:red "gif:$WORK/huge.gif"
      for f in "$COPY"/layout/*.gif; do cp "$WORK/huge.gif" "$f"; done
      ;;
    rle-claim) rle_bitmap 4096 4096 >"$COPY/layout/bay.bmp" ;;
    small-life) convert -size 25x25 xc:lime "gif:$COPY/layout/frog_life.gif" ;;
    wide-car) convert -size 41x40 xc:blue "gif:$COPY/layout/car_blue_left.gif" ;;
  esac
  launch "$COPY_PROGRAM"
  for i in $(seq 1 300); do
    grep -q '^pondrun: ' "$RUN_ERR" && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -qE "^pondrun: .*Cannot load picture $COPY/layout/[a-z_]+\.(gif|bmp): $reason" "$RUN_ERR"; then
    fail "$name: no message naming a layout file with \"$reason\"; stderr was:"
    cat "$RUN_ERR"
  fi
  peak=$(vm_peak_kb)
  box_ends_game "$name"
  stop_game
  [ "$FAILURES" -eq "$failures_before" ] &&
    ok "$name: ended with status 1 and $(grep '^pondrun: ' "$RUN_ERR") (peak ${peak:-?} KiB)"
}

case "$group" in
  broken)
    broken_case "twelve layout GIFs of 4096x4096" huge-gifs \
      "it is 4096x4096 pixels, the game needs [0-9]+x[0-9]+ here"
    broken_case "the bay in runs claiming 4096x4096" rle-claim \
      "it is 4096x4096 pixels, the game needs 121x73 here"
    broken_case "a 25x25 life icon (shown shrunk, drawn at 40x40)" small-life \
      "it is 25x25 pixels, the game needs 40x40 here"
    broken_case "a car one pixel too wide" wide-car "it is 41x40 pixels, the game needs 40x40 here"
    ;;
  icon)
    echo "--- a valid 2048x2048 icon"
    convert -size 2048x2048 xc:black -fill white -draw "rectangle 512,512 1535,1535" \
      -monochrome "BMP3:$COPY/layout/icon.bmp"
    ls -l "$COPY/layout/icon.bmp"
    start_game "$COPY_PROGRAM"
    if traffic_moves; then ok "the game plays"; else fail "the traffic does not move"; fi
    # _NET_WM_ICON holds the icon's width and height, then its pixels.
    size=$(xprop -id "$GAME_WIN" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | head -c 100 |
      sed -n 's/^_NET_WM_ICON = \([0-9]*\), \([0-9]*\),.*/\1x\2/p')
    if [ "$size" = 256x256 ]; then
      ok "the window's icon is 256x256"
    else
      fail "the window's icon is \"$size\", wanted 256x256"
    fi
    if grep -q . "$RUN_ERR"; then
      fail "stderr is not empty:"
      cat "$RUN_ERR"
    fi
    quit_with_esc
    ;;
  fonts)
    echo "--- 4 file descriptors"
    # The program gets its three standard files and nothing else the script holds open;
    # prlimit lowers the limit for the program alone. One line, read whole before it runs.
    # UndefinedBehaviorSanitizer checks an object's type through a pipe of its own, which a
    # limit of 4 has no room for: in a sanitized build it would take its failure for a bad
    # object. Its type checks are left out of this one run (no effect on other builds).
    printf 'vptr:*\n' >"$WORK/no_pipe.supp"
    printf '#!/bin/bash\nfor fd in $(ls /proc/$$/fd); do [ "$fd" -gt 2 ] && eval "exec $fd>&-"; done; UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}suppressions=%s" exec prlimit --nofile=4 "%s"\n' \
      "$WORK/no_pipe.supp" "$COPY_PROGRAM" >"$WORK/no_files.sh"
    chmod +x "$WORK/no_files.sh"
    launch "$WORK/no_files.sh"
    if ! wait_exit 15; then
      fail "the program did not end"
    elif [ "$EXIT_STATUS" -ne 1 ] ||
      ! grep -qx 'pondrun: Pondrun cannot open its display: too many open files.' "$RUN_ERR"; then
      fail "status $EXIT_STATUS and stderr:"
      cat "$RUN_ERR"
    else
      ok "status 1 and $(cat "$RUN_ERR")"
    fi
    stop_game

    echo "--- 300 window resizes with 16 file descriptors"
    printf '#!/bin/sh\nulimit -n 16 && exec "%s"\n' "$COPY_PROGRAM" >"$WORK/few_files.sh"
    chmod +x "$WORK/few_files.sh"
    start_game "$WORK/few_files.sh"
    before=$(ls "/proc/$GAME_PID/fd" | wc -l)
    # Each size another scale, so that the labels want their fonts at a new size each time.
    resizes=()
    for i in $(seq 0 299); do
      w=$((620 + (i % 100) * 6 + i / 100))
      resizes+=(windowsize "$GAME_WIN" "$w" $((w * 433 / 601)) sleep 0.03)
    done
    xdo "${resizes[@]}"
    # xdotool has ended, so the X server has done every resize (it syncs as it closes); the
    # game has taken them all in once it has gone round its loop twice more: it reads every
    # waiting event each time round, and draws at the new size.
    mark=$(journal_mark)
    journal_wait "$mark" present 2 >/dev/null || fail "the game drew nothing after the resizes"
    after=$(ls "/proc/$GAME_PID/fd" | wc -l)
    if [ "$after" -eq "$before" ]; then
      ok "$before files open before the resizes, as many after"
    else
      fail "$before files open before the resizes, $after after"
    fi
    xdo windowsize "$GAME_WIN" 1202 866
    mark=$(journal_mark)
    journal_wait "$mark" present 2 >/dev/null || fail "the game drew nothing after the last resize"
    find_game_window || fail "the game window is gone"
    if traffic_moves; then ok "the game plays"; else fail "the traffic does not move"; fi
    if grep -qiE 'font|too many open files' "$RUN_ERR"; then
      fail "the program complained:"
      cat "$RUN_ERR"
    fi
    quit_with_esc
    ;;
  *)
    echo "unknown group: $group"
    exit 2
    ;;
esac
live_finish
