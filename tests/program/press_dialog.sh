#!/usr/bin/env bash
# Presses Return on the message box that is open on $DISPLAY (waits up to 10 s for it) until
# it goes.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
id=$(find_dialog 10) || { echo "no message box appeared" >&2; exit 1; }
press_return "$id" || { echo "the message box did not go on Return" >&2; exit 1; }
