// Gamepads: hot-plugging, buttons and the left stick turned into the keyboard's key codes.
#include "platform/sdl/sdl_gamepad.h"

#include <cstdlib>
#include <limits>

#include "platform/event_loop.h"

namespace pondrun {

SdlGamepads::SdlGamepads() {
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlGamepads::~SdlGamepads() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGamepads::press(int16_t key, uint64_t at, std::deque<InputEvent>& out) {
  EventLoop::keep_waiting(out, InputEvent{InputEvent::Kind::KeyDown, key, 0, at});
}

void SdlGamepads::hold(int16_t key, uint64_t at, std::deque<InputEvent>& out) {
  if (key == 0 || key == held_) return;
  held_ = key;
  press(key, at, out);
  next_ = at + kRepeatDelayMs;
}

void SdlGamepads::release(int16_t key) {
  if (key != 0 && key == held_) held_ = 0;
}

void SdlGamepads::repeat(uint64_t now, std::deque<InputEvent>& out) {
  for (; held_ != 0 && next_ <= now; next_ += kRepeatMs) press(held_, next_, out);
}

uint64_t SdlGamepads::next_repeat() const {
  return held_ != 0 ? next_ : std::numeric_limits<uint64_t>::max();
}

int16_t SdlGamepads::stick_direction() const {
  if (std::abs(stick_x_) < kStickDeadZone && std::abs(stick_y_) < kStickDeadZone) return 0;
  if (std::abs(stick_x_) >= std::abs(stick_y_)) return stick_x_ > 0 ? vk::Right : vk::Left;
  return stick_y_ > 0 ? vk::Down : vk::Up;  // the stick's y grows downwards
}

namespace {

int16_t dpad_key(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return vk::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return vk::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return vk::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return vk::Right;
    default: return 0;
  }
}

bool answers_prompt(uint8_t button) {
  return button == SDL_CONTROLLER_BUTTON_A || button == SDL_CONTROLLER_BUTTON_START;
}

}  // namespace

int SdlGamepads::handle(const SDL_Event& e, uint64_t at, std::deque<InputEvent>& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);  // announced twice
      }
      return 0;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        // A pad pulled out while held lets go of everything.
        held_ = stick_ = 0;
        stick_x_ = stick_y_ = 0;
        back_held_ = false;
      }
      return 0;
    case SDL_CONTROLLERBUTTONDOWN: {
      const uint8_t b = e.cbutton.button;
      if (const int16_t key = dpad_key(b)) hold(key, at, out);
      if (b == SDL_CONTROLLER_BUTTON_BACK) back_held_ = true;
      if (b == SDL_CONTROLLER_BUTTON_START && back_held_) press(vk::Space, at, out);
      if (b == SDL_CONTROLLER_BUTTON_B && back_held_) press(vk::Escape, at, out);
      return answers_prompt(b) ? 1 : 0;
    }
    case SDL_CONTROLLERBUTTONUP: {
      const uint8_t b = e.cbutton.button;
      release(dpad_key(b));
      if (b == SDL_CONTROLLER_BUTTON_BACK) back_held_ = false;
      return answers_prompt(b) ? -1 : 0;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_x_ = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_y_ = e.caxis.value;
      const int16_t now = stick_direction();
      if (now == stick_) return 0;
      release(stick_);
      stick_ = now;
      hold(now, at, out);
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace pondrun
