# shellcheck shell=bash
# Shell helpers for running the Windows program under Wine: a private Wine prefix, made once
# per test run and removed afterwards. Source it, then call wine_init.
#
# wine_init DIR: a fresh prefix in DIR/prefix (exported as WINEPREFIX), set up by wineboot.
# wine_stop: ends every Windows program of the prefix and waits until they are gone.
# windows_user_dir: the prefix's folder of the current user (drive_c/users/NAME).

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
