// The game's own journal, opt-in: each key taken, hop, death, bay, new frog, sound, present and
// prompt, one line each with the game's clock, for tests of the real program to follow its progress.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

namespace pondrun {

// Where a platform keeps the journal other than in a file: called with each line, without its
// newline, on the game's thread. (The browser hands the lines to its page.)
using JournalWriter = void (*)(const char* line);

// Lines of the form "<ms> <what>", ms on the game's clock (Backend::now_ms), each flushed as
// written so a reader sees it at once:
//   <ms> key <vk code>      a key handed to the game (after the spacing rule)
//   <ms> hop                the frog moved one hop
//   <ms> death              a frog was killed (its spin follows)
//   <ms> bay <0..4>         a frog settled in that bay
//   <ms> frog               a new frog waits on the start square
//   <ms> sound <file>       a cue was played (file name without its folder)
//   <ms> present            the whole window was presented
//   <ms> present sprite     one sprite was presented (the death spin)
//   <ms> road <tick> <car>...   after each road tick: its interval in ms, then each shown car
//                           as <left>,<top>,<width>,<step> in twips (step: its move a tick,
//                           positive to the right)
//   <ms> river <tick> <log>...  the same for the shown logs after each river tick
//   <ms> snake <tick> <left>,<width>,<shown>   after each snake tick: its interval, the
//                           snake's place and whether it shows (-1 or 0); it crawls right
//   <ms> prompt             the start prompt is open, the window behind it drawn as it stays
//                           until the prompt is answered (written at its answer when it was
//                           answered as it opened)
// Written only when PONDRUN_JOURNAL names a file (or a descriptor, as /dev/fd/N), or to the
// writer a platform gives; otherwise every call does nothing. Not thread-safe: the game's
// thread writes it.
class Journal {
 public:
  // Opens the file PONDRUN_JOURNAL names, if any; one that cannot be opened keeps it off. With
  // a writer, the lines go to it instead and the variable is not read.
  explicit Journal(JournalWriter writer = nullptr);
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  bool on() const { return file_ != nullptr || writer_ != nullptr; }
  // Writes "<ms> <what>\n", or "<ms> <what> <detail>\n" with a detail, and flushes it.
  void write(uint64_t ms, std::string_view what, std::string_view detail = {});

 private:
  std::FILE* file_ = nullptr;
  JournalWriter writer_ = nullptr;
};

}  // namespace pondrun
