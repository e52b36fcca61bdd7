// The soak's player: sometimes a careful one that reads the lanes and heads for the bays,
// sometimes a careless one that mashes keys, holds them down, and presses them while the
// game is blocked or the prompt is open. It never presses Q or Esc, which end the program.
#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "shell/frmPondrun.h"
#include "watched_backend.h"

namespace pondrun::soak {

class Bot {
 public:
  Bot(frmPondrun& game, HeadlessBackend& backend, uint32_t seed);

  // Looks at the game now and schedules keys; returns how long to let the game run before
  // asking again, in milliseconds of virtual time.
  uint64_t act();
  // The game blocks for ms from now (a death, a bay, the game over): maybe press keys then.
  void on_pause(uint32_t ms);
  // The start prompt is opening: decides how long it stays open, maybe presses keys meanwhile.
  void on_prompt();
  // A frog is placed on the start square (after a death, a bay or a new game).
  void on_new_frog() { new_frog_ = true; }
  void on_new_game();

 private:
  enum class Mode { Careful, Careless };

  uint64_t careful();
  uint64_t careless();
  void press(int16_t key, uint64_t at);
  // Ticks of the road until a shown car of the lane at top touches a frog at left, looking
  // ahead at most `ahead` ticks; ahead + 1 when none does.
  int ticks_to_car(float top, float left, int ahead) const;
  // A shown log of the lane at top holds a frog at left now and after its next step, and
  // would not carry it out of the window soon.
  bool log_holds(float top, float left) const;
  // The snake comes no nearer than a frog's width of left within `ahead` of its ticks.
  bool snake_clear(float left, int ahead) const;
  // True when a free bay lets a frog at left settle now.
  bool bay_open(float left) const;
  bool free_bay_ahead(float left) const;
  bool safe_row(float top, float left) const;
  double uniform() { return std::uniform_real_distribution<double>(0, 1)(rng_); }
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  frmPondrun& game_;
  HeadlessBackend& backend_;
  // The cars' and logs' rows of the playfield table, read directly: the player looks often.
  std::array<const Element*, 12> car_{}, log_{};
  std::mt19937 rng_;
  Mode mode_ = Mode::Careful;
  bool new_frog_ = true;
  bool devoted_ = false;      // this game, every frog is played carefully
  uint64_t frog_since_ = 0;   // when the current frog was placed
  uint64_t game_since_ = 0;   // when the current game began
};

}  // namespace pondrun::soak
