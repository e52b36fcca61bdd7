// Input: SDL's events pumped in batches, the game window's keys from X, and gamepads, each
// stamped once on arrival and handed to the input path; the message box's mouse and window
// events to it; the waits between them.
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/event_loop.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_prompt.h"
#include "platform/sdl/sdl_x11.h"

namespace pondrun {

class SdlInput::Look {
 public:
  // A pump's look begins at from; a wait's (no from) at the arrival of its first event.
  Look(SdlInput& input, std::optional<uint64_t> from) : input_(input), from_(from) {
    input_.look_ = this;
  }
  ~Look() { input_.look_ = nullptr; }
  Look(const Look&) = delete;
  Look& operator=(const Look&) = delete;
  // The arrival of an event SDL stamped during the look.
  uint64_t at(uint64_t stamped) {
    if (!from_) from_ = stamped;
    return *from_;
  }

 private:
  SdlInput& input_;
  std::optional<uint64_t> from_;
};

SdlInput::SdlInput(Host host) : host_(std::move(host)) {
  thread_ = SDL_ThreadID();
  if (const uint32_t type = SDL_RegisterEvents(1); type != static_cast<uint32_t>(-1)) {
    wake_type_ = type;
  }
  SDL_SetEventFilter(file_event, this);
}

SdlInput::~SdlInput() { SDL_SetEventFilter(nullptr, nullptr); }

void SdlInput::attach(SdlPrompt& prompt, x11::Link* keys) {
  prompt_ = &prompt;
  x11_ = keys;
}

void SdlInput::box_open(bool open) {
  box_open_ = open;
  path_.prompt_open(open);
}

void SdlInput::start_gamepads() {
  if (!pads_) pads_ = std::make_unique<SdlGamepads>();
}

bool SdlInput::typed_into_prompt(const SDL_KeyboardEvent& e) const {
  // SDL files each key under the window that has its keyboard focus. On X11 it hears no key of
  // the game window (x11_ reads those), so while a box is open every key it reports was sent to
  // the box, whichever window it is filed under.
  return (prompt_ && prompt_->id() != 0 && e.windowID == prompt_->id()) || (x11_ && box_open_);
}

bool SdlInput::to_prompt(const SDL_Event& e) {
  if (!prompt_ || !prompt_->is_open()) return false;  // a box already closed: its late events go nowhere
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) prompt_->mouse(e.button);
  if (e.type == SDL_WINDOWEVENT) prompt_->window_event(e.window);
  return prompt_->answered();
}

bool SdlInput::take(const RawEvent& e) {
  const InputPath::Outcome out = path_.take(e, pending_);
  if (out.full_screen && host_.toggle_full_screen) host_.toggle_full_screen();
  if (out.answer && prompt_ && prompt_->is_open()) prompt_->answer();
  return out.to_game || (out.answer && prompt_ && prompt_->answered());
}

bool SdlInput::translate(const SDL_Event& e) {
  // A key filed as SDL read it (file_event), or X's keys to read: the wait's next pump sees
  // whether either gave the game anything (the game window losing the keyboard gives nothing).
  if (e.type == wake_type_) return false;
  const bool prompt_window = prompt_ && prompt_->id() != 0;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      return take(raw_key(e.type == SDL_KEYDOWN, e.key.repeat != 0, e.key.keysym.sym,
                          e.key.keysym.mod, typed_into_prompt(e.key), arrival(e.key.timestamp)));
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: {
      RawEvent raw;
      if (!pads_ || !pads_->raw(e, arrival(e.common.timestamp), raw)) return false;
      // Any button ends a wait, as before; the stick only when it moved the game.
      return take(raw) || e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return prompt_window && e.button.windowID == prompt_->id() && to_prompt(e);
    case SDL_QUIT:
      if (host_.quit_asked) host_.quit_asked();
      EventLoop::keep_waiting(pending_, {InputEvent::Kind::Close, 0, 0, arrival(e.quit.timestamp)});
      return true;
    case SDL_WINDOWEVENT:
      if (prompt_window && e.window.windowID == prompt_->id()) return to_prompt(e);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        EventLoop::keep_waiting(pending_,
                                {InputEvent::Kind::Close, 0, 0, arrival(e.window.timestamp)});
        return true;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        RawEvent lost;
        lost.kind = RawEvent::Kind::FocusLost;
        lost.at = arrival(e.window.timestamp);
        take(lost);
      }
      if ((e.window.event == SDL_WINDOWEVENT_EXPOSED ||
           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) && host_.changed) {
        host_.changed();
      }
      return false;
    default:
      return false;
  }
}

uint64_t SdlInput::arrival(uint32_t stamp) {
  // How long ago by SDL's clock (modulo 2^32, as SDL counts), then on now_ms()'s clock.
  const uint32_t age = static_cast<uint32_t>(SDL_GetTicks64()) - stamp;
  const uint64_t now = now_ms();
  const uint64_t stamped = age <= now ? now - age : 0;
  return look_ ? look_->at(stamped) : stamped;
}

int SDLCALL SdlInput::file_event(void* input, SDL_Event* e) {
  auto* self = static_cast<SdlInput*>(input);
  if (e->type != SDL_KEYDOWN && e->type != SDL_KEYUP) return 1;
  if (SDL_ThreadID() != self->thread_ || self->box_open_) return 1;
  if (!self->translate(*e) || self->wake_queued_) return 0;
  // One plain event stays in SDL's queue in the key's place, so that a wait ends at the key.
  self->wake_queued_ = true;
  e->type = self->wake_type_;
  return 1;
}

bool SdlInput::pump(bool read_display) {
  if (host_.before_read) host_.before_read();
  // Taken in batches: one call per event would make SDL pump the display for each of them.
  const uint64_t from = now_ms();
  Look look(*this, from);
  const size_t waiting = pending_.size();
  if (read_display) {
    pumped_at_ = from;
    SDL_PumpEvents();
  }
  if (pads_) pads_->update();
  bool wake = false;
  SDL_Event batch[64];
  int n = 0;
  while ((n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < n; ++i) wake = translate(batch[i]) || wake;
  }
  wake_queued_ = false;
  if (x11_) {
    // The game window's keys, already as the input path takes them (the window losing the
    // keyboard gives the game nothing).
    x11_->take_keys(x_keys_, now_ms());
    for (const RawEvent& k : x_keys_) wake = take(k) || wake;
    x_keys_.clear();
  }
  path_.repeat_due(now_ms(), pending_);
  // Keys filed as SDL read them, and repeats, wake a wait too.
  return wake || pending_.size() != waiting;
}

void SdlInput::wait_until(uint64_t deadline_ms) {
  // SDL's wait reads the display (twice) before it sleeps, and wakes for anything the display
  // sends: ahead of it only the pads, what is already in SDL's queue and the game window's keys
  // are taken, and a wait that ran out has read the display up to its end.
  bool ran_out = false;
  while (true) {
    const uint64_t at = now_ms();
    const bool due = at >= deadline_ms;
    if (due && ran_out) pumped_at_ = at;
    if (pump(due && !ran_out) || !pending_.empty() ||
        (box_open_ && prompt_ && prompt_->answered())) {
      return;
    }
    const uint64_t now = now_ms();
    if (now >= deadline_ms) {
      if (!due) pump(true);
      return;
    }
    // Whole milliseconds and a check of the clock after every wake-up: never early. A held
    // gamepad direction wakes the wait when it repeats. SDL's wait wakes for the display only:
    // the pads are looked at every few milliseconds while one is open, and for a pad plugged
    // in every few seconds.
    uint64_t until = std::min(deadline_ms, path_.next_repeat());
    if (pads_) {
      until = std::min(until, now + (pads_->count() > 0 ? SdlGamepads::kLookMs
                                                        : SdlGamepads::kPlugLookMs));
    }
    const int timeout = static_cast<int>(std::min<uint64_t>(until > now ? until - now : 0, 60'000));
    Look look(*this, std::nullopt);
    SDL_Event e;
    ran_out = !SDL_WaitEventTimeout(&e, timeout);
    if (!ran_out && translate(e)) return;
  }
}

void SdlInput::take_input(std::vector<InputEvent>& out) {
  // A chain of hops asks for input after every hop: the display is read at most once a
  // millisecond, the resolution of the keys' time stamps.
  if (now_ms() != pumped_at_) pump(true);
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlInput::sleep_ms(uint32_t ms) {
  // Nothing is handled during the pause, but input keeps being taken in every few
  // milliseconds: each key keeps the time it really arrived, and none piles up in the display
  // connection.
  constexpr uint64_t kIntakeMs = 10;
  const uint64_t end = now_ms() + ms;
  sleeping_ = true;
  for (uint64_t now = now_ms(); now < end; now = now_ms()) {
    SDL_Delay(static_cast<uint32_t>(std::min(end - now, kIntakeMs)));
    pump(true);
  }
  sleeping_ = false;
}

}  // namespace pondrun
