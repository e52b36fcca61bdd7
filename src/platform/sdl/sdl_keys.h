// Translation of SDL key presses into the virtual-key numbers the game compares against.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

#include "platform/input_path.h"

namespace pondrun {

// The virtual-key number of an SDL key pressed with the modifier flags mod, or 0 for a key the
// game has no number for. With NumLock off the number pad's 8, 2, 4 and 6 are the arrows.
int16_t virtual_key(SDL_Keycode key, uint16_t mod = KMOD_NONE);

// The shift state of SDL modifier flags: 1 shift, 2 ctrl, 4 alt, added together.
int16_t shift_state(uint16_t mod);

// A key as the input path takes it: pressed (or repeated) or released, by its virtual-key
// number and shift state, stamped with at. at_prompt: typed into the message box's window.
RawEvent raw_key(bool down, bool repeat, SDL_Keycode key, uint16_t mod, bool at_prompt,
                 uint64_t at);

}  // namespace pondrun
