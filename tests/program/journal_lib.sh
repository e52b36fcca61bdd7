# shellcheck shell=bash
# Shell helpers that follow the real program's progress through its own journal: the file
# $JOURNAL that PONDRUN_JOURNAL names (src/platform/journal.h), one line "<ms> <what>" per key
# taken, hop, death, bay, new frog, sound, present and prompt, ms on the game's own clock.
# Every wait has a limit in seconds of this machine's clock: a guard against a stuck program,
# generous, never a measure of its speed. What the game did and when is read on its own clock.

# How often the journal is looked at while waiting.
JOURNAL_POLL=0.05

# journal_mark: the number of lines the journal holds now; the waits below count from there.
journal_mark() { wc -l <"$JOURNAL"; }

# journal_after MARK: the journal's lines after line MARK (without the carriage returns the
# Windows program ends its lines with).
journal_after() { tail -n +"$(($1 + 1))" "$JOURNAL" | tr -d '\r'; }

# journal_poll SECONDS COMMAND...: runs COMMAND until it prints something, and prints that;
# fails (status 1) when it has printed nothing after SECONDS.
journal_poll() {
  local seconds=$1 out end
  shift
  end=$((SECONDS + seconds))
  while :; do
    out=$("$@")
    [ -n "$out" ] && { echo "$out"; return 0; }
    [ "$SECONDS" -ge "$end" ] && return 1
    sleep "$JOURNAL_POLL"
  done
}

# journal_wait MARK WHAT [COUNT] [SECONDS]: waits until COUNT lines (default 1) after line MARK
# read "<ms> WHAT" exactly; prints the game's clock of the last of them. Fails after SECONDS
# (default 30).
journal_wait() {
  journal_poll "${4:-30}" journal_find "$1" "$2" "${3:-1}"
}
journal_find() {
  journal_after "$1" | awk -v what="$2" -v count="$3" \
    '{ ms = $1; $1 = "" } substr($0, 2) == what && ++n == count { print ms; exit }'
}

# journal_span MARK WHAT MS [SECONDS]: waits until the lines "<ms> WHAT" after line MARK span
# at least MS of the game's clock (say, whole-window presents for 300 ms: the game plays, no
# pause or prompt holds it); prints the clock of the last of them. Fails after SECONDS
# (default 30).
journal_span() {
  journal_poll "${4:-30}" journal_find_span "$1" "$2" "$3"
}
journal_find_span() {
  journal_after "$1" | awk -v what="$2" -v span="$3" '
    { ms = $1; $1 = "" }
    substr($0, 2) == what { if (first == "") first = ms; if (ms - first >= span) { print ms; exit } }'
}

# journal_quiet MARK WHAT MS [SECONDS]: waits until the game's clock has run MS past the last
# line "<ms> WHAT" after line MARK (or past the first line after MARK when there is none): the
# game has gone on that long without, say, taking a key. Prints the clock it reached. Fails
# after SECONDS (default 30).
journal_quiet() {
  journal_poll "${4:-30}" journal_find_quiet "$1" "$2" "$3"
}
journal_find_quiet() {
  journal_after "$1" | awk -v what="$2" -v quiet="$3" '
    { ms = $1; if (NR == 1) last = ms; $1 = "" }
    substr($0, 2) == what { last = ms }
    END { if (NR > 0 && ms - last >= quiet) print ms }'
}

# journal_wait_then MARK FIRST THEN [SECONDS]: waits until a line "<ms> THEN" follows a line
# "<ms> FIRST" after line MARK (say, the window presented after a hop); prints the clock of
# THEN. Fails after SECONDS (default 30).
journal_wait_then() {
  journal_poll "${4:-30}" journal_find_then "$1" "$2" "$3"
}
journal_find_then() {
  journal_after "$1" | awk -v first="$2" -v then="$3" '
    { ms = $1; $1 = ""; what = substr($0, 2) }
    seen && what == then { print ms; exit }
    what == first { seen = 1 }'
}
