#!/usr/bin/env bash
# Run-time pictures that are missing or broken: the game runs until the picture is first needed,
# then ends with a message that names the file (a line on stderr and a message box) and a
# non-zero status. Each case runs a copy of the program whose folder lacks one picture, or has
# a damaged one.
#   bad_pictures_test.sh PATH/TO/pondrun GROUP
# GROUP: frog-poses, home-and-damaged, odd-files, snake, or damaged (one damaged picture alone,
# for the slower run under Wine).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/live_lib.sh"
live_init "$1"
group=$2

own_copy

# The cases: name, picture, damage, what first needs the picture, and (optionally) the reason
# the message must give.
#   damage:  missing | truncated (the first half of the file) | not-a-picture (a text file)
#            | tiny (a 1x1 GIF) | large (a 400x300 GIF) | png (a PNG under the GIF's name)
#            | directory | fifo (a named pipe) | huge-claim (the frame's height set to 65535)
#   need:    keys: a burst of keys sent while the program is stopped (no collision check
#            between them); snake: the snake's first crossing, which starts at random within
#            a few seconds and changes its picture at its second and fourth moves
case "$group" in
  frog-poses)
    cases=(
      "jump up|frogU2.gif|missing|Up"
      "land up|frogU1.gif|missing|Up"
      "jump down|frogD2.gif|missing|Up Down"
      "land down|frogD1.gif|missing|Up Down"
      "jump left|frogL2.gif|missing|Left"
      "land left|frogL1.gif|missing|Left"
      "jump right|frogR2.gif|missing|Right"
      "land right|frogR1.gif|missing|Right"
    )
    ;;
  home-and-damaged)
    cases=(
      "home|frogHome.gif|missing|Up Up Up Up Up Up Up Up"
      "truncated GIF|frogL1.gif|truncated|Left"
      "text under a picture's name|frogR2.gif|not-a-picture|Right"
    )
    ;;
  odd-files)
    cases=(
      "1x1 jump picture|frogU2.gif|tiny|Up|it is 1x1 pixels, the game needs 40x40 here"
      "400x300 landing picture|frogL1.gif|large|Left|it is 400x300 pixels, the game needs 40x40"
      "PNG under a GIF's name|frogR2.gif|png|Right|not a GIF picture (a PNG picture)"
      "a directory|frogD2.gif|directory|Up Down|a directory, not a file"
      "a named pipe|frogU1.gif|fifo|Up|a named pipe, not a file"
      "a frame 65535 high|frogL2.gif|huge-claim|Left|the picture claims 40x65535 pixels"
    )
    ;;
  damaged)
    cases=("truncated GIF|frogL1.gif|truncated|Left")
    ;;
  snake)
    cases=(
      "first snake picture|snake1.gif|missing|snake"
      "second snake picture|snake2.gif|missing|snake"
    )
    ;;
  *)
    echo "unknown group: $group"
    exit 2
    ;;
esac

# restore PATH PICTURE: the original picture back in its place, whatever the damage was.
restore() {
  rm -rf "$1"
  cp "$ORIGINALS/$2" "$1"
}

# run_case NAME PICTURE DAMAGE NEED [REASON]
run_case() {
  local name=$1 picture=$2 damage=$3 need=$4 reason=${5:-} path="$COPY/$2" failures_before=$FAILURES
  local i seconds=15
  echo "--- $name: $picture $damage"
  restore "$path" "$picture"
  case "$damage" in
    missing) rm "$path" ;;
    truncated) head -c $(($(stat -c %s "$ORIGINALS/$picture") / 2)) "$ORIGINALS/$picture" >"$path" ;;
    not-a-picture) echo "this is not a picture" >"$path" ;;
    tiny) convert -size 1x1 xc:red "gif:$path" ;;
    large) convert -size 400x300 xc:red "gif:$path" ;;
    png) convert "$ORIGINALS/$picture" "png:$path" ;;
    directory) rm "$path" && mkdir "$path" ;;
    fifo) rm "$path" && mkfifo "$path" ;;
    # The frame's descriptor follows the screen (13 bytes), the palette and the transparency
    # block (8): its height is at 8 and 9 within it.
    huge-claim)
      local palette=$((3 << (($(od -An -tu1 -j10 -N1 "$path") & 7) + 1)))
      printf '\xff\xff' | dd of="$path" bs=1 seek=$((13 + palette + 8 + 7)) conv=notrunc 2>/dev/null
      ;;
  esac

  launch "$COPY_PROGRAM"
  if ! answer_prompt 30 || ! find_game_window; then
    fail "$name: the game did not start (the picture is needed only later)"
    cat "$RUN_ERR"
    stop_game
    restore "$path" "$picture"
    return
  fi
  if [ "$need" = snake ]; then
    seconds=60
  else
    # Before the picture is needed the game runs: the traffic moves.
    if ! kill -0 "$GAME_PID" 2>/dev/null || ! traffic_moves; then
      fail "$name: the game is not running before the picture is needed"
    fi
    freeze
    # shellcheck disable=SC2086
    keys $need
    thaw
  fi
  # The line on stderr comes first, then the message box, which holds the program until closed.
  for i in $(seq 1 $((seconds * 10))); do
    grep -q '^pondrun: ' "$RUN_ERR" && break
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.1
  done
  if ! grep -qF "$(as_shown "$path")" "$RUN_ERR"; then
    fail "$name: no message naming $(as_shown "$path") within $seconds s; stderr was:"
    cat "$RUN_ERR"
  elif [ -n "$reason" ] && ! grep -qF "$reason" "$RUN_ERR"; then
    fail "$name: the message does not say \"$reason\"; stderr was:"
    cat "$RUN_ERR"
  fi
  box_ends_game "$name"
  stop_game
  restore "$path" "$picture"
  [ "$FAILURES" -eq "$failures_before" ] &&
    ok "$name: ended with status $EXIT_STATUS and $(grep '^pondrun: ' "$RUN_ERR")"
}

for c in "${cases[@]}"; do
  IFS='|' read -r name picture damage need reason <<<"$c"
  run_case "$name" "$picture" "$damage" "$need" "$reason"
done
live_finish
