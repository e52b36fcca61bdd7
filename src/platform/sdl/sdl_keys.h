// Translation of SDL key presses into the virtual-key numbers the game compares against.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

namespace pondrun {

// The virtual-key number of an SDL key pressed with the modifier flags mod, or 0 for a key the
// game has no number for. With NumLock off the number pad's 8, 2, 4 and 6 are the arrows.
int16_t virtual_key(SDL_Keycode key, uint16_t mod = KMOD_NONE);

// The shift state of SDL modifier flags: 1 shift, 2 ctrl, 4 alt, added together.
int16_t shift_state(uint16_t mod);

// Which presses of the full-screen key (F11 or Alt+Enter) change full screen: once per press,
// not for a key held. Times are the arrivals in milliseconds.
class FullScreenKey {
 public:
  // settle_ms: after a change, a press within this time changes nothing. On Wayland SDL's own
  // repeat of the key may outlive its release while the compositor resizes the window, and
  // then sends the key again by itself a repeat delay (about 400 ms) later, followed by
  // repeats: without the settle time the window would go back at once. 0 where that cannot
  // happen (on X11 the game reads the keys from the server).
  explicit FullScreenKey(uint64_t settle_ms) : settle_ms_(settle_ms) {}
  // True when this press changes full screen.
  bool changes(bool down, bool repeat, uint64_t at);

 private:
  uint64_t settle_ms_;
  uint64_t seen_at_ = 0;     // when the key last came, pressed, repeated or released
  bool changed_ = false;     // full screen has been changed, at changed_at_
  uint64_t changed_at_ = 0;
};

}  // namespace pondrun
