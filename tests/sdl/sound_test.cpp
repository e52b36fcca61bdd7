// Sound on SDL's own audio, heard through SDL's disk audio driver: everything played is written
// to a file at the real pace, so a test can check what was heard and when it stopped.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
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
    const SDL_AudioSpec& format = sound->device_format();
    EXPECT_EQ(format.format, AUDIO_S16SYS);
    rate_ = format.freq;
    channels_ = format.channels;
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
    EXPECT_EQ(sound->play(long_tone_, snd::Async | snd::NoDefault | snd::Filename), 1);
    SDL_Delay(1300);
  }
  const Recording r = recording();
  const auto loud = r.loud();
  ASSERT_GT(loud.count, 0u);
  EXPECT_NEAR(r.seconds(loud.last - loud.first), 1.0, 0.05);
  EXPECT_NEAR(r.hertz(loud.first, loud.last), 440, 10);
}

// The call returns before the tone is over: the sound closed as soon as it returns cuts the
// second-long tone short. (How soon it returns is measured by pondrun_sound_bench.)
TEST_F(SdlSoundTest, AsyncReturnsBeforeTheSoundEnds) {
  {
    auto sound = open();
    EXPECT_EQ(sound->play(long_tone_, snd::Async | snd::NoDefault | snd::Filename), 1);
  }
  const Recording r = recording();
  const auto loud = r.loud();
  EXPECT_LT(r.seconds(loud.count), 0.9);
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
    for (const Case& c : cases) EXPECT_EQ(sound->play(c.path, c.flags), 0) << c.path;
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

// 0.1 s of a 440 Hz tone at half volume, 22,050 frames a second, in one sample format:
// 8-bit unsigned, 16- or 24-bit signed, or 32-bit float; mono or the same on every channel.
std::string tone_data(int bits, bool floating, int channels = 1) {
  std::string data;
  for (int i = 0; i < 2205; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * 440 * i / 22050.0);
    for (int c = 0; c < channels; ++c) {
      if (floating) {
        const float f = static_cast<float>(v);
        data.append(reinterpret_cast<const char*>(&f), sizeof f);
      } else if (bits == 8) {
        data += static_cast<char>(128 + std::lround(v * 127));
      } else {
        const int32_t n = static_cast<int32_t>(std::lround(v * ((1 << (bits - 1)) - 1)));
        for (int b = 0; b < bits / 8; ++b) data += static_cast<char>((n >> (8 * b)) & 0xff);
      }
    }
  }
  return data;
}

// The float tone with one sample replaced, at a place 4-byte aligned in the middle.
std::string float_tone_with(float sample) {
  std::string data = tone_data(32, true);
  data.replace(data.size() / 8 * 4, sizeof sample, reinterpret_cast<const char*>(&sample), sizeof sample);
  return test::wave_bytes(3, 1, 22050, 32, data);
}

TEST_F(SdlSoundTest, DamagedWavesAreSilenceAndUnusualOnesPlay) {
  const std::string pcm16 = test::wave_bytes(1, 1, 22050, 16, tone_data(16, false));
  std::string all_nan;
  for (int i = 0; i < 2205; ++i) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    all_nan.append(reinterpret_cast<const char*>(&nan), sizeof nan);
  }
  std::string riff_too_long = pcm16, format_too_long = pcm16, data_first = "RIFF____WAVE";
  riff_too_long.replace(4, 4, "\xff\xff\xff\x7f");
  format_too_long.replace(16, 4, "\xf0\xff\xff\xff");
  data_first += pcm16.substr(36) + pcm16.substr(12, 24);
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;  // empty: it plays
  };
  const Case cases[] = {
      {"empty", "", "the file is empty"},
      {"not RIFF", "RIFX" + pcm16.substr(4), "not a wave file"},
      {"cut in the header", pcm16.substr(0, 30), "damaged file (its \"fmt \" chunk runs past the end)"},
      {"cut in the sound", pcm16.substr(0, pcm16.size() / 2),
       "damaged file (its \"data\" chunk runs past the end)"},
      {"format chunk too long", format_too_long, "damaged file (its \"fmt \" chunk runs past the end)"},
      {"sound before its format", data_first, "damaged file (its sound comes before its format)"},
      {"0 channels", test::wave_bytes(1, 0, 22050, 16, tone_data(16, false)), "0 channels"},
      {"255 channels", test::wave_bytes(1, 255, 22050, 16, tone_data(16, false)), "255 channels"},
      {"rate 0", test::wave_bytes(1, 1, 0, 16, tone_data(16, false)), "a rate of 0 Hz"},
      {"65535 bits", test::wave_bytes(1, 1, 22050, 65535, tone_data(16, false)),
       "65535 bits a sample"},
      {"no such encoding", test::wave_bytes(0x7777, 1, 22050, 16, tone_data(16, false)), "damaged file"},
      // Converted, these would be full-scale noise.
      {"float, every sample NaN", test::wave_bytes(3, 1, 22050, 32, all_nan),
       "damaged file (a sample is not a number)"},
      {"float, one sample NaN", float_tone_with(std::numeric_limits<float>::quiet_NaN()),
       "damaged file (a sample is not a number)"},
      {"float, one sample infinite", float_tone_with(-std::numeric_limits<float>::infinity()),
       "damaged file (a sample is not a number)"},
      {"RIFF size beyond the file", riff_too_long, ""},
      {"16-bit mono", pcm16, ""},
      {"8-bit", test::wave_bytes(1, 1, 22050, 8, tone_data(8, false)), ""},
      {"24-bit", test::wave_bytes(1, 1, 22050, 24, tone_data(24, false)), ""},
      {"32-bit float", test::wave_bytes(3, 1, 22050, 32, tone_data(32, true)), ""},
      {"stereo at 11,025 Hz", test::wave_bytes(1, 2, 11025, 16, tone_data(16, false, 2)), ""},
      {"six channels", test::wave_bytes(1, 6, 22050, 16, tone_data(16, false, 6)), ""},
  };
  auto sound = open();
  const SDL_AudioSpec& device = sound->device_format();
  const size_t frame = static_cast<size_t>(device.channels) * 2;
  int n = 0;
  for (const Case& c : cases) {
    const Wave wave = decode_wave(c.bytes, device);
    if (!c.reason.empty()) {
      EXPECT_FALSE(wave.ok) << c.what;
      EXPECT_NE(wave.reason.find(c.reason), std::string::npos) << c.what << ": " << wave.reason;
    } else {
      ASSERT_TRUE(wave.ok) << c.what << ": " << wave.reason;
      // Every case holds 2205 frames of sound (the 11,025 Hz one 0.2 s): 0.1 or 0.2 s at the
      // device's rate, loud.
      const double seconds = static_cast<double>(wave.samples.size() / frame) / device.freq;
      EXPECT_NEAR(seconds, c.what == std::string("stereo at 11,025 Hz") ? 0.2 : 0.1, 0.01) << c.what;
      int16_t loudest = 0;
      for (size_t at = 0; at + 2 <= wave.samples.size(); at += 2) {
        int16_t v;
        std::memcpy(&v, &wave.samples[at], sizeof v);
        loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(v)));
      }
      EXPECT_GT(loudest, 12000) << c.what;
    }
    // Through the device: the same result (how soon it comes: pondrun_sound_bench). A file of
    // its own for each, as the sound holds what it has read by path.
    const std::string path = dir_.file(std::to_string(++n) + ".wav");
    test::write_bytes(path, c.bytes);
    EXPECT_EQ(sound->play(path, snd::Async | snd::NoDefault | snd::Filename), c.reason.empty() ? 1 : 0)
        << c.what;
  }
}

}  // namespace
}  // namespace pondrun
