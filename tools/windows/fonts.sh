#!/usr/bin/env bash
# Fetches Debian's Liberation Sans 2 (SIL Open Font License), which the Windows program carries
# beside it for systems without Arial, and keeps it outside the repository by version:
#
#   tools/windows/fonts.sh     prints the folder that holds LiberationSans-Regular.ttf,
#                              LiberationSans-Bold.ttf and LiberationSans-OFL.txt
#
# The package is only downloaded and unpacked, never installed: the system's fonts stay as
# they are. PONDRUN_WINDOWS_CACHE moves the cache (default ~/.cache/pondrun/windows-deps).
set -euo pipefail
cache=${PONDRUN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pondrun/windows-deps}
package=fonts-liberation2
version=$(apt-cache policy "$package" | sed -n 's/^ *Candidate: //p')
[ -n "$version" ] && [ "$version" != "(none)" ] || {
  echo "fonts.sh: apt knows no $package (apt-get update first)" >&2
  exit 1
}
dir=$cache/$package-${version//[^A-Za-z0-9.+_-]/_}
if [ ! -f "$dir/.complete" ]; then
  work=$dir.work
  rm -rf "$work" "$dir"
  mkdir -p "$work" "$dir"
  # As root, apt would hand the folder to its sandbox user, who cannot write there.
  sandbox=()
  [ "$(id -u)" -ne 0 ] || sandbox=(-o APT::Sandbox::User=root)
  (cd "$work" && apt-get "${sandbox[@]}" -qq download "$package=$version" >&2)
  dpkg-deb -x "$work"/"$package"_*.deb "$work/root"
  for face in Regular Bold; do
    cp "$(find "$work/root" -name "LiberationSans-$face.ttf" | head -n 1)" "$dir/"
  done
  cp "$work/root/usr/share/doc/$package/copyright" "$dir/LiberationSans-OFL.txt"
  rm -rf "$work"
  touch "$dir/.complete"
fi
echo "$dir"
