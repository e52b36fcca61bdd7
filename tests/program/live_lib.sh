# shellcheck shell=bash disable=SC2034  # the constants and results are for the scripts that source it
# Shell helpers for the live tests: the real program on a private X server, driven with real key
# events and read back from screenshots of its window. Source it, then call live_init.
#
# Places are given in field pixels (the 601 x 433 field at 15 twips per pixel); the helpers
# multiply them by the window's whole-number scale K.
#
# Determinism: the traffic moves in real time, so a test never waits for a gap in it. Keys that
# are already waiting are handled before any due tick, and every hop lets waiting events run, so
# a burst of keys sent while the program is stopped (freeze ... thaw) is handled as one chain
# with no collision check in between. A test that needs a gap looks for one in the game's own
# state while the program is stopped (its journal names where the traffic is at every tick) and
# only then sends its keys.

LIVE_HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$LIVE_HERE/xvfb_lib.sh"
. "$LIVE_HERE/journal_lib.sh"

# Colours of the field and of the frog's pictures.
GREEN=008000
TEAL=00C0C0
LIME=00FF00
# Lime pixels of one 40 x 40 frog picture at scale 1: a resting pose after a hop or a death
# ("frogU1.gif" and its three turns), and the seated frog (the stored one and "frogHome.gif").
POSE_LIME=519
SEATED_LIME=708
HOME_LIME=706
# The start square, and the frog's rows, in field pixels.
START_X=280
START_Y=384
MIDDLE_STRIP_Y=224
LOWER_RIVER_Y=184
HOME_Y=64

FAILURES=0
GAME_PID=
GAME_WIN=
K=1
RUNS=0

# xdo ARGS...: xdotool, without its harmless complaint about Xvfb's input focus.
xdo() {
  xdotool "$@" 2>&1 | grep -v '^XGetInputFocus returned' >&2
  return "${PIPESTATUS[0]}"
}

fail() {
  echo "FAIL: $*"
  FAILURES=$((FAILURES + 1))
}

ok() { echo "ok: $*"; }

# live_init PROGRAM: a private X server and a work folder ($WORK) that go when the script ends.
live_init() {
  PROGRAM=$(readlink -f "$1")
  start_xvfb 1280x1024x24
  WORK=$XVFB_DIR/live
  mkdir -p "$WORK"
  # What the script says goes to its log too, kept with the screenshots when a check fails.
  exec > >(tee "$WORK/test.log") 2>&1
  trap live_cleanup EXIT
  # An X server resets when its last client leaves, and a client that connects meanwhile is
  # refused ("cannot open display"): one client stays connected while the script runs.
  xprop -root -spy >/dev/null 2>&1 &
  KEEPER_PID=$!
}

live_cleanup() {
  stop_game
  [ -n "${KEEPER_PID:-}" ] && kill "$KEEPER_PID" 2>/dev/null && wait "$KEEPER_PID" 2>/dev/null
  if [ "$FAILURES" -ne 0 ] && [ -n "${WORK:-}" ] && [ -d "$WORK" ]; then
    local keep
    keep="${PONDRUN_LIVE_KEEP:-/tmp}/pondrun-live-$(basename "$0" .sh)-$$"
    mkdir -p "$keep" && cp -r "$WORK"/. "$keep"/ && cp "$XVFB_DIR/log" "$keep/xvfb.log" &&
      echo "screenshots and output kept in $keep"
  fi
  stop_xvfb
}

# live_finish: the verdict of the whole script.
live_finish() {
  if [ "$FAILURES" -ne 0 ]; then
    echo "$FAILURES check(s) failed"
    exit 1
  fi
  echo "all checks passed"
  exit 0
}

# stop_game: ends a program still running (a failed test); a no-op once it has ended.
stop_game() {
  if [ -n "$GAME_PID" ] && kill -0 "$GAME_PID" 2>/dev/null; then
    kill -CONT "$GAME_PID" 2>/dev/null
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
  fi
  GAME_PID=
}

# launch [PROGRAM] [NAME=VALUE...]: starts the program (by default the one under test) from the
# work folder in the background. Its output goes to $RUN_OUT and $RUN_ERR. PONDRUN_LIVE_RUNNER
# names a program that runs it (wine, for the Windows program), which becomes the process.
launch() {
  local program=$PROGRAM
  if [ $# -gt 0 ] && [ "${1#*=}" = "$1" ]; then
    program=$1
    shift
  fi
  RUNS=$((RUNS + 1))
  RUN_OUT=$WORK/run$RUNS.out
  RUN_ERR=$WORK/run$RUNS.err
  JOURNAL=$WORK/run$RUNS.journal
  : >"$JOURNAL"
  # shellcheck disable=SC2086  # the runner is one word, or none
  (cd "$WORK" && exec env PONDRUN_JOURNAL="$(as_shown "$JOURNAL")" "$@" ${PONDRUN_LIVE_RUNNER:-} \
    "$program") >"$RUN_OUT" 2>"$RUN_ERR" &
  GAME_PID=$!
  GAME_WIN=
}

# answer_prompt [SECONDS]: presses Return on the message box (the start prompt or an error box)
# once one is open, until it goes.
answer_prompt() {
  local box
  box=$(find_dialog "${1:-30}") || return 1
  press_return "$box"
}

# find_game_window: sets GAME_WIN to the shown game window, and K from its size. On a busy
# machine the X server may still list the window of a program that has just ended: a window
# that is gone by the time it is measured is passed over, and the search goes on.
find_game_window() {
  local size='' width height try
  for try in 1 2 3 4 5; do
    GAME_WIN=$(game_window 15) || return 1
    size=$(xwininfo -id "$GAME_WIN" 2>/dev/null |
      awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w) print w, h }')
    [ -n "$size" ] && break
    sleep 0.2
  done
  [ -n "$size" ] || return 1
  read -r width height <<<"$size"
  K=$((width / 601))
  [ "$K" -ge 1 ] && [ "$width" -eq $((601 * K)) ] && [ "$height" -eq $((433 * K)) ]
}

# start_game [PROGRAM] [NAME=VALUE...]: launches, closes the start prompt with Return and
# waits for the running game's window. Fails the script when any of it does not happen.
start_game() {
  launch "$@"
  if ! answer_prompt 30; then
    cat "$RUN_ERR"
    fail "no start prompt appeared"
    live_finish
  fi
  if ! find_game_window; then
    cat "$RUN_ERR"
    fail "the game window was not shown, or is not 601 x 433 times a whole number"
    live_finish
  fi
  # A new game shows four life icons until the score panel's first tick, which leaves three
  # and writes the numbers with their leading blank.
  local i
  for i in $(seq 1 50); do
    [ "$(lives_shown "$(shot first-tick 0 0 601 433)")" = 11100 ] && return 0
    sleep 0.2
  done
  fail "the score panel of the new game never showed three life icons"
  live_finish
}

# shot NAME [X Y W H]: a screenshot of the game window (or of a field rectangle of it) in
# $WORK/NAME.png; prints the path.
shot() {
  local file=$WORK/$1.png
  if [ $# -ge 5 ]; then
    import -window "$GAME_WIN" -crop "$(($4 * K))x$(($5 * K))+$(($2 * K))+$(($3 * K))" +repage "$file"
  else
    import -window "$GAME_WIN" "$file"
  fi
  echo "$file"
}

# same_picture A B: the two pictures have the same pixels (files differ in their time stamps).
same_picture() {
  [ "$(convert "$1" -depth 8 rgb:- | md5sum)" = "$(convert "$2" -depth 8 rgb:- | md5sum)" ]
}

# traffic_moves [SECONDS]: the game plays and its traffic moves: a screenshot of each road lane,
# then, once the game has presented its whole window over 300 ms of its own clock (no pause or
# prompt holds it), another; at least two of the three lanes changed. (A frog spinning in a
# pause changes one lane at most.) Fails when the game has not played that long in SECONDS
# (default 10).
traffic_moves() {
  local lane changed=0 mark
  mark=$(journal_mark)
  for lane in 0 1 2; do shot "lane$lane-a" 0 $((264 + 40 * lane)) 601 40 >/dev/null; done
  journal_span "$mark" present 300 "${1:-10}" >/dev/null || return 1
  for lane in 0 1 2; do
    shot "lane$lane-b" 0 $((264 + 40 * lane)) 601 40 >/dev/null
    same_picture "$WORK/lane$lane-a.png" "$WORK/lane$lane-b.png" || changed=$((changed + 1))
  done
  [ "$changed" -ge 2 ]
}

# count SHOT X Y W H HEX: how many window pixels of a field rectangle have the colour #HEX.
count() {
  convert "$1" -crop "$(($4 * K))x$(($5 * K))+$(($2 * K))+$(($3 * K))" +repage \
    -format %c histogram:info: |
    awk -v hex="#$6" 'toupper($3) == toupper(hex) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}

# lime_at SHOT X Y: lime pixels in the 40 x 40 frog square at field pixel X, Y, scaled back
# to one window pixel per field pixel (a picture's own count).
lime_at() {
  echo $(($(count "$1" "$2" "$3" 40 40 "$LIME") / (K * K)))
}

# expect_lime SHOT X Y WANT WHAT: the frog square holds exactly WANT lime pixels.
expect_lime() {
  local n
  n=$(lime_at "$1" "$2" "$3")
  if [ "$n" -eq "$4" ]; then ok "$5"; else fail "$5: $n lime pixels at ($2, $3), wanted $4"; fi
}

# lives_shown SHOT: which of the five life icons show, right-most first, as a string of 1 and 0.
# An icon shows when a quarter of its 25 x 25 square is not grass.
lives_shown() {
  local i x total n out=""
  for i in 0 1 2 3 4; do
    x=$(((8520 - 480 * i) / 15))
    total=$((25 * 25 * K * K))
    n=$(count "$1" "$x" 400 25 25 "$GREEN")
    if [ $(((total - n) * 4)) -ge "$total" ]; then out="${out}1"; else out="${out}0"; fi
  done
  echo "$out"
}

# --- the traffic, read from the game's own state ----------------------------------------------
# While the program is stopped (freeze), the journal's last "road", "river" and "snake" lines
# say where every car, log and the snake were at the game's last tick (journal.h): the keys sent
# then meet the traffic there, for ticks that fall due while the program is stopped are raised
# once when it goes on, never made up. A burst sent meanwhile is handled as one chain before any
# tick; a path is still taken only where nothing can reach the frog for KEYS_WITHIN_MS of the
# game's clock, in case its keys came over more than one look at the queue.
KEYS_WITHIN_MS=1500
# The frog's rows in twips, and the width of the window and of the frog.
ROAD_TOPS="3960 4560 5160"
LOWER_RIVER_TOP=2760
MIDDLE_STRIP_TOP=3360
FIELD_TWIPS=9015

# journal_latest WHAT: the journal's last line "<ms> WHAT ...", without its carriage return.
journal_latest() {
  tac "$JOURNAL" | tr -d '\r' | awk -v what="$1" '$2 == what { print; exit }'
}

# traffic_awk: the awk functions the checks below share. moved(left, width, step, t, wrap):
# a car's left after t ticks of the road, wrapping at the edges as the game does; overlap(a,
# aw, b, bw): two spans of twips meet (touching counts, as for cars).
TRAFFIC_AWK='
function moved(left, width, step, t,    i) {
  for (i = 0; i < t; i++) {
    left += step
    if (left > field + 50) left = -width
    else if (left < -width - 50) left = field
  }
  return left
}
function ticks(interval) { return int((within + interval - 1) / interval) }'

# road_clear X: no car can reach the frog's column (field pixel X, 40 pixels wide) in any road
# lane within KEYS_WITHIN_MS, by the game's last road tick.
road_clear() {
  local line
  line=$(journal_latest road) && [ -n "$line" ] || return 1
  awk -v frog=$(($1 * 15)) -v tops="$ROAD_TOPS" -v field="$FIELD_TWIPS" -v within="$KEYS_WITHIN_MS" \
    "$TRAFFIC_AWK"'
    {
      n = ticks($3)
      for (c = 4; c <= NF; c++) {
        split($c, car, ",")
        if (index(" " tops " ", " " car[2] " ") == 0) continue
        for (t = 0; t <= n; t++) {
          left = moved(car[1], car[3], car[4], t)
          if (left + car[3] >= frog && frog + 600 >= left) exit 1
        }
      }
    }' <<<"$line"
}

# river_columns: the field x of each column of the lower river lane where no log can come
# within KEYS_WITHIN_MS, by the game's last river tick, nearest the start square first; fails
# when there is none. Not only no log to hold the frog (one within 250 twips of its either
# side): none over any of its square, where the screenshots of its spin look. A log wraps after
# a random extra distance, so one may come in at the edge it enters by at any tick: the widest
# of the lane counts as doing so.
river_columns() {
  local line
  line=$(journal_latest river) && [ -n "$line" ] || return 1
  awk -v top="$LOWER_RIVER_TOP" -v field="$FIELD_TWIPS" -v within="$KEYS_WITHIN_MS" \
    "$TRAFFIC_AWK"'
    function covers(left, width, frog) { return left < frog + 600 && left + width > frog }
    {
      n = ticks($3); logs = 0; widest = 0
      for (c = 4; c <= NF; c++) {
        split($c, lg, ",")
        if (lg[2] != top) continue
        logs++; left[logs] = lg[1]; width[logs] = lg[3]; step = lg[4]
        if (lg[3] > widest) widest = lg[3]
      }
      found = 0
      for (d = 0; d <= 7; d++) {
        for (side = -1; side <= 1; side += 2) {
          col = 7 + side * d
          if (col > 14 || (d == 0 && side > 0)) continue
          frog = 600 * col; free = 1
          for (t = 0; t <= n && free; t++) {
            for (i = 1; i <= logs; i++) if (covers(left[i] + step * t, width[i], frog)) free = 0
            # A log that came in at its edge t ticks ago.
            entered = step > 0 ? -widest + step * t : field + step * t
            if (logs > 0 && covers(entered, widest, frog)) free = 0
          }
          if (free) { print col * 40; found = 1 }
        }
      }
      if (!found) exit 1
    }' <<<"$line"
}

# snake_clear X MS: the snake cannot touch a frog on the middle strip at field pixel X (40
# pixels wide) within MS of the game's clock, by its last tick: it is past the frog or too far
# away. It crawls 80 twips a tick; once gone (past 11000 twips), a new crossing may begin at
# any tick, off the left edge at -1700 twips.
snake_clear() {
  local line
  line=$(journal_latest snake) && [ -n "$line" ] || return 1
  awk -v frog=$(($1 * 15)) -v within="$2" "$TRAFFIC_AWK"'
    # Touching edges do not count for the snake.
    function meets(left, width, t) { return frog + 600 > left + 80 * t && left + 80 * t + width > frog }
    {
      n = ticks($3)
      split($4, snake, ",")
      for (t = 0; t <= n; t++) {
        if (snake[3] != 0 && meets(snake[1], snake[2], t)) exit 1
        if ((snake[3] == 0 || snake[1] + 80 * n > 11000) && meets(-1700, snake[2], t)) exit 1
      }
    }' <<<"$line"
}

# hop_into_water: from the start square, hops the frog into open water of the lower river lane
# in one burst, once the game's state shows such water with the road and the middle strip clear
# in its column; sets DEATH_X to the spot's field x and WATER_HOPS to the keys sent. Fails when
# 100 looks find none.
hop_into_water() {
  local i x moves
  for i in $(seq 1 100); do
    freeze
    for x in $(river_columns); do
      road_clear "$x" && snake_clear "$x" "$KEYS_WITHIN_MS" || continue
      moves=$(moves_to "$x")
      DEATH_X=$x
      WATER_HOPS=$(($(wc -w <<<"$moves") + 5))
      # shellcheck disable=SC2086
      keys $moves Up Up Up Up Up
      thaw
      return 0
    done
    thaw
    sleep 0.3
  done
  return 1
}

# moves_to X: the sideways keys that take the frog from the start square to field x X.
moves_to() {
  local x=$START_X
  while [ "$x" -gt "$1" ]; do echo Left; x=$((x - 40)); done
  while [ "$x" -lt "$1" ]; do echo Right; x=$((x + 40)); done
}

# learn_poses: the references pose_of compares with, made once (before a test needs its
# screenshots in quick succession).
learn_poses() {
  [ -s "$WORK/poses" ] && return
  local pose dir
  dir=$(dirname "$PROGRAM")
  for pose in U1 R1 D1 L1; do
    echo "$pose $(convert -size 40x40 "xc:#$TEAL" "$dir/frog$pose.gif" -composite \
      -scale $((100 * K))% -depth 8 rgb:- | md5sum | cut -c1-32)"
  done >"$WORK/poses"
  echo "- $(convert -size 40x40 "xc:#$TEAL" -scale $((100 * K))% -depth 8 rgb:- |
    md5sum | cut -c1-32)" >>"$WORK/poses"
}

# pose_of SHOT: which resting pose the frog shows in a screenshot of a 40 x 40 square of open
# water: U1, R1, D1 or L1 (facing up, right, down, left), "-" for water alone, "?" for anything
# else. The references are the program's own pose pictures laid over water.
pose_of() {
  learn_poses
  local print
  print=$(convert "$1" -depth 8 rgb:- | md5sum | cut -c1-32)
  awk -v want="$print" '$2 == want { found = $1 } END { print found == "" ? "?" : found }' "$WORK/poses"
}

# freeze / thaw: stop the program so that keys sent meanwhile all wait, and let it go on once
# they have reached it: a round trip makes the X server hand over every key sent before it,
# and the program's connection then holds more unread than when it stopped. Without keys sent
# meanwhile, thaw lets it go on at once.
freeze() {
  kill -STOP "$GAME_PID"
  FROZEN_UNREAD=$(unread_bytes)
  KEYS_SENT=0
}
thaw() {
  local end
  if [ "${KEYS_SENT:-0}" -eq 1 ]; then
    xdotool getwindowname "$GAME_WIN" >/dev/null
    end=$((SECONDS + 10))
    while [ "$(unread_bytes)" -le "$FROZEN_UNREAD" ] && [ "$SECONDS" -lt "$end" ]; do
      sleep 0.02
    done
  fi
  kill -CONT "$GAME_PID"
}

# input_read [SECONDS]: waits until the game has read every event the X server had for it when
# called: a round trip makes the server hand over every key sent before it, and the game's
# connections then hold nothing unread. Fails after SECONDS (default 30).
input_read() {
  local end
  xdotool getwindowname "$GAME_WIN" >/dev/null
  end=$((SECONDS + ${1:-30}))
  while [ "$(unread_bytes)" -ne 0 ]; do
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep 0.05
  done
}

# unread_bytes: bytes waiting unread in the game's local sockets (its X connection among them).
unread_bytes() {
  ss -xpn 2>/dev/null | awk -v pid="pid=$GAME_PID," 'index($0, pid) { n += $3 } END { print n + 0 }'
}

# keys KEYS...: sends keys to the game window at once. PONDRUN_LIVE_TYPED=1 types them on the
# keyboard (XTEST) into the window that has the focus instead of sending them to the window:
# under Wine, keys sent to a window while the program is stopped reach it over more than one
# look at its queue, so a burst is no longer handled as one chain.
keys() {
  KEYS_SENT=1
  if [ "${PONDRUN_LIVE_TYPED:-0}" = 1 ]; then
    xdo windowfocus --sync "$GAME_WIN"
    xdo key --delay 0 "$@"
  else
    xdo key --window "$GAME_WIN" --delay 0 "$@"
  fi
}

# wait_exit SECONDS: waits for the program to end; sets EXIT_STATUS. Fails when it does not.
wait_exit() {
  local i
  EXIT_STATUS=
  for i in $(seq 1 $(($1 * 10))); do
    if ! kill -0 "$GAME_PID" 2>/dev/null; then
      wait "$GAME_PID"
      EXIT_STATUS=$?
      GAME_PID=
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# check_no_sanitizer_report: the program's stderr holds no report of AddressSanitizer,
# LeakSanitizer or UndefinedBehaviorSanitizer (in a sanitized build).
check_no_sanitizer_report() {
  if grep -qE 'Sanitizer|runtime error:' "$RUN_ERR"; then
    fail "the sanitizers reported a fault:"
    cat "$RUN_ERR"
  fi
}

# box_ends_game NAME: a message box shows and Return closes it; the program then ends with
# status 1, and no sanitizer reported.
box_ends_game() {
  local name=$1
  if answer_prompt 10; then
    ok "$name: a message box showed; Return closed it"
  else
    fail "$name: no message box"
  fi
  if ! wait_exit 15; then
    fail "$name: the program did not end"
  elif [ "$EXIT_STATUS" -ne 1 ]; then
    fail "$name: the program ended with status $EXIT_STATUS, wanted 1"
  fi
  check_no_sanitizer_report
}

# quit_with_esc [SECONDS]: Esc ends the program, with status 0.
quit_with_esc() {
  keys Escape
  if ! wait_exit "${1:-15}"; then
    fail "the program did not end after Esc"
  elif [ "$EXIT_STATUS" -ne 0 ]; then
    fail "the program ended with status $EXIT_STATUS after Esc"
    cat "$RUN_ERR"
  else
    ok "Esc ended the program with status 0"
  fi
  check_no_sanitizer_report
}

# --- reading the score ------------------------------------------------------------------------
# The score label (lblScore, field x 96 to 176) is read glyph by glyph: a glyph is a run of
# columns with ink, and its picture (ink or not, pixel by pixel) is looked up among the digits
# 0 to 9 as this program draws them, learnt by calibrate_digits with the column where each
# starts after the leading blank. The program draws text at whole-pixel places, so a digit
# looks the same wherever it stands.

SCORE_BOX="97 0 78 33"

# glyphs SHOT X Y W H: one line per glyph of white text: its first column and its picture.
glyphs() {
  local w=$(($4 * K))
  convert "$1" -crop "${w}x$(($5 * K))+$(($2 * K))+$(($3 * K))" +repage \
    -channel R -separate +channel -depth 8 gray:- |
    od -An -v -tu1 -w"$w" |
    awk -v w="$w" '{
        for (i = 1; i <= NF; i++) { m[NR, i] = $i > 127 ? "#" : "."; if ($i > 127) ink[i] = 1 }
        rows = NR
      }
      END {
        for (i = 1; i <= w + 1; i++) {
          if (ink[i] && !open) { open = 1; start = i - 1; pic = "" }
          if (ink[i]) { col = ""; for (r = 1; r <= rows; r++) col = col m[r, i]; pic = pic col "/" }
          if (!ink[i] && open) { print start, pic; open = 0 }
        }
      }'
}

# score_glyphs SHOT: the glyphs of the score label.
score_glyphs() {
  # shellcheck disable=SC2086
  glyphs "$1" $SCORE_BOX
}

# read_score SHOT: the number the score label shows, or "?" for a glyph that is no digit. A
# number whose first digit does not stand where it stands after the leading blank is marked "!".
read_score() {
  score_glyphs "$1" | awk -v digits="$WORK/digits" '
    BEGIN {
      while ((getline line < digits) > 0) { split(line, f, " "); known[f[3]] = f[1]; lead[f[1]] = f[2] }
    }
    { d = ($2 in known) ? known[$2] : "?" }
    NR == 1 && d != "?" && $1 != lead[d] { out = "!" }
    { out = out d }
    END { print out }'
}

# wait_score WANT SECONDS: polls the score label until it reads WANT; prints the last reading.
wait_score() {
  local i got
  for i in $(seq 1 $(($2 * 5))); do
    got=$(read_score "$(shot score 0 0 601 33)")
    [ "$got" = "$1" ] && break
    sleep 0.2
  done
  echo "$got"
}

# calibrate_digits: learns the ten digits from the score label. Needs a new game (score " 0")
# with the frog on the start square: nine sideways hops of one point each show " 1" to " 9".
# Ends with the frog one column left of the start square and the score at 9.
calibrate_digits() {
  local d s g prev key i
  : >"$WORK/digits"
  s=$(shot digit0 0 0 601 33)
  g=$(score_glyphs "$s")
  if [ "$(echo "$g" | grep -c .)" -ne 1 ]; then
    fail "the score of a new game is not one glyph"
    return 1
  fi
  echo "0 $g" >>"$WORK/digits"
  prev=$g
  for d in 1 2 3 4 5 6 7 8 9; do
    key=Left
    [ $((d % 2)) -eq 0 ] && key=Right
    keys "$key"
    for i in $(seq 1 30); do
      s=$(shot "digit$d" 0 0 601 33)
      g=$(score_glyphs "$s")
      [ "$g" != "$prev" ] && break
      sleep 0.1
    done
    if [ "$g" = "$prev" ] || [ "$(echo "$g" | grep -c .)" -ne 1 ]; then
      fail "calibrating the digits: after $d sideways hops the score label does not show one new digit"
      return 1
    fi
    echo "$d $g" >>"$WORK/digits"
    prev=$g
  done
  if [ "$(awk '{ print $3 }' "$WORK/digits" | sort -u | wc -l)" -ne 10 ]; then
    fail "calibrating the digits: the scores 0 to 9 did not show ten different digits"
    return 1
  fi
  ok "learnt the digits 0 to 9 from the score label"
}

# as_shown PATH: a file's path as the program names it in its messages: under Wine its Windows
# name (Z:\tmp\...).
as_shown() {
  if [ "${PONDRUN_LIVE_RUNNER:-}" = wine ]; then winepath -w "$1" 2>/dev/null; else echo "$1"; fi
}

# --- the game's files -------------------------------------------------------------------------

# copy_program DIR: the program with its run-time files (pictures, wave files, layout/) in DIR,
# a folder of its own that a test may break. Prints the copied program's path.
copy_program() {
  local from
  from=$(dirname "$PROGRAM")
  mkdir -p "$1"
  cp "$PROGRAM" "$from"/*.gif "$from"/*.wav "$1"/
  cp -r "$from/layout" "$1"/
  # The Windows program's fonts lie beside it.
  find "$from" -maxdepth 1 -name '*.ttf' -exec cp {} "$1"/ \;
  echo "$1/$(basename "$PROGRAM")"
}

# own_copy: a copy of the program under test, with its files, in $WORK/copy, for a script that
# breaks its files: sets COPY to that folder, COPY_PROGRAM to the copied program and ORIGINALS
# to the folder of the program under test, whose files stay whole.
own_copy() {
  COPY=$WORK/copy
  COPY_PROGRAM=$(copy_program "$COPY")
  ORIGINALS=$(dirname "$PROGRAM")
}
