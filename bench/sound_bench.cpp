// How long a cue takes to return from SdlSound::play where it must not wait: a wave played
// asynchronously, and files that cannot be played (missing, not a wave, a folder). Heard through
// SDL's disk audio driver. The goal is under 200 ms a call; each benchmark reports its time.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_sound.h"
#include "test_files.h"

namespace {

using namespace pondrun;

constexpr double kToneSeconds = 1.0;
constexpr uint32_t kAsync = snd::Async | snd::NoDefault | snd::Filename;
constexpr uint32_t kSync = snd::NoDefault | snd::Filename;

// The sound on the disk driver, and the files it is asked to play.
struct Bench {
  test::ScratchDir dir;
  std::string tone = dir.file("tone.wav");
  std::string garbage = dir.file("garbage.wav");
  std::unique_ptr<SdlSound> sound;

  Bench() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.file("heard.raw").c_str(), 1);
    test::write_tone_wave(tone, 440, kToneSeconds);
    test::write_bytes(garbage, "RIFF not a wave at all");
    sound = std::make_unique<SdlSound>();
  }
};

// play(path, flags) timed call by call; the result it must give is checked once.
void play_case(benchmark::State& state, const std::string& path, uint32_t flags, int32_t wanted) {
  Bench b;
  if (b.sound->play(path, flags) != wanted) {
    state.SkipWithError("play() gave another result than the case expects");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(b.sound->play(path, flags));
}

void BM_PlayAsync(benchmark::State& state) {
  Bench b;
  play_case(state, b.tone, kAsync, 1);
}
void BM_PlayMissingAsync(benchmark::State& state) { play_case(state, "/nonexistent/missing.wav", kAsync, 0); }
void BM_PlayMissingSync(benchmark::State& state) { play_case(state, "/nonexistent/missing.wav", kSync, 0); }
void BM_PlayNotAWave(benchmark::State& state) {
  Bench b;
  play_case(state, b.garbage, kSync, 0);
}
void BM_PlayAFolder(benchmark::State& state) { play_case(state, "/tmp/", kSync, 0); }

BENCHMARK(BM_PlayAsync)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PlayMissingAsync)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PlayMissingSync)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PlayNotAWave)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_PlayAFolder)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
