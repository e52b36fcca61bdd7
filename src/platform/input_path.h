// One path from a device's raw events to the game's keys, the same for every backend.
//
// A backend only reads its devices: each event is turned into a RawEvent (a key by its
// virtual-key number, a pad button by its place, a stick's lean, a swipe or tap, the window
// losing the keyboard) and stamped once, where the backend takes it, on the backend's clock
// (Backend::now_ms). InputPath makes the rest out of them, once for every platform:
//  - game keys, into the event loop's queue (EventLoop::keep_waiting), each with its arrival
//    and whether the keyboard repeated it; releases never reach the game;
//  - the full-screen key (F11, or Alt+Enter): it changes full screen when let go after a press
//    the window saw, once however long it was held, and never reaches the game;
//  - gamepads: the d-pad and the left stick are the arrows, a held direction repeats like a
//    held key; Back held with Start is Space (a new game), Back held with B is Esc (quit);
//  - the message box's answer: Return, Enter, Space or Esc typed into it, or A or Start on a
//    pad, answer it when let go after being pressed while it was open, like a button.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/platform.h"

namespace pondrun {

// Gamepad buttons by their place on the pad, whatever the device calls them.
namespace pad {
enum class Button : int16_t { South, East, Back, Start, Up, Down, Left, Right, Other };
enum class Axis : int16_t { LeftX, LeftY, Other };
}  // namespace pad

// Virtual-key numbers the input path itself reads, beside the game's (vk::).
namespace vk {
constexpr int16_t Return = 13;
constexpr int16_t F11 = 122;
}  // namespace vk

// One event as a device gave it, stamped once by the backend that read it.
struct RawEvent {
  enum class Kind {
    KeyDown,    // code: virtual-key number (0 for keys with none); repeat: the keyboard's own
    KeyUp,      // code: virtual-key number
    PadDown,    // button
    PadUp,      // button
    PadAxis,    // axis, value: -32768 (left, up) to 32767 (right, down)
    PadGone,    // a pad was pulled out: whatever it held is let go
    Swipe,      // code: the arrow's virtual-key number, in the swipe's direction
    Tap,        // a tap on the field: answers an open message box, else nothing
    FocusLost,  // the game window lost the keyboard: keys held are let go unseen
  };
  Kind kind = Kind::KeyDown;
  int16_t code = 0;
  int16_t shift = 0;      // 1 shift, 2 ctrl, 4 alt, added together (keys)
  bool repeat = false;    // KeyDown: a held key's repeat, as the device marked it
  bool at_prompt = false; // a key typed into the message box's own window, not the game's
  pad::Button button = pad::Button::Other;
  pad::Axis axis = pad::Axis::Other;
  int32_t value = 0;
  uint64_t at = InputEvent::kUnstamped;  // when it arrived, on the backend's clock
};

class InputPath {
 public:
  // Like a keyboard: a held pad direction repeats first after half a second, then twenty a
  // second.
  static constexpr uint64_t kPadRepeatDelayMs = 500;
  static constexpr uint64_t kPadRepeatMs = 50;
  // How far the stick must lean (of 32767) before it counts as a direction.
  static constexpr int kStickDeadZone = 16000;

  // What one raw event did besides queueing game keys.
  struct Outcome {
    bool to_game = false;      // one or more keys went into the queue
    bool full_screen = false;  // full screen is to change now
    bool answer = false;       // the open message box is answered
  };

  // Called by the backend when the message box opens and closes.
  void prompt_open(bool open);
  bool prompt_is_open() const { return prompt_open_; }
  // Takes one raw event; the game keys it makes go to the end of queue (at most
  // EventLoop::kMaxWaitingKeys wait there). On the game's thread; never blocks.
  Outcome take(const RawEvent& e, std::deque<InputEvent>& queue);
  // Adds the repeats of a held pad direction that have fallen due by now (backend's clock).
  // True when it added any.
  bool repeat_due(uint64_t now, std::deque<InputEvent>& queue);
  // When the next pad repeat falls due; UINT64_MAX when no direction is held.
  uint64_t next_repeat() const;

 private:
  Outcome key(const RawEvent& e, std::deque<InputEvent>& queue);
  bool is_full_screen_key(const RawEvent& e) const;
  bool full_screen_key(const RawEvent& e);
  Outcome prompt_key(const RawEvent& e);
  Outcome pad(const RawEvent& e, std::deque<InputEvent>& queue);
  // A pad direction starts (pressed once, repeating from then on) or ends.
  void hold(int16_t key, uint64_t at, std::deque<InputEvent>& queue);
  void let_go(int16_t key);
  int16_t stick_direction() const;
  void forget_pads();

  // The full-screen key pressed in the window and not let go: F11 or Enter; 0 for none.
  int16_t full_screen_pressed_ = 0;
  // The message box.
  bool prompt_open_ = false;
  int16_t prompt_pressed_ = 0;          // an answering key pressed in it and not let go
  pad::Button pad_pressed_ = pad::Button::Other;  // an answering pad button, likewise
  // Gamepads, all read as one.
  bool back_held_ = false;
  int32_t stick_x_ = 0, stick_y_ = 0;
  int16_t stick_ = 0;  // the direction the stick leans in, 0 for none
  int16_t held_ = 0;   // the direction that repeats, 0 for none
  uint64_t next_ = 0;  // when it repeats next
};

}  // namespace pondrun
