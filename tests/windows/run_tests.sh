#!/usr/bin/env bash
# The Windows program and its setup, as ./run windows made them, under Wine in a private prefix,
# each part on a private X server:
#   tests/windows/run_tests.sh OUT_DIR
# OUT_DIR holds pondrun-VERSION-win64.zip and pondrun-VERSION-setup.exe (build/windows).
#   - the program imports only DLLs that ship with Windows, is a window program (no console),
#     and carries its icon, version information and manifest;
#   - from the unpacked zip: the start prompt, Enter, four Ups and the score 400 read from the
#     window, Esc with status 0; a frog drowns and one life icon goes; a damaged picture shows
#     the message box and ends the program with status 1;
#   - the file-opening seam's unit tests, in both code pages;
#   - from a folder named in Turkish, with the manifest's UTF-8 code page left out, in an
#     English and a Turkish code page: the game starts and ends on Esc; a folder in place of a
#     picture and a missing one are told as on Linux;
#   - at 96, 120 and 192 dpi: the window in device pixels, its sharp field, its icons' sizes;
#   - the setup installs silently, the installed game starts, the uninstaller removes it all;
#   - a second build of the same commit packs into the same zip, with no build path in it.
set -u
[ $# -eq 1 ] || { sed -n '2,18p' "$0"; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
out=$(cd "$1" && pwd)
zip=$(ls "$out"/pondrun-*-win64.zip 2>/dev/null | head -n 1)
setup=$(ls "$out"/pondrun-*-setup.exe 2>/dev/null | head -n 1)
[ -n "$zip" ] && [ -n "$setup" ] || { echo "run_tests.sh: no zip or setup in $out (./run windows)" >&2; exit 2; }
. "$here/wine_lib.sh"
work=$(mktemp -d /tmp/pondrun-wine.XXXXXX)
trap 'wine_stop; rm -rf "$work"' EXIT
failed=()

# part NAME COMMAND...: runs one part, stops whatever it left running in the prefix.
part() {
  local name=$1
  shift
  echo "=== $name"
  "$@" || failed+=("$name")
  wine_stop
}

unzip -q "$zip" -d "$work/zip"
folder=$(ls -d "$work"/zip/pondrun-*-win64)
exe=$folder/pondrun.exe
part "imports and resources" "$here/exe_test.sh" "$exe"

wine_init "$work"
wine_locales "$work/locales" || failed+=("the English and Turkish locales")
# The file-opening seam's unit tests, in an English and a Turkish code page.
unit_tests() {
  local tests=$out/build/tests/pondrun_windows_tests.exe locale
  [ -f "$tests" ] || { echo "FAIL: $tests was not built"; return 1; }
  for locale in en_US.UTF-8 tr_TR.UTF-8; do
    echo "--- in $locale"
    LC_ALL=$locale wine "$tests" --gtest_brief=1 || return 1
  done
}
part "file names and reasons" unit_tests
# The live tests' helpers, told how things differ under Wine: the program runs through wine,
# its message boxes are found by their title, and keys are typed on the keyboard (live_lib.sh).
export PONDRUN_LIVE_RUNNER=wine PONDRUN_DIALOG_NAME=Pondrun PONDRUN_LIVE_TYPED=1
# The play cases, as on Linux: each decides when to hop from the game's own journal (where the
# cars, logs and snake are by the game's last tick), and a burst of keys is handled as one chain.
for case in middle-strip drown; do
  part "play: $case" "$here/../program/play_test.sh" "$exe" "$case"
done
part "a damaged picture" "$here/../program/bad_pictures_test.sh" "$exe" damaged
unset PONDRUN_LIVE_RUNNER
part "folders of any name" "$here/folders_test.sh" "$exe"
part "scaled screens" "$here/scale_test.sh" "$exe"
part "setup and uninstall" "$here/setup_test.sh" "$setup" "$folder"
part "reproducible packages" "$here/reproducible_test.sh" "$out"

if [ ${#failed[@]} -ne 0 ]; then
  printf 'FAILED: %s\n' "${failed[@]}"
  exit 1
fi
echo "every Windows test passed"
