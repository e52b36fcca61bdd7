/*
 * Mixes notes into one buffer of doubles and turns the buffer into 16-bit samples only at the end.
 * Each note supplies its pitch as a function, which the helpers here build and can nest, and its
 * samples are added onto what the buffer already holds, so notes may overlap. Levels are relative
 * until the finishing step scales the whole mix, so it must run after the last note is added. The
 * wave writer then takes those samples as they are.
 */
#include "sound.hpp"

#include "file_bytes.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace pondrun::art {
namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Smooth 0..1 ramp (raised cosine) over `x` in 0..1.
double ease(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

double loudness(const Envelope& e, double seconds, double length) {
    // A zero attack or release skips its ramp, which also avoids dividing by zero. With an attack
    // of 0.01, the level at 0.005 seconds is ease(0.5) = 0.5.
    const double rise = e.attack > 0 ? ease(seconds / e.attack) : 1.0;
    const double fall = e.release > 0 ? ease((length - seconds) / e.release) : 1.0;
    return rise * fall * std::exp(-e.decay * seconds);
}

}  // namespace

std::function<double(double)> steady(double hz) {
    return [hz](double) { return hz; };
}

std::function<double(double)> glide(double from_hz, double to_hz) {
    // Equal steps of t multiply the pitch by equal factors: 330 to 880 Hz passes about 539 Hz at t
    // = 0.5, not 605. Neither end may be zero.
    return [from_hz, to_hz](double t) { return from_hz * std::pow(to_hz / from_hz, t); };
}

std::function<double(double)> with_vibrato(std::function<double(double)> pitch, double rate_per_note,
                                            double depth) {
    return [pitch = std::move(pitch), rate_per_note, depth](double t) {
        // The rate counts wobbles over the whole note, since t runs from 0 to 1: 7 in a 1.3 second
        // note is about 5.4 a second.
        return pitch(t) * (1.0 + depth * std::sin(kTau * rate_per_note * t));
    };
}

Sound::Sound(double seconds) : mix_(static_cast<std::size_t>(seconds * kSampleRate), 0.0) {}

void Sound::add(const Note& note) {
    const auto first = static_cast<std::size_t>(note.start * kSampleRate);
    const auto count = static_cast<std::size_t>(note.length * kSampleRate);
    // Checked before anything is mixed, so a rejected note leaves the buffer unchanged.
    if (first + count > mix_.size()) throw std::invalid_argument("note runs past the end of the sound");
    double phase = 0.0;  // in cycles of the fundamental, accumulated so glides stay smooth
    for (std::size_t i = 0; i < count; ++i) {
        const double seconds = static_cast<double>(i) / kSampleRate;
        const double t = static_cast<double>(i) / static_cast<double>(count);
        // Harmonics start at staggered (Schroeder) phases: the ear hears the same colour, but the
        // wave has no sharp peaks, so rich voices are not quieter than plain ones at equal peak.
        double wave = 0.0;
        const double partials = static_cast<double>(note.timbre.size());
        for (std::size_t h = 0; h < note.timbre.size(); ++h) {
            const double n = static_cast<double>(h + 1);
            wave += note.timbre[h] * std::sin(kTau * n * phase + std::numbers::pi * n * n / partials);
        }
        double level = note.volume * loudness(note.envelope, seconds, note.length);
        if (note.tremolo) level *= note.tremolo(seconds);
        mix_[first + i] += level * wave;
        phase += note.pitch(t) / kSampleRate;
        // Dropping whole cycles changes no harmonic, because each multiplies the phase by a whole
        // number.
        phase -= std::floor(phase);
    }
}

std::vector<std::int16_t> Sound::finished(double peak) const {
    double loudest = 0.0;
    for (double s : mix_) loudest = std::max(loudest, std::abs(s));
    if (loudest == 0.0) throw std::logic_error("a sound with no notes");
    // With a peak of 0.4 the loudest sample becomes about 13107. A peak above 1.0 would not fit 16
    // bits.
    const double gain = peak * 32767.0 / loudest;
    std::vector<std::int16_t> out;
    out.reserve(mix_.size());
    for (double s : mix_) out.push_back(static_cast<std::int16_t>(std::lround(s * gain)));
    return out;
}

void write_wav(const std::vector<std::int16_t>& samples, int sample_rate, const std::filesystem::path& file) {
    const auto data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::string out;
    out += "RIFF";
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header gives 36, plus the data.
    put_le(out, 36 + data_bytes, 4);
    out += "WAVEfmt ";
    put_le(out, 16, 4);  // fmt chunk size
    put_le(out, 1, 2);   // PCM
    put_le(out, 1, 2);   // mono
    put_le(out, static_cast<std::uint32_t>(sample_rate), 4);
    put_le(out, static_cast<std::uint32_t>(sample_rate) * 2, 4);  // bytes per second
    put_le(out, 2, 2);                                            // bytes per sample frame
    put_le(out, 16, 2);                                           // bits per sample
    out += "data";
    put_le(out, data_bytes, 4);
    for (std::int16_t s : samples) put_le(out, static_cast<std::uint16_t>(s), 2);
    save_bytes(out, file);
}

}  // namespace pondrun::art
