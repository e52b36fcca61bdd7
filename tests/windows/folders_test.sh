#!/usr/bin/env bash
# A folder of any name on every Windows: a copy of the program in C:\Oyunlar\Kurbağa Oyunu whose
# manifest leaves out the UTF-8 code page (as Windows before 10 1903 ignores it) starts, shows
# its window and ends on Esc with status 0, in an English (1252) and a Turkish (1254) code
# page; there a folder in place of a picture and a missing picture are told in the words Linux
# uses, with the file's whole Turkish name.
#   folders_test.sh PATH/TO/pondrun.exe
# Runs in the prefix the caller made (WINEPREFIX, see wine_lib.sh). Wine takes its code page
# from LC_ALL (wine_locales).
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
. "$here/../program/live_lib.sh"
[ -n "${WINEPREFIX:-}" ] || { echo "folders_test.sh: WINEPREFIX is not set" >&2; exit 2; }
export PONDRUN_LIVE_RUNNER=wine PONDRUN_DIALOG_NAME=Pondrun PONDRUN_LIVE_TYPED=1
live_init "$1"
[ -n "${LOCPATH:-}" ] || wine_locales "$WORK/locales" || { fail "cannot make the locales"; live_finish; }

folder="$WINEPREFIX/drive_c/Oyunlar/Kurbağa Oyunu"
rm -rf "$WINEPREFIX/drive_c/Oyunlar"
program=$(copy_program "$folder")
# The manifest is kept in the program as text: the element becomes a comment of the same
# length, so that nothing else in the file moves.
if python3 - "$program" <<'PY'; then ok "the copy's manifest has no UTF-8 code page"; else fail "no UTF-8 code page element to leave out of the manifest"; live_finish; fi
import re, sys
path = sys.argv[1]
data = open(path, "rb").read()
element = re.compile(rb"<activeCodePage [^>]*>UTF-8</activeCodePage>")
found = element.findall(data)
if len(found) != 1:
    sys.exit(1)
blank = b"<!--" + b" " * (len(found[0]) - 7) + b"-->"
open(path, "wb").write(element.sub(blank, data))
PY

# play LOCALE: the game starts from the folder and ends on Esc, in that locale's code page.
play() {
  launch "$program" LC_ALL="$1"
  if ! answer_prompt 30 || ! find_game_window; then
    fail "$1: the game did not start from $(as_shown "$folder")"
    cat "$RUN_ERR"
    stop_game
    return
  fi
  if grep -q '^pondrun: ' "$RUN_ERR"; then
    fail "$1: the game complained:"
    cat "$RUN_ERR"
  else
    ok "$1: the game started from $(as_shown "$folder") and found its pictures and fonts"
  fi
  quit_with_esc
  wine_stop
}

# told LOCALE PICTURE DAMAGE REASON: with the picture missing or a folder, the first hop up
# ends the game with a message that names the file and says the reason.
told() {
  local locale=$1 picture=$2 damage=$3 reason=$4 path="$folder/$2" want
  rm -rf "$path"
  [ "$damage" = directory ] && mkdir "$path"
  launch "$program" LC_ALL="$locale"
  if ! answer_prompt 30 || ! find_game_window; then
    fail "$locale, $picture $damage: the game did not start"
    cat "$RUN_ERR"
    stop_game
  else
    freeze
    keys Up
    thaw
    want="Cannot load picture $(as_shown "$path"): $reason"
    for _ in $(seq 1 150); do
      grep -q '^pondrun: ' "$RUN_ERR" && break
      sleep 0.1
    done
    if tr -d '\r' <"$RUN_ERR" | grep -qxF "pondrun: $want"; then
      ok "$locale, $picture $damage: \"$want\""
    else
      fail "$locale, $picture $damage: wanted \"$want\"; stderr was:"
      cat "$RUN_ERR"
    fi
    box_ends_game "$locale, $picture $damage"
    stop_game
  fi
  rm -rf "$path"
  cp "$(dirname "$PROGRAM")/$picture" "$path"
  wine_stop
}

for locale in en_US.UTF-8 tr_TR.UTF-8; do
  play "$locale"
done
told tr_TR.UTF-8 frogU2.gif directory "a directory, not a file"
told en_US.UTF-8 frogU2.gif missing "file not found"
live_finish
