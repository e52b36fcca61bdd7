// The buffers' turns of a bare Wayland window: which buffer a frame goes into, what is copied
// into it and what the compositor is told changed, as the compositor holds and releases them.
#include "platform/sdl/sdl_wayland_turns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pondrun::wayland {
namespace {

// Rectangles as "x,y wxh ..." for comparing and reading.
std::string text(const std::vector<SDL_Rect>& rects) {
  std::string out;
  for (const SDL_Rect& r : rects) {
    out += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h) + " ";
  }
  return out;
}

const SDL_Rect A{0, 0, 10, 10}, B{20, 0, 5, 5}, C{0, 30, 8, 2}, D{40, 40, 1, 1};

std::vector<SDL_Rect> operator+(std::vector<SDL_Rect> a, const std::vector<SDL_Rect>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// One present: the buffers the compositor released before it, what changed, and the turn
// expected (buffer -1: none free, nothing shown).
struct Step {
  std::vector<int> released;
  std::vector<SDL_Rect> changed;
  int buffer;
  bool copy_all;
  std::vector<SDL_Rect> copy;
  bool damage_all;
  std::vector<SDL_Rect> damage;
};

void play(BufferTurns& turns, const std::vector<Step>& steps) {
  for (size_t n = 0; n < steps.size(); ++n) {
    const Step& s = steps[n];
    SCOPED_TRACE("present " + std::to_string(n + 1));
    for (int i : s.released) turns.released(i);
    turns.changed(s.changed);
    const int i = turns.pick();
    ASSERT_EQ(i, s.buffer);
    if (i < 0) continue;
    const BufferTurns::Turn t = turns.take(i);
    EXPECT_TRUE(turns.busy(i));
    EXPECT_EQ(t.copy_all, s.copy_all);
    EXPECT_EQ(text(t.copy), text(s.copy));
    EXPECT_EQ(t.damage_all, s.damage_all);
    EXPECT_EQ(text(t.damage), text(s.damage));
  }
}

TEST(BufferTurns, EachBufferGetsWhatChangedSinceItWasLastShown) {
  BufferTurns turns;
  play(turns, {
      // The first frame: a new buffer, copied and damaged whole.
      {{}, {A}, 0, true, {}, true, {}},
      // Buffer 0 is the compositor's: a second buffer, new, so copied whole; damage is A only.
      {{}, {B}, 1, true, {}, false, {B}},
      // 0 released: it lacks B and C; the compositor saw B already.
      {{0}, {C}, 0, false, {B, C}, false, {C}},
      // 1 released: it lacks C and D.
      {{1}, {D}, 1, false, {C, D}, false, {D}},
      // Nothing changed: nothing to copy or damage, the buffer still goes round.
      {{0}, {}, 0, false, {D}, false, {}},
  });
}

TEST(BufferTurns, AThirdBufferWhileTheCompositorHoldsTwoAndNoneWhileItHoldsThree) {
  BufferTurns turns;
  play(turns, {
      {{}, {A}, 0, true, {}, true, {}},
      {{}, {B}, 1, true, {}, false, {B}},
      {{}, {C}, 2, true, {}, false, {C}},
      // All three held: the frame waits, its change is kept for the buffers and the damage.
      {{}, {D}, -1, false, {}, false, {}},
      {{}, {A}, -1, false, {}, false, {}},
      // 1 released: it lacks C, D and A; the compositor has not seen D and A.
      {{1}, {}, 1, false, {C, D, A}, false, {D, A}},
  });
  EXPECT_EQ(turns.made(), BufferTurns::kBuffers);
}

TEST(BufferTurns, TooManyChangesCopyTheWholeBuffer) {
  BufferTurns turns;
  play(turns, {{{}, {A}, 0, true, {}, true, {}}, {{}, {B}, 1, true, {}, false, {B}}});
  // Exactly as many as may wait: listed still.
  play(turns, {{{0}, std::vector<SDL_Rect>(BufferTurns::kMostRects - 1, C), 0, false,
                std::vector<SDL_Rect>{B} + std::vector<SDL_Rect>(BufferTurns::kMostRects - 1, C),
                false, std::vector<SDL_Rect>(BufferTurns::kMostRects - 1, C)}});
  // One more than may wait: the whole buffer and the whole window.
  play(turns, {{{0}, std::vector<SDL_Rect>(BufferTurns::kMostRects + 1, C), 0, true, {}, true, {}}});
  // Buffer 1 lacks the same: copied whole too, and only the new change is damaged.
  play(turns, {{{1}, {D}, 1, true, {}, false, {D}}});
}

TEST(BufferTurns, AHiddenWindowIsDamagedWholeAndANewSizeCopiedWhole) {
  BufferTurns turns;
  play(turns, {{{}, {A}, 0, true, {}, true, {}}, {{}, {B}, 1, true, {}, false, {B}}});
  turns.hidden();
  play(turns, {{{0}, {C}, 0, false, {B, C}, true, {}}});
  turns.reset();
  EXPECT_EQ(turns.made(), 0);
  play(turns, {{{}, {D}, 0, true, {}, true, {}}});
  // A release of a buffer from before the new size, or of one never made, changes nothing.
  turns.released(2);
  turns.released(-1);
  EXPECT_EQ(turns.pick(), 1);
}

}  // namespace
}  // namespace pondrun::wayland
