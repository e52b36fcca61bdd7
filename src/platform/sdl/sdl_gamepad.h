// Gamepads through SDL's game controller API, plugged in and out at any time: each button and
// stick event becomes a raw pad event for the input path (platform/input_path.h), which reads
// them as the keyboard's keys:
//
//   d-pad, left stick        the arrow keys; a held direction repeats like a held key
//   A (south), Start         answer the start prompt
//   Back held + Start        Space: a new game
//   Back held + B (east)     Esc: end the program
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/input_path.h"

namespace pondrun {

class SdlGamepads {
 public:
  // Starts SDL's game controller subsystem; the pads already plugged in are announced by SDL
  // as events. Without it (no permission, no subsystem) there are simply no gamepads.
  SdlGamepads();
  ~SdlGamepads();
  SdlGamepads(const SdlGamepads&) = delete;
  SdlGamepads& operator=(const SdlGamepads&) = delete;

  // Handles one controller event: opens and closes pads as they come and go, and puts a
  // button, the left stick or a pad pulled out into out, stamped with at. False when the event
  // gives the input path nothing (other buttons and axes, a pad plugged in).
  bool raw(const SDL_Event& e, uint64_t at, RawEvent& out);
  // Reads the pads and looks for pads plugged in or out, putting their events in SDL's queue.
  // SDL would do it in each of its own pumps, several times a wait (each a look at the device
  // manager as well); the input reads them once a pump instead.
  void update();
  // The pads open now.
  size_t count() const { return pads_.size(); }
  // How often a wait looks at the open pads (SDL's wait wakes for the display only): a button
  // waits at most this long. And how often it looks for a pad plugged in while none is open.
  static constexpr uint32_t kLookMs = 4;
  static constexpr uint32_t kPlugLookMs = 3000;

 private:
  bool started_ = false;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
};

}  // namespace pondrun
