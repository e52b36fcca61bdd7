// The referee: the game's invariants, checked after every event.
#include "referee.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace pondrun::soak {

namespace {

// The rows the active frog may stand on: the start strip and the seven rows above it, up to
// the top river row (1560).
constexpr float kStartRow = 5760;
constexpr float kHomeRow = 960;
constexpr float kStartLeft = 4200;
constexpr float kColumn = 600;        // a sideways hop
constexpr float kSmallestStep = 25;   // every log step is a multiple of this
constexpr float kBayLeft[5] = {600, 2400, 4200, 6000, 7800};
constexpr float kFieldWidth = 9015;

// The four hops that move: jump and landing pictures, the property they move and the points.
struct HopKind {
  const char* jump;
  const char* landing;
  bool vertical;
  int direction;
  int32_t points;
};
constexpr HopKind kHops[4] = {
    {"frogU2.gif", "frogU1.gif", true, -1, 100},
    {"frogD2.gif", "frogD1.gif", true, +1, 50},
    {"frogL2.gif", "frogL1.gif", false, -1, 1},
    {"frogR2.gif", "frogR1.gif", false, +1, 1},
};

// Lanes: each car's and each log's Top and step per tick, as a new game sets them.
float car_top(int i) { return i <= 3 ? 3960 : i <= 7 ? 4560 : 5160; }
int16_t car_step(int i) { return i <= 3 ? 50 : i <= 7 ? -50 : -25; }
float log_top(int i) { return i <= 4 ? 1560 : i <= 8 ? 2160 : 2760; }
int16_t log_step(int i) { return i <= 4 ? 75 : i <= 8 ? -50 : 25; }

// What is hidden at each level of a game, one bit per index: level 0 is a new game's mix.
struct Mix {
  unsigned logs, cars;
};
constexpr unsigned bits(std::initializer_list<int> set) {
  unsigned b = 0;
  for (int i : set) b |= 1u << i;
  return b;
}
constexpr Mix kMix[] = {
    {bits({}), bits({3, 6, 10, 4, 0})}, {bits({0}), bits({3, 6, 10, 4, 0})},
    {bits({0, 6}), bits({3, 6, 10})},   {bits({0, 6, 11}), bits({3})},
    {bits({0, 6, 11}), bits({})},
};

// Whole columns are an exact quotient: every place the frog can reach is a multiple of 25.
bool on_column_grid(float left) {
  const float column = (left - kStartLeft) / kColumn;
  return left >= 0 && left <= 8400 && column == std::nearbyint(column);
}

std::string num(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

}  // namespace

Referee::Referee(frmPondrun& game, WatchedBackend& backend)
    : game_(game), backend_(backend), dir_(backend.program_dir()) {
  auto file = [this](const char* name) { return dir_ + "/" + name; };
  for (int k = 0; k < 4; ++k) {
    jump_[static_cast<size_t>(k)] = file(kHops[k].jump);
    landing_[static_cast<size_t>(k)] = file(kHops[k].landing);
  }
  hop_wav_ = file("Hop.wav");
  die_wav_ = file("Die.wav");
  home_wav_ = file("Home.wav");
  level_wav_ = file("Gribit.wav");
  game_over_wav_ = file("Gameover.wav");
  snake1_ = file("snake1.gif");
  snake2_ = file("snake2.gif");
  const Playfield& field = game.field;
  for (int i = 0; i <= 11; ++i) {
    car_[static_cast<size_t>(i)] = &field.at(game.imgCar(i).element());
    log_[static_cast<size_t>(i)] = &field.at(game.imgLog(i).element());
  }
  for (int i = 0; i <= 4; ++i) frog_[static_cast<size_t>(i)] = &field.at(game.imgFrog(i).element());
  snake_ = &field.at(game.imgSnake.element());
}

void Referee::fail(const std::string& what) const { throw Violation(what); }

// --- moments inside a handler --------------------------------------------------------------

// A moving hop loads its jump picture once, before it plays its sound and adds its points,
// and its landing picture once, after the frog has moved.
void Referee::picture_loading(const std::string& path) {
  for (int k = 0; k < 4; ++k) {
    const HopKind& h = kHops[k];
    if (path == jump_[static_cast<size_t>(k)]) {
      if (hop_.kind >= 0) fail("a second jump picture before the hop landed: " + path);
      const Sprite frog = game_.imgFrog(game_.intFrog);
      const float place = h.vertical ? frog.Top() : frog.Left();
      const float limit = h.vertical ? (h.direction < 0 ? 1560.0f : 5760.0f)
                                     : (h.direction < 0 ? 0.0f : 8400.0f);
      if (h.direction < 0 ? !(place > limit) : !(place < limit)) {
        fail(std::string("jump picture ") + h.jump + " for a hop that may not move, at " +
             num(place));
      }
      if (game_.lngScore != ledger_.score) {
        fail("score " + num(game_.lngScore) + " before the jump picture, ledger " +
             num(ledger_.score));
      }
      hop_ = OpenHop{k, game_.intFrog, frog.Left(), frog.Top(), false};
      return;
    }
    if (hop_.kind >= 0 && path == landing_[static_cast<size_t>(k)]) {
      if (k != hop_.kind) fail(std::string("landing picture ") + h.landing + " after jump " +
                               kHops[hop_.kind].jump);
      if (!hop_.sound) fail("a hop landed without playing Hop.wav");
      if (game_.intFrog != hop_.frog) fail("the active frog changed during a hop");
      const Sprite frog = game_.imgFrog(game_.intFrog);
      const float dx = h.vertical ? 0 : h.direction * kColumn;
      const float dy = h.vertical ? h.direction * kColumn : 0;
      if (frog.Left() != hop_.left + dx || frog.Top() != hop_.top + dy) {
        fail("a hop moved the frog from (" + num(hop_.left) + ", " + num(hop_.top) + ") to (" +
             num(frog.Left()) + ", " + num(frog.Top()) + ")");
      }
      if (game_.lngScore != ledger_.score + h.points) {
        fail(std::string("hop ") + h.jump + " changed the score from " + num(ledger_.score) +
             " to " + num(game_.lngScore) + ", not by " + num(h.points));
      }
      ledger_.score += h.points;
      hop_ = OpenHop{};
      ++tally_.hops;
      return;
    }
  }
}

void Referee::sound_starting(const std::string& path) {
  if (path == hop_wav_) {
    if (hop_.kind < 0) fail("Hop.wav without a jump picture before it");
    if (hop_.sound) fail("Hop.wav twice in one hop");
    hop_.sound = true;
    last_sound_ = path;
    return;
  }
  if (hop_.kind >= 0) fail("sound " + path + " in the middle of a hop");
  last_sound_ = path;
  if (path == die_wav_) {
    death();
  } else if (path == level_wav_) {
    close_death();
    level_done();
  } else if (path == home_wav_) {
    close_death();
    ++tally_.bays;
    ridden_ = false;  // the next frog is placed on the start square
    full_bays_at_home_ = 0;
    for (int b = 0; b <= 4; ++b) full_bays_at_home_ += game_.intHomeFull[b] == -1 ? 1 : 0;
    if (full_bays_at_home_ < 1) fail("Home.wav with no bay full");
  } else if (path == game_over_wav_) {
    close_death();
    if (game_.intLives != 0 || ledger_.lives != 0) {
      fail("game over with " + num(game_.intLives) + " lives, ledger " + num(ledger_.lives));
    }
    game_over_ = true;
  } else {
    fail("a sound the game does not have: " + path);
  }
}

// Each KillFrog plays "Die.wav" first and takes exactly one life at its end.
void Referee::death() {
  close_death();
  if (game_.intLives != ledger_.lives) {
    fail("lives " + num(game_.intLives) + " before a death, ledger " + num(ledger_.lives));
  }
  if (ledger_.lives < 1) fail("a death with no life left");
  --ledger_.lives;
  ++tally_.deaths;
  ridden_ = false;
  dying_ = true;
  death_pause_ms_ = 0;
}

// A death ends with its animation: 15 frames of 100 ms, then 500 ms, 2000 ms in all.
void Referee::close_death() {
  if (dying_) fail("a death ended after " + num(death_pause_ms_) + " ms of pauses, not 2000");
}

// NextLevel plays "Gribit.wav" after it has added the level's points, counted the level,
// given every third level's extra life, set the traffic and emptied the bays.
void Referee::level_done() {
  if (full_bays_at_home_ != 5) fail("a level completed with " + num(full_bays_at_home_) +
                                    " bays full");
  full_bays_at_home_ = 0;
  ++tally_.levels;
  ++ledger_.level;
  mix_changed_ = true;
  if (game_.intLevel != ledger_.level) {
    fail("level " + num(game_.intLevel) + " after a completed level, ledger " +
         num(ledger_.level));
  }
  if (game_.lngScore != ledger_.score + 1000) {
    fail("a completed level changed the score from " + num(ledger_.score) + " to " +
         num(game_.lngScore));
  }
  ledger_.score += 1000;
  if (tally_.levels % 3 == 0) {
    ++ledger_.lives;
    ++tally_.bonus_lives;
  }
  if (game_.intLives != ledger_.lives) {
    fail("lives " + num(game_.intLives) + " after completed level " + num(tally_.levels) +
         " of the run, ledger " + num(ledger_.lives));
  }
  for (int i = 0; i <= 4; ++i) {
    if (game_.intHomeFull[i] != 0 || game_.intFrogHome[i] != 0) {
      fail("bay or frog " + num(i) + " still marked after a completed level");
    }
  }
  tally_.best_level = std::max(tally_.best_level, game_.intLevel);
}

void Referee::pause_starting(uint32_t ms) {
  bool ok = false;
  if (dying_) {
    ok = (ms == 100 && death_pause_ms_ < 1500) || (ms == 500 && death_pause_ms_ == 1500);
    death_pause_ms_ += ms;
    dying_ = ms != 500;
  } else {
    ok = (ms == 1500 && last_sound_ == home_wav_) || (ms == 3000 && last_sound_ == game_over_wav_);
  }
  if (!ok) fail("a pause of " + num(ms) + " ms after " + last_sound_);
  ++pauses_;
}

// The prompt opens at start-up and after each game over, with every timer stopped; a new game
// follows it.
void Referee::prompt_opening() {
  if (prompts_ > 0) {
    if (!game_over_) fail("the start prompt opened without a game over");
    ++tally_.games_over;
  }
  ++prompts_;
  game_over_ = false;
  close_death();
  for (const Timer* t : {&game_.collisionTimer, &game_.gameTimer, &game_.roadTimer,
                         &game_.riverTimer, &game_.snakeTimer, &game_.scoreTimer}) {
    if (t->Enabled() != 0) fail("the prompt opened with " + t->name() + " running");
  }
  if (game_.lblSplash.Visible() == 0) fail("the prompt opened without the splash band");
  start_new_game();
}

void Referee::start_new_game() {
  if (hop_.kind >= 0) fail("a new game in the middle of a hop");
  mix_changed_ = true;
  ledger_.high = std::max(ledger_.high, ledger_.score);  // the ending game's points count
  ledger_.score = 0;
  ledger_.lives = 4;
  ledger_.level = 0;
  ridden_ = false;
  full_bays_at_home_ = 0;
}

// --- after each event ----------------------------------------------------------------------

void Referee::after_event(const InputEvent* key, const Timer* timer) {
  if (key) {
    ++tally_.keys;
    if (key->key == vk::Space) {
      start_new_game();
      ++tally_.space_games;
    }
  }
  // A tick handler runs no other event inside it, so a pause since the previous event ended
  // lies in this tick's handler (or in a hop that let this tick run at its end).
  const bool blocked = pauses_ != pauses_at_event_;
  pauses_at_event_ = pauses_;
  if (timer) {
    ++tally_.ticks;
    const Timer* timers[6] = {&game_.collisionTimer, &game_.gameTimer, &game_.roadTimer,
                              &game_.riverTimer,     &game_.snakeTimer, &game_.scoreTimer};
    const size_t t = static_cast<size_t>(std::find(timers, timers + 6, timer) - timers);
    if (t >= 6) fail("a tick of a timer the game does not have: " + timer->name());
    // A tick that falls due while the game blocks is raised once afterwards, never made up
    // in a burst: one timer ticks twice at one moment only right after its own blocked tick.
    const uint64_t now = backend_.now_ms();
    if (ticked_[t] && now == last_tick_[t]) {
      if (!last_blocked_[t] || made_up_[t]) {
        fail(timer->name() + " ticked again at " + num(static_cast<double>(now)));
      }
      made_up_[t] = true;
    } else {
      made_up_[t] = false;
    }
    ticked_[t] = true;
    last_tick_[t] = now;
    last_blocked_[t] = blocked;
    if (timer == &game_.scoreTimer) ledger_.high = std::max(ledger_.high, ledger_.score);
  }
  if (hop_.kind >= 0) fail("a hop's jump picture without its landing picture");
  close_death();
  check_state(timer);
  if (timer == &game_.scoreTimer) check_panel();
  tally_.best_score = std::max(tally_.best_score, game_.lngHighScore);
  backend_.forget_records();
}

// The record, the timers and the frogs after every event. Cars and logs only move in their
// own ticks and only change their mix at a new game or a level, so they are checked then: a
// stray change made anywhere else still shows at the next road or river tick.
void Referee::check_state(const Timer* timer) {
  check_counters();
  check_timers();
  check_frogs();
  const bool cars = timer == &game_.roadTimer || mix_changed_;
  const bool logs = timer == &game_.riverTimer || mix_changed_;
  if (cars || logs) check_traffic(cars, logs);
  mix_changed_ = false;
  check_snake();
}

void Referee::check_counters() {
  const frmPondrun& g = game_;
  if (g.lngScore != ledger_.score) {
    fail("score " + num(g.lngScore) + " not traced to hops and levels: ledger " +
         num(ledger_.score));
  }
  if (g.intLives != ledger_.lives) {
    fail("lives " + num(g.intLives) + " not traced to deaths and extra lives: ledger " +
         num(ledger_.lives));
  }
  if (g.intLives < 1) fail("a game in play with " + num(g.intLives) + " lives");
  if (g.intLevel != ledger_.level) fail("level " + num(g.intLevel) + ", ledger " +
                                        num(ledger_.level));
  if (g.lngHighScore != ledger_.high) {
    fail("high score " + num(g.lngHighScore) + ", but the best score of the run is " +
         num(ledger_.high));
  }
  if (g.intBonusLevels != static_cast<int16_t>(tally_.levels % 3)) {
    fail("intBonusLevels " + num(g.intBonusLevels) + " after " + num(tally_.levels) +
         " completed levels");
  }
  if (g.intFrog < 0 || g.intFrog > 4) fail("intFrog " + num(g.intFrog));
  if (g.intCarCount != 12 || g.intLogCount != 12) {
    fail("intCarCount " + num(g.intCarCount) + ", intLogCount " + num(g.intLogCount));
  }
  int rides = 0;
  ride_ = -1;
  for (int i = 0; i <= 11; ++i) {
    if (g.intOnLog[i] != 0 && g.intOnLog[i] != -1) fail("intOnLog(" + num(i) + ") " +
                                                        num(g.intOnLog[i]));
    if (g.intOnLog[i] == -1) {
      ++rides;
      ride_ = i;
    }
  }
  if (rides > 1) fail(num(rides) + " ride flags set at once");
  for (int i = 0; i <= 4; ++i) {
    if (g.intFrogHome[i] != 0 && g.intFrogHome[i] != 1) fail("intFrogHome(" + num(i) + ") " +
                                                             num(g.intFrogHome[i]));
    if (g.intHomeFull[i] != 0 && g.intHomeFull[i] != -1) fail("intHomeFull(" + num(i) + ") " +
                                                              num(g.intHomeFull[i]));
  }
  for (int16_t truth : {g.blnOnLog, g.blnSoundOk, g.blnSnakeOn}) {
    if (truth != 0 && truth != -1) fail("a truth value holds " + num(truth));
  }
  if (g.blnSnakeFrame != 0 && g.blnSnakeFrame != 1) fail("blnSnakeFrame " +
                                                         num(g.blnSnakeFrame));
  if (g.intSnakeTicks != 0 && g.intSnakeTicks != 1) fail("intSnakeTicks " +
                                                         num(g.intSnakeTicks));
}

// Every completed level of the run takes 15 ms off the road and river intervals, down to 50.
int32_t Referee::traffic_interval() const {
  const uint64_t steps = std::min<uint64_t>(tally_.levels, 2);
  return std::max<int32_t>(50, 80 - 15 * static_cast<int32_t>(steps));
}

void Referee::check_timers() {
  const frmPondrun& g = game_;
  struct Expect {
    const Timer* timer;
    int32_t interval;
  };
  const Expect expected[] = {{&g.collisionTimer, 20}, {&g.gameTimer, 50},
                             {&g.roadTimer, traffic_interval()},
                             {&g.riverTimer, traffic_interval()},
                             {&g.snakeTimer, 100}, {&g.scoreTimer, 100}};
  for (const Expect& e : expected) {
    if (e.timer->Interval() < 50 && e.timer != &g.collisionTimer) {
      fail(e.timer->name() + " at " + num(e.timer->Interval()) + " ms, below 50");
    }
    if (e.timer->Interval() != e.interval) {
      fail(e.timer->name() + " at " + num(e.timer->Interval()) + " ms, not " +
           num(e.interval) + " after " + num(tally_.levels) + " completed levels");
    }
    if (e.timer->Enabled() != -1) fail(e.timer->name() + " stopped during play");
  }
}

// The active frog stands on a row of the layout, on the column grid unless a log carried it;
// the other frogs are either settled in a full bay or hidden.
void Referee::check_frogs() {
  const frmPondrun& g = game_;
  const Element& frog = *frog_[static_cast<size_t>(g.intFrog)];
  if (!frog.visible) fail("the active frog is hidden");
  if (g.intFrogHome[g.intFrog] != 0) fail("the active frog is marked as home");
  // The rows lie 600 apart from the start strip up to the top river row.
  const float row = (kStartRow - frog.top) / kColumn;
  if (row != std::nearbyint(row) || row < 0 || row > 7) {
    fail("the active frog is off the rows, at Top " + num(frog.top));
  }
  if (ride_ >= 0) {  // as check_counters found it
    ridden_ = true;
    const Element& log = *log_[static_cast<size_t>(ride_)];
    if (log.top != frog.top) fail("the frog rides log " + num(ride_) + " of another lane");
    if (!log.visible) fail("the frog rides hidden log " + num(ride_));
  }
  if (!on_column_grid(frog.left)) {
    if (!ridden_) fail("the frog left the column grid, at Left " + num(frog.left) +
                       ", without riding a log");
    const float steps = (frog.left - kStartLeft) / kSmallestStep;
    if (steps != std::nearbyint(steps) || frog.left <= -kColumn ||
        frog.left >= kFieldWidth - 15) {
      fail("the frog was carried to Left " + num(frog.left));
    }
  }

  int settled = 0;
  bool bay_taken[5] = {};
  for (int k = 0; k <= 4; ++k) {
    if (k == g.intFrog) continue;
    const Element& other = *frog_[static_cast<size_t>(k)];
    if (g.intFrogHome[k] == 0) {
      if (other.visible) fail("frog " + num(k) + " is shown but neither active nor home");
      continue;
    }
    ++settled;
    const float* bay = std::find(kBayLeft, kBayLeft + 5, other.left);
    const int b = static_cast<int>(bay - kBayLeft);
    if (!other.visible || other.top != kHomeRow || b > 4) {
      fail("frog " + num(k) + " is home but stands at (" + num(other.left) + ", " +
           num(other.top) + ")");
    }
    if (g.intHomeFull[b] != -1 || bay_taken[b]) fail("frog " + num(k) + " sits in bay " +
                                                     num(b) + ", not marked or shared");
    bay_taken[b] = true;
  }
  int full = 0;
  for (int b = 0; b <= 4; ++b) full += g.intHomeFull[b] == -1 ? 1 : 0;
  if (full != settled) fail(num(full) + " bays full but " + num(settled) + " frogs home");
}

// Cars and logs keep their lanes, wrap at the edges, and are shown as the level's mix says.
void Referee::check_traffic(bool cars, bool logs) {
  const frmPondrun& g = game_;
  const Mix& mix = kMix[std::min<int>(g.intLevel, 4)];
  for (int i = 0; i <= 11; ++i) {
    if (g.intCarSpeed[i] != car_step(i)) fail("intCarSpeed(" + num(i) + ") " +
                                              num(g.intCarSpeed[i]));
    if (g.intLogSpeed[i] != log_step(i)) fail("intLogSpeed(" + num(i) + ") " +
                                              num(g.intLogSpeed[i]));
  }
  // One lane set: each sprite in its lane, wrapped within its margins, shown as the mix says.
  auto check = [&](const char* what, const std::array<const Element*, 12>& sprites,
                   float (*lane)(int), float behind, float beyond, unsigned hidden) {
    for (int i = 0; i <= 11; ++i) {
      const Element& e = *sprites[static_cast<size_t>(i)];
      if (e.top != lane(i) || e.left < -e.width - behind || e.left > kFieldWidth + beyond) {
        fail(std::string(what) + " " + num(i) + " left its lane or did not wrap, at (" +
             num(e.left) + ", " + num(e.top) + ")");
      }
      if (e.visible == ((hidden >> i) & 1)) {
        fail(std::string(what) + " " + num(i) + (e.visible ? " shown" : " hidden") +
             " at level " + num(g.intLevel));
      }
    }
  };
  if (cars) check("car", car_, car_top, 50, 50, mix.cars);
  if (logs) check("log", log_, log_top, 200, 400, mix.logs);
}

// A crossing moves the snake 80 twips a tick from -1700 and changes its picture every second
// move; between crossings it is hidden.
void Referee::check_snake() {
  const frmPondrun& g = game_;
  const Element& snake = *snake_;
  if (snake.top != 3480) fail("the snake left its row");
  if (g.blnSnakeOn == 0) {
    if (snake.visible) fail("the snake is shown between crossings");
    if (snake.left != 3720 && snake.left != 11020) fail("the snake rests at " +
                                                        num(snake.left));
    return;
  }
  if (!snake.visible) fail("the snake is hidden during a crossing");
  const float moves = (snake.left + 1700) / 80;
  if (moves != std::floor(moves) || moves < 0 || moves > 158) {
    fail("the snake crawls at Left " + num(snake.left));
  }
  const int n = static_cast<int>(moves);
  if (g.intSnakeTicks != n % 2 || g.blnSnakeFrame != (n / 2) % 2) {
    fail("snake move " + num(n) + " with intSnakeTicks " + num(g.intSnakeTicks) +
         " and blnSnakeFrame " + num(g.blnSnakeFrame));
  }
  if (n < 2) return;
  const size_t id = static_cast<size_t>(snake.picture.id);
  if (id >= snake_picture_.size()) snake_picture_.resize(id + 1, -1);
  if (snake_picture_[id] < 0) {
    const std::string& path = backend_.picture_path(snake.picture.id);
    snake_picture_[id] = path == snake1_ ? 1 : path == snake2_ ? 2 : 0;
  }
  if (snake_picture_[id] != ((n / 2) % 2 == 1 ? 1 : 2)) {
    fail("snake move " + num(n) + " shows " + backend_.picture_path(snake.picture.id));
  }
}

// The panel's tick copies score, high score and level, and shows one icon per spare life.
void Referee::check_panel() {
  const frmPondrun& g = game_;
  if (g.lblScore.Caption() != number_text(g.lngScore) ||
      g.lblHighScore.Caption() != number_text(g.lngHighScore) ||
      g.lblLevel.Caption() != number_text(g.intLevel)) {
    fail("the panel shows \"" + g.lblScore.Caption() + "\", \"" + g.lblHighScore.Caption() +
         "\", \"" + g.lblLevel.Caption() + "\"");
  }
  for (int i = 0; i <= 4; ++i) {
    const bool shown = g.imgLife(i).Visible() != 0;
    if (shown != (i <= g.intLives - 2)) {
      fail("life icon " + num(i) + (shown ? " shown" : " hidden") + " with " +
           num(g.intLives) + " lives");
    }
  }
}

std::string describe(const frmPondrun& g) {
  std::ostringstream out;
  const Sprite frog = g.imgFrog(g.intFrog);
  out << "  intLives " << g.intLives << ", lngScore " << g.lngScore << ", lngHighScore "
      << g.lngHighScore << ", intLevel " << g.intLevel << ", intBonusLevels "
      << g.intBonusLevels << "\n";
  out << "  intFrog " << g.intFrog << " at Left " << frog.Left() << ", Top " << frog.Top()
      << (frog.Visible() ? ", shown" : ", hidden") << "; intFrogTop " << g.intFrogTop
      << ", blnOnLog " << g.blnOnLog << "\n";
  out << "  intFrogHome";
  for (int i = 0; i <= 4; ++i) out << ' ' << g.intFrogHome[i];
  out << "; intHomeFull";
  for (int i = 0; i <= 4; ++i) out << ' ' << g.intHomeFull[i];
  out << "; intOnLog";
  for (int i = 0; i <= 11; ++i) out << ' ' << g.intOnLog[i];
  out << "\n  frogs:";
  for (int i = 0; i <= 4; ++i) {
    const Sprite f = g.imgFrog(i);
    out << " " << i << "@(" << f.Left() << "," << f.Top() << (f.Visible() ? ")" : ",hidden)");
  }
  out << "\n  timers:";
  for (const Timer* t : {&g.collisionTimer, &g.gameTimer, &g.roadTimer, &g.riverTimer,
                         &g.snakeTimer, &g.scoreTimer}) {
    out << ' ' << t->name() << ' ' << t->Interval() << (t->Enabled() ? " on" : " off");
  }
  out << "\n  snake: blnSnakeOn " << g.blnSnakeOn << ", Left " << g.imgSnake.Left()
      << (g.imgSnake.Visible() ? ", shown" : ", hidden") << ", blnSnakeFrame "
      << g.blnSnakeFrame << ", intSnakeTicks " << g.intSnakeTicks << "\n  cars:";
  for (int i = 0; i <= 11; ++i) {
    const Sprite c = g.imgCar(i);
    out << ' ' << i << '@' << c.Left() << (c.Visible() ? "" : "(hidden)");
  }
  out << "\n  logs:";
  for (int i = 0; i <= 11; ++i) {
    const Sprite l = g.imgLog(i);
    out << ' ' << i << '@' << l.Left() << (l.Visible() ? "" : "(hidden)");
  }
  out << "\n";
  return out.str();
}

}  // namespace pondrun::soak
