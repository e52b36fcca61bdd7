// Keys pressed during a blocking pause act after it, in order, at their own pace: the
// collision check gets its turn between two hops, so no frog crosses a lane unseen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

// A held key, as the keyboard repeats it: once, then after 660 ms every 40 ms.
std::vector<uint64_t> Held(uint64_t from, uint64_t ms) {
  std::vector<uint64_t> at{from};
  for (uint64_t t = 660; t <= ms; t += 40) at.push_back(from + t);
  return at;
}

// What became of the frogs: where each one died, the highest row any reached, lives left.
struct Outcome {
  std::vector<float> death_tops;
  float highest = 5760;
  int16_t lives = 0;
};

class KeysAfterPauseTest : public ::testing::Test {
 protected:
  // A running game with lives to spare, the road standing still with a car on every lane over
  // the frog's column, and a watch on the frog.
  void Prepare(Program& q, Outcome& out) {
    ASSERT_TRUE(q.Start());
    frmPondrun& g = q.game;
    g.intLives = 100;
    g.roadTimer.Enabled(false);
    for (int i = 0; i <= 11; ++i) g.imgCar(i).Visible(false);
    const float lanes[] = {5160, 4560, 3960};
    for (int k = 0; k < 3; ++k) {
      Sprite car = g.imgCar(k + 1);
      car.Top(lanes[k]);
      car.Left(4200);
      car.Visible(true);
    }
    q.hb.on_sound = [&q, &out](const std::string& file) {
      if (file == "Die.wav") out.death_tops.push_back(q.Frog().Top());
    };
    g.loop.after_event = [&q, &out](const InputEvent*, const Timer*) {
      out.highest = std::min(out.highest, q.Frog().Top());
    };
  }

  ProgramDir dir_;
};

// Up held through the death spin: every frog dies in the first car lane, one hop at a time,
// exactly as when the same keys are pressed one by one once the game goes on again.
TEST_F(KeysAfterPauseTest, UpHeldThroughADeathSpinMeetsTheCarsOfTheFirstLane) {
  const std::vector<uint64_t> held = Held(0, 2500);
  Outcome through_pauses, one_by_one;
  {
    Program q(dir_);
    Prepare(q, through_pauses);
    const uint64_t t0 = q.hb.now_ms();
    for (uint64_t at : held) q.hb.press(vk::Up, t0 + at);
    ASSERT_TRUE(q.Run(2100 * static_cast<uint64_t>(held.size())));
    through_pauses.lives = q.game.intLives;
  }
  {
    Program q(dir_);
    Prepare(q, one_by_one);
    for (size_t i = 0; i < held.size(); ++i) {
      ASSERT_TRUE(q.Press(vk::Up));
      ASSERT_TRUE(q.Run(2100));  // the spin is over, the next frog waits on the start square
    }
    one_by_one.lives = q.game.intLives;
  }
  for (const Outcome* o : {&through_pauses, &one_by_one}) {
    EXPECT_EQ(o->death_tops, std::vector<float>(held.size(), 5160.0f));
    EXPECT_EQ(o->highest, 5160);  // no frog got past the first car lane
    EXPECT_EQ(o->lives, 100 - static_cast<int>(held.size()));
  }
}

// Up held for 2500 ms as a keyboard sends it: a press, then repeats. The first frog dies on
// the road; the repeats made during its death spin are dropped, and the first repeat after the
// spin is the one that hops the next frog (into the same car). Before, every repeat of the
// spin hopped a frog of its own.
TEST_F(KeysAfterPauseTest, AHeldKeysRepeatsDuringADeathSpinAreDropped) {
  const std::vector<uint64_t> held = Held(0, 2500);
  Program q(dir_);
  Outcome out;
  Prepare(q, out);
  std::vector<uint64_t> deaths;
  const uint64_t t0 = q.hb.now_ms();
  q.hb.on_sound = [&](const std::string& file) {
    if (file == "Die.wav") deaths.push_back(q.hb.now_ms() - t0);
  };
  for (uint64_t at : held) q.hb.press(vk::Up, t0 + at, 0, at != 0);
  ASSERT_TRUE(q.Run(6000));
  // The collision check finds the first frog at its tick 20 ms after the hop; the spin holds
  // the game still until 2020, and the repeat at 2060 hops the next frog.
  EXPECT_EQ(deaths, (std::vector<uint64_t>{20, 2060}));
  EXPECT_EQ(q.game.intLives, 98);
}

// Keys pressed during the last frog's death spin, or the game-over pause after it: Q and Esc
// end the program when the pause is over, before any prompt; other keys are dropped, and the
// prompt and the new game follow as without them.
TEST_F(KeysAfterPauseTest, AnEndKeyDuringTheLastDeathEndsTheProgramBeforeThePrompt) {
  struct Case {
    const char* what;
    int16_t key;
    uint64_t at;  // after the fatal hop; the spin lasts 2000 ms, the game-over pause 3000 more
    bool ends;
  };
  const Case cases[] = {
      {"Esc during the spin", vk::Escape, 700, true},
      {"Q during the spin", vk::Q, 1900, true},
      {"Esc during the game-over pause", vk::Escape, 3500, true},
      {"Up during the spin", vk::Up, 700, false},
      {"Space during the game-over pause", vk::Space, 3500, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program q(dir_);
    Outcome out;
    Prepare(q, out);
    q.game.intLives = 1;
    q.hb.answer_prompt(1000);
    const uint64_t t0 = q.hb.now_ms();
    q.hb.press(vk::Up, t0);  // into the first car lane
    q.hb.press(c.key, t0 + c.at);
    const size_t prompts = q.hb.prompts.size();
    EXPECT_EQ(q.Run(7000), !c.ends);
    EXPECT_EQ(q.hb.prompts.size(), prompts + (c.ends ? 0 : 1));
    EXPECT_EQ(q.game.intLives, c.ends ? 0 : 4);
    if (!c.ends) {
      EXPECT_EQ(q.Frog().Top(), 5760);  // the new frog on the start square
    }
  }
}

// Keys pressed while a frog settles in a bay move the next frog after the pause, in the order
// pressed and one tick apart at most.
TEST_F(KeysAfterPauseTest, ABurstDuringTheHomePauseMovesTheNewFrogInOrder) {
  Program q(dir_);
  Outcome out;
  Prepare(q, out);
  for (int k = 1; k <= 3; ++k) q.game.imgCar(k).Visible(false);  // an empty road
  q.Frog().Top(1560);
  q.Frog().Left(600);
  const uint64_t t0 = q.hb.now_ms();
  std::vector<uint64_t> hops;
  q.hb.on_sound = [&](const std::string& file) {
    if (file == "Hop.wav") hops.push_back(q.hb.now_ms() - t0);
  };
  q.hb.press(vk::Up, t0);  // into bay 0: 1500 ms of pause
  q.hb.press(vk::Left, t0 + 100);
  q.hb.press(vk::Left, t0 + 140);
  q.hb.press(vk::Up, t0 + 300);
  ASSERT_TRUE(q.Run(2000));

  EXPECT_EQ(q.game.intHomeFull[0], -1);
  EXPECT_EQ(hops, (std::vector<uint64_t>{1500, 1520, 1540}));
  EXPECT_EQ(q.Frog().Left(), 3000);
  EXPECT_EQ(q.Frog().Top(), 5160);
  EXPECT_EQ(q.PictureName(q.Frog()), "frogU1.gif");  // the last key was Up
  EXPECT_EQ(q.game.intLives, 100);
}

}  // namespace
}  // namespace pondrun::testing
