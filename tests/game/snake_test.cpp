// The snake: when a crossing begins, its 160 ticks with their picture changes, and how a
// crossing outlives new games and game overs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

using SnakeTest = RulesTest;

// An idle tick begins a crossing when 10 r rounded down is 1, one idle tick in ten.
TEST_F(SnakeTest, AnIdleTickBeginsACrossingOnlyWhenTenRRoundsDownToOne) {
  struct Case {
    float r;
    bool begins;
  };
  const Case cases[] = {{0.0f, false}, {0.099f, false}, {0.1f, true},
                        {0.199f, true}, {0.2f, false},  {0.999f, false}};
  StartStill();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r);
    g.blnSnakeOn = 0;
    g.blnSnakeFrame = 1;
    g.intSnakeTicks = 1;
    g.imgSnake.Visible(false);
    g.imgSnake.Left(11020);
    p.hb.randoms.assign({c.r});
    p.hb.journal.clear();

    g.snakeTimer_Timer();

    EXPECT_TRUE(p.hb.randoms.empty());
    EXPECT_TRUE(p.hb.journal.empty());  // no picture on the tick that begins a crossing
    EXPECT_EQ(g.blnSnakeOn, c.begins ? -1 : 0);
    EXPECT_EQ(g.imgSnake.Visible(), c.begins ? -1 : 0);
    EXPECT_EQ(g.imgSnake.Left(), c.begins ? -1700 : 11020);  // it does not move yet
    EXPECT_EQ(g.blnSnakeFrame, c.begins ? 0 : 1);
    EXPECT_EQ(g.intSnakeTicks, c.begins ? 0 : 1);
  }
}

// Moves n = 1 to 159 after the tick that began it: 80 twips each, a picture change at every
// second move, "snake1.gif" first, 79 in all; hidden at 11020. No random number is drawn.
TEST_F(SnakeTest, ACrossingTakes160TicksAndChangesPictureEverySecondMove) {
  StartStill();
  for (int crossing = 1; crossing <= 2; ++crossing) {
    SCOPED_TRACE(::testing::Message() << "crossing " << crossing);
    p.hb.randoms.assign({0.15f});
    g.snakeTimer_Timer();
    ASSERT_EQ(g.blnSnakeOn, -1);
    const uint64_t draws = p.hb.random_draws;
    int changes = 0;
    for (int n = 1; n <= 159; ++n) {
      SCOPED_TRACE(::testing::Message() << "move " << n);
      p.hb.journal.clear();
      g.snakeTimer_Timer();
      EXPECT_EQ(g.imgSnake.Left(), -1700.0f + 80.0f * n);
      EXPECT_EQ(g.imgSnake.Top(), 3480);
      const bool ends = n == 159;
      EXPECT_EQ(g.imgSnake.Visible(), ends ? 0 : -1);
      EXPECT_EQ(g.blnSnakeOn, ends ? 0 : -1);
      if (n % 2 == 0) {
        ++changes;
        const char* want = changes % 2 == 1 ? "load snake1.gif" : "load snake2.gif";
        EXPECT_EQ(p.hb.journal, std::vector<std::string>{want});
      } else {
        EXPECT_TRUE(p.hb.journal.empty());
      }
    }
    EXPECT_EQ(changes, 79);
    EXPECT_EQ(p.PictureName(g.imgSnake), "snake1.gif");
    EXPECT_EQ(p.hb.random_draws, draws);
  }
}

// A new game and a game over leave a crossing alone: the snake stands still through the
// death, the game-over pause and the prompt, and crawls on from there.
TEST_F(SnakeTest, ACrossingGoesOnThroughANewGameAndAGameOver) {
  ASSERT_TRUE(p.Start());
  g.blnSnakeOn = -1;
  g.imgSnake.Visible(true);
  g.imgSnake.Left(500);
  ASSERT_TRUE(p.Run(1000));  // ten moves
  EXPECT_EQ(g.imgSnake.Left(), 1300);

  ASSERT_TRUE(p.Press(vk::Space));
  EXPECT_EQ(g.blnSnakeOn, -1);
  EXPECT_EQ(g.imgSnake.Visible(), -1);
  EXPECT_EQ(g.imgSnake.Left(), 1300);

  // The last frog drowns in open water at the next collision tick.
  g.intLives = 1;
  for (int i = 9; i <= 11; ++i) g.imgLog(i).Visible(false);
  p.Frog().Top(2760);
  p.hb.answer_prompt(4000);
  float during_prompt = 0;
  p.hb.on_prompt = [&] {
    during_prompt = g.imgSnake.Left();
    EXPECT_EQ(g.imgSnake.Visible(), -1);
    EXPECT_EQ(g.blnSnakeOn, -1);
  };
  ASSERT_TRUE(p.Run(20));
  ASSERT_EQ(p.hb.prompts.size(), 2u);
  EXPECT_EQ(during_prompt, 1300);
  EXPECT_EQ(g.imgSnake.Left(), 1300);
  ASSERT_TRUE(p.Run(100));  // the new game's first snake tick
  EXPECT_EQ(g.imgSnake.Left(), 1380);
}

}  // namespace
}  // namespace pondrun::testing
