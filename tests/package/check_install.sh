#!/usr/bin/env bash
# The source install from a built tree: it records every file it puts down, the program is
# stripped, and ./run uninstall takes every one of them away again, with the game's folders.
#   check_install.sh BUILD_DIR
set -u
build=$(realpath "$1")
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
prefix=$(mktemp -d /tmp/pondrun-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
manifest=$build/install_manifest.txt

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" --strip >/dev/null || fail "cmake --install"
present=$(find "$prefix" -type f -o -type l | sort)
recorded=$(sort "$manifest")
[ "$present" = "$recorded" ] ||
  fail "the manifest differs from what was installed: $(diff <(echo "$recorded") <(echo "$present"))"
grep -qx "$prefix/games/pondrun" "$manifest" || fail "the command $prefix/games/pondrun is not recorded"
readelf -S -W "$prefix/games/pondrun" | grep -Eq ' \.(symtab|debug_[a-z]+) ' && fail "the program is not stripped"

"$source_dir/run" uninstall "$manifest" >/dev/null || fail "./run uninstall"
left=$(find "$prefix" -mindepth 1 \( -type f -o -type l -o -type d -name '*pondrun*' \))
[ -z "$left" ] || fail "left behind after uninstall: $left"

if [ "$failures" -ne 0 ]; then
  echo "$failures install checks failed"
  exit 1
fi
echo "all install checks passed: $(echo "$present" | wc -l) files installed, recorded and removed"
