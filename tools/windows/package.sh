#!/usr/bin/env bash
# Packs the Windows program into a zip and a setup:
#
#   tools/windows/package.sh BUILD_DIR OUT_DIR
#
# BUILD_DIR is the cross build (cmake/Windows.cmake), whose pondrun/ folder holds the program
# and its run-time files. OUT_DIR receives pondrun-VERSION-win64/ (that folder, the program
# stripped), pondrun-VERSION-win64.zip (the folder zipped) and pondrun-VERSION-setup.exe
# (made by NSIS from packaging/windows/pondrun.nsi).
#
# Every file is dated SOURCE_DATE_EPOCH, by default the time of the repository's last commit,
# so that two builds of the same commit give the same zip, byte for byte.
set -euo pipefail
[ $# -eq 2 ] || { sed -n '2,9p' "$0"; exit 2; }
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "package.sh: $build is no configured build" >&2; exit 1; }
# The setup shows the program's icon, from the generator's output the build took its files from.
icon=$(sed -n 's/^PONDRUN_WINDOWS_ASSETS:PATH=//p' "$build/CMakeCache.txt")/layout/pondrun.ico
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$repo" log -1 --format=%ct 2>/dev/null) ||
    { echo "package.sh: set SOURCE_DATE_EPOCH: $repo has no commit to date the files by" >&2; exit 1; }
fi
export SOURCE_DATE_EPOCH
# A zip keeps local times: the same everywhere in UTC.
export TZ=UTC
name=pondrun-$version-win64
stage=$out/$name

rm -rf "$stage" "$out/$name.zip" "$out/pondrun-$version-setup.exe"
cp -r "$build/pondrun" "$stage"
x86_64-w64-mingw32-strip "$stage/pondrun.exe"
# Every file with the same time stamp, so that the zip depends on the files' contents only.
# Their modes too, whatever the build machine's umask.
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
chmod 755 "$stage/pondrun.exe"
# A zip dates its files in steps of two seconds and rounds an odd second up, which could move
# a commit made at hh:mm:59 into the next minute: the files take the even second at or before.
find "$stage" -exec touch -h -d "@$((SOURCE_DATE_EPOCH - SOURCE_DATE_EPOCH % 2))" {} +
(cd "$out" && find "$name" -print | LC_ALL=C sort | zip -q -X -D "$name.zip" -@)

# The setup names each file it puts down, for the install and again for the uninstall, which
# removes those and the folders they leave empty, never a file of the player's own.
files=$out/setup-files.nsh
{
  echo '!macro Install_Files'
  (cd "$stage" && find . -type d | LC_ALL=C sort) | while IFS= read -r dir; do
    rel=${dir#./}
    target='$INSTDIR'
    [ "$dir" = . ] || target+="\\${rel//\//\\}"
    echo "  SetOutPath \"$target\""
    (cd "$stage/$dir" && find . -maxdepth 1 -type f | LC_ALL=C sort) | while IFS= read -r file; do
      echo "  File \"$stage/${dir#./}/${file#./}\""
    done
  done
  echo '  SetOutPath "$INSTDIR"'
  echo '!macroend'
  echo '!macro Uninstall_Files'
  (cd "$stage" && find . -type f | LC_ALL=C sort) | while IFS= read -r file; do
    rel=${file#./}
    echo "  Delete \"\$INSTDIR\\${rel//\//\\}\""
  done
  # The deepest folders first.
  (cd "$stage" && find . -mindepth 1 -type d | LC_ALL=C sort -r) | while IFS= read -r dir; do
    rel=${dir#./}
    echo "  RMDir \"\$INSTDIR\\${rel//\//\\}\""
  done
  echo '!macroend'
} >"$files"
size_kb=$(du -sk "$stage" | cut -f1)
makensis -V2 -DVERSION="$version" -DICON="$icon" -DFILES="$files" -DSIZE_KB="$size_kb" \
  -DOUTFILE="$out/pondrun-$version-setup.exe" "$repo/packaging/windows/pondrun.nsi"
echo "$out/$name.zip"
echo "$out/pondrun-$version-setup.exe"
