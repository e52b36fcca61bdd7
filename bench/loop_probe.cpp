// pondrun_loop_probe: the real game on the real event loop and SDL backend, under X, with
// instruments around it: how late each of the six timers ticks, that a blocking pause is
// followed by one tick per timer and no burst, and how long a key press takes to reach the
// screen as a presented frame.
//
//   pondrun_loop_probe [--seconds N] [--keys K] [--pauses P]
//
// The game runs as the player meets it, with one difference: the start prompt is answered at
// once, so no one has to close it. Keys are real X key events (the XTest extension, as
// xdotool sends them), pressed from a second thread while the loop runs.
//  1. N seconds unattended: the timers alone.
//  2. K presses of Left and Right on the start strip, where nothing can kill the frog; each
//     one's time from the key event to the end of the first present that shows the frog moved.
//  3. P rounds of five Up presses, which end in a death or a bay (a blocking pause of 2000 or
//     1500 ms), then Space for a fresh game, so the game never reaches its game over.
// Tick times are taken on the loop's own clock: this backend's milliseconds are whole
// milliseconds of CLOCK_MONOTONIC_RAW since the probe started, so a tick due at D ms was due at
// exactly epoch + D ms, and its lateness is measured to the microsecond.
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "shell/frmPondrun.h"
#include "shell/layout.h"

namespace {

using namespace pondrun;

int64_t raw_ns() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC_RAW, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

constexpr int64_t kMs = 1'000'000;

struct Pause {
  int64_t from, to;  // raw ns
};

// One tick: when it was due, where its new period starts (the due time when it kept its
// rhythm, the moment it ran when it was a whole period late), and when its handler returned.
struct Tick {
  size_t timer;
  int64_t due, period_start, done;
};

// Pauses with no event handled between them (the frames of the death animation) belong to
// one handler and block the game as one.
std::vector<Pause> blocks(const std::vector<Pause>& pauses, const std::vector<int64_t>& events) {
  std::vector<Pause> merged;
  size_t e = 0;
  for (const Pause& p : pauses) {
    while (e < events.size() && events[e] < p.from) ++e;
    const bool event_between = e > 0 && !merged.empty() && events[e - 1] > merged.back().to;
    if (!merged.empty() && !event_between) {
      merged.back().to = p.to;
    } else {
      merged.push_back(p);
    }
  }
  return merged;
}

// The SDL backend with instruments: its own clock, its pauses and presents recorded, and the
// prompt answered at once.
class ProbeBackend : public SdlBackend {
 public:
  ProbeBackend() : SdlBackend(kWindowCaption, std::string(kLayoutFolder) + "/icon.bmp") {}
  const int64_t epoch = raw_ns();
  std::vector<Pause> pauses;
  std::function<void()> on_present;
  int prompts = 0;

  uint64_t now_ms() override { return static_cast<uint64_t>((raw_ns() - epoch) / kMs); }
  void sleep_ms(uint32_t ms) override {
    const int64_t from = raw_ns();
    SdlBackend::sleep_ms(ms);
    pauses.push_back({from, raw_ns()});
  }
  void present(const Playfield& field) override {
    SdlBackend::present(field);
    if (on_present) on_present();
  }
  void open_message_box(const std::string&, const std::string&) override { ++prompts; }
  bool message_box_closed(int32_t& result) override {
    result = 1;
    return true;
  }
};

// Real key events through the XTest extension, loaded at run time from the library xdotool
// uses, so that no development package is needed.
class Keyboard {
 public:
  Keyboard() {
    display_ = XOpenDisplay(nullptr);
    void* lib = dlopen("libXtst.so.6", RTLD_NOW);
    if (lib) fake_ = reinterpret_cast<FakeKey>(dlsym(lib, "XTestFakeKeyEvent"));
  }
  ~Keyboard() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ && fake_; }
  // Presses and releases a key; returns the time the press was sent.
  int64_t tap(KeySym key) {
    const unsigned code = XKeysymToKeycode(display_, key);
    const int64_t sent = raw_ns();
    fake_(display_, code, True, 0);
    XFlush(display_);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    fake_(display_, code, False, 0);
    XFlush(display_);
    return sent;
  }

 private:
  using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
  Display* display_ = nullptr;
  FakeKey fake_ = nullptr;
};

double ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

double percentile(std::vector<int64_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
  return ms(v[i]);
}

double mean(const std::vector<int64_t>& v) {
  if (v.empty()) return 0;
  double sum = 0;
  for (int64_t x : v) sum += static_cast<double>(x);
  return sum / static_cast<double>(v.size()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 30;
  int keys = 100, rounds = 6;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
    else if (std::strcmp(argv[i], "--keys") == 0) keys = std::atoi(argv[i + 1]);
    else if (std::strcmp(argv[i], "--pauses") == 0) rounds = std::atoi(argv[i + 1]);
  }
  try {
    ProbeBackend backend;
    frmPondrun game(backend);
    Keyboard keyboard;
    if (!keyboard.ok()) {
      std::fprintf(stderr, "pondrun_loop_probe: no XTest (libXtst.so.6) on this display\n");
      return 2;
    }

    // Ticks: each timer's due time before it fires, taken after every event, and the start
    // of the period that the tick began.
    std::array<Timer*, 6> timers{&game.collisionTimer, &game.gameTimer, &game.roadTimer,
                                 &game.riverTimer,     &game.snakeTimer, &game.scoreTimer};
    std::array<uint64_t, 6> due{};
    std::vector<Tick> ticks;
    std::vector<int64_t> events;  // when each handler returned
    auto snapshot = [&] {
      for (size_t t = 0; t < 6; ++t) due[t] = timers[t]->due();
    };
    auto at = [&](uint64_t loop_ms) { return backend.epoch + static_cast<int64_t>(loop_ms) * kMs; };
    game.loop.after_event = [&](const InputEvent*, const Timer* timer) {
      const int64_t now = raw_ns();
      events.push_back(now);
      for (size_t t = 0; t < 6 && timer; ++t) {
        if (timers[t] != timer) continue;
        ticks.push_back({t, at(due[t]), at(timer->due() - static_cast<uint64_t>(timer->Interval())),
                         now});
      }
      snapshot();
    };

    // Presents: the first one that shows the frog moved after a key was sent.
    std::atomic<int64_t> sent{0};
    std::vector<int64_t> key_to_frame;
    float shown_left = 0;
    backend.on_present = [&] {
      const float left = game.imgFrog(game.intFrog).Left();
      const int64_t s = sent.load();
      if (s != 0 && left != shown_left) {
        key_to_frame.push_back(raw_ns() - s);
        sent = 0;
      }
      shown_left = left;
    };

    // The load event without the prompt: a new game, timers on, then the window.
    if (!game.loop.start([&] { game.NewGame(); })) return 1;
    snapshot();
    shown_left = game.imgFrog(game.intFrog).Left();

    // 1. Unattended.
    game.loop.run_for(static_cast<uint64_t>(seconds * 1000));

    // 2 and 3: keys from a second thread while the loop runs.
    std::atomic<bool> done{false};
    std::thread player([&] {
      std::mt19937 rng(7);
      bool right = false;
      for (int k = 0; k < keys; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(120 + rng() % 200));
        sent = 0;
        const int64_t s = raw_ns();
        sent = s;
        keyboard.tap(right ? XK_Right : XK_Left);
        right = !right;
        for (int w = 0; w < 100 && sent.load() != 0; ++w) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        sent = 0;
      }
      for (int r = 0; r < rounds; ++r) {
        for (int up = 0; up < 5; ++up) {
          keyboard.tap(XK_Up);
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(4000));
        keyboard.tap(XK_space);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
      }
      done = true;
    });
    while (!done) game.loop.run_for(50);
    player.join();
    game.loop.run_for(200);

    std::printf("pondrun_loop_probe: %.0f s unattended, %d keys, %d rounds of pauses, "
                "scale %d\n", seconds, keys, rounds, backend.scale());
    // A tick due before a block whose period started before it too was running when the game
    // blocked: its handler paused. A tick due before or during a block that ran after it was
    // raised after the pause: one per timer and block, never a burst. Every other tick is
    // measured: how long after its due time its handler returned.
    const std::vector<Pause> held = blocks(backend.pauses, events);
    std::array<std::vector<int64_t>, 6> late;
    std::array<size_t, 6> raised{}, most{};
    std::vector<std::array<size_t, 6>> per_block(held.size());
    for (const Tick& k : ticks) {
      int block = -1;
      for (size_t b = 0; b < held.size(); ++b) {
        if (held[b].from < k.done && held[b].to > k.due) block = static_cast<int>(b);
      }
      if (block < 0) {
        late[k.timer].push_back(k.done - k.due);
        continue;
      }
      if (k.period_start < held[static_cast<size_t>(block)].from) continue;  // it paused itself
      ++raised[k.timer];
      size_t& n = per_block[static_cast<size_t>(block)][k.timer];
      ++n;
      most[k.timer] = std::max(most[k.timer], n);
    }
    int bursts = 0;
    for (size_t t = 0; t < 6; ++t) {
      bursts += most[t] > 1 ? 1 : 0;
      std::printf("tick %-14s every %3d ms: %6zu ticks, late mean %.3f ms, p99 %.3f ms, "
                  "max %.3f ms; after pauses %zu ticks, at most %zu per pause\n",
                  timers[t]->name().c_str(), timers[t]->Interval(), late[t].size(),
                  mean(late[t]), percentile(late[t], 0.99), percentile(late[t], 1.0),
                  raised[t], most[t]);
    }
    std::printf("pauses %zu (%zu blocks), timers with a burst after a pause: %d\n",
                backend.pauses.size(), held.size(), bursts);
    std::printf("key_to_frame %zu of %d keys: mean %.2f ms, median %.2f ms, p95 %.2f ms, "
                "max %.2f ms\n", key_to_frame.size(), keys, mean(key_to_frame),
                percentile(key_to_frame, 0.5), percentile(key_to_frame, 0.95),
                percentile(key_to_frame, 1.0));
    return 0;
  } catch (const FatalError& e) {
    std::fprintf(stderr, "pondrun_loop_probe: %s\n", e.what());
    return 1;
  }
}
