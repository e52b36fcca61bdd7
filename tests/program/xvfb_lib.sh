# Shell helpers for tests on a private X server. Source it, then call start_xvfb.
#
# start_xvfb [WIDTHxHEIGHTxDEPTH]: starts Xvfb on a display number it picks itself (so tests
#   can run side by side), exports DISPLAY, and stops the server when the shell exits.
#   Exits 77 (the tests' "skipped") when Xvfb is not installed.
# find_dialog [SECONDS]: prints the id of the first shown window of type DIALOG (the message
#   box, which neither takes the focus nor has a name xdotool can search for). Under Wine a
#   window of SDL's is never typed DIALOG: there PONDRUN_DIALOG_NAME gives the box's title,
#   and a shown window of that name counts too.
# press_return BOX: presses Return on a message box until it goes.

stop_xvfb() {
  if [ -n "${XVFB_PID:-}" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
  fi
  [ -n "${XVFB_DIR:-}" ] && rm -rf "$XVFB_DIR"
}

start_xvfb() {
  local screen=${1:-1280x1024x24}
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb is not installed: test skipped"
    exit 77
  fi
  XVFB_DIR=$(mktemp -d /tmp/pondrun-xvfb.XXXXXX)
  trap stop_xvfb EXIT
  # -displayfd: the server takes the first free display number and writes it to the file.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$XVFB_DIR/display" \
    >"$XVFB_DIR/log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 1 100); do
    if [ -s "$XVFB_DIR/display" ]; then
      export DISPLAY=":$(head -n 1 "$XVFB_DIR/display")"
      return 0
    fi
    if ! kill -0 "$XVFB_PID" 2>/dev/null; then break; fi
    sleep 0.1
  done
  echo "Xvfb did not start:" >&2
  cat "$XVFB_DIR/log" >&2
  exit 1
}

find_dialog() {
  local seconds=${1:-10} i id
  for i in $(seq 1 $((seconds * 10))); do
    if [ -n "${PONDRUN_DIALOG_NAME:-}" ]; then
      id=$(xdotool search --onlyvisible --name "^${PONDRUN_DIALOG_NAME}\$" 2>/dev/null | head -n 1)
      if [ -n "$id" ]; then
        echo "$id"
        return 0
      fi
    fi
    for id in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
      if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DIALOG &&
        xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}

# box_shown ID: the window ID is still shown.
box_shown() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# press_return BOX [typed]: presses Return on the message box BOX until it goes: a box hears a
# key only once it is drawn, which nothing outside it shows. "typed" types Return on the
# keyboard, into the window that has the focus, instead of sending it to the box. Fails when
# the box is still shown after SECONDS (default 30).
press_return() {
  local box=$1 how=${2:-} end=$((SECONDS + ${3:-30})) i
  while box_shown "$box"; do
    [ "$SECONDS" -ge "$end" ] && return 1
    if [ "$how" = typed ]; then
      xdotool key Return 2>/dev/null
    else
      xdotool key --window "$box" Return 2>/dev/null
    fi
    # A box that heard it closes in a moment; one not yet drawn is pressed again.
    for i in $(seq 1 10); do
      box_shown "$box" || return 0
      sleep 0.1
    done
  done
  return 0
}

# game_window [SECONDS]: prints the id of the shown game window once it is mapped.
game_window() {
  local seconds=${1:-10} i id
  for i in $(seq 1 $((seconds * 10))); do
    id=$(xdotool search --onlyvisible --name '^ZELTANA - PONDRUN$' 2>/dev/null | head -n 1)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# ends_within PID TENTHS: whether process PID ends within TENTHS tenths of a second.
ends_within() {
  local _
  for _ in $(seq 1 "$2"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
