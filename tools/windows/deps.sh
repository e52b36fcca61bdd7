#!/usr/bin/env bash
# Builds the libraries the Windows program links statically (SDL2, giflib, FreeType, SDL2_ttf)
# from Debian's own source packages, of the versions the Linux build uses, with the mingw-w64
# posix compilers. They are built once and kept outside the repository, by version:
#
#   tools/windows/deps.sh        prints the prefix that holds them (include/, lib/, lib/pkgconfig/)
#
# The source packages come through a private apt source list under the cache: the system's apt
# configuration and its lists stay as they were. PONDRUN_WINDOWS_CACHE moves the cache
# (default ~/.cache/pondrun/windows-deps); PONDRUN_JOBS caps the parallel compiles (default 2).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
toolchain=$repo/cmake/mingw-w64-x86_64.cmake
cache=${PONDRUN_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pondrun/windows-deps}
jobs=${PONDRUN_JOBS:-2}
triplet=x86_64-w64-mingw32

# Source package -> an installed binary package built from it, whose version the Linux build uses.
declare -A from=([libsdl2]=libsdl2-2.0-0 [giflib]=libgif7 [freetype]=libfreetype6
  [libsdl2-ttf]=libsdl2-ttf-2.0-0)
declare -A version
key=""
for src in libsdl2 giflib freetype libsdl2-ttf; do
  v=$(dpkg-query -W -f='${source:Version}' "${from[$src]}" 2>/dev/null) || {
    echo "deps.sh: ${from[$src]} is not installed; ./run installs it (the Linux build's libraries)" >&2
    exit 1
  }
  version[$src]=$v
  key+="$src-$v-"
done
# The recipe below and the compiler are part of what was built.
compiler=$("$triplet-gcc-posix" -dumpfullversion)
recipe=$(cat "$0" "$toolchain" | sha256sum | cut -c1-12)
key+="gcc-$compiler-$recipe"
key=${key//[^A-Za-z0-9.+_-]/_}
prefix=$cache/$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "deps.sh: $*" >&2; }
work=$cache/$key.work
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

# A deb-src line for each archive and suite the system's own sources name.
sources=/etc/apt/sources.list.d/debian.sources
{
  if [ -f "$sources" ]; then
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        uris = ""; suites = ""; comps = ""; keyring = ""
        for (i = 1; i <= NF; i++) {
          split($i, kv, ": ")
          if (kv[1] == "URIs") uris = kv[2]
          else if (kv[1] == "Suites") suites = kv[2]
          else if (kv[1] == "Components") comps = kv[2]
          else if (kv[1] == "Signed-By") keyring = kv[2]
        }
        if (uris == "") next
        n = split(suites, s, " ")
        for (j = 1; j <= n; j++)
          printf "deb-src %s%s %s %s\n", (keyring == "" ? "" : "[signed-by=" keyring "] "), uris, s[j], comps
      }' "$sources"
  fi
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list
  fi
} | sort -u >"$work/apt/sources.list"
[ -s "$work/apt/sources.list" ] || { log "no Debian archive named in $sources"; exit 1; }

apt_private=(-o Dir::Etc::sourcelist="$work/apt/sources.list" -o Dir::Etc::sourceparts=-
  -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache"
  -o APT::Get::List-Cleanup=0 -o Debug::NoLocking=1)
# As root, apt would hand the private folders to its sandbox user, who cannot write there.
[ "$(id -u)" -ne 0 ] || apt_private+=(-o APT::Sandbox::User=root)
log "fetching the source packages' index"
apt-get "${apt_private[@]}" -qq update >&2
(
  cd "$work/src"
  for src in libsdl2 giflib freetype libsdl2-ttf; do
    log "fetching $src ${version[$src]}"
    apt-get "${apt_private[@]}" -qq source --download-only "$src=${version[$src]}" >&2
    dsc=$(ls "${src}_"*.dsc)
    dpkg-source --no-check -x "$dsc" "$src" >/dev/null
  done
)

# Everything is compiled for Windows by the toolchain file, installed into $prefix. The work
# folder's path is mapped away, so no path of the build machine lands in the program (the
# libraries' file names in their assertions read "src/libsdl2/..." instead).
export PONDRUN_WINDOWS_PREFIX=$prefix
export CFLAGS="-ffile-prefix-map=$work/="
export CXXFLAGS="$CFLAGS"
cmake_build() {
  local name=$1 source=$2
  shift 2
  log "building $name"
  cmake -S "$source" -B "$work/build/$name" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log" >&2; exit 1; }
  { cmake --build "$work/build/$name" -j"$jobs" && cmake --install "$work/build/$name"; } \
    >>"$work/$name.log" 2>&1 || { tail -n 40 "$work/$name.log" >&2; exit 1; }
}

cmake_build SDL2 "$work/src/libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

# giflib builds with a plain Makefile meant for Unix; its library is eight C files.
log "building giflib"
mkdir -p "$work/build/giflib" "$prefix/include" "$prefix/lib"
(
  cd "$work/build/giflib"
  for c in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    "$triplet-gcc-posix" -O2 -std=gnu99 $CFLAGS -c "$work/src/giflib/$c.c" -o "$c.o"
  done
  "$triplet-ar" rcs "$prefix/lib/libgif.a" ./*.o
)
cp "$work/src/giflib/gif_lib.h" "$prefix/include/"

# FreeType with none of its optional libraries: the game opens plain TrueType files.
cmake_build freetype "$work/src/freetype" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
  -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE

cmake_build SDL2_ttf "$work/src/libsdl2-ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=OFF

# The licences of what the program carries, for the zip and the setup.
mkdir -p "$prefix/share/licenses"
cp "$work/src/libsdl2/LICENSE.txt" "$prefix/share/licenses/SDL2.txt"
cp "$work/src/libsdl2-ttf/LICENSE.txt" "$prefix/share/licenses/SDL2_ttf.txt"
cp "$work/src/giflib/COPYING" "$prefix/share/licenses/giflib.txt"
cp "$work/src/freetype/docs/FTL.TXT" "$prefix/share/licenses/FreeType.txt"

rm -rf "$work"
touch "$prefix/.complete"
log "built into $prefix"
echo "$prefix"
