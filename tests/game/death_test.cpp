// The frog's death: sound, three clockwise spins on the spot, a life less, the next frog or
// the game over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

using DeathTest = RulesTest;
using Journal = std::vector<std::string>;

// The journal of the spin: each picture loaded, drawn at once, then held for 100 ms.
Journal Spin() {
  Journal j;
  for (int turn = 1; turn <= 3; ++turn) {
    for (const char* pose : {"frogU1.gif", "frogR1.gif", "frogD1.gif", "frogL1.gif",
                             "frogU1.gif"}) {
      j.push_back(std::string("load ") + pose);
      j.push_back(std::string("sprite ") + pose);
      j.push_back("pause 100");
    }
  }
  j.push_back("pause 500");
  return j;
}

TEST_F(DeathTest, TheFrogSpinsWhereItDiedAndTheSameSpriteStartsAgain) {
  StartStill();
  g.intFrog = 3;
  p.Frog().Visible(true);
  p.Frog().Top(2160);
  p.Frog().Left(-40);
  g.intOnLog[6] = -1;
  g.intLives = 3;
  const uint64_t t0 = p.hb.now_ms();
  const uint64_t draws = p.hb.random_draws;
  int pauses = 0;
  p.hb.on_pause = [&](uint32_t) {
    ++pauses;
    // The dead frog stays where it died, still riding as far as the flags go.
    EXPECT_EQ(p.Frog().Top(), 2160);
    EXPECT_EQ(p.Frog().Left(), -40);
    EXPECT_EQ(g.intOnLog[6], -1);
    EXPECT_EQ(g.intLives, 3);
  };

  g.KillFrog();

  Journal want{"sound Die.wav"};
  for (const std::string& e : Spin()) want.push_back(e);
  EXPECT_EQ(p.hb.journal, want);
  EXPECT_EQ(pauses, 16);
  EXPECT_EQ(p.hb.now_ms(), t0 + 2000);
  for (const auto& r : p.hb.sprite_repaints) EXPECT_EQ(r.element, p.Frog().element());
  EXPECT_EQ(g.intLives, 2);
  EXPECT_EQ(g.intFrog, 3);
  EXPECT_EQ(p.hb.random_draws, draws);
  EXPECT_EQ(p.Frog().Visible(), -1);
  EXPECT_EQ(p.Frog().Top(), 5760);
  EXPECT_EQ(p.Frog().Left(), 4200);
  EXPECT_EQ(p.PictureName(p.Frog()), "frogU1.gif");
  EXPECT_EQ(g.intOnLog[6], 0);
}

// The last life: the whole spin, then the game over with its sound and pause, the prompt and
// the next game, all inside the collision tick. Points scored after the last score tick of
// the game still reach the high score.
TEST_F(DeathTest, TheLastLifeLostInATickEndsTheGameInsideIt) {
  ASSERT_TRUE(p.Start());
  ASSERT_TRUE(p.Run(100));  // one score tick: the panel knows the score of 500
  g.lngScore = 500;
  ASSERT_TRUE(p.Run(100));
  ASSERT_EQ(g.lngHighScore, 500);
  g.intLives = 1;
  g.lngScore = 600;  // after the last score tick of this game
  p.Frog().Top(3960);
  g.imgCar(1).Left(p.Frog().Left());
  g.imgCar(1).Visible(true);
  ASSERT_TRUE(p.Run(0));  // the window shows the changes
  p.hb.journal.clear();
  p.hb.answer_prompt(1000);
  const uint64_t t0 = p.hb.now_ms();

  ASSERT_TRUE(p.Run(20));  // the next collision tick

  Journal want{"sound Die.wav"};
  for (const std::string& e : Spin()) want.push_back(e);
  for (const char* e : {"sound Gameover.wav", "pause 3000", "prompt"}) want.push_back(e);
  ASSERT_GE(p.hb.journal.size(), want.size());
  p.hb.journal.resize(want.size());  // what follows is the new game's first repaints
  EXPECT_EQ(p.hb.journal, want);
  ASSERT_EQ(p.hb.prompts.size(), 2u);
  EXPECT_EQ(p.hb.prompts[1].at, t0 + 20 + 2000 + 3000);
  EXPECT_EQ(g.intLives, 4);
  EXPECT_EQ(g.lngScore, 0);
  EXPECT_EQ(g.intLevel, 0);
  EXPECT_EQ(p.Frog().Top(), 5760);
  EXPECT_EQ(p.PictureName(p.Frog()), "frogU1.gif");  // a new game changes no picture
  EXPECT_EQ(g.collisionTimer.Enabled(), -1);

  ASSERT_TRUE(p.Run(100));
  EXPECT_EQ(g.lngHighScore, 600);
  EXPECT_EQ(g.lblHighScore.Caption(), " 600");
  EXPECT_EQ(g.lblScore.Caption(), " 0");
}

}  // namespace
}  // namespace pondrun::testing
