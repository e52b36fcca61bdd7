// Gamepads through SDL's game controller API, plugged in and out at any time, read as the
// keyboard's key codes so that no rule of the game changes.
//
//   d-pad, left stick        the arrow keys; a held direction repeats like a held key
//   A (south), Start         answer the start prompt
//   Back held + Start        Space: a new game
//   Back held + B (east)     Esc: end the program
//
// New game and quit need two buttons at once, so that a thumb slipping in play never costs a
// game.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>

#include "platform/platform.h"

namespace pondrun {

class SdlGamepads {
 public:
  // Like a keyboard: the first repeat after half a second, then twenty a second.
  static constexpr uint64_t kRepeatDelayMs = 500;
  static constexpr uint64_t kRepeatMs = 50;
  // How far the stick must lean (of 32767) before it counts as a direction.
  static constexpr int kStickDeadZone = 16000;

  // Starts SDL's game controller subsystem; the pads already plugged in are announced by SDL
  // as events. Without it (no permission, no subsystem) there are simply no gamepads.
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Handles one controller event (plugging, buttons, axes; others are ignored). Key presses
  // go to out, stamped with at. Returns 1 when a button that answers the prompt went down, -1
  // when one came up, 0 otherwise.
  int handle(const SDL_Event& e, uint64_t at, std::deque<InputEvent>& out);
  // Adds the repeats of a held direction that have fallen due by now.
  void repeat(uint64_t now, std::deque<InputEvent>& out);
  // When the next repeat falls due; UINT64_MAX when no direction is held.
  uint64_t next_repeat() const;
  // The pads open now.
  size_t count() const { return pads_.size(); }

 private:
  void press(int16_t key, uint64_t at, std::deque<InputEvent>& out);
  // A direction starts (pressed once, repeating from then on) or ends.
  void hold(int16_t key, uint64_t at, std::deque<InputEvent>& out);
  void release(int16_t key);
  int16_t stick_direction() const;

  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  bool back_held_ = false;
  int stick_x_ = 0, stick_y_ = 0;
  int16_t stick_ = 0;  // the direction the stick leans in, 0 for none
  int16_t held_ = 0;   // the direction that repeats, 0 for none
  uint64_t next_ = 0;  // when it repeats next
};

}  // namespace pondrun
