// The sound effects are valid 16-bit PCM, short, audible, soft-edged and never clipped.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "asset_readers.hpp"

namespace pondrun::art::testing {
namespace {

struct SoundFile {
    const char* name;
    double max_seconds;
};

constexpr SoundFile kSounds[] = {
    {"Hop.wav", 2.0}, {"Die.wav", 2.0}, {"Home.wav", 2.0}, {"Gribit.wav", 2.0}, {"Gameover.wav", 3.0},
};

// Sums in double because two squares of -32768 already make 2^31, too much for a 32-bit int. The
// empty case avoids dividing zero by zero.
double rms(const std::vector<std::int16_t>& samples) {
    double sum = 0;
    for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

class SoundFileTest : public ::testing::TestWithParam<SoundFile> {};

TEST_P(SoundFileTest, IsShortAudiblePcmWithoutClipping) {
    const WaveFile wave = read_wave(runtime_dir() / GetParam().name);
    EXPECT_EQ(wave.format, 1) << "PCM";
    EXPECT_EQ(wave.channels, 1);
    EXPECT_EQ(wave.bits, 16);
    EXPECT_TRUE(wave.sample_rate == 22050 || wave.sample_rate == 44100) << wave.sample_rate;
    // A failed read leaves no samples, so the test stops here instead of judging the loudness of
    // nothing.
    ASSERT_FALSE(wave.samples.empty());
    EXPECT_LT(wave.seconds(), GetParam().max_seconds);
    EXPECT_GT(rms(wave.samples), 1000.0) << "too quiet";
    int loudest = 0;
    // Widened to int, a sample of -32768 counts as 32768 and so fails the limit below.
    for (std::int16_t s : wave.samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    EXPECT_LT(loudest, 32000) << "at or near full scale";
    EXPECT_GT(loudest, 8000) << "should play at a comfortable level";
}

TEST_P(SoundFileTest, FadesInAndOutWithoutAClick) {
    const WaveFile wave = read_wave(runtime_dir() / GetParam().name);
    // Integer division gives 22 samples at 22050 Hz and 44 at 44100 Hz.
    const std::size_t edge = static_cast<std::size_t>(wave.sample_rate / 1000);  // one millisecond
    // Also guards the unsigned n - edge below from wrapping. After a failed read both sides are 0,
    // so the strict comparison stops the test.
    ASSERT_GT(wave.samples.size(), 4 * edge);
    const auto loudest = [&](std::size_t from, std::size_t to) {
        int peak = 0;
        for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(static_cast<int>(wave.samples[i])));
        return peak;
    };
    const int peak = loudest(0, wave.samples.size());
    const std::size_t n = wave.samples.size();
    // The limit follows each file's own peak: with a peak of 12005 the first millisecond must stay
    // below 1200.
    EXPECT_LT(loudest(0, edge), peak / 10) << "starts abruptly";
    EXPECT_LT(loudest(n - edge, n), peak / 10) << "stops abruptly";
}

// Drops the extension because GoogleTest parameter names can't contain a dot: "Hop.wav" becomes
// "Hop". The stems in the table must therefore be unique.
std::string test_name(const ::testing::TestParamInfo<SoundFile>& param_info) {
    return std::filesystem::path(param_info.param.name).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Generated, SoundFileTest, ::testing::ValuesIn(kSounds), test_name);

TEST(SoundFiles, AreAllDifferent) {
    // Starting j after i compares each pair once, ten pairs for five sounds, and never a file with
    // itself.
    for (std::size_t i = 0; i < std::size(kSounds); ++i)
        for (std::size_t j = i + 1; j < std::size(kSounds); ++j) {
            SCOPED_TRACE(std::string(kSounds[i].name) + " vs " + kSounds[j].name);
            EXPECT_NE(read_wave(runtime_dir() / kSounds[i].name).samples,
                      read_wave(runtime_dir() / kSounds[j].name).samples);
        }
}

}  // namespace
}  // namespace pondrun::art::testing
