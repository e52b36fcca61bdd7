#!/usr/bin/env bash
# Takes the README's screenshot from the real program: starts it on a private X server,
# answers the start prompt, lets the game run with a few hops, and saves the window.
#   tools/screenshot.sh PATH/TO/pondrun OUTPUT.png [WIDTHxHEIGHT [window|fullscreen]]
# The screen is 1280x1024 unless given; fullscreen presses F11 first and saves the screen.
set -eu
program=$1
out=$(realpath -m "$2")
screen=${3:-1280x1024}
mode=${4:-window}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/program/xvfb_lib.sh"
start_xvfb "${screen}x24"

export SDL_AUDIODRIVER=dummy
"$program" >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; stop_xvfb' EXIT

dialog=$(find_dialog 20)
sleep 0.3
xdotool key --window "$dialog" Return
game=$(game_window 10) || { echo "the game window did not appear" >&2; exit 1; }

if [ "$mode" = fullscreen ]; then
  xdotool key --window "$game" F11
  sleep 1
fi
# Keys waiting together are handled as one chain: the frog reaches the middle strip at once.
sleep 2
kill -STOP "$pid"
xdotool key --window "$game" --delay 0 Up Up Up Up Right
kill -CONT "$pid"
sleep 0.6
import -window "$game" "$out"
echo "saved $out"
