#!/usr/bin/env bash
# Presses Return on the message box that is open on $DISPLAY (waits up to 10 s for it).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
id=$(find_dialog 10) || { echo "no message box appeared" >&2; exit 1; }
# The box reacts on release, after it has been drawn; give it a moment to map fully.
sleep 0.2
xdotool key --window "$id" Return
