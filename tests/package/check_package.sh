#!/usr/bin/env bash
# Checks the Debian package without installing it: its fields and dependencies, every file it
# ships and where, lintian, the desktop entry, the AppStream data, the icons, and the program
# started from the package's own layout on a private X server.
#   check_package.sh build/package/pondrun_VERSION_ARCH.deb
set -u
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
root=$(mktemp -d /tmp/pondrun-package.XXXXXX)
trap 'rm -rf "$root"' EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
ok() { echo "ok: $*"; }

# --- The control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pondrun ] || fail "Package is '$(field Package)'"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "no Maintainer or Description"
version=$(field Version)
changelog_version=$(sed -n '1s/^pondrun (\([^)]*\)).*/\1/p' "$source_dir/packaging/changelog")
[ "$version" = "$changelog_version" ] || fail "Version $version, but the changelog's is $changelog_version"
upstream=${version%-*}
grep -q "<release version=\"$upstream\"" "$source_dir"/desktop/*.metainfo.xml ||
  fail "the AppStream data has no release $upstream"
# Nothing runs at install or removal, so removing the package removes every file it brought.
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Ev '^\./$|^\./(control|md5sums)$')
[ -z "$scripts" ] || fail "control files beyond control and md5sums: $scripts"
ok "fields: pondrun $version, $(field Architecture), section games; no maintainer scripts"

# --- The files, in the FHS layout under /usr only.
dpkg -x "$deb" "$root"
outside=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$outside" ] || fail "files outside /usr: $outside"
data=$root/usr/share/games/pondrun
expected=(
  usr/games/pondrun
  usr/share/applications/pondrun.desktop
  usr/share/metainfo/org.example.pondrun.metainfo.xml
  usr/share/man/man6/pondrun.6.gz
  usr/share/doc/pondrun/copyright
  usr/share/doc/pondrun/changelog.Debian.gz
  usr/share/icons/hicolor/scalable/apps/pondrun.svg
  usr/share/games/pondrun/layout/icon.bmp
  usr/share/games/pondrun/layout/bay.bmp
)
for name in frogU1 frogD1 frogL1 frogR1 frogU2 frogD2 frogL2 frogR2 frogHome snake1 snake2; do
  expected+=("usr/share/games/pondrun/$name.gif")
done
for name in Hop Die Home Gribit Gameover; do expected+=("usr/share/games/pondrun/$name.wav"); done
for size in 16 32 48 64 128 256; do expected+=("usr/share/icons/hicolor/${size}x${size}/apps/pondrun.png"); done
for f in "${expected[@]}"; do [ -f "$root/$f" ] || fail "missing /$f"; done
[ -x "$root/usr/games/pondrun" ] || fail "/usr/games/pondrun is not executable"
ok "$(cd "$root" && find . -type f | wc -l) files, the ${#expected[@]} expected ones among them"

# The program is stripped: no symbol table, no debugging sections.
sections=$(readelf -S -W "$root/usr/games/pondrun")
if grep -Eq ' \.(symtab|debug_[a-z]+) ' <<<"$sections"; then fail "the program is not stripped"; else
  ok "the program is stripped ($(stat -c %s "$root/usr/games/pondrun") bytes)"; fi

# Depends names the package of every library the program links, as dpkg-shlibdeps found it.
depends=$(field Depends)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
before=$failures
for soname in $(readelf -d "$root/usr/games/pondrun" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  owner=$(dpkg -S "*/$multiarch/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)
  if [ -z "$owner" ]; then
    fail "no installed package holds $soname"
  elif ! tr ',|' '\n\n' <<<"$depends" | awk '{print $1}' | grep -qxF "$owner"; then
    fail "Depends lacks $owner (for $soname): $depends"
  fi
done
[ "$failures" -eq "$before" ] && ok "Depends covers every linked library: $depends"
# apt could install it here, its dependencies resolved (simulated: nothing is changed).
apt-get install --simulate "$deb" >"$root.apt" 2>&1 || { cat "$root.apt"; fail "apt cannot install the package"; }
rm -f "$root.apt"

# --- The icons: every size drawn at that size, and a well-formed SVG.
for size in 16 32 48 64 128 256; do
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/pondrun.png")
  [ "$got" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $got"
done
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/pondrun.svg" || fail "the SVG icon is not well-formed"
ok "icons 16 to 256 pixels and the SVG"

# --- The validators.
desktop-file-validate "$root/usr/share/applications/pondrun.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.pondrun.metainfo.xml" ||
  fail "appstreamcli validate"
grep -q '<launchable type="desktop-id">pondrun.desktop</launchable>' \
  "$root/usr/share/metainfo/org.example.pondrun.metainfo.xml" || fail "the AppStream data names another desktop entry"
grep -qx 'Icon=pondrun' "$root/usr/share/applications/pondrun.desktop" || fail "the desktop entry names another icon"
# initial-upload-closes-no-bugs: a first Debian upload would close its ITP bug; this package is
# not meant for the Debian archive.
findings=$(lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs "$deb" 2>&1) ||
  fail "lintian"
grep -v 'running with root privileges' <<<"$findings"
ok "desktop-file-validate, appstreamcli validate and lintian"

# --- The program from the package's layout: it finds its pictures, icon and sounds under
# /usr/share/games/pondrun while it lives in /usr/games, and plays.
"$source_dir/tests/program/field_test.sh" "$root/usr/games/pondrun"
status=$?
if [ "$status" -eq 77 ]; then echo "skipped: the packaged program under Xvfb (no Xvfb)"; elif [ "$status" -ne 0 ]; then
  fail "the packaged program did not play"; else ok "the packaged program plays from its own layout"; fi

if [ "$failures" -ne 0 ]; then
  echo "$failures package checks failed"
  exit 1
fi
echo "all package checks passed"
