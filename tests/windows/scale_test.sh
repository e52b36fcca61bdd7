#!/usr/bin/env bash
# The program on scaled screens under Wine, at 96, 120 and 192 dpi (the prefix's LogPixels):
# the window's size in device pixels is the field's placement on the screen's device pixels,
# whatever the scale (Windows never stretches it); in a screenshot of the road every field
# pixel is a whole K x K block of one colour (sharp edges); and the window's two icons come
# from the program's own icon resource at the sizes Windows asks for at that scale (the large
# one 32, 40 and 64 px, the small one half that).
#   scale_test.sh PATH/TO/pondrun.exe
# Runs in the prefix the caller made (WINEPREFIX, see wine_lib.sh), on a 1280x1024 screen,
# where the largest whole factor that fits is 2.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
. "$here/../program/live_lib.sh"
[ -n "${WINEPREFIX:-}" ] || { echo "scale_test.sh: WINEPREFIX is not set" >&2; exit 2; }
export PONDRUN_LIVE_RUNNER=wine PONDRUN_DIALOG_NAME=Pondrun
live_init "$1"
screen_factor=2

# icon_sizes WINDOW: the sizes of the icons the window offers the X desktop, largest first.
icon_sizes() {
  xprop -id "$1" _NET_WM_ICON 2>/dev/null | sed -n 's/.*Icon (\([0-9]*\) x \([0-9]*\)).*/\1x\2/p' |
    sort -t x -k1,1nr | tr '\n' ' ' | sed 's/ $//'
}

# at DPI LARGE SMALL
at() {
  local dpi=$1 icons want_icons="$2x$2 $3x$3" road sampled
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  wine_stop  # Wine reads the scale when its server starts
  launch
  if ! answer_prompt 30 || ! find_game_window; then
    fail "$dpi dpi: no game window of 601 x 433 times a whole number"
    cat "$RUN_ERR"
    stop_game
    return
  fi
  if [ "$K" -eq "$screen_factor" ]; then
    ok "$dpi dpi: the window is $((601 * K)) x $((433 * K)) device pixels"
  else
    fail "$dpi dpi: the window is $((601 * K)) x $((433 * K)) device pixels, wanted factor $screen_factor"
  fi
  # The road and the verge (no text there), sampled one pixel a block and enlarged back: the
  # same picture only when every block is of one colour.
  road=$(shot "road-$dpi" 0 264 601 120)
  sampled=$WORK/road-$dpi-sampled.png
  convert "$road" -sample 601x120! -sample "$((601 * K))x$((120 * K))!" "$sampled"
  if same_picture "$road" "$sampled"; then
    ok "$dpi dpi: every field pixel of the road is a sharp $K x $K block"
  else
    fail "$dpi dpi: the road's field pixels are not sharp $K x $K blocks (see $road)"
  fi
  icons=$(icon_sizes "$GAME_WIN")
  if [ "$icons" = "$want_icons" ]; then
    ok "$dpi dpi: the window's icons are $icons"
  else
    fail "$dpi dpi: the window's icons are \"$icons\", wanted \"$want_icons\""
  fi
  quit_with_esc
  wine_stop
}

at 96 32 16
at 120 40 20
at 192 64 32
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
live_finish
