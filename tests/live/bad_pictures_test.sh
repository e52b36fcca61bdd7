#!/usr/bin/env bash
# Run-time pictures that are missing or broken: the game runs until the picture is first needed,
# then ends with a message that names the file (a line on stderr and a message box) and a
# non-zero status. Each case runs a copy of the program whose folder lacks one picture, or has
# a damaged one.
#   bad_pictures_test.sh PATH/TO/pondrun GROUP
# GROUP: frog-poses, home-and-damaged or snake.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/live_lib.sh"
live_init "$1"
group=$2

copy=$WORK/copy
program=$(copy_program "$copy")
originals=$(dirname "$PROGRAM")

# The cases: name, picture, damage, and what first needs the picture.
#   damage:  missing | truncated (the first half of the file) | not-a-picture (a text file)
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

# run_case NAME PICTURE DAMAGE NEED
run_case() {
  local name=$1 picture=$2 damage=$3 need=$4 path="$copy/$2" failures_before=$FAILURES
  local a b i seconds=15
  echo "--- $name: $picture $damage"
  cp "$originals/$picture" "$path"
  case "$damage" in
    missing) rm "$path" ;;
    truncated) head -c $(($(stat -c %s "$originals/$picture") / 2)) "$originals/$picture" >"$path" ;;
    not-a-picture) echo "this is not a picture" >"$path" ;;
  esac

  launch "$program"
  if ! answer_prompt 30 || ! find_game_window; then
    fail "$name: the game did not start (the picture is needed only later)"
    cat "$RUN_ERR"
    stop_game
    cp "$originals/$picture" "$path"
    return
  fi
  if [ "$need" = snake ]; then
    seconds=60
  else
    # Before the picture is needed the game runs: the traffic moves.
    a=$(shot "$picture-before1" 0 264 601 120)
    sleep 0.3
    b=$(shot "$picture-before2" 0 264 601 120)
    if ! kill -0 "$GAME_PID" 2>/dev/null || same_picture "$a" "$b"; then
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
  if ! grep -qF "$path" "$RUN_ERR"; then
    fail "$name: no message naming $path within $seconds s; stderr was:"
    cat "$RUN_ERR"
  fi
  if answer_prompt 10; then
    ok "$name: a message box showed; Return closed it"
  else
    fail "$name: no message box"
  fi
  if ! wait_exit 15; then
    fail "$name: the program did not end"
  elif [ "$EXIT_STATUS" -eq 0 ] || [ "$EXIT_STATUS" -ge 128 ]; then
    fail "$name: the program ended with status $EXIT_STATUS, wanted a failure status of its own"
  fi
  check_no_sanitizer_report
  stop_game
  cp "$originals/$picture" "$path"
  [ "$FAILURES" -eq "$failures_before" ] &&
    ok "$name: ended with status $EXIT_STATUS and $(grep '^pondrun: ' "$RUN_ERR")"
}

for c in "${cases[@]}"; do
  IFS='|' read -r name picture damage need <<<"$c"
  run_case "$name" "$picture" "$damage" "$need"
done
live_finish
