// How fast the headless backend plays the game: game seconds simulated per wall second, for
// unattended play (the timers alone) and for the soak (the bot at the keys, the referee
// checking every event). The counter "x_real_time" is that ratio; the goal is 20,000.
// "x_cpu_time" is game seconds per second of this thread's CPU: on a machine shared with other
// work the wall figure is that times the share of a core the benchmark got.
// BM_DeviceFrames: what putting those frames on a screen through the screen plan costs, at the
// window sizes of scale 2 and 4 and of a fraction, as the SDL window does in software (text as
// blocks, the same on every machine); "cpu_ms_per_game_s" is this thread's CPU milliseconds per
// game second. Compare it before and after a change in one session.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
#include "platform/sdl/sdl_pictures.h"
#include "shell/frmPondrun.h"
#include "soak.h"

namespace {

using namespace pondrun;

// The game's pictures lie beside this program, where the build puts them.
std::string program_dir() {
  return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

constexpr uint64_t kGameSecondMs = 1000;

// This thread's CPU time in seconds.
double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// cpu_s: the CPU seconds the timed loop took.
void report(benchmark::State& state, uint64_t game_ms, double cpu_s) {
  const double game_s = static_cast<double>(game_ms) / 1000.0;
  state.counters["x_real_time"] = benchmark::Counter(game_s, benchmark::Counter::kIsRate);
  state.counters["x_cpu_time"] = game_s / std::max(cpu_s, 1e-9);
}

// Nobody at the keys: the frog waits on the start strip while the traffic, the snake and the
// score panel run, as after the prompt has been closed. Plays for as long as the benchmark runs;
// sets game_ms to the game time played and returns the CPU seconds it took, or -1 when the
// game ended during start-up.
double play_unattended(benchmark::State& state, HeadlessBackend& backend, uint64_t& game_ms) {
  frmPondrun game(backend);
  if (!game.Start()) {
    state.SkipWithError("the game ended during start-up");
    return -1;
  }
  game_ms = 0;
  const double cpu_start = cpu_seconds();
  for (auto _ : state) {
    game.loop.run_for(kGameSecondMs);
    game_ms += kGameSecondMs;
    // The records a test would read grow for as long as the game runs.
    backend.sprite_repaints.clear();
    backend.loaded_pictures.clear();
  }
  return cpu_seconds() - cpu_start;
}

void BM_UnattendedPlay(benchmark::State& state) {
  HeadlessBackend backend(program_dir(), 1);
  uint64_t game_ms = 0;
  const double cpu_s = play_unattended(state, backend, game_ms);
  if (cpu_s >= 0) report(state, game_ms, cpu_s);
}
BENCHMARK(BM_UnattendedPlay)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

// The soak: the bot plays (careful and careless, games over and new games) and the referee
// checks every event.
void BM_SoakBot(benchmark::State& state) {
  soak::Soak run(program_dir(), 1);
  run.start();
  uint64_t game_ms = 0;
  const double cpu_start = cpu_seconds();
  for (auto _ : state) {
    run.play_for(kGameSecondMs);
    game_ms += kGameSecondMs;
  }
  report(state, game_ms, cpu_seconds() - cpu_start);
  state.counters["games"] = static_cast<double>(run.tally().games_over);
}
BENCHMARK(BM_SoakBot)->Unit(benchmark::kMicrosecond)->MinTime(3.0)->UseRealTime();

// Unattended play with every frame carried out on a room of device pixels. Arguments: the
// room's width and height.
void BM_DeviceFrames(benchmark::State& state) {
  HeadlessBackend backend(program_dir(), 1);
  backend.decode = [](const std::string& path) { return surface_pixels(decode_picture(path).get()); };
  backend.set_room(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  uint64_t game_ms = 0;
  const double cpu_s = play_unattended(state, backend, game_ms);
  if (cpu_s < 0) return;
  state.counters["cpu_ms_per_game_s"] = cpu_s * 1000.0 / (static_cast<double>(game_ms) / 1000.0);
}
BENCHMARK(BM_DeviceFrames)
    ->Args({1202, 866})   // scale 2
    ->Args({2404, 1732})  // scale 4
    ->Args({1366, 768})   // a fraction, 1.77
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
