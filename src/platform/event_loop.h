// Timers and the event pump, shared by every backend.
//
// The rules of time live here, once:
//  - a tick that falls due while a handler runs or the game blocks is raised once afterwards,
//    never made up in a burst;
//  - a new Interval applies from the next tick;
//  - waiting keys are handled before due ticks, in the order they were pressed; a key that
//    arrived while the one before it still waited (behind a pause or a long handler) follows
//    it after the gap it was pressed after it, shortened to the fastest running timer's
//    interval: the ticks get their turn between two keys as they do between presses, and a
//    backlog is worked off faster than it was typed. Keys that arrive at one instant stay one
//    burst;
//  - at most kMaxWaitingKeys keys wait; past that the newest waiting one makes room, so the
//    last key pressed is never lost and memory stays flat under any flood;
//  - handlers can run inside do_events() and inside the modal message box;
//  - a blocking pause stops ticks, keys and repaints; keys pressed meanwhile wait for after,
//    but the keyboard's repeats of a key held while the game held still (from the start of a
//    pause to the end of the last one before keys are taken again) are dropped: they are the
//    keyboard's, not the player's. Every real press is kept, with its spacing;
//  - the message box opens on no waiting key: a Q or Esc that waited ends the program before
//    it opens (as it would have had the game not held still), the others are dropped;
//  - the window is repainted when no event is waiting, and at once on a refresh;
//  - the idle loop waits for the next due tick or input; it never spins.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/journal.h"
#include "platform/platform.h"
#include "platform/playfield.h"

namespace pondrun {

class EventLoop;

// A periodic timer. Enabled reads -1/0 like the game's other truth values.
class Timer {
 public:
  int16_t Enabled() const { return enabled_ ? -1 : 0; }
  void Enabled(bool on);
  int32_t Interval() const { return interval_; }
  void Interval(int32_t ms);
  const std::string& name() const { return name_; }
  // When the next tick falls due, on the loop's clock (meaningful while enabled).
  uint64_t due() const { return due_; }

 private:
  friend class EventLoop;
  Timer(EventLoop& loop, std::string name, int32_t interval, std::function<void()> tick)
      : loop_(&loop), name_(std::move(name)), interval_(interval), tick_(std::move(tick)) {}
  bool runs() const { return enabled_ && interval_ > 0; }

  EventLoop* loop_;
  std::string name_;
  int32_t interval_;
  std::function<void()> tick_;
  bool enabled_ = false;
  uint64_t anchor_ = 0;  // start of the current period: the last tick, or when enabled
  uint64_t due_ = 0;
  uint64_t pass_ = 0;    // the do_events() pass that last raised this timer
};

class EventLoop {
 public:
  using KeyHandler = std::function<void(int16_t key, int16_t shift)>;

  EventLoop(Backend& backend, Playfield& field, std::string title);

  // Creates a timer, disabled. The reference stays valid for the loop's lifetime.
  Timer& add_timer(const std::string& name, int32_t interval_ms, std::function<void()> tick);
  void on_key_down(KeyHandler handler) { key_handler_ = std::move(handler); }
  // Called after each key or tick handler has returned, with the key (or nullptr) and the
  // timer (or nullptr) it handled; for simulations that check the game after every event.
  std::function<void(const InputEvent* key, const Timer* timer)> after_event;

  // Runs the program: the load event, then shows the window, then handles events until the
  // program ends. Returns when it has ended; FatalError passes through to the caller.
  void run(const std::function<void()>& load_event);
  // The load event and the first showing of the window, without entering the loop.
  // Returns false if the program ended meanwhile.
  bool start(const std::function<void()>& load_event);
  // Headless driving: handles events until the clock reaches now + ms or the program ends.
  // Returns false once the program has ended.
  bool run_for(uint64_t ms);

  // Let pending events run: every key and due tick waiting now is handled before returning,
  // each timer at most once, then the window is repainted if anything changed.
  void do_events();
  // Blocking pause: no ticks, keys or repaints for ms milliseconds.
  void sleep(uint32_t ms);
  // The modal message box with one OK button; returns the button's number. Keys pressed while
  // it is open are dropped; repaints and enabled timers go on. A Q or Esc waiting when it is
  // called goes to the key handler first (which ends the program); other waiting keys are
  // dropped.
  int32_t message_box(const std::string& text);
  // Ends the program at once: no further event runs.
  [[noreturn]] void end_program();
  // Repaints the whole window now.
  void refresh();
  // Draws one sprite's current picture now.
  void refresh_sprite(int element);

  Backend& backend() { return backend_; }
  // Writes a line to the game's journal at the game's clock (journal.h): what, and a detail or
  // a number after it. Nothing, and nothing formatted, while the journal is off.
  void note(std::string_view what, std::string_view detail = {}) {
    if (journal_.on()) journal_.write(now(), what, detail);
  }
  void note(std::string_view what, int64_t number) {
    if (journal_.on()) journal_.write(now(), what, std::to_string(number));
  }
  // Whether the journal is kept: a line that takes work to make is made only then.
  bool journal_on() const { return journal_.on(); }
  Playfield& field() { return field_; }
  uint64_t now() { return backend_.now_ms(); }
  bool ended() const { return ended_; }
  bool window_shown() const { return shown_; }
  // Keys taken from the backend that wait for their turn.
  size_t waiting_keys() const { return keys_.size(); }
  // Depth of nested do_events() calls; past kMaxNesting further calls handle nothing, so that
  // a flood of keys cannot exhaust the stack (the keys are handled as the nesting unwinds).
  static constexpr int kMaxNesting = 32;
  // Keys that may wait at once: far more than any player's hands (a key held through the
  // longest pause repeats about 80 times), small enough to be worked off quickly.
  static constexpr size_t kMaxWaitingKeys = 10000;
  // Adds e to a queue of waiting input within that bound: when the queue is full, e takes the
  // place of the newest entry. A window close that waits is never displaced: the program ends
  // at it, before anything after it could matter.
  static void keep_waiting(std::deque<InputEvent>& queue, const InputEvent& e);

 private:
  friend class Timer;
  void take_input();
  // Handles the oldest waiting key, or else the most overdue tick. False when nothing waits.
  bool dispatch_one(uint64_t pass);
  // Runs the key handler on one key, and remembers it for the spacing of the next.
  void handle_key(const InputEvent& key);
  void fire(Timer& t);
  // When the oldest waiting key may be handled, by the spacing rule above.
  uint64_t key_due(const InputEvent& key) const;
  // Before the message box opens: hands a waiting Q or Esc to the key handler.
  void end_key_before_prompt();
  // The interval of the fastest running timer; 0 when none runs.
  uint64_t fastest_interval() const;
  // The next due tick or waiting key.
  uint64_t next_due() const;
  void paint();
  void show_window();

  Backend& backend_;
  Playfield& field_;
  Journal journal_;
  std::string title_;
  std::vector<std::unique_ptr<Timer>> timers_;
  KeyHandler key_handler_;
  std::deque<InputEvent> keys_;
  std::vector<InputEvent> scratch_;
  bool shown_ = false;
  bool ended_ = false;
  bool modal_ = false;  // the message box is open
  // The span the game held still in since keys were last taken: the start of its first
  // blocking pause and the end of its last; held_still_ is false when it has not paused.
  bool held_still_ = false;
  uint64_t still_from_ = 0, still_until_ = 0;
  // The key handled last: when it arrived and when its handler began.
  bool handled_key_ = false;
  uint64_t last_key_at_ = 0, last_key_handled_ = 0;
  int nesting_ = 0;
  uint64_t passes_ = 0;
};

}  // namespace pondrun
