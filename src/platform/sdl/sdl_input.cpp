// Input: SDL's events pumped in batches and routed (the game window's keys to the game, the
// message box's to it, gamepads), each key stamped with its arrival; the waits between them.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/event_loop.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_process.h"
#include "platform/sdl/sdl_prompt.h"
#include "platform/sdl/sdl_wayland.h"
#include "platform/sdl/sdl_x11.h"

namespace pondrun {

void SdlBackend::start_input() {
  thread_ = SDL_ThreadID();
  if (const uint32_t type = SDL_RegisterEvents(1); type != static_cast<uint32_t>(-1)) {
    wake_type_ = type;
  }
  SDL_SetEventFilter(file_event, this);
}

uint64_t SdlBackend::now_ms() { return SDL_GetTicks64(); }

bool SdlBackend::typed_into_prompt(const SDL_KeyboardEvent& e) {
  // SDL files each key under the window that has its keyboard focus. On X11 it hears no key of
  // the game window (x11_ reads those), so while a box is open every key it reports was sent to
  // the box, whichever window it is filed under.
  return (prompt_ && prompt_->id() != 0 && e.windowID == prompt_->id()) || (x11_ && box_open_);
}

bool SdlBackend::to_prompt(const SDL_Event& e) {
  if (!prompt_->is_open()) return false;  // a box already closed: its late events go nowhere
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) prompt_->key(e.key);
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) prompt_->mouse(e.button);
  if (e.type == SDL_WINDOWEVENT) prompt_->window_event(e.window);
  return prompt_->answered();
}

bool SdlBackend::translate(const SDL_Event& e) {
  if (e.type == wake_type_) return true;  // a key filed as SDL read it (file_event)
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Keys typed into the message box are its own, never the game's.
      if (typed_into_prompt(e.key)) return to_prompt(e);
      return game_key(e.type == SDL_KEYDOWN, e.key.repeat != 0, e.key.keysym.sym,
                      e.key.keysym.mod, arrival(e.key.timestamp));
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return from_gamepad(e);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return prompt_->id() != 0 && e.button.windowID == prompt_->id() && to_prompt(e);
    case SDL_QUIT:
      // SDL asks to quit when the compositor goes away too: that is a fault, not the player's.
      if (const std::string lost = wayland::lost_display(window_); !lost.empty()) {
        SdlProcess::refuse_display(lost);
      }
      EventLoop::keep_waiting(pending_, {InputEvent::Kind::Close, 0, 0, arrival(e.quit.timestamp)});
      return true;
    case SDL_WINDOWEVENT:
      if (prompt_->id() != 0 && e.window.windowID == prompt_->id()) return to_prompt(e);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        EventLoop::keep_waiting(pending_,
                                {InputEvent::Kind::Close, 0, 0, arrival(e.window.timestamp)});
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        window_changed();
      }
      return false;
    default:
      return false;
  }
}

bool SdlBackend::game_key(bool down, bool repeat, SDL_Keycode sym, uint16_t mod, uint64_t at) {
  // The window's own keys never reach the game; nor do releases.
  if (window_key(down, repeat, sym, mod, at) || !down) return false;
  const int16_t key = virtual_key(sym, mod);
  if (key == 0) return false;
  EventLoop::keep_waiting(pending_, {InputEvent::Kind::KeyDown, key, shift_state(mod), at});
  return true;
}

uint64_t SdlBackend::arrival(uint32_t stamp) {
  // How long ago by SDL's clock (modulo 2^32, as SDL counts), then on now_ms()'s clock, which
  // may be another (a probe's own).
  const uint32_t age = static_cast<uint32_t>(SDL_GetTicks64()) - stamp;
  const uint64_t now = now_ms();
  return age <= now ? now - age : 0;
}

bool SdlBackend::from_gamepad(const SDL_Event& e) {
  if (!pads_) return false;
  const int answer = pads_->handle(e, arrival(e.common.timestamp), pending_);
  if (answer != 0 && box_open_ && prompt_->is_open()) {
    // A and Start answer the message box as its Return key does, on release.
    SDL_KeyboardEvent key{};
    key.type = answer > 0 ? SDL_KEYDOWN : SDL_KEYUP;
    key.state = answer > 0 ? SDL_PRESSED : SDL_RELEASED;
    key.windowID = prompt_->id();
    key.keysym.sym = SDLK_RETURN;
    key.keysym.scancode = SDL_SCANCODE_RETURN;
    prompt_->key(key);
  }
  return e.type != SDL_CONTROLLERAXISMOTION;
}

int SDLCALL SdlBackend::file_event(void* backend, SDL_Event* e) {
  auto* self = static_cast<SdlBackend*>(backend);
  if (e->type != SDL_KEYDOWN && e->type != SDL_KEYUP) return 1;
  if (SDL_ThreadID() != self->thread_ || self->box_open_) return 1;
  if (!self->translate(*e) || self->wake_queued_) return 0;
  // One plain event stays in SDL's queue in the key's place, so that a wait ends at the key.
  self->wake_queued_ = true;
  e->type = self->wake_type_;
  return 1;
}

bool SdlBackend::pump() {
  if (!sleeping_ && std::exchange(exposed_, false) && last_field_) present(*last_field_);
  // Taken in batches: one call per event would make SDL pump the display for each of them.
  pumped_at_ = now_ms();
  const size_t waiting = pending_.size();
  SDL_PumpEvents();
  bool wake = false;
  SDL_Event batch[64];
  int n = 0;
  while ((n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < n; ++i) wake = translate(batch[i]) || wake;
  }
  wake_queued_ = false;
  if (x11_) {
    x11_->take_keys(x_keys_);
    for (const x11::Key& k : x_keys_) {
      // Stamped on SDL's clock, as SDL's own events are.
      wake = game_key(k.down, k.repeat, k.sym, k.mod, arrival(static_cast<uint32_t>(k.at))) || wake;
    }
    x_keys_.clear();
  }
  if (pads_) pads_->repeat(now_ms(), pending_);
  // Keys filed as SDL read them, and repeats, wake a wait too.
  return wake || pending_.size() != waiting;
}

void SdlBackend::wait_until(uint64_t deadline_ms) {
  while (true) {
    if (pump() || !pending_.empty() || (box_open_ && prompt_->answered())) return;
    const uint64_t now = now_ms();
    if (now >= deadline_ms) return;
    // Whole milliseconds and a check of the clock after every wake-up: never early. A held
    // gamepad direction wakes the wait when it repeats.
    const uint64_t until = pads_ ? std::min(deadline_ms, pads_->next_repeat()) : deadline_ms;
    const int timeout = static_cast<int>(std::min<uint64_t>(until > now ? until - now : 0, 60'000));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout) && translate(e)) return;
  }
}

void SdlBackend::take_input(std::vector<InputEvent>& out) {
  // A chain of hops asks for input after every hop: the display is read at most once a
  // millisecond, the resolution of the keys' time stamps.
  if (now_ms() != pumped_at_) pump();
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlBackend::sleep_ms(uint32_t ms) {
  // Nothing is handled during the pause, but input keeps being taken in every few
  // milliseconds: each key keeps the time it really arrived, and none piles up in the display
  // connection.
  constexpr uint64_t kIntakeMs = 10;
  const uint64_t end = now_ms() + ms;
  sleeping_ = true;
  for (uint64_t now = now_ms(); now < end; now = now_ms()) {
    SDL_Delay(static_cast<uint32_t>(std::min(end - now, kIntakeMs)));
    pump();
  }
  sleeping_ = false;
}

}  // namespace pondrun
