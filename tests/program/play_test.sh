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

# A hop to the left moves the frog one column and changes the score; a hop right brings it back.
hop_left() {
  local before s i mark
  before=$(score_glyphs "$(shot score-before 0 0 601 33)")
  keys Left
  for i in $(seq 1 30); do
    s=$(shot hop-left)
    [ "$(lime_at "$s" $((START_X - 40)) "$START_Y")" -eq "$POSE_LIME" ] && break
    sleep 0.1
  done
  expect_lime "$s" $((START_X - 40)) "$START_Y" "$POSE_LIME" "a hop left moves the frog one column"
  expect_lime "$s" "$START_X" "$START_Y" 0 "the start square is empty after the hop"
  # The score panel shows it at its next tick.
  for i in $(seq 1 30); do
    [ "$(score_glyphs "$(shot score-after 0 0 601 33)")" != "$before" ] && break
    sleep 0.1
  done
  [ "$(score_glyphs "$WORK/score-after.png")" != "$before" ] &&
    ok "the score label changed" || fail "the score label did not change after a hop"
  mark=$(journal_mark)
  keys Right
  journal_wait "$mark" hop >/dev/null || fail "the hop back to the start square was not taken"
}

# Four hops up in one burst reach the middle strip, once the snake is out of reach and no car
# can reach the frog's column; the frog shows there and the score reads 400.
hop_to_middle_strip() {
  local s i clear=0
  calibrate_digits || return
  keys space
  [ "$(wait_score 0 5)" = 0 ] && ok "Space: the score reads 0 again" ||
    fail "after Space the score does not read 0"
  # The snake's crossings and the gaps in the traffic come and go at their own paces: a moment
  # when both let the frog through can be a minute or more away. The frog stays on the strip
  # while it is looked at: the snake must stay away for two seconds.
  for i in $(seq 1 240); do
    freeze
    if snake_clear "$START_X" 2000 && road_clear "$START_X"; then
      keys Up Up Up Up
      thaw
      clear=1
      break
    fi
    thaw
    sleep 0.25
  done
  [ "$clear" -eq 1 ] || { fail "no moment in 240 looks with the snake out of reach and the road clear"; return; }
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

# sprites_drawn MARK: how many sprites the game has drawn on their own (the death spin's poses)
# since line MARK of its journal.
sprites_drawn() { journal_after "$1" | grep -c ' present sprite$'; }

# spin_went_on MARK K: prints "yes" once more than K sprites are drawn since line MARK, or the
# next frog has come.
spin_went_on() {
  journal_after "$1" | awk -v k="$2" '$2 == "frog" || ($2 == "present" && $3 == "sprite" && ++n > k) { print "yes"; exit }'
}

# Hops into the lower river lane where no log is: the frog spins on the spot, then the next frog
# stands on the start square and one life icon fewer shows. LIVES_AFTER: the icons that should
# show afterwards, as lives_shown prints them.
drown() {
  local s i x seen="" pose mark death_at frog_at spins
  learn_poses
  mark=$(journal_mark)
  hop_into_water || { fail "no free water in the lower river lane, and road clear of cars, in 100 looks"; return; }
  x=$DEATH_X
  death_at=$(journal_wait "$mark" death) || { fail "the journal names no death after the hop into the water"; return; }
  # Every hop of the burst came before the death, as one chain: the frog died where it landed,
  # in the water, not on the way there.
  local hops
  hops=$(journal_after "$mark" | awk '$2 == "death" { exit } $2 == "hop" { n++ } END { print n + 0 }')
  [ "$hops" -eq "$WATER_HOPS" ] && ok "the journal: the $hops hops of the burst, then the death" ||
    fail "the journal: $hops hops before the death, wanted the burst's $WATER_HOPS"
  # The spin on screen: the death spot in screenshots of the stopped program until the next
  # frog comes; the logs wait through the spin. With k sprites drawn by then (the journal), the
  # k-th pose of the spin shows (the frog turns clockwise from facing up, three times), or the
  # next one when the program was stopped between drawing it and writing it down, or the one
  # before while the window system still draws (Wine puts a window's pixels on the X server a
  # little later); k = 0 is the frog that landed there, facing up.
  local turn=(U1 R1 D1 L1 U1) drawn want next before checked=0 bad=0
  for i in $(seq 1 100); do
    freeze
    drawn=$(sprites_drawn "$mark")
    if journal_find "$mark" frog 1 | grep -q .; then
      thaw
      break
    fi
    pose=$(pose_of "$(shot "spin$i" "$x" "$LOWER_RIVER_Y" 40 40)")
    thaw
    # The next look once the game has drawn its next pose (or the next frog has come).
    journal_poll 10 spin_went_on "$mark" "$drawn" >/dev/null
    seen="$seen $pose@$drawn"
    checked=$((checked + 1))
    want=U1
    [ "$drawn" -gt 0 ] && want=${turn[$(((drawn - 1) % 5))]}
    next=${turn[$((drawn % 5))]}
    before=U1
    [ "$drawn" -gt 1 ] && before=${turn[$(((drawn - 2) % 5))]}
    [ "$pose" = "$want" ] || [ "$pose" = "$next" ] || [ "$pose" = "$before" ] || bad=$((bad + 1))
  done
  echo "poses at the death spot during the spin (pose@sprites drawn):$seen"
  [ "$checked" -gt 0 ] && [ "$bad" -eq 0 ] &&
    ok "the frog spins clockwise where it drowned, as the game drew it ($checked screenshots)" ||
    fail "the spin at the death spot (x $x) does not follow the game's: $bad of $checked screenshots differ"
  # The spin as the game did it: fifteen poses, then the next frog after 2 s of its clock.
  frog_at=$(journal_wait "$mark" frog) || fail "the journal names no next frog after the death"
  spins=$(journal_after "$mark" | awk '$2 == "frog" { exit } $2 == "present" && $3 == "sprite" { n++ } END { print n + 0 }')
  [ "$spins" -eq 15 ] && [ -n "$frog_at" ] && [ "$frog_at" -ge $((death_at + 2000)) ] &&
    ok "the journal: fifteen poses drawn, the next frog 2 s after the death on the game's clock" ||
    fail "the journal: $spins poses drawn, the death at $death_at ms, the next frog at ${frog_at:-?} ms"
  # The next frog, and the score panel's next tick, which shows one life icon fewer.
  for i in $(seq 1 50); do
    s=$(shot after-death)
    [ "$(lime_at "$s" "$START_X" "$START_Y")" -eq "$POSE_LIME" ] &&
      [ "$(lives_shown "$s")" = "$LIVES_AFTER" ] && break
    sleep 0.2
  done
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
      mark=$(journal_mark)
      hop_into_water || fail "frog $life: no way into the water found"
      journal_wait "$mark" death >/dev/null || fail "frog $life: the journal names no death"
      # The spin, and the next frog; after the last one the game-over pause, then the prompt.
      if [ "$life" -lt 4 ]; then
        journal_wait "$mark" frog >/dev/null || fail "frog $life: no next frog came"
      else
        journal_wait "$mark" prompt >/dev/null || fail "the game did not open its prompt after the last frog"
      fi
    done
    if ! box=$(find_dialog 15); then
      fail "no prompt after the last frog was lost"
    else
      ok "the prompt opened after the last frog was lost"
      mark=$(journal_mark)
      # Typed on the keyboard, not sent to a window.
      press_return "$box" typed && ok "Return typed on the keyboard answered the prompt" ||
        fail "the prompt did not hear Return typed on the keyboard"
      journal_wait "$mark" frog >/dev/null || fail "the journal names no new frog after the prompt"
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
