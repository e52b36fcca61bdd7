// Road and river traffic: cars and logs wrap at the window's edges, logs after a random extra
// distance, and a riding frog is carried with its log until the window's edge kills it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

using TrafficTest = RulesTest;
constexpr float W = 9015;  // the window's inner width

// A car wraps on the first step that takes it more than 50 twips beyond where it has fully
// left the window. Cars 0 and 4 are hidden in the first level: hidden cars move and wrap too.
TEST_F(TrafficTest, CarsWrapOnlyMoreThan50TwipsBeyondEitherEdge) {
  struct Case {
    int car;  // 0: +50, 1800 wide; 1: +50, 1200; 4: -50, 1200; 8: -25, 600; 9: -25, 1800
    float before, after;
  };
  const Case cases[] = {
      {0, W, W + 50},            // exactly W + 50: not yet
      {0, W + 50, -1800},        // one step more: at the left edge, not sent back by its test
      {0, W + 1, -1800},         // first step beyond W + 50
      {1, W + 40, -1200},
      {1, 4000, 4050},
      {4, -1200, -1250},         // exactly -Width - 50: not yet
      {4, -1250, W},
      {8, -625, -650},
      {8, -650, W},
      {9, -1850, W},
      {9, -1824, -1849},
  };
  StartStill();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "car " << c.car << " from " << c.before);
    g.imgCar(c.car).Left(c.before);
    g.roadTimer_Timer();
    EXPECT_EQ(g.imgCar(c.car).Left(), c.after);
  }
}

// Each log draws r1 on every tick, and r2 unless it has just wrapped at the right: it wraps at
// the right when more than floor(3 r1) x 200 beyond W, at the left when more than
// floor(2 r2) x 200 below minus its width.
TEST_F(TrafficTest, LogsWrapAfterARandomExtraDistanceDrawnEveryTick) {
  struct Case {
    int log;  // 0: +75, 1200 wide; 5: -50, 600 wide; 9: +25, 1800 wide
    float before;
    float r1, r2;
    bool hidden;
    float after;
  };
  const Case cases[] = {
      {0, W - 75, 0.0f, 0.0f, false, W},           // exactly at W: stays
      {0, W - 74, 0.0f, 0.0f, false, -1200},       // 1 beyond, no extra: wraps
      {0, W + 125, 0.34f, 0.0f, false, W + 200},   // extra 200: exactly there, stays
      {0, W + 126, 0.34f, 0.0f, false, -1200},
      {0, W + 126, 0.67f, 0.0f, true, W + 201},    // extra 400
      {0, W + 325, 0.67f, 0.0f, true, W + 400},
      {0, W + 326, 0.67f, 0.0f, true, -1200},
      {0, W + 326, 0.999f, 0.0f, false, -1200},
      {9, W + 175, 0.66f, 0.0f, false, W + 200},   // 3 x 0.66 rounds down to 1: extra 200
      {5, -550, 0.999f, 0.0f, false, -600},        // exactly minus its width: stays
      {5, -551, 0.999f, 0.0f, false, W},
      {5, -751, 0.999f, 0.49f, true, W},
      {5, -750, 0.999f, 0.5f, true, -800},         // extra 200: exactly there, stays
      {5, -751, 0.999f, 0.5f, false, W},
  };
  StartStill();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "log " << c.log << " from " << c.before << ", r1 "
                                      << c.r1 << ", r2 " << c.r2);
    // Every other log well inside the window, drawing 0.999 twice.
    for (int i = 0; i <= 11; ++i) g.imgLog(i).Left(3000);
    g.imgLog(c.log).Left(c.before);
    g.imgLog(c.log).Visible(!c.hidden);
    std::vector<float> r(24, 0.999f);
    r[static_cast<size_t>(2 * c.log)] = c.r1;
    r[static_cast<size_t>(2 * c.log + 1)] = c.r2;
    p.hb.randoms.assign(r.begin(), r.end());
    const bool wraps_right = c.before > 0 && c.after < 0;

    g.riverTimer_Timer();

    EXPECT_EQ(g.imgLog(c.log).Left(), c.after);
    EXPECT_EQ(p.hb.randoms.size(), wraps_right ? 1u : 0u);  // no r2 after a wrap at the right
    for (int i = 0; i <= 11; ++i) {
      if (i != c.log) {
        EXPECT_EQ(g.imgLog(i).Left(), 3000 + g.intLogSpeed[i]) << "log " << i;
      }
    }
  }
}

// The riding frog moves first, by its log's step; at Left 0 or with its right edge exactly at
// W it survives, one step beyond it dies. Either way every log moves on that tick.
TEST_F(TrafficTest, ARidingFrogCarriedOutOfTheWindowDiesAndEveryLogStillMoves) {
  struct Case {
    int log;
    float frog_left;
    bool dies;
  };
  const Case cases[] = {
      {5, 50, false},     // to 0
      {5, 49, true},      // to -1
      {5, 49.5f, true},   // to -0.5
      {0, 8340, false},   // right edge to 9015
      {0, 8341, true},    // right edge to 9016
      {11, 8390, false},  // right edge to 9015
      {11, 8391, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "log " << c.log << ", frog at " << c.frog_left);
    Program q(dir);
    ASSERT_TRUE(q.StartStill());
    frmPondrun& f = q.game;
    const int16_t frog = f.intFrog;
    for (int i = 0; i <= 11; ++i) f.imgLog(i).Left(3000);
    f.imgLog(c.log).Left(c.frog_left);
    q.Frog().Top(f.imgLog(c.log).Top());
    q.Frog().Left(c.frog_left);
    f.intOnLog[c.log] = -1;

    f.riverTimer_Timer();

    for (int i = 0; i <= 11; ++i) {
      const float from = i == c.log ? c.frog_left : 3000;
      EXPECT_EQ(f.imgLog(i).Left(), from + f.intLogSpeed[i]) << "log " << i;
    }
    EXPECT_EQ(f.intFrog, frog);
    if (c.dies) {
      EXPECT_EQ(q.SoundNames(), std::vector<std::string>{"Die.wav"});
      EXPECT_EQ(f.intLives, 3);
      EXPECT_EQ(f.intOnLog[c.log], 0);
      EXPECT_EQ(q.Frog().Top(), 5760);
      EXPECT_EQ(q.Frog().Left(), 4200);  // no later log carries the new frog
    } else {
      EXPECT_TRUE(q.SoundNames().empty());
      EXPECT_EQ(f.intLives, 4);
      EXPECT_EQ(f.intOnLog[c.log], -1);
      EXPECT_EQ(q.Frog().Left(), c.frog_left + f.intLogSpeed[c.log]);
    }
  }
}

// The last life lost in the river tick: game over, prompt and new game run inside the tick,
// which then moves the carrying log and the remaining logs on the new game's state.
TEST_F(TrafficTest, TheLastLifeLostInTheRiverTickLeadsToANewGameAndTheTickGoesOn) {
  StartStill();
  for (int i = 0; i <= 11; ++i) g.imgLog(i).Left(1000.0f + 100.0f * i);
  g.imgLog(3).Left(7800);
  p.Frog().Top(1560);
  p.Frog().Left(8400);
  g.intOnLog[3] = -1;
  g.intLives = 1;
  g.lngScore = 1234;
  std::vector<float> before(12);
  for (int i = 0; i <= 11; ++i) before[static_cast<size_t>(i)] = g.imgLog(i).Left();
  const uint64_t t0 = p.hb.now_ms();
  p.hb.answer_prompt(2000);
  bool looked = false;
  p.hb.on_prompt = [&] {
    looked = true;
    // Logs 0 to 2 have moved; the carrying log and the rest wait for the end of the prompt.
    for (int i = 0; i <= 11; ++i) {
      const float want = before[static_cast<size_t>(i)] + (i < 3 ? g.intLogSpeed[i] : 0);
      EXPECT_EQ(g.imgLog(i).Left(), want) << "log " << i;
    }
    EXPECT_EQ(g.intLives, 0);
  };

  g.riverTimer_Timer();

  ASSERT_TRUE(looked);
  EXPECT_EQ(p.SoundNames(), (std::vector<std::string>{"Die.wav", "Gameover.wav"}));
  ASSERT_EQ(p.hb.prompts.size(), 2u);
  EXPECT_EQ(p.hb.prompts[1].at, t0 + 2000 + 3000);
  EXPECT_EQ(g.intLives, 4);
  EXPECT_EQ(g.lngScore, 0);
  EXPECT_EQ(g.riverTimer.Enabled(), -1);
  for (int i = 0; i <= 11; ++i) {
    EXPECT_EQ(g.imgLog(i).Left(), before[static_cast<size_t>(i)] + g.intLogSpeed[i]) << i;
    EXPECT_EQ(g.intOnLog[i], 0);
  }
  EXPECT_EQ(p.Frog().Top(), 5760);
  EXPECT_EQ(p.Frog().Left(), 4200);
  EXPECT_EQ(g.intK, 12);
}

}  // namespace
}  // namespace pondrun::testing
