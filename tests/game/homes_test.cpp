// Home bays and levels: which places settle a frog, what settling does, and completing a level.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

using HomeTest = RulesTest;
using Journal = std::vector<std::string>;

constexpr float kBayLeft[5] = {600, 2400, 4200, 6000, 7800};

// The frog's rounded Left must lie strictly within 100 twips of a free bay's place; rounding
// is to the nearest whole number, halves to even.
TEST_F(HomeTest, AFrogSettlesOnlyStrictlyInsideAFreeBaysWindow) {
  struct Case {
    float left;
    int full;  // a bay already full before the hop, -1 for none
    int bay;   // where the frog settles, -1 when it dies
  };
  std::vector<Case> cases;
  for (int k = 0; k <= 4; ++k) {
    const float c = kBayLeft[k];
    cases.push_back({c - 99, -1, k});
    cases.push_back({c + 99, -1, k});
    cases.push_back({c - 100, -1, -1});
    cases.push_back({c + 100, -1, -1});
    cases.push_back({c - 99.5f, -1, -1});  // rounds to c - 100
    cases.push_back({c + 98.5f, -1, k});   // rounds to c + 98
    cases.push_back({c, k, -1});           // over a full bay: dies, no other bay is tried
  }
  cases.push_back({kBayLeft[1] - 99, 0, 1});  // another bay's being full changes nothing
  for (float between : {0.0f, 1200.0f, 3000.0f, 4800.0f, 6900.0f, 8400.0f}) {
    cases.push_back({between, -1, -1});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Left " << c.left << ", full bay " << c.full);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    frmPondrun& f = q.game;
    const int16_t frog = f.intFrog;
    if (c.full >= 0) f.intHomeFull[c.full] = -1;
    q.Frog().Top(1560);
    q.Frog().Left(c.left);
    q.hb.randoms.assign({0.9f});  // the next frog, when the settled one must be replaced

    f.HopUp();

    for (int k = 0; k <= 4; ++k) {
      EXPECT_EQ(f.intHomeFull[k], k == c.bay || k == c.full ? -1 : 0) << "bay " << k;
    }
    EXPECT_EQ(f.lngScore, 0);  // neither settling nor the refused hop scores
    if (c.bay >= 0) {
      Sprite settled = f.imgFrog(frog);
      EXPECT_EQ(settled.Top(), 960);
      EXPECT_EQ(settled.Left(), kBayLeft[c.bay]);
      EXPECT_EQ(settled.Visible(), -1);
      EXPECT_EQ(q.PictureName(settled), "frogHome.gif");
      EXPECT_EQ(f.intFrogHome[frog], 1);
      EXPECT_EQ(q.SoundNames(), std::vector<std::string>{"Home.wav"});
      EXPECT_EQ(f.intFrog, 4);
      EXPECT_EQ(f.intLives, 4);
    } else {
      EXPECT_EQ(q.SoundNames(), std::vector<std::string>{"Die.wav"});
      EXPECT_EQ(f.intLives, 3);
      EXPECT_EQ(f.intFrog, frog);
      EXPECT_EQ(f.intFrogHome[frog], 0);
    }
    EXPECT_EQ(q.Frog().Top(), 5760);
    EXPECT_EQ(q.Frog().Left(), 4200);
  }
}

// The settled frog is drawn before the pause; keys pressed during the pause wait for the end
// of the hop and so move the next frog.
TEST_F(HomeTest, SettlingShowsTheFrogHomePausesAndKeysMoveTheNextFrog) {
  StartStill();
  g.intFrog = 1;
  g.imgFrog(1).Visible(true);
  p.Frog().Top(1560);
  p.Frog().Left(2450);
  g.intOnLog[3] = -1;
  p.hb.randoms.assign({0.9f});
  const uint64_t t0 = p.hb.now_ms();
  p.hb.press(vk::Left, t0 + 700);

  g.HopUp();

  EXPECT_EQ(p.hb.journal, (Journal{"load frogHome.gif", "repaint", "sound Home.wav", "pause 1500",
                                   "load frogL2.gif", "sound Hop.wav", "load frogL1.gif",
                                   "repaint"}));
  EXPECT_EQ(p.hb.now_ms(), t0 + 1500);
  EXPECT_EQ(g.imgFrog(1).Top(), 960);
  EXPECT_EQ(g.imgFrog(1).Left(), 2400);
  EXPECT_EQ(g.intFrog, 4);
  EXPECT_EQ(g.imgFrog(4).Top(), 5760);
  EXPECT_EQ(g.imgFrog(4).Left(), 3600);
  EXPECT_EQ(g.lngScore, 1);
  EXPECT_EQ(g.intOnLog[3], 0);
}

TEST_F(HomeTest, TheFifthBayCompletesTheLevelAndItsFrogStartsAgainWithTheHomePicture) {
  StartStill();
  for (int k : {1, 2, 3, 4}) {
    g.intHomeFull[k == 2 ? 0 : k] = -1;
    g.intFrogHome[k] = 1;
    g.imgFrog(k).Visible(true);
  }
  g.intFrog = 0;
  p.Frog().Visible(true);
  p.Frog().Top(1560);
  p.Frog().Left(4230);
  g.lngScore = 3000;
  const uint64_t draws = p.hb.random_draws;

  g.HopUp();

  // EnterHome, CheckHomes with its pause, then NextLevel's sound; no hop sound, no draw.
  EXPECT_EQ(p.hb.journal, (Journal{"load frogHome.gif", "repaint", "sound Home.wav", "pause 1500",
                                   "sound Gribit.wav", "repaint"}));
  EXPECT_EQ(p.hb.random_draws, draws);
  EXPECT_EQ(g.lngScore, 4000);
  EXPECT_EQ(g.intLevel, 1);
  for (int k = 0; k <= 4; ++k) {
    EXPECT_EQ(g.intHomeFull[k], 0) << k;
    EXPECT_EQ(g.intFrogHome[k], 0) << k;
    EXPECT_EQ(g.imgFrog(k).Visible(), k == 0 ? -1 : 0) << k;
  }
  EXPECT_EQ(g.intFrog, 0);
  EXPECT_EQ(p.Frog().Top(), 5760);
  EXPECT_EQ(p.Frog().Left(), 4200);
  EXPECT_EQ(p.PictureName(p.Frog()), "frogHome.gif");
  EXPECT_EQ(g.intI, 12);
  EXPECT_EQ(g.roadTimer.Interval(), 65);
}

TEST_F(HomeTest, EachLevelSpeedsTrafficUpShowsAllCarsThenHidesItsMix) {
  struct Level {
    int32_t interval;
    int16_t lives, bonus;
    std::set<int> hidden_logs, hidden_cars;
  };
  // Log 3 was hidden before level 1 (no level shows a log again).
  const Level levels[] = {
      {65, 4, 1, {0, 3}, {0, 3, 4, 6, 10}},
      {50, 4, 2, {0, 3, 6}, {3, 6, 10}},
      {50, 5, 0, {0, 3, 6, 11}, {3}},
      {50, 5, 1, {0, 3, 6, 11}, {}},
      {50, 5, 2, {0, 3, 6, 11}, {}},
  };
  StartStill();
  g.imgLog(3).Visible(false);
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(::testing::Message() << "level " << n);
    const Level& want = levels[n - 1];
    for (int car = 0; car <= 11; ++car) g.imgCar(car).Visible(false);
    for (int k = 0; k <= 4; ++k) {
      g.intHomeFull[k] = -1;
      g.intFrogHome[k] = 1;
      g.imgFrog(k).Visible(true);
    }
    g.intFrogHome[g.intFrog] = 0;  // the frog in play
    p.hb.journal.clear();

    g.NextLevel();

    EXPECT_EQ(g.intLevel, n);
    EXPECT_EQ(g.lngScore, 1000 * n);
    EXPECT_EQ(g.intLives, want.lives);
    EXPECT_EQ(g.intBonusLevels, want.bonus);
    EXPECT_EQ(g.roadTimer.Interval(), want.interval);
    EXPECT_EQ(g.riverTimer.Interval(), want.interval);
    for (int i = 0; i <= 11; ++i) {
      EXPECT_EQ(g.imgLog(i).Visible(), want.hidden_logs.count(i) ? 0 : -1) << "log " << i;
      EXPECT_EQ(g.imgCar(i).Visible(), want.hidden_cars.count(i) ? 0 : -1) << "car " << i;
    }
    for (int k = 0; k <= 4; ++k) {
      EXPECT_EQ(g.intHomeFull[k], 0);
      EXPECT_EQ(g.intFrogHome[k], 0);
      EXPECT_EQ(g.imgFrog(k).Visible(), k == g.intFrog ? -1 : 0) << "frog " << k;
    }
    EXPECT_EQ(p.hb.journal, Journal{"sound Gribit.wav"});
  }
}

// Completed levels count toward a life across games, and faster traffic is never undone.
TEST_F(HomeTest, BonusCountAndTrafficSpeedCarryOverIntoTheNextGame) {
  StartStill();
  g.NextLevel();
  ASSERT_TRUE(p.Press(vk::Space));
  EXPECT_EQ(g.roadTimer.Interval(), 65);
  EXPECT_EQ(g.riverTimer.Interval(), 65);
  EXPECT_EQ(g.intBonusLevels, 1);

  g.NextLevel();
  EXPECT_EQ(g.intLives, 4);
  ASSERT_TRUE(p.Press(vk::Space));
  EXPECT_EQ(g.roadTimer.Interval(), 50);
  EXPECT_EQ(g.intLevel, 0);
  EXPECT_EQ(g.intBonusLevels, 2);

  g.NextLevel();  // the first level of this game is the third toward a life
  EXPECT_EQ(g.intLives, 5);
  EXPECT_EQ(g.intBonusLevels, 0);
  EXPECT_EQ(g.intLevel, 1);
  EXPECT_EQ(g.roadTimer.Interval(), 50);
}

}  // namespace
}  // namespace pondrun::testing
