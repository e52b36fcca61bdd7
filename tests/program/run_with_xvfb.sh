#!/usr/bin/env bash
# Runs a test program on a private X server.
#   run_with_xvfb.sh WIDTHxHEIGHTxDEPTH PROGRAM [ARGS...]
# PONDRUN_PRESS_DIALOG is set to a command that presses Return on the open message box.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xvfb_lib.sh"
screen=$1
shift
start_xvfb "$screen"
export PONDRUN_PRESS_DIALOG="$here/press_dialog.sh"
"$@"
