// The one path from raw device events to game keys: keys, the full-screen key, pads, the box.
#include "platform/input_path.h"

#include <cstdlib>
#include <limits>

#include "platform/event_loop.h"

namespace pondrun {

namespace {

// Keys that answer the message box when typed into it.
bool answers_prompt(int16_t key) {
  return key == vk::Return || key == vk::Space || key == vk::Escape;
}

bool answers_prompt(pad::Button b) { return b == pad::Button::South || b == pad::Button::Start; }

int16_t pad_arrow(pad::Button b) {
  switch (b) {
    case pad::Button::Up: return vk::Up;
    case pad::Button::Down: return vk::Down;
    case pad::Button::Left: return vk::Left;
    case pad::Button::Right: return vk::Right;
    default: return 0;
  }
}

void queue_key(int16_t key, int16_t shift, uint64_t at, bool repeat,
               std::deque<InputEvent>& queue) {
  EventLoop::keep_waiting(queue, InputEvent{InputEvent::Kind::KeyDown, key, shift, at, repeat});
}

}  // namespace

void InputPath::prompt_open(bool open) {
  prompt_open_ = open;
  prompt_pressed_ = 0;
  pad_pressed_ = pad::Button::Other;
}

InputPath::Outcome InputPath::take(const RawEvent& e, std::deque<InputEvent>& queue) {
  switch (e.kind) {
    case RawEvent::Kind::KeyDown:
    case RawEvent::Kind::KeyUp:
      return key(e, queue);
    case RawEvent::Kind::PadDown:
    case RawEvent::Kind::PadUp:
    case RawEvent::Kind::PadAxis:
    case RawEvent::Kind::PadGone:
      return pad(e, queue);
    case RawEvent::Kind::Swipe:
      if (prompt_open_) return {};
      queue_key(e.code, 0, e.at, false, queue);
      return {true, false, false};
    case RawEvent::Kind::Tap:
      return {false, false, prompt_open_};
    case RawEvent::Kind::FocusLost:
      // A key let go while another window has the keyboard is never seen let go: the next
      // press of it is a press, not a repeat.
      full_screen_pressed_ = 0;
      prompt_pressed_ = 0;
      return {};
  }
  return {};
}

InputPath::Outcome InputPath::key(const RawEvent& e, std::deque<InputEvent>& queue) {
  if (e.at_prompt) return prompt_key(e);
  // The window's own keys never reach the game; nor do releases.
  if (is_full_screen_key(e)) return {false, full_screen_key(e), false};
  if (e.kind != RawEvent::Kind::KeyDown || e.code == 0) return {};
  queue_key(e.code, e.shift, e.at, e.repeat, queue);
  return {true, false, false};
}

bool InputPath::is_full_screen_key(const RawEvent& e) const {
  if (e.code == vk::F11) return true;
  // Enter with Alt; and its release after Alt was let go first.
  return e.code == vk::Return &&
         ((e.shift & 4) || (e.kind == RawEvent::Kind::KeyUp && full_screen_pressed_ == vk::Return));
}

bool InputPath::full_screen_key(const RawEvent& e) {
  // Like a button: full screen changes when the key is let go after the window saw it down,
  // once however long it was held. A compositor may send the key again by itself after the
  // window changed (Wayland: a press and then repeats, never a release), and the next real
  // press is then taken for a repeat; only the keyboard lets a key go.
  if (e.kind == RawEvent::Kind::KeyDown) {
    full_screen_pressed_ = e.code;
    return false;
  }
  if (full_screen_pressed_ != e.code) return false;
  full_screen_pressed_ = 0;
  return true;
}

InputPath::Outcome InputPath::prompt_key(const RawEvent& e) {
  if (!prompt_open_) return {};  // a box already closed: its late keys go nowhere
  if (e.kind == RawEvent::Kind::KeyDown) {
    if (answers_prompt(e.code) && !e.repeat) prompt_pressed_ = e.code;
    return {};
  }
  const bool answer = prompt_pressed_ != 0 && e.code == prompt_pressed_;
  return {false, false, answer};
}

InputPath::Outcome InputPath::pad(const RawEvent& e, std::deque<InputEvent>& queue) {
  const size_t before = queue.size();
  Outcome out;
  switch (e.kind) {
    case RawEvent::Kind::PadGone:
      forget_pads();  // a pad pulled out while held lets go of everything
      break;
    case RawEvent::Kind::PadDown:
      if (const int16_t arrow = pad_arrow(e.button)) hold(arrow, e.at, queue);
      if (e.button == pad::Button::Back) back_held_ = true;
      if (e.button == pad::Button::Start && back_held_) queue_key(vk::Space, 0, e.at, false, queue);
      if (e.button == pad::Button::East && back_held_) queue_key(vk::Escape, 0, e.at, false, queue);
      if (prompt_open_ && answers_prompt(e.button)) pad_pressed_ = e.button;
      break;
    case RawEvent::Kind::PadUp:
      let_go(pad_arrow(e.button));
      if (e.button == pad::Button::Back) back_held_ = false;
      out.answer = prompt_open_ && e.button == pad_pressed_;
      break;
    case RawEvent::Kind::PadAxis: {
      if (e.axis == pad::Axis::LeftX) stick_x_ = e.value;
      if (e.axis == pad::Axis::LeftY) stick_y_ = e.value;
      const int16_t now = stick_direction();
      if (now == stick_) break;
      let_go(stick_);
      stick_ = now;
      hold(now, e.at, queue);
      break;
    }
    default:
      break;
  }
  out.to_game = queue.size() != before;
  return out;
}

void InputPath::hold(int16_t key, uint64_t at, std::deque<InputEvent>& queue) {
  if (key == 0 || key == held_) return;
  held_ = key;
  queue_key(key, 0, at, false, queue);
  next_ = at + kPadRepeatDelayMs;
}

void InputPath::let_go(int16_t key) {
  if (key != 0 && key == held_) held_ = 0;
}

bool InputPath::repeat_due(uint64_t now, std::deque<InputEvent>& queue) {
  bool any = false;
  for (; held_ != 0 && next_ <= now; next_ += kPadRepeatMs) {
    queue_key(held_, 0, next_, true, queue);
    any = true;
  }
  return any;
}

uint64_t InputPath::next_repeat() const {
  return held_ != 0 ? next_ : std::numeric_limits<uint64_t>::max();
}

int16_t InputPath::stick_direction() const {
  if (std::abs(stick_x_) < kStickDeadZone && std::abs(stick_y_) < kStickDeadZone) return 0;
  if (std::abs(stick_x_) >= std::abs(stick_y_)) return stick_x_ > 0 ? vk::Right : vk::Left;
  return stick_y_ > 0 ? vk::Down : vk::Up;  // the stick's y grows downwards
}

void InputPath::forget_pads() {
  held_ = stick_ = 0;
  stick_x_ = stick_y_ = 0;
  back_held_ = false;
  pad_pressed_ = pad::Button::Other;
}

}  // namespace pondrun
