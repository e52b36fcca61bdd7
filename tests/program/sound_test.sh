#!/usr/bin/env bash
# The real program's sound, heard through SDL's disk audio driver, which writes everything the
# program plays to a file: 16-bit signed little-endian samples, two channels, 44100 frames a
# second, silence as zeros. A hop is heard; a new cue cuts the one still playing.
#   sound_test.sh PATH/TO/pondrun
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/live_lib.sh"
live_init "$1"

heard=$WORK/heard.raw
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$heard"

# The hop sound's length as its wave file gives it (bytes of samples / bytes per second).
wave=$(dirname "$PROGRAM")/Hop.wav
hop_ms=$(od -An -tu4 -j28 -N4 "$wave" | awk -v size="$(od -An -tu4 -j40 -N4 "$wave")" '{ printf "%d", size * 1000 / $1 }')

# act HOPS COMMAND...: runs the command (which sends keys) and waits until the game has played
# HOPS hop sounds for it, then until its clock has run past the last one's end and 300 ms of
# silence more, so that each act stands apart in what was heard. Sets ACT_SOUNDS to the game's
# clock of each hop sound.
act() {
  local hops=$1 mark
  shift
  mark=$(journal_mark)
  "$@"
  ACT_SOUNDS=
  journal_wait "$mark" "sound Hop.wav" "$hops" >/dev/null ||
    { fail "the game played fewer than $hops hop sounds for: $*"; return; }
  journal_quiet "$mark" "sound Hop.wav" $((hop_ms + 300)) >/dev/null ||
    fail "the game's clock did not run on after: $*"
  ACT_SOUNDS=$(journal_after "$mark" | awk '$2 == "sound" && $3 == "Hop.wav" { printf "%s%d", n++ ? " " : "", $1 }')
}

# burst KEYS...: the keys wait while the program is stopped, then come as one chain.
burst() {
  freeze
  keys "$@"
  thaw
}

# Three acts, each followed by more than 0.1 s of silence.
# 1. One hop on its own: the whole hop sound, the pattern the other acts are compared with.
act 1 keys Left
# 2. Two hops in one burst: the second starts before the first has played out.
act 2 burst Right Left
# 3. Two hops 75 ms apart (xdotool spaces the keys), three times: the first is heard until the
# second starts, then only the second. (Sound is mixed in blocks of 1024 frames, 23 ms; a
# machine stalled for about 50 ms may land both hops in one block, or the second after the
# first has ended: such a try shows no cut, and only a try that does counts.)
for _ in 1 2 3; do
  act 2 xdo key --window "$GAME_WIN" --delay 75 Right Left
  echo "two hops 75 ms apart: their sounds started at $ACT_SOUNDS ms of the game's clock"
done
quit_with_esc

# The left channel as one number per line (the wave files are mono, so both channels agree).
od -An -v -td2 -w4 "$heard" >"$WORK/frames.txt"
awk '$1 != $2 { n++ } END { exit n > 0 }' "$WORK/frames.txt" && ok "both channels carry the same sound" ||
  fail "the two channels differ"

# Splits the sound into stretches separated by at least 0.1 s of silence and explains every
# stretch as hop sounds, each from its beginning, played either to its end or until the next
# one starts. The first stretch is the hop sound itself. A hop sound starts with a few silent
# frames, so a cut is allowed that much early.
awk -v hop_ms="$hop_ms" '
  { s[NR] = $1 }
  END {
    n = 0; i = 1
    while (i <= NR) {
      while (i <= NR && s[i] == 0) i++
      if (i > NR) break
      a = i; z = 0
      while (i <= NR && z < 4410) { if (s[i] == 0) z++; else { z = 0; last = i } i++ }
      n++; from[n] = a; to[n] = last
    }
    # A try of act 3 whose second hop came late may split in two.
    if (n < 5) { printf "FAIL: %d stretches of sound, wanted one for each act and try (5)\n", n; exit 1 }
    L = to[1] - from[1] + 1
    peak = 0
    for (k = 0; k < L; k++) {
      hop[k] = s[from[1] + k]
      if (hop[k] > peak) peak = hop[k]
      if (-hop[k] > peak) peak = -hop[k]
    }
    bad = 0
    if (peak < 2000) { printf "FAIL: the hop is too quiet (peak %d)\n", peak; bad = 1 }
    if (L / 44.1 < hop_ms * 0.9 || L / 44.1 > hop_ms * 1.02) {
      printf "FAIL: the hop lasts %.1f ms, its wave file %d ms: not 44100 frames a second\n", L / 44.1, hop_ms
      bad = 1
    }
    if (!bad) printf "ok: a hop is heard: %.1f ms (the wave file: %d ms), peak %d\n", L / 44.1, hop_ms, peak
    cuts = 0
    for (j = 2; j <= n; j++) {
      m = 0; starts = ""
      for (p = from[j]; p <= to[j]; p++) {
        match_ = 1
        for (k = 0; k < 64 && match_; k++) if (s[p + k] != hop[k]) match_ = 0
        if (match_) { m++; st[m] = p; starts = starts " " int((p - from[j]) / 44.1) }
      }
      what = "one"
      if (m == 0 || st[1] != from[j]) what = "bad: it does not begin with a hop sound"
      for (q = 1; q <= m && what !~ /^bad/; q++) {
        end = q < m ? st[q + 1] : st[q] + L
        gap = end - st[q]
        if (q < m && gap >= L - 16 && gap <= L + 16) { what = "bad: the second hop sound waited for the first to end"; break }
        for (p = st[q]; p < end; p++) {
          if (p - st[q] < L) want = hop[p - st[q]]; else want = 0
          if (s[p] != want && !(q < m && p >= end - 16 && s[p] == 0)) break
        }
        if (p < end) { what = sprintf("bad: at %.1f ms the sound is not one hop sound alone", (p - from[j]) / 44.1); break }
        if (q < m) what = gap < L ? "cut" : "late"
      }
      if (what !~ /^bad/ && to[j] != st[m] + L - 1) what = "bad: more sound after the last hop sound"
      printf "%s: %.1f ms of sound, hop sounds starting at ms%s: %s\n", j == 2 ? "the burst" : "a try", (to[j] - from[j] + 1) / 44.1, starts, what
      if (what ~ /^bad/) bad = 1
      if (j == 2 && what != "one" && what != "cut") { printf "FAIL: the burst of two hops was not heard as one hop sound, whole or cut (%s)\n", what; bad = 1 }
      if (j >= 3 && what == "cut") cuts++
      if (to[j] - from[j] + 1 >= 2 * L && what != "late") { print "FAIL: two whole hop sounds"; bad = 1 }
    }
    if (cuts == 0) { print "FAIL: in no try did the second hop cut the first"; bad = 1 }
    if (!bad) print "ok: a new hop cuts the hop sound still playing; sounds never mix or queue"
    exit bad
  }' "$WORK/frames.txt" || fail "the sound of the hops"
live_finish
