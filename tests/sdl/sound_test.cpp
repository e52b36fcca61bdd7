// Sound on SDL's own audio, heard through SDL's disk audio driver: everything played is written
// to a file at the real pace, so a test can check what was heard and when it stopped.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/platform.h"
#include "platform/sdl/sdl_sound.h"
#include "test_files.h"

namespace pondrun {
namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// What the disk driver wrote: the left channel of 16-bit frames, at the mixer's rate.
struct Recording {
  int rate = 0;
  std::vector<int16_t> left;

  // Frames louder than the threshold: the first, the last and how many.
  struct Span {
    size_t first = 0, last = 0, count = 0;
  };
  Span loud(int threshold = 500) const {
    Span s;
    for (size_t i = 0; i < left.size(); ++i) {
      if (std::abs(left[i]) <= threshold) continue;
      if (s.count++ == 0) s.first = i;
      s.last = i;
    }
    return s;
  }
  double seconds(size_t frames) const { return static_cast<double>(frames) / rate; }
  // The frequency of a stretch, from its upward zero crossings.
  double hertz(size_t from, size_t to) const {
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += left[i - 1] < 0 && left[i] >= 0;
    return crossings / seconds(to - from);
  }
};

class SdlSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
    test::write_tone_wave(long_tone_, 440, 1.0);
    test::write_tone_wave(short_tone_, 880, 0.2);
    test::write_tone_wave(mid_tone_, 880, 0.3);
  }
  void TearDown() override { unsetenv("SDL_DISKAUDIOFILE"); }

  std::unique_ptr<SdlSound> open() {
    auto sound = std::make_unique<SdlSound>();
    const SDL_AudioSpec& spec = sound->device_spec();
    EXPECT_EQ(spec.format, AUDIO_S16SYS);
    rate_ = spec.freq;
    channels_ = spec.channels;
    return sound;
  }
  // Call after the sound has been closed, which flushes the file.
  Recording recording() const {
    Recording r;
    r.rate = rate_;
    const std::string bytes = test::read_bytes(output_);
    const size_t frame = sizeof(int16_t) * static_cast<size_t>(channels_);
    for (size_t at = 0; at + frame <= bytes.size(); at += frame) {
      int16_t v;
      std::memcpy(&v, bytes.data() + at, sizeof v);
      r.left.push_back(v);
    }
    return r;
  }

  test::ScratchDir dir_;
  std::string output_ = dir_.file("heard.raw");
  std::string long_tone_ = dir_.file("long.wav");
  std::string short_tone_ = dir_.file("short.wav");
  std::string mid_tone_ = dir_.file("mid.wav");
  int rate_ = 0, channels_ = 0;
};

TEST_F(SdlSoundTest, AsyncReturnsAtOnceAndTheSoundPlaysOn) {
  {
    auto sound = open();
    ASSERT_TRUE(sound->audible()) << sound->silence_reason();
    const auto start = Clock::now();
    EXPECT_EQ(sound->play(long_tone_, snd::Async | snd::NoDefault | snd::Filename), 1);
    EXPECT_LT(ms_since(start), 200);
    SDL_Delay(1300);
  }
  const Recording r = recording();
  const auto loud = r.loud();
  ASSERT_GT(loud.count, 0u);
  EXPECT_NEAR(r.seconds(loud.last - loud.first), 1.0, 0.05);
  EXPECT_NEAR(r.hertz(loud.first, loud.last), 440, 10);
}

TEST_F(SdlSoundTest, SyncWaitsForTheSoundToEnd) {
  double waited = 0;
  {
    auto sound = open();
    const auto start = Clock::now();
    EXPECT_EQ(sound->play(mid_tone_, snd::NoDefault | snd::Filename), 1);
    waited = ms_since(start);
  }
  EXPECT_GE(waited, 250);
  EXPECT_LT(waited, 1500);
  const Recording r = recording();
  const auto loud = r.loud();
  EXPECT_NEAR(r.seconds(loud.last - loud.first), 0.3, 0.03);
  EXPECT_NEAR(r.hertz(loud.first, loud.last), 880, 15);
}

TEST_F(SdlSoundTest, ANewCueCutsTheOnePlaying) {
  {
    auto sound = open();
    EXPECT_EQ(sound->play(long_tone_, snd::Async | snd::NoDefault | snd::Filename), 1);
    SDL_Delay(300);
    EXPECT_EQ(sound->play(short_tone_, snd::NoDefault | snd::Filename), 1);
    SDL_Delay(300);
  }
  const Recording r = recording();
  const auto loud = r.loud();
  // About 0.3 s of the long tone, then the whole short one; the long tone's second that would
  // follow is never heard.
  const double heard = r.seconds(loud.last - loud.first);
  EXPECT_GT(heard, 0.4);
  EXPECT_LT(heard, 0.75);
  const size_t tenth = static_cast<size_t>(r.rate / 10);
  EXPECT_NEAR(r.hertz(loud.first, loud.first + tenth), 440, 20);
  EXPECT_NEAR(r.hertz(loud.last - tenth, loud.last), 880, 20);
}

TEST_F(SdlSoundTest, AFileThatCannotBePlayedIsSilence) {
  const std::string garbage = dir_.file("garbage.wav");
  test::write_bytes(garbage, "RIFF\x10\0\0\0WAVEjunk and more junk");
  struct Case {
    std::string path;
    uint32_t flags;
  };
  const Case cases[] = {
      {dir_.file("missing.wav"), snd::Async | snd::NoDefault | snd::Filename},
      {dir_.file("missing.wav"), snd::NoDefault | snd::Filename},
      {garbage, snd::Async | snd::NoDefault | snd::Filename},
      {dir_.file(""), snd::NoDefault | snd::Filename},  // a folder
  };
  {
    auto sound = open();
    for (const Case& c : cases) {
      const auto start = Clock::now();
      EXPECT_EQ(sound->play(c.path, c.flags), 0) << c.path;
      EXPECT_LT(ms_since(start), 200) << c.path;
    }
    SDL_Delay(200);
  }
  const Recording r = recording();
  EXPECT_GT(r.left.size(), 0u);  // the device ran
  EXPECT_EQ(r.loud(0).count, 0u);
}

TEST_F(SdlSoundTest, AFailedCueStillEndsTheOnePlaying) {
  {
    auto sound = open();
    EXPECT_EQ(sound->play(long_tone_, snd::Async | snd::NoDefault | snd::Filename), 1);
    SDL_Delay(200);
    EXPECT_EQ(sound->play(dir_.file("missing.wav"), snd::Async | snd::NoDefault), 0);
    SDL_Delay(400);
  }
  const Recording r = recording();
  const auto loud = r.loud();
  EXPECT_LT(r.seconds(loud.last - loud.first), 0.4);
}

TEST_F(SdlSoundTest, WithoutAnAudioDeviceTheGameRunsSilentAndKeepsItsPace) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlSound sound;
  EXPECT_FALSE(sound.audible());
  EXPECT_FALSE(sound.silence_reason().empty());
  EXPECT_STREQ(SDL_GetCurrentAudioDriver(), "dummy");
  const auto start = Clock::now();
  EXPECT_EQ(sound.play(mid_tone_, snd::NoDefault | snd::Filename), 0);
  // A synchronous cue still takes its time, so the game's rhythm does not change.
  EXPECT_GE(ms_since(start), 250);
  EXPECT_EQ(sound.play(long_tone_, snd::Async | snd::NoDefault | snd::Filename), 0);
  EXPECT_EQ(sound.play(dir_.file("missing.wav"), snd::NoDefault | snd::Filename), 0);
}

}  // namespace
}  // namespace pondrun
