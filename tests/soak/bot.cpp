// The soak's player.
#include "bot.h"

#include <algorithm>
#include <cmath>

namespace pondrun::soak {

namespace {

constexpr float kFrogWidth = 600;
constexpr float kHop = 600;
constexpr float kFieldWidth = 9015;
constexpr float kStartRow = 5760;
constexpr float kMiddleStrip = 3360;
constexpr float kTopRiverRow = 1560;
constexpr float kBayLeft[5] = {600, 2400, 4200, 6000, 7800};
// How far a car may come before the careful player counts it as touching.
constexpr float kCarMargin = 60;
// A careful frog that has got nowhere for this long gives up being careful.
constexpr uint64_t kPatienceMs = 60'000;
// A game that has run this long is brought to its end: no more Space, no more care.
constexpr uint64_t kLongestGameMs = 15 * 60'000;
// The keyboard's auto-repeat: a first delay, then a steady rate.
constexpr int kRepeatDelayMinMs = 250, kRepeatDelayMaxMs = 660;
constexpr int kRepeatEveryMinMs = 30, kRepeatEveryMaxMs = 45;

constexpr int16_t kArrows[] = {vk::Up, vk::Down, vk::Left, vk::Right};
// Keys the game does not know; Q and Esc, which end the program, are not among them.
constexpr int16_t kOtherKeys[] = {0, 8, 9, 13, 16, 17, 18, 20, 46, 48, 65, 80, 82, 87, 90, 112};

bool is_river_row(float top) { return top == 1560 || top == 2160 || top == 2760; }
bool is_road_row(float top) { return top == 3960 || top == 4560 || top == 5160; }

}  // namespace

Bot::Bot(frmPondrun& game, HeadlessBackend& backend, uint32_t seed)
    : game_(game), backend_(backend), rng_(seed) {
  for (int i = 0; i <= 11; ++i) {
    car_[static_cast<size_t>(i)] = &game.field.at(game.imgCar(i).element());
    log_[static_cast<size_t>(i)] = &game.field.at(game.imgLog(i).element());
  }
}

void Bot::press(int16_t key, uint64_t at) {
  const int16_t shift = uniform() < 0.1 ? static_cast<int16_t>(1 + below(7)) : 0;
  backend_.press(key, at, shift);
}

void Bot::on_new_game() {
  game_since_ = backend_.now_ms();
  new_frog_ = true;
  devoted_ = uniform() < 0.25;
}

uint64_t Bot::act() {
  const uint64_t now = backend_.now_ms();
  const bool overdue = now - game_since_ > kLongestGameMs;
  if (new_frog_) {
    new_frog_ = false;
    frog_since_ = now;
    mode_ = devoted_ || uniform() < 0.65 ? Mode::Careful : Mode::Careless;
  }
  if (overdue || now - frog_since_ > kPatienceMs) mode_ = Mode::Careless;
  return mode_ == Mode::Careful ? careful() : careless();
}

// Keys pressed while the game blocks are handled after it, in order.
void Bot::on_pause(uint32_t ms) {
  const double chance = ms > 100 ? 0.3 : 0.05;
  if (ms < 2 || uniform() >= chance) return;
  const uint64_t now = backend_.now_ms();
  for (int n = 1 + below(3); n > 0; --n) {
    const int16_t key = uniform() < 0.9 ? kArrows[below(4)] : kOtherKeys[below(16)];
    press(key, now + 1 + static_cast<uint64_t>(below(static_cast<int>(ms) - 1)));
  }
}

// Keys pressed while the prompt is open never reach the game.
void Bot::on_prompt() {
  const uint64_t now = backend_.now_ms();
  const uint64_t open_ms = below(4) == 0 ? 0 : static_cast<uint64_t>(below(3000));
  backend_.answer_prompt(open_ms);
  if (uniform() < 0.5) {
    for (int n = 1 + below(6); n > 0; --n) {
      const double r = uniform();
      const int16_t key = r < 0.7 ? kArrows[below(4)] : r < 0.85 ? vk::Space : kOtherKeys[below(16)];
      press(key, now + static_cast<uint64_t>(below(static_cast<int>(open_ms) + 1)));
    }
  }
  on_new_game();
}

// Random keys: single presses, held keys with auto-repeat, now and then Space or a key the
// game does not know.
uint64_t Bot::careless() {
  const uint64_t now = backend_.now_ms();
  const bool overdue = now - game_since_ > kLongestGameMs;
  const double r = uniform();
  if (r < 0.002 && !overdue) {
    press(vk::Space, now);
  } else if (r < 0.03) {
    press(kOtherKeys[below(16)], now);
  } else if (r < 0.15) {
    const int16_t key = kArrows[below(4)];
    uint64_t at = now;
    press(key, at);
    at += static_cast<uint64_t>(kRepeatDelayMinMs + below(kRepeatDelayMaxMs - kRepeatDelayMinMs));
    const int every = kRepeatEveryMinMs + below(kRepeatEveryMaxMs - kRepeatEveryMinMs + 1);
    for (int n = 2 + below(25); n > 0; --n, at += static_cast<uint64_t>(every)) press(key, at);
  } else {
    const double d = uniform();
    press(d < 0.4 ? vk::Up : d < 0.55 ? vk::Down : d < 0.775 ? vk::Left : vk::Right, now);
  }
  return 10 + static_cast<uint64_t>(below(300));
}

// A player who looks before hopping: up when the next row is safe, out of the way of what
// comes, along the top river row until a free bay lies ahead.
uint64_t Bot::careful() {
  const frmPondrun& g = game_;
  const uint64_t now = backend_.now_ms();
  if (uniform() < 0.001) {  // even a careful player slips now and then
    press(kArrows[below(4)], now);
    return 20;
  }
  const Sprite frog = g.imgFrog(g.intFrog);
  const float F = frog.Left(), T = frog.Top();
  int16_t key = 0;

  // On a log: how far its next two steps would carry the frog.
  float drift = 0;
  for (int i = 0; i <= 11; ++i) {
    if (g.intOnLog[i] == -1) drift = 2.0f * g.intLogSpeed[i];
  }
  const bool carried_out = F + drift < 0 || F + kFrogWidth + drift > kFieldWidth;
  // Across the current row, against the drift, onto something that holds.
  auto dodge = [&]() -> int16_t {
    const float side = drift > 0 ? F - kHop : F + kHop;
    if (side < 0 || side > 8400) return 0;
    if (is_river_row(T) && !log_holds(T, side)) return 0;
    return drift > 0 ? vk::Left : vk::Right;
  };

  if (T == kTopRiverRow) {
    if (bay_open(F)) {
      key = vk::Up;
    } else if (!free_bay_ahead(F) || carried_out) {
      if (safe_row(T + kHop, F)) key = vk::Down;
      else key = dodge();
    }
  } else if (is_river_row(T)) {
    if (log_holds(T - kHop, F)) {
      key = vk::Up;
    } else if (carried_out) {
      key = safe_row(T + kHop, F) ? vk::Down : dodge();
    }
  } else if (T == kMiddleStrip) {
    if (log_holds(T - kHop, F)) {
      key = vk::Up;
    } else if (!snake_clear(F, 3)) {
      if (F < 8400 && snake_clear(F + kHop, 3)) key = vk::Right;
      else if (safe_row(T + kHop, F)) key = vk::Down;
    }
  } else {
    const float up = T - kHop;
    const bool up_ok = up == kMiddleStrip ? snake_clear(F, 6) : ticks_to_car(up, F, 3) > 3;
    if (up_ok) {
      key = vk::Up;
    } else if (T != kStartRow && ticks_to_car(T, F, 1) <= 1) {
      // Something is about to hit the frog where it stands: back, or aside.
      if (safe_row(T + kHop, F)) key = vk::Down;
      else if (F > 0 && ticks_to_car(T, F - kHop, 2) > 2) key = vk::Left;
      else if (F < 8400 && ticks_to_car(T, F + kHop, 2) > 2) key = vk::Right;
    }
  }
  if (key != 0) press(key, now);
  return 20;
}

int Bot::ticks_to_car(float top, float left, int ahead) const {
  int first = ahead + 1;
  for (int i = 0; i <= 11; ++i) {
    const Element& car = *car_[static_cast<size_t>(i)];
    if (!car.visible || car.top != top) continue;
    const float step = game_.intCarSpeed[i];
    for (int j = 0; j <= ahead && j < first; ++j) {
      float x = car.left + step * static_cast<float>(j);
      if (step > 0 && x > kFieldWidth + 50) x = -car.width;
      if (step < 0 && x < -car.width - 50) x = kFieldWidth;
      if (x + car.width + kCarMargin >= left && left + kFrogWidth + kCarMargin >= x) first = j;
    }
  }
  return first;
}

bool Bot::log_holds(float top, float left) const {
  for (int i = 0; i <= 11; ++i) {
    const Element& log = *log_[static_cast<size_t>(i)];
    if (!log.visible || log.top != top) continue;
    const float step = game_.intLogSpeed[i];
    auto holds = [&](float x) { return x - 250 <= left && x + log.width + 250 >= left + kFrogWidth; };
    // ... and would not carry the frog out of the window within a few steps.
    const float later = left + 4 * step;
    if (holds(log.left) && holds(log.left + step) && later >= 0 &&
        later + kFrogWidth <= kFieldWidth) {
      return true;
    }
  }
  return false;
}

bool Bot::snake_clear(float left, int ahead) const {
  const frmPondrun& g = game_;
  if (g.blnSnakeOn == 0) return true;
  const float width = g.imgSnake.Width();
  for (int j = 0; j <= ahead; ++j) {
    const float x = g.imgSnake.Left() + 80.0f * static_cast<float>(j);
    if (left + kFrogWidth + 80 > x && x + width + 80 > left) return false;
  }
  return true;
}

bool Bot::bay_open(float left) const {
  const float r = std::nearbyint(left);
  for (int b = 0; b <= 4; ++b) {
    if (game_.intHomeFull[b] == 0 && r > kBayLeft[b] - 100 && r < kBayLeft[b] + 100) return true;
  }
  return false;
}

// The top river row drifts right: a free bay to the right comes under the frog in time.
bool Bot::free_bay_ahead(float left) const {
  for (int b = 0; b <= 4; ++b) {
    if (game_.intHomeFull[b] == 0 && kBayLeft[b] + 99 >= left) return true;
  }
  return false;
}

bool Bot::safe_row(float top, float left) const {
  if (top == kStartRow) return true;
  if (is_road_row(top)) return ticks_to_car(top, left, 2) > 2;
  if (top == kMiddleStrip) return snake_clear(left, 4);
  if (is_river_row(top)) return log_holds(top, left);
  return false;
}

}  // namespace pondrun::soak
