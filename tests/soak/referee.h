// The referee: checks the game's rules of accounting after every key and tick it handles,
// and follows each picture, sound, pause and prompt as the game asks for it.
//
// It keeps its own ledger of what the score, the lives and the level must be, built only from
// what it saw happen: a moving hop (its jump picture, then its sound, then its landing
// picture), a completed level ("Gribit.wav"), a death ("Die.wav"), a game over and a new game.
// Any difference between the ledger and the game is a violation.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/frmPondrun.h"
#include "watched_backend.h"

namespace pondrun::soak {

// A broken rule: what was expected and what was found.
struct Violation : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the soak counts, for its summary.
struct Tally {
  uint64_t games_over = 0;    // games that ended with the last life lost
  uint64_t space_games = 0;   // games started with Space in the middle of another
  uint64_t deaths = 0;
  uint64_t levels = 0;        // completed levels, all games together
  uint64_t bonus_lives = 0;
  uint64_t bays = 0;          // frogs settled in a bay
  uint64_t hops = 0;          // hops that moved the frog
  uint64_t keys = 0;          // key-down events handled
  uint64_t ticks = 0;         // timer ticks handled
  int32_t best_score = 0;
  int16_t best_level = 0;
};

class Referee : public BackendListener {
 public:
  Referee(frmPondrun& game, WatchedBackend& backend);

  // Checks the whole state; the event loop calls it after each key or tick handler returns.
  void after_event(const InputEvent* key, const Timer* timer);
  const Tally& tally() const { return tally_; }
  // Completed levels since the program started: they set the traffic and the extra lives.
  uint64_t levels_in_run() const { return tally_.levels; }
  // The active frog has ridden a log since it was placed, and may stand off the column grid.
  bool frog_has_ridden() const { return ridden_; }

  // BackendListener: the moments inside a handler.
  void picture_loading(const std::string& path) override;
  void sound_starting(const std::string& path) override;
  void pause_starting(uint32_t ms) override;
  void prompt_opening() override;

 private:
  // The score, lives and level the game must show, from what the referee saw.
  struct Ledger {
    int32_t score = 0;
    int16_t lives = 4;
    int16_t level = 0;
    int32_t high = 0;
  };
  // A hop that moves, from its jump picture to its landing picture.
  struct OpenHop {
    int kind = -1;  // index into the hop table; -1: none open
    int16_t frog = 0;
    float left = 0, top = 0;
    bool sound = false;
  };

  [[noreturn]] void fail(const std::string& what) const;
  void start_new_game();
  void death();
  void level_done();
  void close_death();
  void check_state(const Timer* timer);
  void check_counters();
  void check_frogs();
  void check_traffic(bool cars, bool logs);
  void check_snake();
  void check_timers();
  void check_panel();
  int32_t traffic_interval() const;

  frmPondrun& game_;
  WatchedBackend& backend_;
  std::string dir_;
  std::array<std::string, 4> jump_, landing_;
  std::string hop_wav_, die_wav_, home_wav_, level_wav_, game_over_wav_;
  std::string snake1_, snake2_;
  // The sprites' rows of the playfield table, read directly: the checks run after every event.
  std::array<const Element*, 12> car_{}, log_{};
  std::array<const Element*, 5> frog_{};
  const Element* snake_ = nullptr;
  // Per picture id: 1 or 2 for the two snake pictures, 0 for any other, -1 not looked up yet.
  std::vector<int8_t> snake_picture_;
  Ledger ledger_;
  OpenHop hop_;
  Tally tally_;
  uint64_t prompts_ = 0;
  bool game_over_ = false;       // "Gameover.wav" played, the prompt must follow
  int ride_ = -1;                // the log the frog rides, -1 for none
  bool mix_changed_ = true;      // a new game or level since the last check
  bool ridden_ = false;          // the active frog has ridden a log since it was placed
  bool dying_ = false;           // "Die.wav" played; its pauses are being summed
  uint32_t death_pause_ms_ = 0;
  std::string last_sound_;
  int full_bays_at_home_ = 0;    // full bays when the latest frog settled
  // Per timer: when its latest tick ended, whether that tick's handler paused, and whether a
  // tick missed meanwhile has been raised at that moment.
  std::array<uint64_t, 6> last_tick_{};
  std::array<bool, 6> ticked_{}, last_blocked_{}, made_up_{};
  uint64_t pauses_ = 0;            // blocking pauses so far
  uint64_t pauses_at_event_ = 0;   // ... as the previous event ended
};

// The state of the game in a few lines: record, frogs, timers, snake, cars and logs.
std::string describe(const frmPondrun& game);

}  // namespace pondrun::soak
