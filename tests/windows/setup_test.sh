#!/usr/bin/env bash
# The Windows setup under Wine, in the prefix the caller made (WINEPREFIX, see wine_lib.sh): a
# silent install for the current user puts down the zip's files, a Start menu entry and an
# entry in the list of installed programs; the installed game starts and ends on Esc with
# status 0; the silent uninstall removes every file the setup put down and both entries.
#   setup_test.sh SETUP.exe ZIP_FOLDER
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine_lib.sh"
setup=$(readlink -f "$1")
folder=$(readlink -f "$2")
[ -n "${WINEPREFIX:-}" ] || { echo "setup_test.sh: WINEPREFIX is not set" >&2; exit 2; }
user=$(windows_user_dir)
installed=$user/AppData/Local/Programs/Pondrun
menu_entry="$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Pondrun.lnk"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Pondrun'

# Every file of the prefix's drive C:, but for the temporary files that Wine and the
# uninstaller's copy of itself leave behind.
files_of_drive_c() {
  (cd "$WINEPREFIX/drive_c" && find . -type f -o -type l) | grep -v '/Temp/' | LC_ALL=C sort
}

. "$here/../program/live_lib.sh"
live_init "$installed/pondrun.exe"
before=$WORK/drive_c.before
files_of_drive_c >"$before"

# The install, silent.
wine "$setup" /S
status=$?
wineserver -w
[ "$status" -eq 0 ] && ok "the setup ended with status 0" || fail "the setup ended with status $status"
if diff -r "$folder" "$installed" -x uninstall.exe >"$WORK/install.diff"; then
  ok "the setup put down every file of the zip, the same bytes"
else
  fail "the installed files differ from the zip's:"
  cat "$WORK/install.diff"
fi
[ -f "$installed/uninstall.exe" ] && ok "the uninstaller is there" || fail "no uninstall.exe in $installed"
[ -f "$menu_entry" ] && ok "the Start menu entry is there" || fail "no Start menu entry $menu_entry"
# value NAME: the entry's value of that name, as reg prints it.
value() { wine reg query "$key" /v "$1" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$1 *REG_[A-Z]* *//p"; }
windows_dir=$(winepath -w "$installed" 2>/dev/null)
entry_ok=1
for pair in "DisplayName|Pondrun" "UninstallString|\"$windows_dir\\uninstall.exe\"" \
  "QuietUninstallString|\"$windows_dir\\uninstall.exe\" /S" "DisplayIcon|$windows_dir\\pondrun.exe,0"; do
  got=$(value "${pair%%|*}")
  [ "$got" = "${pair#*|}" ] ||
    { fail "the list of installed programs has ${pair%%|*} '$got', wanted '${pair#*|}'"; entry_ok=0; }
done
[ "$entry_ok" = 1 ] && ok "the list of installed programs has Pondrun with its uninstaller"

# The installed game starts and ends on Esc.
export PONDRUN_LIVE_RUNNER=wine
# shellcheck disable=SC2034  # live_lib.sh starts it
PROGRAM=$installed/pondrun.exe  # there only now
start_game
ok "the installed game showed its start prompt and its window"
quit_with_esc
wine_stop

# The uninstall, silent. The uninstaller runs from a copy of itself, so wait for every program
# of the prefix to end.
wine "$installed/uninstall.exe" /S
status=$?
wineserver -w
[ "$status" -eq 0 ] && ok "the uninstaller ended with status 0" || fail "the uninstaller ended with status $status"
[ ! -e "$installed" ] && ok "the game's folder is gone" || fail "left behind: $(find "$installed" | head)"
[ ! -e "$menu_entry" ] && ok "the Start menu entry is gone" || fail "the Start menu entry is still there"
wine reg query "$key" >/dev/null 2>&1 && fail "Pondrun is still in the list of installed programs" ||
  ok "Pondrun is gone from the list of installed programs"
files_of_drive_c >"$WORK/drive_c.after"
if diff "$before" "$WORK/drive_c.after" >"$WORK/drive_c.diff"; then
  ok "drive C: holds the same files as before the install"
else
  fail "drive C: differs from before the install:"
  cat "$WORK/drive_c.diff"
fi
live_finish
