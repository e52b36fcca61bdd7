// How fast the headless backend plays the game: game seconds simulated per wall second, for
// unattended play (the timers alone) and for the soak (the bot at the keys, the referee
// checking every event). The counter "x_real_time" is that ratio; the goal is 20,000.
// "x_cpu_time" is game seconds per second of this thread's CPU: on a machine shared with other
// work the wall figure is that times the share of a core the benchmark got.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/headless/headless.h"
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
// score panel run, as after the prompt has been closed.
void BM_UnattendedPlay(benchmark::State& state) {
  HeadlessBackend backend(program_dir(), 1);
  frmPondrun game(backend);
  if (!game.Start()) {
    state.SkipWithError("the game ended during start-up");
    return;
  }
  uint64_t game_ms = 0;
  const double cpu_start = cpu_seconds();
  for (auto _ : state) {
    game.loop.run_for(kGameSecondMs);
    game_ms += kGameSecondMs;
    // The records a test would read grow for as long as the game runs.
    backend.sprite_repaints.clear();
    backend.loaded_pictures.clear();
  }
  report(state, game_ms, cpu_seconds() - cpu_start);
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

}  // namespace

BENCHMARK_MAIN();
