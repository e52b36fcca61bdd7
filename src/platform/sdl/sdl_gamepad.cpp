// Gamepads: hot-plugging, and SDL's buttons and stick named by their place for the input path.
#include "platform/sdl/sdl_gamepad.h"

namespace pondrun {

// Open pads sit in a map under SDL's instance id, from the event that announces them until their
// removal or the destructor. update() makes SDL queue pad events, and raw() turns one at a time
// into a RawEvent that counts only when it returns true. SDL's automatic updates are switched off
// before the subsystem starts, so pads are read only through update(). If the start fails,
// started_ stays false and the subsystem is neither polled nor shut down.
SdlGamepads::SdlGamepads() {
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

void SdlGamepads::update() {
  if (started_) SDL_GameControllerUpdate();
}

SdlGamepads::~SdlGamepads() {
  // Pads are closed while the subsystem that owns them is still running.
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  pads_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

namespace {

pad::Button button(uint8_t b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return pad::Button::South;
    case SDL_CONTROLLER_BUTTON_B: return pad::Button::East;
    case SDL_CONTROLLER_BUTTON_BACK: return pad::Button::Back;
    case SDL_CONTROLLER_BUTTON_START: return pad::Button::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return pad::Button::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return pad::Button::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return pad::Button::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return pad::Button::Right;
    default: return pad::Button::Other;
  }
}

pad::Axis axis(uint8_t a) {
  if (a == SDL_CONTROLLER_AXIS_LEFTX) return pad::Axis::LeftX;
  if (a == SDL_CONTROLLER_AXIS_LEFTY) return pad::Axis::LeftY;
  return pad::Axis::Other;
}

}  // namespace

bool SdlGamepads::raw(const SDL_Event& e, uint64_t at, RawEvent& out) {
  out = RawEvent{};
  out.at = at;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // Here which is a device index, good only for opening; the removal event carries the
      // instance id, hence the map's key.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        // SDL counts repeated opens of one pad, so this close gives back the second and the stored
        // pointer stays valid.
        if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);  // announced twice
      }
      return false;
    case SDL_CONTROLLERDEVICEREMOVED: {
      const auto it = pads_.find(e.cdevice.which);
      if (it == pads_.end()) return false;
      SDL_GameControllerClose(it->second);
      pads_.erase(it);
      out.kind = RawEvent::Kind::PadGone;
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      out.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? RawEvent::Kind::PadDown
                                                    : RawEvent::Kind::PadUp;
      out.button = button(e.cbutton.button);
      return out.button != pad::Button::Other;
    case SDL_CONTROLLERAXISMOTION:
      out.kind = RawEvent::Kind::PadAxis;
      out.axis = axis(e.caxis.axis);
      out.value = e.caxis.value;
      return out.axis != pad::Axis::Other;
    default:
      return false;
  }
}

}  // namespace pondrun
