// The process around the game: its environment, its signals, its folder, and the line that
// ends it. One class on every system; what differs lives in sdl_process_posix.cpp and
// sdl_process_windows.cpp, chosen by CMake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace pondrun {

class SdlProcess {
 public:
  // Made by the backend once SDL's events have started (SDL then hears SIGTERM and SIGINT and
  // ends the game through its event loop), undone before SDL ends. While it lives:
  // - a hang-up (a closed terminal) ends the game as SIGTERM does, unless whoever started the
  //   game chose to ignore hang-ups;
  // - SIGTERM or SIGINT that the game has not acted on within kSignalHeardWithinS seconds
  //   (the display stopped answering, so the event loop or the closing of the display is
  //   stuck in it) ends the process with one line and the signal's own status; the limit
  //   holds on after this object is gone, until the process ends;
  // - a write to a connection whose other end has gone (the X server killed) fails with EPIPE
  //   rather than ending the process by SIGPIPE, unless whoever started the game chose a
  //   handler of their own.
  // Windows has none of these signals: there it does nothing.
  SdlProcess();
  ~SdlProcess();
  SdlProcess(const SdlProcess&) = delete;
  SdlProcess& operator=(const SdlProcess&) = delete;

  // The game's longest pause (game over, 3 s) and some room: a signal is acted on by then.
  static constexpr unsigned kSignalHeardWithinS = 5;

  // True when the environment variable is set and not empty.
  static bool env_set(const char* name);

  // Ends the start-up for want of a display: throws FatalError with message, and marks the
  // process as having no display, so that the fatal report goes to stderr alone, never into a
  // message box on some other display.
  [[noreturn]] static void refuse_display(const std::string& message);
  static bool display_refused();

  // "Pondrun needs a graphical display: no display found (<why>)." (Windows always has one:
  // there it names no reason.)
  static std::string no_display_message();
  // The same for a display that accepts the connection and never answers.
  static std::string no_answer_message();

  // Reports a fault that ends the program: "pondrun: <message>" on stderr, and a message box
  // when a display is to be had. Called by main once the backend is gone; never fails itself.
  static void report_fatal(const std::string& message);

  // The folder the program's files are read from: the program's own, or once installed the
  // data folder that stands in for it.
  static std::string program_dir();

  // Around a call that may block for good, such as opening a display that accepts the
  // connection and never answers. While it lives, SIGTERM and SIGINT end the process at once
  // (SDL's own handlers only ask an event loop that is not running yet), and unless it is
  // destroyed within limit_ms the process ends with "pondrun: <message>" on stderr and status
  // 1. Takes no thread, so it holds where memory is too short for one. Only one at a time;
  // nothing on Windows.
  class Blocking {
   public:
    Blocking(uint32_t limit_ms, const std::string& message);
    ~Blocking();
    Blocking(const Blocking&) = delete;
    Blocking& operator=(const Blocking&) = delete;

   private:
    struct Saved;  // the signal handlers and timer before, per system
    std::unique_ptr<Saved> saved_;
  };

 private:
  // Readies the process for SDL's message box; false when no box is to be shown.
  static bool ready_message_box();

  struct Saved;  // the signal handlers before, per system
  std::unique_ptr<Saved> saved_;
};

}  // namespace pondrun
