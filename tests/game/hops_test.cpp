// The frog: placing it on the start square, the four hops, and what runs inside a hop.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

using HopTest = RulesTest;
using Journal = std::vector<std::string>;

// The hops, to be named in tables of cases.
void HopUp(frmPondrun& g) { g.HopUp(); }
void HopDown(frmPondrun& g) { g.HopDown(); }
void HopLeft(frmPondrun& g) { g.HopLeft(); }
void HopRight(frmPondrun& g) { g.HopRight(); }

TEST_F(HopTest, AHopThatMovesShowsJumpAndLandingPlaysTheHopSoundAndScoresByDirection) {
  struct Case {
    const char* what;
    int16_t key;
    float top, left;        // before
    float to_top, to_left;  // after
    int32_t points;
    const char *jump, *landing;
  };
  const Case cases[] = {
      {"up from the start", vk::Up, 5760, 4200, 5160, 4200, 100, "frogU2.gif", "frogU1.gif"},
      {"up onto the top river row", vk::Up, 2160, 4200, 1560, 4200, 100, "frogU2.gif",
       "frogU1.gif"},
      {"down to the start", vk::Down, 5160, 4200, 5760, 4200, 50, "frogD2.gif", "frogD1.gif"},
      {"down from the top river row", vk::Down, 1560, 975, 2160, 975, 50, "frogD2.gif",
       "frogD1.gif"},
      {"left", vk::Left, 5760, 4200, 5760, 3600, 1, "frogL2.gif", "frogL1.gif"},
      {"left to the edge", vk::Left, 5760, 600, 5760, 0, 1, "frogL2.gif", "frogL1.gif"},
      {"right", vk::Right, 5760, 4200, 5760, 4800, 1, "frogR2.gif", "frogR1.gif"},
      {"right to the last column", vk::Right, 5760, 7800, 5760, 8400, 1, "frogR2.gif",
       "frogR1.gif"},
      // A log carries the frog off the grid; the limits are strict tests on the actual place.
      {"left from 75", vk::Left, 2760, 75, 2760, -525, 1, "frogL2.gif", "frogL1.gif"},
      {"left from a fraction above 0", vk::Left, 2760, 0.5f, 2760, -599.5f, 1, "frogL2.gif",
       "frogL1.gif"},
      {"right from just left of 8400", vk::Right, 2760, 8399.5f, 2760, 8999.5f, 1, "frogR2.gif",
       "frogR1.gif"},
  };
  StartStill();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.Frog().Top(c.top);
    p.Frog().Left(c.left);
    g.lngScore = 1000;
    g.intOnLog[7] = -1;
    p.hb.journal.clear();

    ASSERT_TRUE(p.Press(c.key));

    EXPECT_EQ(p.Frog().Top(), c.to_top);
    EXPECT_EQ(p.Frog().Left(), c.to_left);
    EXPECT_EQ(g.lngScore, 1000 + c.points);
    EXPECT_EQ(p.PictureName(p.Frog()), c.landing);
    for (int i = 0; i <= 11; ++i) EXPECT_EQ(g.intOnLog[i], 0) << "log " << i;
    // Jump picture, sound, landing picture, and only then one repaint: they reach the screen
    // together.
    EXPECT_EQ(p.hb.journal, (Journal{std::string("load ") + c.jump, "sound Hop.wav",
                                     std::string("load ") + c.landing, "repaint"}));
  }
}

TEST_F(HopTest, APoseOfTheWrongSizeEndsTheGameNamingTheFile) {
  StartStill();
  struct Case {
    const char* file;
    int width, height;
    void (*hop)(frmPondrun&);
  };
  const Case cases[] = {
      {"frogU2.gif", 1, 1, HopUp},      // the jump picture, before the frog moves
      {"frogL1.gif", 400, 300, HopLeft},  // the landing picture, after the move
      {"frogR2.gif", 111, 24, HopRight},  // the snake's size
  };
  for (const Case& c : cases) {
    // The header is all the headless backend reads of a picture.
    const std::string path = dir.path() + "/" + c.file;
    const char head[] = {'G', 'I', 'F', '8', '9', 'a', static_cast<char>(c.width & 0xff),
                         static_cast<char>(c.width >> 8), static_cast<char>(c.height & 0xff),
                         static_cast<char>(c.height >> 8)};
    std::ofstream(path, std::ios::binary).write(head, sizeof head);
    try {
      c.hop(g);
      ADD_FAILURE() << c.file << " was shown";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot load picture " + path + ": it is " +
                                           std::to_string(c.width) + "x" + std::to_string(c.height) +
                                           " pixels, the game needs 40x40 here");
    }
  }
}

TEST_F(HopTest, DownThenUpScores150AndComesBack) {
  StartStill();
  p.Frog().Top(3960);
  ASSERT_TRUE(p.Press(vk::Down));
  ASSERT_TRUE(p.Press(vk::Up));
  EXPECT_EQ(g.lngScore, 150);
  EXPECT_EQ(p.Frog().Top(), 3960);
  EXPECT_EQ(p.Frog().Left(), 4200);
  EXPECT_EQ(p.PictureName(p.Frog()), "frogU1.gif");
}

// A refused hop still clears the ride flags and lets pending events run (here a score tick
// that has fallen due), but moves nothing, plays nothing, loads nothing and scores nothing.
TEST_F(HopTest, ARefusedHopClearsTheRideAndLetsEventsRunButChangesNothingElse) {
  struct Case {
    const char* what;
    void (*hop)(frmPondrun&);
    float top, left;
  };
  const Case cases[] = {
      {"down on the start strip", HopDown, 5760, 4200},
      {"left at 0", HopLeft, 2160, 0},
      {"left when carried beyond the left edge", HopLeft, 2160, -525},
      {"right at 8400", HopRight, 2160, 8400},
      {"right when carried beyond 8400", HopRight, 2160, 8400.5f},
  };
  StartStill();
  const Picture stored = p.Frog().GetPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p.Frog().Top(c.top);
    p.Frog().Left(c.left);
    g.lngScore = 345;
    g.intOnLog[11] = -1;
    g.lblScore.Caption("0");
    g.scoreTimer.Enabled(true);
    p.Elapse(100);  // the score tick falls due
    p.hb.journal.clear();

    c.hop(g);

    EXPECT_EQ(g.lblScore.Caption(), " 345");  // the tick ran inside the hop
    g.scoreTimer.Enabled(false);
    EXPECT_EQ(g.intOnLog[11], 0);
    EXPECT_EQ(p.Frog().Top(), c.top);
    EXPECT_EQ(p.Frog().Left(), c.left);
    EXPECT_EQ(g.lngScore, 345);
    EXPECT_EQ(p.Frog().GetPicture().id, stored.id);
    EXPECT_EQ(p.hb.journal, Journal{"repaint"});
  }
}

// Whatever waits when a hop ends runs inside it: another key, a tick, a new game.
TEST_F(HopTest, WaitingKeysTicksAndNewGamesRunInsideTheHop) {
  struct Case {
    const char* what;
    void (*hop)(frmPondrun&);
    std::function<void(Program&)> arrange;
    std::function<void(Program&)> check;
  };
  const Case cases[] = {
      {"a key", HopLeft,
       [](Program& q) { q.hb.press(vk::Up, q.hb.now_ms()); },
       [](Program& q) {
         EXPECT_EQ(q.Frog().Top(), 5160);
         EXPECT_EQ(q.Frog().Left(), 3600);
         EXPECT_EQ(q.SoundNames(), (std::vector<std::string>{"Hop.wav", "Hop.wav"}));
         EXPECT_EQ(q.game.lngScore, 101);
       }},
      {"a collision tick that finds a car on the landing square", HopUp,
       [](Program& q) {
         q.game.imgCar(9).Left(4000);  // shown, in the lane 5160
         q.game.collisionTimer.Enabled(true);
         q.Elapse(20);
       },
       [](Program& q) {
         EXPECT_EQ(q.SoundNames(), (std::vector<std::string>{"Hop.wav", "Die.wav"}));
         EXPECT_EQ(q.game.intLives, 3);
         EXPECT_EQ(q.Frog().Top(), 5760);
       }},
      {"Space", HopUp,
       [](Program& q) {
         q.game.intLives = 2;
         q.hb.press(vk::Space, q.hb.now_ms());
       },
       [](Program& q) {
         EXPECT_EQ(q.game.lngScore, 0);  // the hop's 100 points went with the old game
         EXPECT_EQ(q.game.intLives, 4);
         EXPECT_EQ(q.Frog().Top(), 5760);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    c.arrange(q);
    c.hop(q.game);
    c.check(q);
  }
}

TEST_F(HopTest, NewFrogKeepsAFreeIndexAndOtherwiseDrawsUntilOneIsFree) {
  struct Case {
    const char* what;
    int16_t frog;
    std::vector<int16_t> home;
    std::vector<float> randoms;
    int16_t chosen;
    uint64_t draws;
  };
  const Case cases[] = {
      {"the current one is free", 2, {1, 0, 0, 0, 1}, {}, 2, 0},
      {"one draw", 0, {1, 0, 0, 0, 0}, {0.2f}, 1, 1},
      // Draws may land on frogs at home again: 1, 0 and 4 are home, 2 is not.
      {"draws until free", 1, {1, 1, 0, 1, 1}, {0.3f, 0.0f, 0.999f, 0.5f}, 2, 4},
  };
  StartStill();
  const std::string d1 = dir.path() + "/frogD1.gif";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i <= 4; ++i) {
      g.intFrogHome[i] = c.home[static_cast<size_t>(i)];
      g.imgFrog(i).Visible(false);
      g.imgFrog(i).Top(960);
      g.imgFrog(i).SetPicture(p.hb.load_picture(d1, 40, 40));
    }
    g.intFrog = c.frog;
    g.intLogCount = 3;
    g.intOnLog[11] = -1;  // beyond intLogCount: NewFrog clears all twelve regardless
    p.hb.randoms.assign(c.randoms.begin(), c.randoms.end());
    const uint64_t draws = p.hb.random_draws;

    g.NewFrog();

    EXPECT_EQ(g.intFrog, c.chosen);
    EXPECT_EQ(p.hb.random_draws - draws, c.draws);
    Sprite frog = g.imgFrog(c.chosen);
    EXPECT_EQ(frog.Visible(), -1);
    EXPECT_EQ(frog.Top(), 5760);
    EXPECT_EQ(frog.Left(), 4200);
    EXPECT_EQ(p.PictureName(frog), "frogD1.gif");  // the picture is left as it was
    EXPECT_EQ(g.intLogCount, 12);
    for (int i = 0; i <= 11; ++i) EXPECT_EQ(g.intOnLog[i], 0) << "log " << i;
    for (int i = 0; i <= 4; ++i) {
      if (i != c.chosen) {
        EXPECT_EQ(g.imgFrog(i).Visible(), 0) << "frog " << i;
      }
    }
  }
}

// The loop counters are members of the record: each procedure leaves its last value there,
// and a caller that calls another procedure sees the callee's value afterwards.
TEST_F(HopTest, LoopCountersAreSharedAndKeepTheValuesTheProceduresLeave) {
  struct Case {
    const char* what;
    std::function<void(frmPondrun&)> run;
    int16_t intI, intTemp, intClear;  // -99: not checked
  };
  const Case cases[] = {
      {"NewFrog", [](frmPondrun& f) { f.NewFrog(); }, 12, -99, -99},
      {"a hop counts intClear to intLogCount", [](frmPondrun& f) { f.HopLeft(); }, -99, -99,
       12},
      {"a death leaves NewFrog's count, not its own 4", [](frmPondrun& f) { f.KillFrog(); }, 12,
       -99, -99},
      {"a settled frog: CheckHomes counts the full bays in intTemp, NewFrog leaves intI",
       [](frmPondrun& f) {
         f.imgFrog(f.intFrog).Top(1560);
         f.imgFrog(f.intFrog).Left(600);
         f.intHomeFull[3] = -1;
         f.HopUp();
       },
       12, 2, 12},
      {"a landing on a log: the ride flags cleared with intTemp, the search with intI",
       [](frmPondrun& f) {
         f.imgFrog(f.intFrog).Top(2160);
         f.imgFrog(f.intFrog).Left(f.imgLog(6).Left());
         f.collisionTimer_Timer();
       },
       12, 12, -99},
      {"the score panel counts intI down to -1", [](frmPondrun& f) { f.scoreTimer_Timer(); },
       -1, -99, -99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    q.hb.randoms.assign(5, 0.5f);
    q.game.intI = q.game.intTemp = q.game.intClear = -50;
    c.run(q.game);
    const int16_t unchecked = -99;
    EXPECT_EQ(c.intI == unchecked ? unchecked : q.game.intI, c.intI);
    EXPECT_EQ(c.intTemp == unchecked ? unchecked : q.game.intTemp, c.intTemp);
    EXPECT_EQ(c.intClear == unchecked ? unchecked : q.game.intClear, c.intClear);
  }
}

}  // namespace
}  // namespace pondrun::testing
