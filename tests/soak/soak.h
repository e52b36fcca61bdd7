// A whole soak: one program run of the game on the virtual-time backend, a bot at the keys and
// the referee checking every event, for as many games as asked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "bot.h"
#include "referee.h"
#include "shell/frmPondrun.h"
#include "watched_backend.h"

namespace pondrun::soak {

// Deliberate faults planted into the state to show that the referee catches them.
enum class Fault { None, StrayPoints, ExtraLife, SecondRide, OffRow, OffGrid, FastTraffic };

class Soak : private BackendListener {
 public:
  // dir: the program directory with the game's pictures; seed: for the game and the bot.
  Soak(const std::string& dir, uint32_t seed);

  // Runs the load event; the prompt is closed by the bot.
  void start();
  // Plays until `games` more games have ended with the last life lost.
  void play_games(uint64_t games);
  // Plays for ms of virtual time.
  void play_for(uint64_t ms);
  // Presses key (Q or Esc) with more keys queued behind it; true when the program ended at
  // once and none of the keys behind it was handled.
  bool ends_on(int16_t key);
  // Plants a fault after `after_ms` of virtual time.
  void plant(Fault fault, uint64_t after_ms) {
    fault_ = fault;
    fault_at_ = after_ms;
  }

  const Tally& tally() const { return referee_.tally(); }
  uint64_t virtual_ms() { return backend_.now_ms(); }
  // The game in progress, counting from 1.
  uint64_t game_number() const { return referee_.tally().games_over + 1; }
  std::string state() const { return describe(*game_); }
  frmPondrun& game() { return *game_; }
  WatchedBackend& backend() { return backend_; }

 private:
  void picture_loading(const std::string& path) override;
  void sound_starting(const std::string& path) override;
  void pause_starting(uint32_t ms) override;
  void prompt_opening() override;
  void step();
  void plant_now();

  WatchedBackend backend_;
  std::unique_ptr<frmPondrun> game_;
  Referee referee_;
  Bot bot_;
  std::string die_wav_, home_wav_;
  Fault fault_ = Fault::None;
  uint64_t fault_at_ = 0;
};

}  // namespace pondrun::soak
