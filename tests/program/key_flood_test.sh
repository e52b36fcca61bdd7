#!/usr/bin/env bash
# A flood of keys through the real program: thousands of random key-downs (arrows, Space and
# letters, never Q or Esc), singly, in bursts that wait while the program is stopped, and held
# down so that the keyboard repeats them; while the game plays, during the death and game-over
# pauses, and while the start prompt is open. Afterwards the program is alive and answers; a
# last flood waits while the program is stopped, and the Esc behind it ends the program soon,
# with status 0.
#   key_flood_test.sh PATH/TO/pondrun
# The keys are random but repeatable: PONDRUN_FLOOD_SEED picks them (default 2024).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/live_lib.sh"
live_init "$1"
RANDOM=${PONDRUN_FLOOD_SEED:-2024}
echo "key seed ${PONDRUN_FLOOD_SEED:-2024}"

letters=(a b c d e f g h i j k l m n o p r s t u v w x y z)
arrows=(Up Down Left Right)
SENT=0

# random_keys N [no-space]: N random key names, about half of them arrows.
random_keys() {
  local i r
  for i in $(seq 1 "$1"); do
    r=$((RANDOM % 10))
    if [ "$r" -lt 5 ]; then
      echo "${arrows[RANDOM % 4]}"
    elif [ "$r" -eq 5 ] && [ "${2:-}" != no-space ]; then
      echo space
    else
      echo "${letters[RANDOM % ${#letters[@]}]}"
    fi
  done
}

# flood N [no-space]: sends N random keys to the game window, a hundred at a time.
flood() {
  local all
  mapfile -t all < <(random_keys "$@")
  local i
  for ((i = 0; i < ${#all[@]}; i += 100)); do
    keys "${all[@]:i:100}"
  done
  SENT=$((SENT + ${#all[@]}))
}

# hold KEY SECONDS: holds a key down; after about 660 ms the keyboard repeats it every 40 ms.
hold() {
  xdo keydown "$1"
  sleep "$2"
  xdo keyup "$1"
  SENT=$((SENT + 1))
}

# settle SECONDS [answer]: waits until the game plays again; with "answer", closes the start
# prompt of a lost game on the way, else returns 2 as soon as the prompt is open. Fails when the
# program has ended or stays stuck.
settle() {
  local i
  for i in $(seq 1 "$1"); do
    kill -0 "$GAME_PID" 2>/dev/null || return 1
    traffic_moves 3 && return 0
    if find_dialog 1 >/dev/null; then
      [ "${2:-}" = answer ] || return 2
      answer_prompt 5
    fi
  done
  return 1
}

# A new game that holds still: once the game has taken no key for two seconds of its clock (the
# keys that waited are worked off), the frog shows on the start square and three life icons.
new_game() {
  local i s mark
  for i in 1 2 3 4 5; do
    mark=$(journal_mark)
    keys space
    settle 30 answer || return 1
    journal_quiet "$mark" key 2000 60 >/dev/null || continue
    s=$(shot new-game)
    [ "$(lime_at "$s" "$START_X" "$START_Y")" -ge 400 ] && [ "$(lives_shown "$s")" = 11100 ] &&
      return 0
  done
  return 1
}

# start_square_still SECONDS: true once the game has taken no key for a second of its clock
# and the frog shows on the start square; false when the start prompt is open.
start_square_still() {
  local mark
  mark=$(journal_mark)
  journal_quiet "$mark" key 1000 "$1" >/dev/null
  find_dialog 1 >/dev/null && return 1
  [ "$(lime_at "$(shot back)" "$START_X" "$START_Y")" -ge 400 ]
}

# drown_now: from the start square, hops into open water in one burst and waits until the
# journal names the death (the game then holds still for the spin). Prints the spot's x.
drown_now() {
  local mark
  mark=$(journal_mark)
  hop_into_water || return 1
  # Should the keys come late and the frog land on a log, it dies where the log carries it
  # out of the window: a death all the same.
  journal_wait "$mark" death 1 60 >/dev/null || return 1
  echo "$DEATH_X"
}

start_game
xdo windowfocus --sync "$GAME_WIN"

# 1. While the game plays: bursts that wait as one chain, keys as they come, held keys.
for round in 1 2 3 4 5 6; do
  if [ $((round % 2)) -eq 1 ]; then
    freeze
    flood 200
    thaw
  else
    flood 200
  fi
  hold "${arrows[RANDOM % 4]}" 1.2
done
echo "sent $SENT keys while playing"
if settle 60 answer; then ok "after the keys while playing the game goes on"; else
  fail "after the keys while playing the game does not go on"
  live_finish
fi

# 2. During death pauses and the game over, and while the start prompt is open. Deaths come
# from hops into open water. The keys sent during a pause are handled after it as one chain;
# without Space they can only cost lives, and a tail of keys brings the frog back to the start
# square (down to the bottom row, to the left edge, seven columns right) for the next hop into
# the water. Once no spare life shows, the next death ends the game: keys sent during it and
# during the game-over pause never reach the game, so Space may come too.
new_game || { fail "Space did not start a new game that holds still"; live_finish; }
lost=$(journal_mark)
deaths=0
for _ in $(seq 1 10); do
  find_dialog 1 >/dev/null && break
  s=$(shot before-death)
  last=0
  [ "$(lives_shown "$s")" = 00000 ] && last=1
  if ! x=$(drown_now); then
    fail "no death in the water"
    break
  fi
  deaths=$((deaths + 1))
  if [ "$last" -eq 1 ]; then
    flood 300
    hold "${arrows[RANDOM % 4]}" 1.2
    flood 300
    find_dialog 15 >/dev/null ||
      fail "no start prompt stayed open after the last death (keys sent to the game never answer it)"
    break
  fi
  flood 300 no-space
  keys Down Down Down Down Down Down Down Down Down Down \
    Left Left Left Left Left Left Left Left Left Left Left Left Left Left \
    Right Right Right Right Right Right Right
  settle 60
  case $? in
    1)
      fail "the game does not go on after a death pause full of keys"
      live_finish
      ;;
    2) break ;; # the keys lost the last life
  esac
  # The keys that waited behind the pause keep their spacing, so the game works them off for a
  # few seconds after it moves again: wait until the frog holds still on the start square.
  if ! start_square_still 60; then
    find_dialog 1 >/dev/null && break # the keys lost the last life
    fail "the frog did not come back to the start square after a death pause full of keys"
    break
  fi
done
echo "sent $SENT keys in all so far; $deaths deaths in the water"
box=$(find_dialog 5) || { fail "the start prompt is not open after the game was lost"; live_finish; }
ok "the lost game led to the start prompt"

# The window behind the prompt is drawn as it stays once the journal names the prompt.
journal_wait "$lost" prompt >/dev/null || fail "the journal names no prompt after the game was lost"
prompt_a=$(shot prompt-before)
# The box took the keyboard when it opened; the keys held below are typed into the game window,
# as by a player who clicked it: they answer nothing.
xdo windowfocus --sync "$GAME_WIN"
flood 500
hold Up 1.2
flood 500
hold space 1.2
# Before the prompt is answered, the game has read every key sent: the box drops them.
input_read || fail "the game did not read the keys sent while the prompt was open"
echo "sent $SENT keys in all"
kill -0 "$GAME_PID" 2>/dev/null || { fail "the program ended during the flood"; live_finish; }
[ "$(find_dialog 1)" = "$box" ] && ok "the start prompt is still open after 1000 keys" ||
  fail "the start prompt closed during the flood"
# While the prompt is open the game stands still and takes no keys: the window does not change.
same_picture "$prompt_a" "$(shot prompt-after)" && ok "the keys did not reach the game behind the prompt" ||
  fail "the window changed while the start prompt was open"
mark=$(journal_mark)
answer_prompt 5
journal_wait "$mark" frog >/dev/null || fail "no new game after the prompt was answered"
taken=$(journal_after "$lost" | awk '$2 == "prompt" { open = 1 } open && $2 == "frog" { exit } open && $2 == "key" { n++ } END { print n + 0 }')
[ "$taken" -eq 0 ] && ok "the game took none of the keys sent while the prompt was open" ||
  fail "the game took $taken keys while the prompt was open"
# The score panel's first tick of the new game leaves three life icons.
for i in $(seq 1 50); do
  s=$(shot answered)
  [ "$(lives_shown "$s")" = 11100 ] && break
  sleep 0.2
done
[ "$(lives_shown "$s")" = 11100 ] && ok "the new game shows three life icons" ||
  fail "after the prompt: life icons $(lives_shown "$s"), wanted 11100"
expect_lime "$s" "$START_X" "$START_Y" "$POSE_LIME" "the new game's frog stands on the start square"
traffic_moves && ok "the traffic moves" || fail "the traffic does not move after the prompt"
mark=$(journal_mark)
keys Left
journal_wait_then "$mark" hop present >/dev/null || fail "the hop left was not taken and drawn"
expect_lime "$(shot last-hop)" $((START_X - 40)) "$START_Y" "$POSE_LIME" "a hop left still moves the frog"

# 3. A flood that waits while the program is stopped, as behind a busy or swapped-out game,
# then Esc. Taking the keys in costs time in proportion to their number and the waiting keys
# are bounded, so Esc ends the program soon after the program goes on. Only keys that cannot
# kill the frog on the start strip (Left, Right, Down, letters), so that no death pause stands
# in Esc's way. The goal is half a second; the limit here is generous for loaded machines and
# the sanitizers (pondrun_flood_probe reports the curve).
harmless=(Left Right Down a e k m s z)
FLOOD=${PONDRUN_FLOOD_KEYS:-20000}
mark=$(journal_mark)
freeze
for ((n = 0; n < FLOOD; n += 500)); do
  batch=()
  for ((i = 0; i < 500; i++)); do batch+=("${harmless[RANDOM % ${#harmless[@]}]}"); done
  keys "${batch[@]}"
done
keys Escape
xdo getwindowname "$GAME_WIN" >/dev/null  # the X server has every key
start=$(date +%s%N)
kill -CONT "$GAME_PID"
if wait_exit 30; then
  took=$((($(date +%s%N) - start) / 1000000))
  echo "Esc after $FLOOD waiting keys ended the program in $took ms (polled every 100 ms)"
  # What keeps Esc near: the keys that wait are bounded (10,000, the newest kept), so the game
  # takes far fewer than were sent before the Esc that ends it: those that wait, and the few it
  # handled while the rest were still being read in. (The time is pondrun_flood_probe's.)
  taken=$(tail -n +"$((mark + 1))" "$JOURNAL" | grep -c ' key ')
  last=$(tail -n +"$((mark + 1))" "$JOURNAL" | grep ' key ' | tail -n 1 | cut -d' ' -f3)
  [ "$last" = 27 ] && ok "Esc was the last key the game took" ||
    fail "the last key the game took was '${last:-none}', not Esc (27)"
  [ "$taken" -lt "$FLOOD" ] && ok "the game took $taken keys, Esc among them, of $FLOOD sent: the waiting ones were bounded" ||
    fail "the game took $taken keys of a flood of $FLOOD: the waiting keys were not bounded"
  [ "$EXIT_STATUS" -eq 0 ] && ok "the program ended with status 0" ||
    fail "the program ended with status $EXIT_STATUS"
else
  fail "the program did not end within 30 s of Esc after a flood of $FLOOD keys"
fi
check_no_sanitizer_report
live_finish
