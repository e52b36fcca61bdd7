// A tiny synthesiser for the game's sound effects and the wave file writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace pondrun::art {

inline constexpr int kSampleRate = 22050;

// Relative strengths of the 1st, 2nd, 3rd ... harmonics: the colour of a voice.
using Timbre = std::vector<double>;

// How loud a note is over its life: a soft rise, an optional exponential fade while held, and a
// soft release, so no note starts or stops with a click.
struct Envelope {
    double attack;      // seconds
    double release;     // seconds
    double decay = 0.0;  // per second while held (0 = steady)
};

struct Note {
    double start;   // seconds from the start of the sound
    double length;  // seconds
    // Pitch in Hz over the note's life, t running from 0 to 1.
    std::function<double(double t)> pitch;
    Timbre timbre;
    Envelope envelope;
    double volume = 1.0;
    // Optional loudness wobble, given the seconds since the note began, e.g. a croak's rattle.
    std::function<double(double seconds)> tremolo = {};
};

// Pitch helpers for Note::pitch.
std::function<double(double)> steady(double hz);
std::function<double(double)> glide(double from_hz, double to_hz);  // even steps per octave
std::function<double(double)> with_vibrato(std::function<double(double)> pitch, double rate_per_note,
                                            double depth);

class Sound {
public:
    explicit Sound(double seconds);
    void add(const Note& note);
    // Scales the whole sound so its loudest sample sits at `peak` (1.0 = full scale) and returns
    // it as 16-bit samples.
    std::vector<std::int16_t> finished(double peak) const;

private:
    std::vector<double> mix_;
};

// Mono 16-bit PCM RIFF/WAVE.
void write_wav(const std::vector<std::int16_t>& samples, int sample_rate, const std::filesystem::path& file);

}  // namespace pondrun::art
