// A whole game played on the headless backend, its summary compared with a checked-in file:
// from the start prompt through a completed level to a game over and into the next game.
//
// A careful player looks at the playfield every 10 ms and presses keys as a person would;
// the random numbers come from the backend's seeded generator, so the run is the same every
// time. When the rules change on purpose, write the file anew with
// PONDRUN_UPDATE_GOLDEN=1 and read the difference before committing it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"

namespace pondrun::testing {
namespace {

constexpr float W = 9015;
constexpr float kFrogWidth = 600;
constexpr float kBayLeft[5] = {600, 2400, 4200, 6000, 7800};

bool IsRoadRow(float top) { return top == 3960 || top == 4560 || top == 5160; }
bool IsRiverRow(float top) { return top == 1560 || top == 2160 || top == 2760; }

// Plays by looking: hops on only when the square ahead stays safe for a while, steps back
// when its own square is about to be hit, and enters a bay when it is right under one.
class CarefulPlayer {
 public:
  explicit CarefulPlayer(Program& q) : q_(q), g_(q.game) {}

  void Step() {
    Sprite frog = q_.Frog();
    const float top = frog.Top(), left = frog.Left();
    if (top == 1560) return AtTheBays(left);
    if (IsRiverRow(top)) {
      // The middle lane drifts left: wait there until a free bay lies ahead.
      if (LogHolds(top - 600, left) && (top != 2160 || FreeBayAhead(left))) return Key(vk::Up);
      if (left > 7800 && LogHolds(top, left - 600)) return Key(vk::Left);
      if (left < 300 && LogHolds(top, left + 600)) return Key(vk::Right);
      return;
    }
    if (top == 3360) {
      if (LogHolds(2760, left)) return Key(vk::Up);
      if (!SnakeClear(left, 300) && CarsClear(3960, left, 300)) return Key(vk::Down);
      return;
    }
    // On the start strip, first walk below the leftmost free bay: the river carries the frog
    // to and fro, and the top row to the right.
    if (top == 5760) {
      const float column = LeftmostFreeBay();
      if (left > column) return Key(vk::Left);
      if (left < column) return Key(vk::Right);
    }
    // Cross the upper road lane and the middle strip only with the snake well away.
    const float ahead = top - 600;
    const bool snake_away = top > 4560 || SnakeClear(left, 2000);
    if (snake_away && CarsClear(ahead, left, 250)) return Key(vk::Up);
    if (top != 5760 && !CarsClear(top, left, 150) &&
        (top + 600 == 5760 || CarsClear(top + 600, left, 250))) {
      Key(vk::Down);
    }
  }

 private:
  void Key(int16_t key) { q_.Press(key); }

  void AtTheBays(float left) {
    const int r = static_cast<int>(std::nearbyint(left));
    for (int k = 0; k <= 4; ++k) {
      if (g_.intHomeFull[k] == 0 && r > kBayLeft[k] - 100 && r < kBayLeft[k] + 100) {
        return Key(vk::Up);
      }
    }
    if (!FreeBayAhead(left) && LogHolds(1560, left - 600)) Key(vk::Left);
  }

  float LeftmostFreeBay() const {
    for (int k = 0; k <= 4; ++k) {
      if (g_.intHomeFull[k] == 0) return kBayLeft[k];
    }
    return kBayLeft[2];
  }

  // The top river row carries the frog to the right: is a free bay still to come?
  bool FreeBayAhead(float left) const {
    for (int k = 0; k <= 4; ++k) {
      if (g_.intHomeFull[k] == 0 && kBayLeft[k] + 99 > left) return true;
    }
    return false;
  }

  // No shown car of the lane touches the square during the next ms.
  bool CarsClear(float top, float left, int ms) {
    if (!IsRoadRow(top)) return true;
    const int steps = ms / g_.roadTimer.Interval() + 2;
    for (int i = 0; i <= 11; ++i) {
      Sprite car = g_.imgCar(i);
      if (car.Visible() == 0 || car.Top() != top) continue;
      float at = car.Left();
      for (int k = 0; k <= steps; ++k) {
        if (at + car.Width() >= left - 10 && left + kFrogWidth + 10 >= at) return false;
        at += g_.intCarSpeed[i];
        if (at > W + 50) {
          at = -car.Width();
        } else if (at < -car.Width() - 50) {
          at = W;
        }
      }
    }
    return true;
  }

  bool SnakeClear(float left, int ms) {
    if (g_.imgSnake.Visible() == 0) return true;  // a crossing begins far to the left
    float at = g_.imgSnake.Left();
    for (int k = 0; k <= ms / 100 + 2; ++k, at += 80) {
      if (left + kFrogWidth + 10 > at && at + g_.imgSnake.Width() + 10 > left) return false;
    }
    return true;
  }

  // A shown log of the lane holds a frog landing there, now and for two more steps.
  bool LogHolds(float top, float left) {
    for (int i = 0; i <= 11; ++i) {
      Sprite log = g_.imgLog(i);
      if (log.Visible() == 0 || log.Top() != top) continue;
      bool holds = true;
      for (int k = 0; k <= 2; ++k) {
        const float at = log.Left() + static_cast<float>(k * g_.intLogSpeed[i]);
        holds = holds && at - 250 <= left && at + log.Width() + 250 >= left + kFrogWidth;
      }
      if (holds) return true;
    }
    return false;
  }

  Program& q_;
  frmPondrun& g_;
};

class PlaythroughTest : public RulesTest {
 protected:
  void Note(const std::string& event) {
    char line[160];
    std::snprintf(line, sizeof line, "%8llu ms  %-22s hops %3d  score %6d  lives %d  level %d",
                  static_cast<unsigned long long>(p.hb.now_ms()), event.c_str(), hops_,
                  static_cast<int>(g.lngScore), g.intLives, g.intLevel);
    summary_ << line << "\n";
    hops_ = 0;
  }
  void Listen() {
    p.hb.on_prompt = [this] { Note("prompt"); };
    p.hb.on_sound = [this](const std::string& file) {
      if (file == "Hop.wav") {
        ++hops_;
      } else if (file == "Home.wav") {
        const int bay = static_cast<int>(std::lround((p.Frog().Left() - 600) / 1800));
        Note("home in bay " + std::to_string(bay));
      } else if (file == "Gribit.wav") {
        Note("level complete");
      } else if (file == "Die.wav") {
        Note("death at " + std::to_string(static_cast<int>(p.Frog().Top())));
      } else if (file == "Gameover.wav") {
        Note("game over");
      }
    };
  }
  // Plays for at most ms of virtual time, one look every 10 ms, until done() holds.
  template <class Done>
  bool PlayUntil(uint64_t ms, CarefulPlayer* player, int16_t blind_key, Done done) {
    const uint64_t stop = p.hb.now_ms() + ms;
    uint64_t next_blind = p.hb.now_ms();
    while (p.hb.now_ms() < stop) {
      if (done()) return true;
      if (player) {
        player->Step();
      } else if (p.hb.now_ms() >= next_blind) {
        p.Press(blind_key);
        next_blind = p.hb.now_ms() + 250;
      }
      if (!p.Run(10)) return false;
    }
    return done();
  }

  std::ostringstream summary_;
  int hops_ = 0;
};

TEST_F(PlaythroughTest, FromThePromptThroughALevelToAGameOverAndTheNextGame) {
  Listen();
  p.hb.answer_prompt(2000);  // start-up
  p.hb.answer_prompt(1500);  // after the game over
  ASSERT_TRUE(p.Start());
  CarefulPlayer player(p);

  ASSERT_TRUE(PlayUntil(600000, &player, 0, [&] { return g.intLevel == 1; }))
      << "the careful player did not complete a level:\n" << summary_.str();
  // Then the player stops looking and keeps pressing up until the game is lost.
  const size_t prompts = p.hb.prompts.size();
  ASSERT_TRUE(PlayUntil(600000, nullptr, vk::Up, [&] { return p.hb.prompts.size() > prompts; }));
  EXPECT_EQ(g.intLives, 4);
  EXPECT_EQ(g.intLevel, 0);
  // A little careful play in the next game.
  PlayUntil(5000, &player, 0, [] { return false; });
  ASSERT_TRUE(p.Run(100));  // the panel catches up

  std::string icons;
  for (int i = 0; i <= 4; ++i) icons += g.imgLife(i).Visible() != 0 ? '1' : '0';
  summary_ << "end: score " << g.lngScore << ", lives " << g.intLives << ", level "
           << g.intLevel << ", high score " << g.lngHighScore << "; panel \""
           << g.lblScore.Caption() << "\" \"" << g.lblHighScore.Caption() << "\" \""
           << g.lblLevel.Caption() << "\", icons " << icons << "\n";

  // What holds whatever the route: the high score kept the first game's best, which had the
  // 1000 of the completed level, and the panel shows the state of its last tick.
  EXPECT_GE(g.lngHighScore, 1000 + 5 * 7 * 100);  // seven hops up from the start strip
  EXPECT_EQ(g.lblScore.Caption(), " " + std::to_string(g.lngScore));
  EXPECT_EQ(g.lblHighScore.Caption(), " " + std::to_string(g.lngHighScore));
  EXPECT_EQ(g.lblLevel.Caption(), " 0");

  const std::filesystem::path golden =
      std::filesystem::path(__FILE__).parent_path() / "golden" / "playthrough.txt";
  if (const char* update = std::getenv("PONDRUN_UPDATE_GOLDEN"); update && *update == '1') {
    std::ofstream(golden) << summary_.str();
  }
  std::ifstream in(golden);
  ASSERT_TRUE(in) << "no expected summary at " << golden;
  std::stringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(summary_.str(), expected.str());
}

}  // namespace
}  // namespace pondrun::testing
