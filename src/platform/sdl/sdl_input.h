// The desktop's input as one object: SDL's events, on X11 the game window's keys read from X
// (sdl_x11.h), and gamepads, each stamped once where it is taken and handed to the one input
// path (platform/input_path.h), which makes the game's keys; the waits between them.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/input_path.h"
#include "platform/platform.h"

namespace pondrun {

namespace x11 {
class Link;
}  // namespace x11
class SdlGamepads;
class SdlPrompt;

class SdlInput {
 public:
  // What the input asks of the backend it serves. Called on the game's thread, from within
  // the calls below.
  struct Host {
    std::function<uint64_t()> now;  // the backend's clock (Backend::now_ms), in milliseconds
    std::function<void()> toggle_full_screen;
    std::function<void()> changed;  // uncovered or resized: to be drawn anew
    std::function<void()> before_read;  // before each read of the display
    std::function<void()> quit_asked;   // SDL asks to quit, before the game hears it
  };

  // Registers the event type that wakes a wait and files the game window's keys as SDL reads
  // them (file_event). Call once SDL's video has started, on the thread that will pump.
  explicit SdlInput(Host host);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The event type pushed to end a wait (by the X key reader too).
  uint32_t wake_type() const { return wake_type_; }
  // Once the windows exist: the message box's window, and on X11 the reader of the game
  // window's keys (nullptr elsewhere; owned by the caller, outliving this).
  void attach(SdlPrompt& prompt, x11::Link* keys);
  // The message box opens or closes: keys typed into it answer it from now on, or no more.
  void box_open(bool open);
  // Gamepads are looked for from now on (once the first box is on screen).
  void start_gamepads();
  // The gamepads; nullptr before start_gamepads().
  const SdlGamepads* gamepads() const { return pads_.get(); }
  // In a blocking pause: input is only taken in.
  bool sleeping() const { return sleeping_; }

  // Backend's input, as Backend's contract says.
  void wait_until(uint64_t deadline_ms);
  void take_input(std::vector<InputEvent>& out);
  void sleep_ms(uint32_t ms);

 private:
  // Moves SDL's and X's waiting events through the input path, many at a time; true when one
  // of them should end a wait. The pads are read first, and with read_display the display.
  bool pump(bool read_display);
  bool translate(const SDL_Event& e);
  // A raw event through the input path; true when it gave the game a key or answered the box.
  bool take(const RawEvent& e);
  bool typed_into_prompt(const SDL_KeyboardEvent& e) const;
  // The mouse and the window's own events of the message box; true when they answered it.
  bool to_prompt(const SDL_Event& e);
  // When an SDL event arrived, on now_ms()'s clock: during a look at SDL's queue, when that
  // look began; else by its time stamp (32-bit milliseconds on SDL's clock).
  uint64_t arrival(uint32_t stamp);
  // One look at SDL's queue: a pump, from its start, or a wait, from its first event. SDL stamps
  // each event as it passes it on, and may take a millisecond or more apiece (under Wine each
  // key goes through Wine's server): the keys of a burst that waited for the look would get
  // stamps as far apart, and the ticks would run between their hops. Read in one look, they
  // count as arriving together, as the game window's keys read from X do.
  class Look;
  // SDL's event filter: files the game window's keys into pending_ as SDL reads them, so that
  // SDL's own queue (65,535 events, the newest dropped when it is full) never fills with them
  // and an Esc after a flood is never lost. Only on the thread that pumps, and only while no
  // message box is open; everything else is queued as usual.
  static int SDLCALL file_event(void* input, SDL_Event* e);

  uint64_t now_ms() const { return host_.now(); }

  Host host_;
  InputPath path_;
  SdlPrompt* prompt_ = nullptr;
  x11::Link* x11_ = nullptr;
  std::unique_ptr<SdlGamepads> pads_;
  std::deque<InputEvent> pending_;      // at most EventLoop::kMaxWaitingKeys
  std::vector<RawEvent> x_keys_;        // taken from x11_, kept to spare an allocation a pump
  SDL_threadID thread_ = 0;             // the thread that pumps SDL's events
  uint32_t wake_type_ = SDL_USEREVENT;  // a plain event left in a filed key's place
  bool wake_queued_ = false;            // one is in SDL's queue since the last pump
  bool box_open_ = false;
  uint64_t pumped_at_ = 0;              // when SDL last read the display, for take_input
  Look* look_ = nullptr;                // the look at SDL's queue under way, if any
  bool sleeping_ = false;
};

}  // namespace pondrun
