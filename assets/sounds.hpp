// The game's five sound effects, synthesised from notes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pondrun::art {

using Samples = std::vector<std::int16_t>;

Samples hop_sound();       // a short upward blip for each hop
Samples death_sound();     // a falling wail when the frog is lost
Samples home_sound();      // a rising chime when a frog reaches its bay
Samples gribit_sound();    // a two-pulse croak when every bay is filled
Samples gameover_sound();  // a short falling tune

// Every sound with the file name (without ".wav") the game loads it from.
std::vector<std::pair<std::string, Samples>> all_sounds();

}  // namespace pondrun::art
