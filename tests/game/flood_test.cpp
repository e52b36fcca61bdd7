// Nothing the player does may break the game: floods of random keys, in bursts, during the
// blocking pauses and while the prompt is open, with the state record checked throughout.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "fixture.h"

namespace pondrun::testing {
namespace {

// What must hold whenever the game is looked at, also from inside a blocking handler.
void ExpectSound(frmPondrun& g, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_GE(g.intLives, 0);
  EXPECT_GE(g.intFrog, 0);
  EXPECT_LE(g.intFrog, 4);
  EXPECT_GE(g.lngScore, 0);
  EXPECT_GE(g.intLevel, 0);
  EXPECT_GE(g.intBonusLevels, 0);
  EXPECT_LE(g.intBonusLevels, 2);
  EXPECT_EQ(g.intLogCount, 12);
  EXPECT_EQ(g.intCarCount, 12);
  int rides = 0, full = 0, home = 0;
  for (int i = 0; i <= 11; ++i) {
    EXPECT_TRUE(g.intOnLog[i] == 0 || g.intOnLog[i] == -1) << "log " << i;
    rides += g.intOnLog[i] != 0 ? 1 : 0;
  }
  EXPECT_LE(rides, 1);
  for (int k = 0; k <= 4; ++k) {
    full += g.intHomeFull[k] == -1 ? 1 : 0;
    home += g.intFrogHome[k] == 1 ? 1 : 0;
  }
  EXPECT_EQ(full, home);  // each settled frog fills one bay
  for (const Timer* t : {&g.roadTimer, &g.riverTimer}) {
    EXPECT_GE(t->Interval(), 50);
    EXPECT_LE(t->Interval(), 80);
  }
  EXPECT_TRUE(g.blnSnakeFrame == 0 || g.blnSnakeFrame == 1);
  EXPECT_TRUE(g.intSnakeTicks == 0 || g.intSnakeTicks == 1);
}

class FloodTest : public RulesTest {
 protected:
  FloodTest() : rng_(20240611) {
    for (int i = 0; i < 400; ++i) p.hb.answer_prompt(200 + 100 * (i % 9));
    p.hb.on_pause = [this](uint32_t) {
      if (++pauses_ % 7 == 0) ExpectSound(g, "inside a blocking pause");
    };
  }
  // Mostly up, as a player heading for the bays; now and then Space or a key the game ignores.
  int16_t RandomKey() {
    const unsigned r = rng_() % 1000;
    if (r < 3) return vk::Space;
    if (r < 15) return r % 2 == 0 ? int16_t{65} : int16_t{0};
    const int16_t arrows[] = {vk::Up, vk::Up, vk::Up, vk::Down, vk::Left, vk::Right};
    return arrows[r % 6];
  }
  // Lets the game run, then checks it between events, where a game is always in play.
  void RunAndCheck(uint64_t ms) {
    ASSERT_TRUE(p.Run(ms)) << "the program ended";
    ExpectSound(g, "between events");
    EXPECT_GE(g.intLives, 1);
    Sprite frog = p.Frog();
    EXPECT_EQ(frog.Visible(), -1);
    EXPECT_GT(frog.Left(), -600);
    EXPECT_LT(frog.Left(), 9015);
  }
  std::map<std::string, int> Heard() const {
    std::map<std::string, int> heard;
    for (const std::string& s : p.SoundNames()) ++heard[s];
    return heard;
  }

  std::mt19937 rng_;
  int pauses_ = 0;
};

// 30000 keys over several minutes: presses a few ms apart and now and then a burst of one
// key at one instant; many fall in the death and game-over pauses or while the prompt is open.
TEST_F(FloodTest, ThousandsOfRandomKeysNeverBreakTheGame) {
  ASSERT_TRUE(p.Start());
  uint64_t t = p.hb.now_ms();
  for (int n = 0; n < 30000;) {
    t += rng_() % 40;
    const int burst = rng_() % 200 == 0 ? 100 : 1;
    const int16_t key = RandomKey();
    for (int b = 0; b < burst && n < 30000; ++b, ++n) p.hb.press(key, t);
  }
  while (p.hb.now_ms() < t + 10000 && !HasFailure()) RunAndCheck(250);

  // The keys come about 50 a second, twice a held key's repeat: those that wait behind a death
  // follow at the pace of the fastest tick, and those still waiting when a game ends go with
  // the start prompt, so far fewer than the 30000 become hops.
  std::map<std::string, int> heard = Heard();
  EXPECT_GT(heard["Hop.wav"], 500);
  EXPECT_GT(heard["Die.wav"], 50);
  EXPECT_GT(heard["Gameover.wav"], 10);
  EXPECT_GT(pauses_, 1000);
}

// The frog is carried to the top river row under a free bay, as a long ride would, and a
// burst of random keys follows, some of them during the home pause: bays fill, levels
// complete and speed the traffic up to its floor, frogs die, games end.
TEST_F(FloodTest, KeysAroundTheBaysAndLevelChangesNeverBreakTheGame) {
  ASSERT_TRUE(p.Start());
  for (int round = 0; round < 600 && !HasFailure(); ++round) {
    int bay = static_cast<int>(rng_() % 5);
    while (g.intHomeFull[bay] != 0) bay = (bay + 1) % 5;
    Sprite frog = p.Frog();
    frog.Top(1560);
    frog.Left(600.0f + 1800.0f * static_cast<float>(bay) - 95);
    for (int i = 0; i <= 11; ++i) g.intOnLog[i] = i == 1 ? -1 : 0;  // riding log 1
    const uint64_t now = p.hb.now_ms();
    p.hb.press(vk::Up, now + rng_() % 150);
    for (int k = 0; k < 8; ++k) p.hb.press(RandomKey(), now + rng_() % 2000);
    RunAndCheck(2500);
    // Keys delayed by a pause follow at their own pace: let the last of them act before the
    // next frog is put in place.
    while (g.loop.waiting_keys() > 0 && !HasFailure()) RunAndCheck(100);
  }

  std::map<std::string, int> heard = Heard();
  EXPECT_GT(heard["Home.wav"], 100);
  EXPECT_GT(heard["Gribit.wav"], 10);
  EXPECT_GT(heard["Die.wav"], 10);
  EXPECT_EQ(g.roadTimer.Interval(), 50);
}

// A key macro completes a level every few seconds: left running for days it would take the
// level count, and in the end the lives and the score, past their types' greatest values.
// They stop there instead, and the game goes on.
TEST_F(FloodTest, CountsThatPlayRaisesWithoutEndStopAtTheirGreatestValues) {
  constexpr int16_t kMaxInteger = 32767;
  constexpr int32_t kMaxLong = 2147483647;
  struct Case {
    const char* what;
    int16_t level, lives, bonus;
    int32_t score;
    bool fifth_bay;  // the up key fills the fifth bay; otherwise it is a plain hop
    int16_t want_level, want_lives;
    int32_t want_score;
  };
  const Case cases[] = {
      {"the level count", kMaxInteger, 3, 0, 0, true, kMaxInteger, 3, 1000},
      {"the lives", 9, kMaxInteger, 2, 0, true, 10, kMaxInteger, 1000},
      {"the score, by a level", 9, 3, 0, kMaxLong - 999, true, 10, 3, kMaxLong},
      {"the score, by a hop", 0, 3, 0, kMaxLong - 99, false, 0, 3, kMaxLong},
      {"just below the greatest score", 0, 3, 0, kMaxLong - 100, false, 0, 3, kMaxLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    frmPondrun& f = q.game;
    f.intLevel = c.level;
    f.intLives = c.lives;
    f.intBonusLevels = c.bonus;
    f.lngScore = c.score;
    if (c.fifth_bay) {
      for (int k = 1; k <= 4; ++k) {
        f.intHomeFull[k] = -1;
        f.intFrogHome[k] = 1;
      }
      q.Frog().Top(1560);
      q.Frog().Left(600);
    }
    EXPECT_NO_THROW(q.Press(vk::Up));
    EXPECT_EQ(f.intLevel, c.want_level);
    EXPECT_EQ(f.intLives, c.want_lives);
    EXPECT_EQ(f.lngScore, c.want_score);
  }
}

}  // namespace
}  // namespace pondrun::testing
