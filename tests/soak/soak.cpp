// A whole soak.
#include "soak.h"

namespace pondrun::soak {

Soak::Soak(const std::string& dir, uint32_t seed)
    : backend_(dir, seed),
      game_(std::make_unique<frmPondrun>(backend_)),
      referee_(*game_, backend_),
      bot_(*game_, backend_, seed ^ 0x9e3779b9u),
      die_wav_(dir + "/Die.wav"),
      home_wav_(dir + "/Home.wav") {
  backend_.listener = this;
  game_->loop.after_event = [this](const InputEvent* key, const Timer* timer) {
    referee_.after_event(key, timer);
    if (key && key->key == vk::Space) bot_.on_new_frog();
  };
}

void Soak::picture_loading(const std::string& path) { referee_.picture_loading(path); }

void Soak::sound_starting(const std::string& path) {
  referee_.sound_starting(path);
  if (path == die_wav_ || path == home_wav_) bot_.on_new_frog();
}

void Soak::pause_starting(uint32_t ms) {
  referee_.pause_starting(ms);
  bot_.on_pause(ms);
}

void Soak::prompt_opening() {
  referee_.prompt_opening();
  bot_.on_prompt();
}

void Soak::start() {
  if (!game_->Start()) throw Violation("the program ended during start-up");
}

void Soak::step() {
  if (fault_ != Fault::None && backend_.now_ms() >= fault_at_) plant_now();
  const uint64_t ms = bot_.act();
  if (!game_->loop.run_for(ms)) throw Violation("the program ended without Q, Esc or a close");
}

void Soak::play_games(uint64_t games) {
  const uint64_t goal = tally().games_over + games;
  while (tally().games_over < goal) step();
}

void Soak::play_for(uint64_t ms) {
  const uint64_t stop = backend_.now_ms() + ms;
  while (backend_.now_ms() < stop) step();
}

bool Soak::ends_on(int16_t key) {
  frmPondrun& g = *game_;
  const uint64_t now = backend_.now_ms();
  const int32_t score = g.lngScore;
  const float top = g.imgFrog(g.intFrog).Top();
  backend_.press(key, now);
  backend_.press(vk::Space, now);
  backend_.press(top > 1560 ? vk::Up : vk::Down, now);
  const bool running = g.loop.run_for(1000);
  return !running && g.loop.ended() && backend_.now_ms() == now && g.lngScore == score &&
         g.imgFrog(g.intFrog).Top() == top;
}

// Changes the state behind the game's back, the way a bug in a rule would.
void Soak::plant_now() {
  frmPondrun& g = *game_;
  Sprite frog = g.imgFrog(g.intFrog);
  switch (fault_) {
    case Fault::StrayPoints:
      g.lngScore += 1;
      break;
    case Fault::ExtraLife:
      g.intLives += 1;
      break;
    case Fault::SecondRide:
      g.intOnLog[3] = -1;
      g.intOnLog[7] = -1;
      // Planted again at every step, as a rule that keeps breaking would: a hop that comes
      // first clears every ride flag before anything is looked at.
      return;
    case Fault::OffRow:
      frog.Top(frog.Top() - 300);
      break;
    case Fault::OffGrid:
      if (referee_.frog_has_ridden()) return;  // wait for a frog that may not be off the grid
      frog.Left(frog.Left() + 25);
      break;
    case Fault::FastTraffic:
      g.roadTimer.Interval(40);
      break;
    case Fault::None:
      break;
  }
  fault_ = Fault::None;
}

}  // namespace pondrun::soak
