#!/usr/bin/env bash
# The real program on a private X server: answers the start prompt, checks the drawn field
# colour by colour, hops the frog once, and quits with Esc.
#   field_test.sh PATH/TO/pondrun
# Sound goes to SDL's disk driver, so the hop can be heard in a file.
set -u
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
. "$here/journal_lib.sh"
start_xvfb 1280x1024x24
work=$XVFB_DIR  # removed with the server

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Run from another folder: the program finds its files next to itself.
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/heard.raw"
# The game's journal tells when it has drawn its window (journal_lib.sh).
JOURNAL=$work/journal
: >"$JOURNAL"
(cd "$work" && exec env PONDRUN_JOURNAL="$JOURNAL" "$program") >"$work/out.log" 2>&1 &
pid=$!
game_over() {
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
trap 'game_over; stop_xvfb' EXIT

# The start prompt: a dialog that takes no focus; Return answers it.
dialog=$(find_dialog 20) || {
  cat "$work/out.log"
  echo "FAIL: no start prompt appeared"
  exit 1
}
press_return "$dialog" || fail "the start prompt did not go on Return"

game=$(game_window 10) || {
  cat "$work/out.log"
  echo "FAIL: the game window was not shown"
  exit 1
}
# The splash goes when the prompt closes; the window is first drawn after it (the start prompt
# opens before the window is shown).
journal_wait_then 0 prompt present >/dev/null || fail "the game drew nothing after its prompt"
xprop -id "$game" _NET_WM_ICON | grep -q 'Icon (' || fail "the window has no icon"

import -window "$game" "$work/start.png"
size=$(identify -format '%w %h' "$work/start.png")
read -r width height <<<"$size"
k=$((width / 601))
[ "$k" -ge 1 ] && [ "$width" -eq $((601 * k)) ] && [ "$height" -eq $((433 * k)) ] ||
  fail "window is ${width}x${height}, not 601x433 times a whole number"
echo "window ${width}x${height}, scale $k"

# count SHOT X Y W H HEX: how many window pixels of a field rectangle have the colour #HEX.
count() {
  local shot=$1 x=$(($2 * k)) y=$(($3 * k)) w=$(($4 * k)) h=$(($5 * k)) hex=$6
  convert "$shot" -crop "${w}x${h}+${x}+${y}" +repage -format %c histogram:info: |
    awk -v hex="#$hex" 'toupper($3) == toupper(hex) { sub(":", "", $1); n += $1 } END { print n + 0 }'
}
# share SHOT X Y W H HEX MIN_PERCENT WHAT: at least that share of the rectangle has the colour.
share() {
  local n total=$(($4 * $5 * k * k))
  n=$(count "$1" "$2" "$3" "$4" "$5" "$6")
  if [ $((n * 100)) -lt $((total * $7)) ]; then
    fail "$8: $n of $total pixels are #$6, wanted at least $7%"
  else
    echo "ok: $8 ($((n * 100 / total))% #$6)"
  fi
}

s=$work/start.png
# Plain ground that nothing covers at the start of a game.
share "$s" 0 226 601 5 008000 100 "middle strip above the snake's path"
share "$s" 0 405 250 25 008000 100 "bottom grass left of the frog"
for bay in 0 1 2 3 4; do
  share "$s" $((bay * 120 + 34)) 60 52 40 000000 100 "home bay $((bay + 1)) is empty and dark"
done
# Ground that moving things partly cover: logs on the river, traffic on the road.
share "$s" 0 105 601 119 00C0C0 20 "river between the logs"
share "$s" 0 265 601 118 404040 30 "road between the vehicles"
share "$s" 0 272 600 1 FFFF00 25 "the yellow road edge line"
share "$s" 0 312 600 1 FFFFFF 25 "the white lane line"
# The score bar: yellow captions and white numbers on green.
share "$s" 0 0 601 32 008000 60 "score bar background"
share "$s" 0 0 95 32 FFFF00 5 "the score caption's letters"
share "$s" 96 0 80 32 FFFFFF 1 "the score's digit"
share "$s" 176 0 160 32 FFFF00 5 "the high score caption's letters"
# The frog sits at its start place: less than 80% of that square is grass.
full=$((40 * 40 * k * k))
[ "$(count "$s" 280 384 40 40 008000)" -lt $((full * 8 / 10)) ] ||
  fail "no frog at its start place"

# One hop left: the frog moves and the score counts it (the hop is heard: checked below).
score_before=$(count "$s" 96 0 80 32 FFFFFF)
xdotool key --window "$game" Left
h=$work/hop.png
for _ in $(seq 1 20); do
  sleep 0.25
  import -window "$game" "$h"
  [ "$(count "$h" 280 384 40 40 008000)" -ge $((full * 9 / 10)) ] && break
done
share "$h" 280 384 40 40 008000 90 "start place empty after the hop"
[ "$(count "$h" 240 384 40 40 008000)" -lt $((full * 8 / 10)) ] ||
  fail "no frog one step left of the start"
[ "$(count "$h" 96 0 80 32 FFFFFF)" != "$score_before" ] || fail "the score did not change"

# Esc ends the program at once, with success.
xdotool key --window "$game" Escape
status=
for _ in $(seq 1 50); do
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    status=$?
    break
  fi
  sleep 0.1
done
if [ -z "$status" ]; then
  fail "the program did not end within 5 s of Esc"
elif [ "$status" -ne 0 ]; then
  fail "the program ended with status $status"
fi
# The hop sound reached the audio device (the file is complete now that the program has
# ended): some 16-bit samples are far from silence.
loud=$(od -An -v -td2 -w2 "$work/heard.raw" 2>/dev/null |
  awk '$1 > 2000 || $1 < -2000 { n++ } END { print n + 0 }')
[ "$loud" -gt 100 ] || fail "no sound was heard ($loud loud samples)"

# Without fontconfig's fonts the program says which font it took instead.
if [ -n "${FONTCONFIG_FILE:-}" ]; then
  grep -q '^pondrun: fontconfig has no font for Arial; using /' "$work/out.log" ||
    fail "no word on stderr of the font used instead"
fi

if [ "$failures" -ne 0 ]; then
  echo "--- program output:"
  cat "$work/out.log"
  mkdir -p "${PONDRUN_E2E_KEEP:-/tmp}/pondrun-e2e-shots" &&
    cp "$work"/*.png "${PONDRUN_E2E_KEEP:-/tmp}/pondrun-e2e-shots/" &&
    echo "screenshots kept in ${PONDRUN_E2E_KEEP:-/tmp}/pondrun-e2e-shots"
  exit 1
fi
echo "all checks passed"
