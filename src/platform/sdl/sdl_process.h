// The process around the game: its environment and locale, its signals, and the line that ends it.
#pragma once

#include <signal.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace pondrun::process {

// True when the environment variable is set and not empty.
bool env_set(const char* name);

// Ends the start-up for want of a display: throws FatalError with message, and marks the
// process as having no display, so that the fatal report goes to stderr alone, never into a
// message box on some other display.
[[noreturn]] void refuse_display(const std::string& message);
bool display_refused();

// "Pondrun needs a graphical display: no display found (<why>)." (Windows always has one: there
// it names no reason.)
std::string no_display_message();
#ifndef _WIN32
// The same for a display that accepts the connection and never answers.
std::string no_answer_message();

// A hang-up (a closed terminal) ends the game as SIGTERM does, unless whoever started the game
// chose to ignore hang-ups; undone by stop_passing_hang_ups. Windows has no hang-ups.
void pass_hang_ups_as_terminate();
void stop_passing_hang_ups();

// While it lives, SIGTERM and SIGINT end the process at once, as they would without a handler;
// the handlers before (SDL's) are put back after. SDL's own handlers only ask the event loop to
// quit, and while the display is being opened there is no event loop to ask.
class EndOnSignals {
 public:
  EndOnSignals();
  ~EndOnSignals();
  EndOnSignals(const EndOnSignals&) = delete;
  EndOnSignals& operator=(const EndOnSignals&) = delete;

 private:
  struct sigaction terminate_ {}, interrupt_ {};
};

// Ends the process with "pondrun: <message>" on stderr and status 1 unless it is destroyed
// within limit_ms: around a call that may block for good, such as opening a display that
// accepts the connection and never answers.
class Deadline {
 public:
  Deadline(uint32_t limit_ms, std::string message);
  ~Deadline();
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable met_;
  bool done_ = false;
  std::thread watch_;
};
#endif

}  // namespace pondrun::process
