// The collision check: landing on logs and drowning, cars, the snake, and rows left alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

using CollisionTest = RulesTest;

// Expects the frog to have died exactly once: one death sound, one life, the start square.
void ExpectOneDeath(Program& q) {
  EXPECT_EQ(q.SoundNames(), std::vector<std::string>{"Die.wav"});
  EXPECT_EQ(q.game.intLives, 3);
  EXPECT_EQ(q.Frog().Top(), 5760);
  EXPECT_EQ(q.Frog().Left(), 4200);
}

void ExpectAlive(Program& q, float top, float left) {
  EXPECT_TRUE(q.SoundNames().empty());
  EXPECT_EQ(q.game.intLives, 4);
  EXPECT_EQ(q.Frog().Top(), top);
  EXPECT_EQ(q.Frog().Left(), left);
}

// In the middle river lane (2160): logs 5 (600 wide), 6 (1800), 7 (1200) and 8 (1800). The
// frog lands when its Left lies from the log's Left - 250 to the log's right end + 250 - 600.
TEST_F(CollisionTest, AFrogLandsOnTheFirstShownLogOfItsLaneThatHoldsItOrDrowns) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, float>> logs;  // lane logs in place; the others far away
    std::vector<int> hidden;
    float frog_left;
    int rides;  // -1: drowns
  };
  const Case cases[] = {
      {"short log, left end of the band", {{5, 3000}}, {}, 2750, 5},
      {"short log, just left of the band", {{5, 3000}}, {}, 2749, -1},
      {"short log, half a twip left of the band", {{5, 3000}}, {}, 2749.5f, -1},
      {"short log, right end of the band", {{5, 3000}}, {}, 3250, 5},
      {"short log, just right of the band", {{5, 3000}}, {}, 3251, -1},
      {"middle log, right end of the band", {{7, 3000}}, {}, 3850, 7},
      {"middle log, just right of the band", {{7, 3000}}, {}, 3850.5f, -1},
      {"long log, right end of the band", {{6, 3000}}, {}, 4450, 6},
      {"long log, just right of the band", {{6, 3000}}, {}, 4451, -1},
      {"two logs hold it: the lower index", {{7, 3300}, {6, 3000}}, {}, 3400, 6},
      {"the lower one hidden", {{7, 3300}, {6, 3000}}, {6}, 3400, 7},
      {"a hidden log never holds", {{5, 3000}}, {5}, 3000, -1},
      {"open water", {}, {}, 3000, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    frmPondrun& f = q.game;
    for (int i : {5, 6, 7, 8}) f.imgLog(i).Left(20000);
    for (const auto& [log, left] : c.logs) f.imgLog(log).Left(left);
    for (int log : c.hidden) f.imgLog(log).Visible(false);
    f.imgLog(10).Left(c.frog_left);  // a log of the lane below, right under the frog
    q.Frog().Top(2160);
    q.Frog().Left(c.frog_left);

    f.collisionTimer_Timer();

    if (c.rides < 0) {
      ExpectOneDeath(q);  // drowned, and not tested against anything else
      for (int i = 0; i <= 11; ++i) EXPECT_EQ(f.intOnLog[i], 0) << "log " << i;
    } else {
      ExpectAlive(q, 2160, c.frog_left);
      for (int i = 0; i <= 11; ++i) EXPECT_EQ(f.intOnLog[i], i == c.rides ? -1 : 0) << i;
      EXPECT_EQ(f.blnOnLog, -1);
    }
  }
}

// Once a flag is set the frog is not tested against its log again, however far apart they
// are: only the river tick ends a ride, at the window's edge.
TEST_F(CollisionTest, ARidingFrogIsNeverDrownedByTheCheck) {
  StartStill();
  p.Frog().Top(2160);
  p.Frog().Left(100);
  g.imgLog(5).Left(0);  // would hold the frog if a search were made
  g.intOnLog[9] = -1;   // a log of another lane, far away
  g.collisionTimer.Enabled(true);
  ASSERT_TRUE(p.Run(1000));
  ExpectAlive(p, 2160, 100);
  for (int i = 0; i <= 11; ++i) EXPECT_EQ(g.intOnLog[i], i == 9 ? -1 : 0) << "log " << i;
}

// Cars hit when their edges touch the frog's; the snake only when they overlap.
TEST_F(CollisionTest, CarsKillOnTouchingEdgesTheSnakeOnlyOnOverlap) {
  struct Case {
    const char* what;
    float frog_top;
    std::function<void(frmPondrun&)> place;  // the frog stands at Left 4200, 600 wide
    bool dies;
  };
  auto car_at = [](int car, float left) {
    return [car, left](frmPondrun& f) { f.imgCar(car).Left(left); };
  };
  auto snake_at = [](float left, bool shown) {
    return [left, shown](frmPondrun& f) {
      f.imgSnake.Visible(shown);
      f.imgSnake.Left(left);
    };
  };
  const Case cases[] = {
      {"car's right edge on the frog's left edge", 3960, car_at(1, 3000), true},
      {"car's right edge half a twip short", 3960, car_at(1, 2999.5f), false},
      {"car's left edge on the frog's right edge", 3960, car_at(2, 4800), true},
      {"car's left edge half a twip beyond", 3960, car_at(2, 4800.5f), false},
      {"a hidden car over the frog", 3960, car_at(0, 4000), false},
      {"a car of another lane", 3960, car_at(5, 4200), false},
      {"lower lane, a car over the frog", 5160, car_at(11, 4100), true},
      {"snake's right edge on the frog's left edge", 3360, snake_at(2535, true), false},
      {"snake half a twip into the frog from the left", 3360, snake_at(2535.5f, true), true},
      {"snake's left edge on the frog's right edge", 3360, snake_at(4800, true), false},
      {"snake half a twip into the frog from the right", 3360, snake_at(4799.5f, true), true},
      {"a hidden snake over the frog", 3360, snake_at(4000, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    frmPondrun& f = q.game;
    for (int i = 0; i <= 11; ++i) f.imgCar(i).Left(20000);
    c.place(f);
    q.Frog().Top(c.frog_top);
    q.Frog().Left(4200);

    f.collisionTimer_Timer();

    if (c.dies) {
      ExpectOneDeath(q);
    } else {
      ExpectAlive(q, c.frog_top, 4200);
    }
  }
}

// Only the seven rows are checked: the start strip, the home row and any place between rows
// are never tested, whatever lies around the frog.
TEST_F(CollisionTest, RowsOtherThanTheSevenAreNeverTested) {
  for (float top : {5760.0f, 960.0f, 2460.0f, 3660.0f, 2160.5f + 1.0f}) {
    SCOPED_TRACE(::testing::Message() << "Top " << top);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    for (int i = 0; i <= 11; ++i) q.game.imgLog(i).Visible(false);  // open water everywhere
    q.game.imgSnake.Visible(true);
    q.game.imgSnake.Left(4000);
    q.Frog().Top(top);

    q.game.collisionTimer_Timer();

    ExpectAlive(q, top, 4200);
    EXPECT_EQ(q.game.blnOnLog, 0);
  }
}

}  // namespace
}  // namespace pondrun::testing
