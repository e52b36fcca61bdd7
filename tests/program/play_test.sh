#!/usr/bin/env bash
# The real program played the way a player meets it, on a private X server: real key events in,
# screenshots of the window out.
#   play_test.sh PATH/TO/pondrun CASE
# CASE:
#   middle-strip     four hops up reach the middle strip; the frog shows there, the score reads 400
#   drown            a hop into open water: the frog spins, a life goes, the next frog starts
#   bay              a frog hopped through road and river settles in the bay above the start
#   hold-space-esc   a held arrow key keeps hopping; Space starts a new game; Esc ends the program
#   no-wave-files    the game without any wave file plays the same, and silently
#   no-audio-device  the game on an audio driver that does not exist plays the same
#   game-over        four frogs drowned: the start prompt opens over the game and hears the
#                    keyboard (no window manager hands it the focus), and Return starts a new game
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/live_lib.sh"
live_init "$1"
case_name=$2

# The window as a new game shows it: the seated frog on the start square, three spare lives,
# five empty bays.
check_new_game() {
  local s bay
  s=$(shot new-game)
  expect_lime "$s" "$START_X" "$START_Y" "$SEATED_LIME" "the seated frog waits on the start square"
  [ "$(lives_shown "$s")" = 11100 ] && ok "three life icons show" ||
    fail "life icons shown (right-most first): $(lives_shown "$s"), wanted 11100"
  for bay in 0 1 2 3 4; do
    [ "$(count "$s" $((40 + 120 * bay)) "$HOME_Y" 40 40 000000)" -eq $((1600 * K * K)) ] ||
      fail "bay $bay is not empty and dark"
  done
}

# A hop to the left moves the frog one column and changes the score.
hop_left() {
  local before s i
  before=$(score_glyphs "$(shot score-before 0 0 601 33)")
  keys Left
  for i in $(seq 1 30); do
    s=$(shot hop-left)
    [ "$(lime_at "$s" $((START_X - 40)) "$START_Y")" -eq "$POSE_LIME" ] && break
    sleep 0.1
  done
  expect_lime "$s" $((START_X - 40)) "$START_Y" "$POSE_LIME" "a hop left moves the frog one column"
  expect_lime "$s" "$START_X" "$START_Y" 0 "the start square is empty after the hop"
  sleep 0.2
  [ "$(score_glyphs "$(shot score-after 0 0 601 33)")" != "$before" ] &&
    ok "the score label changed" || fail "the score label did not change after a hop"
  keys Right
  sleep 0.3
}

# Four hops up in one burst (no collision check on the way) reach the middle strip, once the
# snake is out of reach; the frog shows there and the score reads 400.
hop_to_middle_strip() {
  local s i clear=0
  calibrate_digits || return
  keys space
  [ "$(wait_score 0 5)" = 0 ] && ok "Space: the score reads 0 again" ||
    fail "after Space the score does not read 0"
  for i in $(seq 1 60); do
    freeze
    s=$(shot snake$i)
    if snake_clear "$s"; then
      keys Up Up Up Up
      thaw
      clear=1
      break
    fi
    thaw
    sleep 0.5
  done
  [ "$clear" -eq 1 ] || { fail "the snake never left the middle strip"; return; }
  # The frog is looked at first: the snake may come by a few seconds later.
  for i in $(seq 1 30); do
    s=$(shot middle-strip)
    [ "$(lime_at "$s" "$START_X" "$MIDDLE_STRIP_Y")" -eq "$POSE_LIME" ] && break
    sleep 0.1
  done
  expect_lime "$s" "$START_X" "$MIDDLE_STRIP_Y" "$POSE_LIME" "the frog sits on the middle strip, facing up"
  expect_lime "$s" "$START_X" "$START_Y" 0 "the start square is empty"
  local got
  got=$(wait_score 400 2)
  [ "$got" = 400 ] && ok "the score label reads 400" || fail "the score label reads '$got', wanted 400"
}

# Hops into the lower river lane where no log is: the frog spins on the spot, then the next frog
# stands on the start square and one life icon fewer shows. LIVES_AFTER: the icons that should
# show afterwards, as lives_shown prints them.
drown() {
  local s i x spins seen start_lime
  hop_into_water || { fail "no free water in the lower river lane in 50 looks"; return; }
  x=$DEATH_X
  # The spin lasts 2 s: fifteen poses of 100 ms, the last held 500 ms more.
  local t0=$SECONDS ms0 every
  ms0=$(date +%s%3N)
  for i in $(seq 1 40); do
    shot "spin$i" "$x" "$LOWER_RIVER_Y" 40 40 >/dev/null
    [ $((SECONDS - t0)) -ge 3 ] && break
  done
  spins=$i
  every=$((($(date +%s%3N) - ms0) / spins))
  seen=$(for i in $(seq 1 "$spins"); do printf "%s " "$(pose_of "$WORK/spin$i.png")"; done)
  echo "poses at the death spot, one screenshot every $every ms: $seen"
  # The poses change every 100 ms: screenshots more than 120 ms apart may step three poses at
  # once, which looks like one back (under Wine a screenshot takes that long).
  if [ "$every" -gt 120 ]; then
    echo "the direction of the spin is not checked: screenshots $every ms apart"
  else
    echo "$seen" | awk '{
        order["U1"] = 0; order["R1"] = 1; order["D1"] = 2; order["L1"] = 3
        for (i = 1; i <= NF; i++) {
          if ($i == "?") bad = 1
          if ($i in order) {
            distinct[$i] = 1
            if (last != "" && (order[$i] - order[last] + 4) % 4 == 3) back = 1
            last = $i
          }
        }
        n = 0; for (p in distinct) n++
        exit !(n >= 3 && !bad && !back)
      }' && ok "the frog spins clockwise where it drowned" ||
      fail "no clockwise spin at the death spot (x $x): $seen"
  fi
  for i in $(seq 1 50); do
    s=$(shot after-death)
    start_lime=$(lime_at "$s" "$START_X" "$START_Y")
    [ "$start_lime" -eq "$POSE_LIME" ] && break
    sleep 0.2
  done
  sleep 0.3  # the score panel's next tick
  s=$(shot after-death)
  expect_lime "$s" "$START_X" "$START_Y" "$POSE_LIME" "the next frog stands on the start square, facing up"
  expect_lime "$s" "$x" "$LOWER_RIVER_Y" 0 "the dead frog is gone from the water"
  [ "$(lives_shown "$s")" = "$LIVES_AFTER" ] && ok "one life icon fewer shows" ||
    fail "life icons shown (right-most first): $(lives_shown "$s"), wanted $LIVES_AFTER"
}

# Eight hops up in one burst: seven through road and river, the eighth from the top river row
# into the bay above the start square. The frog stays in its bay; a new frog starts.
settle_in_bay() {
  local s i mark bay_at frog_at
  s=$(shot before-bay)
  [ "$(count "$s" "$START_X" "$HOME_Y" 40 40 000000)" -eq $((1600 * K * K)) ] ||
    fail "the bay above the start square is not empty before the hops"
  mark=$(journal_mark)
  freeze
  keys Up Up Up Up Up Up Up Up
  thaw
  for i in $(seq 1 30); do
    s=$(shot in-bay)
    [ "$(lime_at "$s" "$START_X" "$HOME_Y")" -eq "$HOME_LIME" ] && break
    sleep 0.1
  done
  expect_lime "$s" "$START_X" "$HOME_Y" "$HOME_LIME" "the frog sits in the bay above the start square"
  # The game's journal: the bay above the start square, its pause, then the next frog drawn.
  bay_at=$(journal_wait "$mark" "bay 2") || fail "the journal names no frog settled in bay 2"
  frog_at=$(journal_wait "$mark" frog) || fail "the journal names no new frog after the bay"
  [ -n "$bay_at" ] && [ -n "$frog_at" ] && [ "$frog_at" -ge $((bay_at + 1500)) ] &&
    ok "the next frog came after the 1.5 s pause of the game's clock" ||
    fail "bay at ${bay_at:-?} ms, the next frog at ${frog_at:-?} ms: not 1500 ms apart"
  journal_wait "$(grep -n " frog$" "$JOURNAL" | tail -n 1 | cut -d: -f1)" present >/dev/null ||
    fail "the window was not presented after the next frog came"
  s=$(shot after-bay)
  expect_lime "$s" "$START_X" "$HOME_Y" "$HOME_LIME" "the frog stays in its bay"
  expect_lime "$s" "$START_X" "$START_Y" "$SEATED_LIME" "a fresh frog waits on the start square"
  for i in 0 1 3 4; do
    [ "$(count "$s" $((40 + 120 * i)) "$HOME_Y" 40 40 000000)" -eq $((1600 * K * K)) ] ||
      fail "bay $i is no longer empty"
  done
}

# A held arrow key keeps hopping: Left held on the start strip, where nothing can kill the frog,
# takes it from the start square to the left edge in seven hops of one point each. (Up held
# through the traffic meets the cars, as it should.) Then Space starts a new game.
hold_left_then_space() {
  local i got s
  calibrate_digits || return
  keys space
  [ "$(wait_score 0 5)" = 0 ] || fail "after Space the score does not read 0"
  local mark
  mark=$(journal_mark)
  xdotool windowfocus --sync "$GAME_WIN"
  xdotool keydown Left
  # Held until the game has made the seven hops to the left edge, by its own journal.
  journal_wait "$mark" hop 7 >/dev/null || fail "holding Left: fewer than 7 hops in the journal"
  xdotool keyup Left
  got=$(wait_score 7 10)
  [ "$got" = 7 ] && ok "holding Left hopped again and again, to the left edge: score 7" ||
    fail "holding Left for 1.5 s: the score reads '$got', wanted 7"
  expect_lime "$(shot held)" 0 "$START_Y" "$POSE_LIME" "the frog stands at the left edge"
  keys space
  got=$(wait_score 0 15)
  [ "$got" = 0 ] && ok "Space: a new game, the score reads 0" ||
    fail "after Space the score reads '$got', wanted 0"
  s=$(shot after-space)
  [ "$(lime_at "$s" "$START_X" "$START_Y")" -gt 0 ] && ok "the frog is back on the start square" ||
    fail "no frog on the start square after Space"
}

case "$case_name" in
  middle-strip)
    start_game
    check_new_game
    hop_to_middle_strip
    quit_with_esc
    ;;
  drown)
    start_game
    check_new_game
    LIVES_AFTER=11000 drown
    quit_with_esc
    ;;
  bay)
    start_game
    check_new_game
    settle_in_bay
    quit_with_esc
    ;;
  hold-space-esc)
    start_game
    hold_left_then_space
    quit_with_esc
    ;;
  no-wave-files | no-audio-device)
    if [ "$case_name" = no-wave-files ]; then
      program=$(copy_program "$WORK/copy")
      rm "$WORK"/copy/*.wav
      start_game "$program" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/heard.raw"
    else
      start_game SDL_AUDIODRIVER=nonexistent-driver
    fi
    check_new_game
    hop_left
    LIVES_AFTER=11000 drown
    settle_in_bay
    quit_with_esc
    if grep -q '^pondrun:' "$RUN_ERR"; then
      fail "the program reported a fault:"
      cat "$RUN_ERR"
    fi
    if [ "$case_name" = no-wave-files ]; then
      size=$(stat -c %s "$WORK/heard.raw" 2>/dev/null || echo 0)
      # At least a second of sound went to the device, all of it silence.
      if [ "$size" -lt 176400 ]; then
        fail "the audio device got only $size bytes"
      elif cmp -s -n "$size" "$WORK/heard.raw" /dev/zero; then
        ok "$size bytes of sound, all silence"
      else
        fail "something was heard although no wave file was there"
      fi
    fi
    ;;
  game-over)
    start_game
    for life in 1 2 3 4; do
      hop_into_water || fail "frog $life: no way into the water found"
      sleep 3  # the death spin, and the next frog
    done
    if ! box=$(find_dialog 15); then
      fail "no prompt after the last frog was lost"
    else
      ok "the prompt opened after the last frog was lost"
      sleep 0.3  # the box reacts on release, once it is drawn
      xdo key Return  # typed on the keyboard, not sent to a window
      gone=0
      for i in $(seq 1 50); do
        xwininfo -id "$box" 2>/dev/null | grep -q 'IsViewable' || { gone=1; break; }
        sleep 0.1
      done
      [ "$gone" -eq 1 ] && ok "Return typed on the keyboard answered the prompt" ||
        fail "the prompt did not hear Return typed on the keyboard"
      for i in $(seq 1 50); do
        [ "$(lives_shown "$(shot new-game 0 0 601 433)")" = 11100 ] && break
        sleep 0.2
      done
      [ "$(lives_shown "$(shot new-game 0 0 601 433)")" = 11100 ] && ok "a new game began" ||
        fail "no new game after the prompt"
    fi
    quit_with_esc
    ;;
  *)
    echo "unknown case: $case_name"
    exit 2
    ;;
esac
live_finish
