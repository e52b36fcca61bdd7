// Translation of SDL key presses into the virtual-key numbers the game compares against.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

namespace pondrun {

// The virtual-key number of an SDL key, or 0 for a key the game has no number for.
int16_t virtual_key(SDL_Keycode key);

// The shift state of SDL modifier flags: 1 shift, 2 ctrl, 4 alt, added together.
int16_t shift_state(uint16_t mod);

}  // namespace pondrun
