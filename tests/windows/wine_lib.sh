# shellcheck shell=bash
# Shell helpers for running the Windows program under Wine: a private Wine prefix, made once
# per test run and removed afterwards. Source it, then call wine_init.
#
# wine_init DIR: a fresh prefix in DIR/prefix (exported as WINEPREFIX), set up by wineboot.
# wine_stop: ends every Windows program of the prefix and waits until they are gone.
# windows_user_dir: the prefix's folder of the current user (drive_c/users/NAME).
# wine_locales DIR: English and Turkish UTF-8 locales made privately in DIR (exported as
#   LOCPATH). Wine takes its code page from LC_ALL (en_US.UTF-8: 1252, tr_TR.UTF-8: 1254), and
#   names files in UTF-8 only when that locale exists; the system's locales stay as they are.

export WINEDEBUG=-all
# Wine asks to install Mono and Gecko on a new prefix; the game needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

wine_init() {
  export WINEPREFIX=$1/prefix
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # wineboot needs no display; its windows (if any) would only slow it down.
  DISPLAY='' wineboot -i >/dev/null 2>&1
  wineserver -w
}

wine_stop() {
  [ -n "${WINEPREFIX:-}" ] || return 0
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

windows_user_dir() {
  echo "$WINEPREFIX/drive_c/users/$(id -un)"
}

wine_locales() {
  local name
  mkdir -p "$1"
  for name in en_US tr_TR; do
    [ -d "$1/$name.UTF-8" ] || localedef -i "$name" -f UTF-8 "$1/$name.UTF-8" || return 1
  done
  export LOCPATH=$1
}
