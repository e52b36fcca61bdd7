// Timers and the event pump, shared by every backend.
#include "platform/event_loop.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace pondrun {

namespace {
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
}

void Timer::Enabled(bool on) {
  if (on == enabled_) return;  // enabling a running timer keeps its rhythm
  enabled_ = on;
  if (on) {
    anchor_ = loop_->now();
    due_ = anchor_ + static_cast<uint64_t>(std::max(interval_, 0));
  }
}

void Timer::Interval(int32_t ms) {
  interval_ = ms;
  // The tick after the current period's start comes after the new interval.
  if (enabled_) due_ = anchor_ + static_cast<uint64_t>(std::max(ms, 0));
}

EventLoop::EventLoop(Backend& backend, Playfield& field, std::string title)
    : backend_(backend), field_(field), journal_(backend.journal_writer()), title_(std::move(title)) {}

Timer& EventLoop::add_timer(const std::string& name, int32_t interval_ms,
                            std::function<void()> tick) {
  timers_.push_back(std::unique_ptr<Timer>(new Timer(*this, name, interval_ms, std::move(tick))));
  return *timers_.back();
}

bool EventLoop::start(const std::function<void()>& load_event) {
  try {
    load_event();
    show_window();
    return true;
  } catch (const ProgramEnded&) {
    ended_ = true;
    return false;
  }
}

void EventLoop::run(const std::function<void()>& load_event) {
  if (!start(load_event)) return;
  while (run_for(kNever)) {
  }
}

bool EventLoop::run_for(uint64_t ms) {
  if (ended_) return false;
  const uint64_t start = now();
  const uint64_t stop = ms == kNever || start > kNever - ms ? kNever : start + ms;
  try {
    while (true) {
      while (dispatch_one(0)) {
      }
      if (shown_ && field_.dirty) paint();
      if (now() >= stop) return true;
      backend_.wait_until(std::min(next_due(), stop));
      take_input();
    }
  } catch (const ProgramEnded&) {
    ended_ = true;
    return false;
  }
}

void EventLoop::keep_waiting(std::deque<InputEvent>& queue, const InputEvent& e) {
  if (queue.size() < kMaxWaitingKeys) {
    queue.push_back(e);
  } else if (queue.back().kind != InputEvent::Kind::Close) {
    queue.back() = e;
  }
}

void EventLoop::take_input() {
  scratch_.clear();
  backend_.take_input(scratch_);
  const bool held_still = std::exchange(held_still_, false);
  for (const InputEvent& e : scratch_) {
    if (e.kind == InputEvent::Kind::Close) end_program();
    if (e.at == InputEvent::kUnstamped) {
      throw std::logic_error("a key reached the event loop without its arrival time");
    }
    // A held key's repeats that came while the game held still: the keyboard's, not the
    // player's, and they would play out one after another once the game goes on.
    if (e.repeat && held_still && e.at >= still_from_ && e.at <= still_until_) continue;
    if (!modal_) keep_waiting(keys_, e);  // the window receives no keys while the box is open
  }
}

uint64_t EventLoop::key_due(const InputEvent& key) const {
  // A key that did not wait behind the previous one is due as it arrives.
  if (!handled_key_ || key.at >= last_key_handled_) return key.at;
  uint64_t gap = key.at > last_key_at_ ? key.at - last_key_at_ : 0;
  if (const uint64_t tick = fastest_interval(); tick > 0) gap = std::min(gap, tick);
  return last_key_handled_ + gap;
}

uint64_t EventLoop::fastest_interval() const {
  uint64_t fastest = 0;
  for (const auto& timer : timers_) {
    const auto interval = static_cast<uint64_t>(timer->interval_);
    if (timer->runs() && (fastest == 0 || interval < fastest)) fastest = interval;
  }
  return fastest;
}

bool EventLoop::dispatch_one(uint64_t pass) {
  take_input();
  if (!keys_.empty() && key_due(keys_.front()) <= now()) {
    const InputEvent key = keys_.front();
    keys_.pop_front();
    handle_key(key);
    return true;
  }
  const uint64_t t = now();
  Timer* due = nullptr;
  for (auto& timer : timers_) {
    if (!timer->runs() || timer->due_ > t) continue;
    if (pass != 0 && timer->pass_ == pass) continue;  // once per do_events() pass
    if (!due || timer->due_ < due->due_) due = timer.get();
  }
  if (!due) return false;
  due->pass_ = pass;
  fire(*due);
  if (after_event) after_event(nullptr, due);
  return true;
}

void EventLoop::handle_key(const InputEvent& key) {
  handled_key_ = true;
  last_key_at_ = key.at;
  last_key_handled_ = now();
  note("key", key.key);
  if (key_handler_) key_handler_(key.key, key.shift);
  if (after_event) after_event(&key, nullptr);
}

void EventLoop::fire(Timer& t) {
  const uint64_t n = now();
  const uint64_t interval = static_cast<uint64_t>(t.interval_);
  // Stay on the timer's rhythm when a tick is only a little late; after a long handler or a
  // pause, raise the missed tick once and start a fresh period from now.
  t.anchor_ = t.due_;
  t.due_ += interval;
  if (t.due_ <= n) {
    t.anchor_ = n;
    t.due_ = n + interval;
  }
  t.tick_();
}

uint64_t EventLoop::next_due() const {
  uint64_t next = keys_.empty() ? kNever : key_due(keys_.front());
  for (const auto& timer : timers_) {
    if (timer->runs()) next = std::min(next, timer->due_);
  }
  return next;
}

void EventLoop::do_events() {
  if (nesting_ >= kMaxNesting) return;
  struct Depth {
    int& n;
    explicit Depth(int& d) : n(d) { ++n; }
    ~Depth() { --n; }
  } depth(nesting_);
  const uint64_t pass = ++passes_;
  while (dispatch_one(pass)) {
  }
  if (shown_ && field_.dirty) paint();
}

void EventLoop::sleep(uint32_t ms) {
  const uint64_t from = now();
  backend_.sleep_ms(ms);
  if (!held_still_) still_from_ = from;
  held_still_ = true;
  still_until_ = now();
}

void EventLoop::end_key_before_prompt() {
  take_input();
  const auto end_key = std::find_if(keys_.begin(), keys_.end(), [](const InputEvent& k) {
    return k.kind == InputEvent::Kind::KeyDown && (k.key == vk::Escape || k.key == vk::Q);
  });
  if (end_key == keys_.end()) return;
  const InputEvent key = *end_key;
  keys_.clear();
  handle_key(key);
}

int32_t EventLoop::message_box(const std::string& text) {
  // Keys that waited behind the pause before the box were meant for a game that has ended; a
  // Q or Esc among them still ends the program, as it would have once the game went on.
  end_key_before_prompt();
  keys_.clear();
  modal_ = true;
  struct Modal {
    bool& m;
    ~Modal() { m = false; }
  } modal{modal_};
  backend_.open_message_box(title_, text);
  int32_t result = 1;
  // The journal's line comes once the window behind the box is drawn as it stays while the
  // box is open, or at once for a box answered as it opened.
  bool noted = false;
  while (!backend_.message_box_closed(result)) {
    while (dispatch_one(0)) {
    }
    if (shown_ && field_.dirty) paint();
    if (!std::exchange(noted, true)) note("prompt");
    if (backend_.message_box_closed(result)) break;
    backend_.wait_until(next_due());
  }
  if (!noted) note("prompt");
  take_input();
  return result;
}

void EventLoop::end_program() {
  ended_ = true;
  throw ProgramEnded{};
}

void EventLoop::refresh() {
  if (shown_) paint();
}

void EventLoop::refresh_sprite(int element) {
  if (!shown_) return;
  backend_.present_sprite(field_, element);
  note("present sprite");
}

void EventLoop::paint() {
  backend_.present(field_);
  field_.dirty = false;
  note("present");
}

void EventLoop::show_window() {
  backend_.show_window(field_);
  shown_ = true;
  paint();
}

}  // namespace pondrun
