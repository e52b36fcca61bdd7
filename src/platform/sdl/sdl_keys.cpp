// Key translation: single keys from a table, letters, digits and function keys by range.
#include "platform/sdl/sdl_keys.h"

#include <array>

namespace pondrun {

namespace {

struct KeyRange {
  SDL_Keycode first, last;  // inclusive; SDL numbers each range consecutively
  int16_t vk_first;
};

constexpr std::array<KeyRange, 19> kKeys{{
    {SDLK_LEFT, SDLK_LEFT, 37},
    {SDLK_UP, SDLK_UP, 38},
    {SDLK_RIGHT, SDLK_RIGHT, 39},
    {SDLK_DOWN, SDLK_DOWN, 40},
    {SDLK_SPACE, SDLK_SPACE, 32},
    {SDLK_ESCAPE, SDLK_ESCAPE, 27},
    {SDLK_RETURN, SDLK_RETURN, 13},
    {SDLK_KP_ENTER, SDLK_KP_ENTER, 13},  // the number pad's Enter is Enter too
    {SDLK_BACKSPACE, SDLK_BACKSPACE, 8},
    {SDLK_TAB, SDLK_TAB, 9},
    {SDLK_LSHIFT, SDLK_LSHIFT, 16},
    {SDLK_RSHIFT, SDLK_RSHIFT, 16},
    {SDLK_LCTRL, SDLK_LCTRL, 17},
    {SDLK_RCTRL, SDLK_RCTRL, 17},
    {SDLK_LALT, SDLK_LALT, 18},
    {SDLK_RALT, SDLK_RALT, 18},
    // Letters arrive as lower-case characters whatever the shift state; the number is the
    // capital's.
    {SDLK_a, SDLK_z, 65},
    {SDLK_0, SDLK_9, 48},
    {SDLK_F1, SDLK_F12, 112},
}};

}  // namespace

int16_t virtual_key(SDL_Keycode key, uint16_t mod) {
  if (!(mod & KMOD_NUM)) {
    switch (key) {
      case SDLK_KP_8: return 38;
      case SDLK_KP_2: return 40;
      case SDLK_KP_4: return 37;
      case SDLK_KP_6: return 39;
      default: break;
    }
  }
  for (const KeyRange& r : kKeys) {
    if (key >= r.first && key <= r.last) return static_cast<int16_t>(r.vk_first + (key - r.first));
  }
  return 0;
}

int16_t shift_state(uint16_t mod) {
  int16_t state = 0;
  if (mod & KMOD_SHIFT) state |= 1;
  if (mod & KMOD_CTRL) state |= 2;
  if (mod & KMOD_ALT) state |= 4;
  return state;
}

RawEvent raw_key(bool down, bool repeat, SDL_Keycode key, uint16_t mod, bool at_prompt,
                 uint64_t at) {
  RawEvent e;
  e.kind = down ? RawEvent::Kind::KeyDown : RawEvent::Kind::KeyUp;
  e.code = virtual_key(key, mod);
  e.shift = shift_state(mod);
  e.repeat = repeat;
  e.at_prompt = at_prompt;
  e.at = at;
  return e;
}

}  // namespace pondrun
