#!/usr/bin/env bash
# The Windows packages are reproducible: the program cross-built a second time from the same
# commit, in another folder, packs into a zip identical byte for byte to the first one's; and
# no path of the build machine (the sources, either build folder, the libraries' cache) is
# left in the program.
#   reproducible_test.sh OUT_DIR
# OUT_DIR is ./run windows' output (build/windows: the zip, and build/, the configured cross
# build, which is packed again beside the second). The libraries come from
# tools/windows/deps.sh's cache, built already.
set -u
[ $# -eq 1 ] || { sed -n '2,8p' "$0"; exit 2; }
repo=$(cd "$(dirname "$0")/../.." && pwd)
out=$(cd "$1" && pwd)
first=$out/build
zip=$(ls "$out"/pondrun-*-win64.zip 2>/dev/null | head -n 1)
[ -n "$zip" ] && [ -f "$first/CMakeCache.txt" ] ||
  { echo "reproducible_test.sh: no zip or configured build in $out (./run windows)" >&2; exit 2; }
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }
cached() { sed -n "s/^$1:[A-Z]*=//p" "$first/CMakeCache.txt"; }

prefix=$(PONDRUN_JOBS=${PONDRUN_JOBS:-2} "$repo/tools/windows/deps.sh") || { echo "FAIL: no Windows libraries"; exit 1; }
work=$(mktemp -d /tmp/pondrun-again.XXXXXX)
trap 'rm -rf "$work"' EXIT
second=$work/build
echo "== the same commit built again in $second"
PONDRUN_WINDOWS_PREFIX=$prefix cmake -S "$repo" -B "$second" -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" \
  -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64.cmake" -DPONDRUN_WERROR=ON \
  -DPONDRUN_WINDOWS_ASSETS="$(cached PONDRUN_WINDOWS_ASSETS)" -DPONDRUN_WINDOWS_FONTS="$(cached PONDRUN_WINDOWS_FONTS)" \
  -DPONDRUN_WINDOWS_LICENSES="$(cached PONDRUN_WINDOWS_LICENSES)" >"$work/configure.log" 2>&1 &&
  PONDRUN_WINDOWS_PREFIX=$prefix cmake --build "$second" -j"${PONDRUN_JOBS:-2}" --target pondrun pondrun_assets \
    >"$work/build.log" 2>&1 ||
  { tail -n 30 "$work/configure.log" "$work/build.log"; echo "FAIL: the second build"; exit 1; }
# Both packed now, dated by the same last commit (package.sh wants the setup's tools too; only
# the zips are compared).
"$repo/tools/windows/package.sh" "$first" "$work/first" >/dev/null &&
  "$repo/tools/windows/package.sh" "$second" "$work/out" >/dev/null ||
  { echo "FAIL: packing the builds"; exit 1; }
zip=$work/first/$(basename "$zip")
again=$work/out/$(basename "$zip")
if cmp -s "$zip" "$again"; then
  ok "the zip of a second build is the same, byte for byte ($(stat -c %s "$zip") bytes)"
else
  fail "the zips differ:"
  cmp "$zip" "$again" | head -n 3
  (cd "$work" && mkdir a b && unzip -q "$zip" -d a && unzip -q "$again" -d b && diff -r a b | head -n 10)
fi
# The time stamps are the last commit's.
epoch=$(git -C "$repo" log -1 --format=%ct)
stamp=$(TZ=UTC unzip -l "$zip" | awk 'NR == 4 { print $2, $3 }')
if [ "$stamp" = "$(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')" ]; then
  ok "the files are dated by the last commit: $stamp UTC"
else
  fail "the files are dated $stamp, the last commit $(TZ=UTC date -d "@$epoch" '+%Y-%m-%d %H:%M')"
fi

for exe in "$first/pondrun/pondrun.exe" "$second/pondrun/pondrun.exe"; do
  found=$(strings -a "$exe" | grep -F -e "$repo" -e "$first" -e "$second" -e "$prefix" -e "$HOME" -e /tmp/ | head -n 3)
  if [ -z "$found" ]; then
    ok "no path of the build machine in $exe"
  else
    fail "paths of the build machine in $exe: $found"
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "all checks passed"
