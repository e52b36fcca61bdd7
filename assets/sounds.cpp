#include "sounds.hpp"

#include <cmath>
#include <numbers>

#include "sound.hpp"

namespace pondrun::art {
namespace {

// Peak level of the effects: about -6 dBFS, loud enough to hear and far from clipping. The hop
// plays on every move, so it sits a little lower.
constexpr double kPeak = 0.5;
constexpr double kQuietPeak = 0.4;

const Timbre kSoftSquare{1.0, 0.0, 0.30, 0.0, 0.12, 0.0, 0.05};
// Strong middle harmonics give the croak its throaty, nasal sound.
const Timbre kThroat{0.6, 0.8, 1.0, 1.0, 0.9, 0.7, 0.5, 0.35, 0.25, 0.15};
const Timbre kBell{1.0, 0.25, 0.12, 0.0, 0.05};
const Timbre kReed{1.0, 0.5, 0.33, 0.25, 0.2};

// Equal-tempered pitch of a note `semitones` above (or below) A4.
double note_hz(int semitones) { return 440.0 * std::pow(2.0, semitones / 12.0); }

}  // namespace

Samples hop_sound() {
    Sound s(0.15);
    s.add(Note{0.0, 0.15, glide(330.0, 880.0), kSoftSquare, Envelope{0.006, 0.07}});
    return s.finished(kQuietPeak);
}

Samples death_sound() {
    Sound s(1.0);
    // A wailing slide down two and a half octaves with a quick wobble.
    s.add(Note{0.0, 1.0, with_vibrato(glide(760.0, 120.0), 9.0, 0.04), kReed, Envelope{0.01, 0.3}});
    return s.finished(kPeak);
}

Samples home_sound() {
    Sound s(1.2);
    // C6 E6 G6 C7 struck one after another and left to ring together.
    const int chord[] = {15, 19, 22, 27};
    for (int i = 0; i < 4; ++i) {
        const double start = 0.09 * i;
        Note bell{start, 1.2 - start, steady(note_hz(chord[i])), kBell, Envelope{0.004, 0.25, 3.0}};
        bell.volume = 0.8 + 0.1 * i;
        s.add(bell);
    }
    return s.finished(kPeak);
}

Samples gribit_sound() {
    Sound s(0.55);
    // "Gri-bit": two low throaty pulses, the second a little higher, each a rattle of quick
    // throat clicks.
    Note gri{0.0, 0.2, glide(150.0, 115.0), kThroat, Envelope{0.01, 0.05}};
    gri.tremolo = [](double seconds) {
        const double click = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 38.0 * seconds);
        return 0.25 + 0.75 * click * click;
    };
    Note bit = gri;
    bit.start = 0.28;
    bit.length = 0.24;
    bit.pitch = glide(175.0, 125.0);
    bit.envelope.release = 0.07;
    s.add(gri);
    s.add(bit);
    return s.finished(kPeak);
}

Samples gameover_sound() {
    Sound s(2.4);
    // Three steps down by semitones, G4 F#4 F4, then a long wavering E4.
    for (int i = 0; i < 3; ++i)
        s.add(Note{0.36 * i, 0.33, steady(note_hz(-2 - i)), kSoftSquare, Envelope{0.015, 0.06}});
    s.add(Note{1.08, 1.3, with_vibrato(steady(note_hz(-5)), 7.0, 0.012), kSoftSquare, Envelope{0.015, 0.45}});
    return s.finished(kQuietPeak);
}

std::vector<std::pair<std::string, Samples>> all_sounds() {
    return {{"Hop", hop_sound()},
            {"Die", death_sound()},
            {"Home", home_sound()},
            {"Gribit", gribit_sound()},
            {"Gameover", gameover_sound()}};
}

}  // namespace pondrun::art
