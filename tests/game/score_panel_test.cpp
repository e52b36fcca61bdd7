// The score panel: numbers with their sign position, the high score of the run, spare lives.
#include <gtest/gtest.h>

#include <string>

#include "fixture.h"

namespace pondrun::testing {
namespace {

using ScorePanelTest = RulesTest;

// The high score rises only to a greater score, by a signed comparison.
TEST_F(ScorePanelTest, NumbersShowASignPositionAndTheHighScoreOnlyRises) {
  struct Case {
    int32_t score, high_before;
    int16_t level;
    const char *score_text, *high_text, *level_text;
  };
  const Case cases[] = {
      {250, 0, 0, " 250", " 250", " 0"},
      {0, 0, 1, " 0", " 0", " 1"},
      {-5, 0, 12, "-5", " 0", " 12"},
      {250, 300, 2, " 250", " 300", " 2"},
      {300, 300, 2, " 300", " 300", " 2"},
      {301, 300, 2, " 301", " 301", " 2"},
      {2147483647, 1000, 32767, " 2147483647", " 2147483647", " 32767"},
      {-2147483647 - 1, -2147483647 - 1, -1, "-2147483648", "-2147483648", "-1"},
  };
  StartStill();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "score " << c.score << ", high " << c.high_before);
    g.lngScore = c.score;
    g.lngHighScore = c.high_before;
    g.intLevel = c.level;
    g.scoreTimer_Timer();
    EXPECT_EQ(g.lblScore.Caption(), c.score_text);
    EXPECT_EQ(g.lblHighScore.Caption(), c.high_text);
    EXPECT_EQ(g.lblLevel.Caption(), c.level_text);
  }
}

TEST_F(ScorePanelTest, LabelsShowTheBareDesignZeroUntilTheFirstTick) {
  ASSERT_TRUE(p.Start());
  for (const Label* l : {&g.lblScore, &g.lblHighScore, &g.lblLevel}) EXPECT_EQ(l->Caption(), "0");
  ASSERT_TRUE(p.Run(99));
  EXPECT_EQ(g.lblScore.Caption(), "0");
  ASSERT_TRUE(p.Run(1));
  for (const Label* l : {&g.lblScore, &g.lblHighScore, &g.lblLevel}) {
    EXPECT_EQ(l->Caption(), " 0");
  }
}

// The icons show the spare lives, the frog in play not counted, filling from the right; with
// no life left they stay as the last tick left them.
TEST_F(ScorePanelTest, LifeIconsShowTheSpareLives) {
  struct Case {
    int16_t lives;
    const char* shown;  // imgLife(0) to imgLife(4), 1 shown; "keep" for as they were
  };
  const Case cases[] = {{-1, "keep"}, {0, "keep"},     {1, "00000"},  {2, "10000"},
                        {3, "11000"}, {4, "11100"},    {5, "11110"},  {6, "11111"},
                        {7, "11111"}, {100, "11111"}};
  StartStill();
  const char* const before = "10100";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    for (int i = 0; i <= 4; ++i) g.imgLife(i).Visible(before[i] == '1');
    g.intLives = c.lives;
    g.scoreTimer_Timer();
    const std::string want = std::string(c.shown) == "keep" ? before : c.shown;
    for (int i = 0; i <= 4; ++i) {
      EXPECT_EQ(g.imgLife(i).Visible(), want[static_cast<size_t>(i)] == '1' ? -1 : 0) << i;
    }
  }
}

// Points scored after the panel's last tick of a game still reach the high score, which the
// next game's first tick shows: the last hop of a game that runs into a car on the last life,
// and a hop followed at once by Space.
TEST_F(ScorePanelTest, TheLastPointsOfAGameReachTheHighScore) {
  struct Case {
    const char* what;
    int16_t lives;
    bool space;  // Space right after the hop; otherwise the hop runs into a car
    int32_t want_high;
  };
  const Case cases[] = {
      {"the last hop runs into a car: game over", 1, false, 1100},
      {"Space right after a hop", 4, true, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program q(dir);
    ASSERT_TRUE(q.Start());
    frmPondrun& f = q.game;
    f.lngScore = 1000;
    ASSERT_TRUE(q.Run(100));  // a panel tick: the high score is 1000
    ASSERT_EQ(f.lngHighScore, 1000);
    f.intLives = c.lives;
    f.roadTimer.Enabled(false);
    Sprite car = f.imgCar(1);
    car.Top(5160);
    car.Left(4200);
    car.Visible(!c.space);
    q.hb.press(vk::Up, q.hb.now_ms() + 1);  // just after the tick: 100 points
    if (c.space) q.hb.press(vk::Space, q.hb.now_ms() + 2);
    ASSERT_TRUE(q.Run(30));
    ASSERT_EQ(f.lngScore, 0);  // the next game has begun, before any panel tick
    ASSERT_TRUE(q.Run(100));
    EXPECT_EQ(f.lngHighScore, c.want_high);
    EXPECT_EQ(f.lblHighScore.Caption(), " " + std::to_string(c.want_high));
  }
}

}  // namespace
}  // namespace pondrun::testing
