# What the benchmark scripts share (sourced by compare.sh and windows.sh).

# await_window NAME OUT ERR TENTHS: waits up to TENTHS tenths of a second for the
# pondrun_window_wait started as $WAITER to report in OUT that NAME's first window is mapped;
# sets PID, WINDOW and MS, or prints ERR and ends the script.
await_window() {
  local name=$1 out=$2 err=$3 tenths=$4 i
  for i in $(seq 1 "$tenths"); do
    grep -q 'ms=' "$out" && break
    kill -0 "$WAITER" 2>/dev/null || break
    sleep 0.1
  done
  grep -q 'ms=' "$out" || { cat "$err" >&2; echo "$(basename "$0"): $name showed no window" >&2; exit 1; }
  PID=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' "$out")
  WINDOW=$(sed -n 's/.*window=\(0x[0-9a-f]*\).*/\1/p' "$out")
  MS=$(sed -n 's/.*ms=\([0-9.]*\).*/\1/p' "$out")
}
