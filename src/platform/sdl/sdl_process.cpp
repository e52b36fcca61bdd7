// The process: locale, signals, the program's folder and the report of a fault that ends it.
// On Windows the locale and signals are not the program's concern, and Windows itself names
// the program's folder.
#include "platform/sdl/sdl_process.h"

#include <SDL.h>
#ifdef _WIN32
#include "platform/sdl/os_windows.h"
#else
#include <langinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

namespace pondrun::process {

namespace {

// Set when the program found no display to show anything on.
bool no_display = false;

#ifndef _WIN32
void hang_up_as_terminate(int) { kill(getpid(), SIGTERM); }

void end_at_once(int signal_number) {
  ::signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// The display the program was to use, as named in the environment.
std::string display_name() {
  if (env_set("DISPLAY")) return std::getenv("DISPLAY");
  if (env_set("WAYLAND_DISPLAY")) return std::getenv("WAYLAND_DISPLAY");
  return "";
}

// SDL's X11 message box draws in a child process and waits for it. Should the game be killed
// meanwhile (SIGTERM, a closed terminal), the box must go too, and not hold the game's output
// open; the kernel ends the child when its parent ends.
pid_t box_parent = 0;
void die_with_parent() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != box_parent) _exit(1);  // the parent ended before the line above
}

// SDL's X11 message box (used for fatal errors) draws its text in the process locale, and
// shows nothing past the first non-ASCII letter unless that locale is UTF-8. Fall back to
// C.UTF-8 when the environment's is not.
void ensure_utf8_locale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string keep = current ? current : "C";
  const bool utf8 = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, keep.c_str());
  if (!utf8) setenv("LC_ALL", "C.UTF-8", 1);
}

// A child process that SDL starts from now on (its X11 message box draws in one) ends when
// this process ends.
void children_die_with_parent() {
  box_parent = getpid();
  pthread_atfork(nullptr, nullptr, die_with_parent);
}
#endif

}  // namespace

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

void refuse_display(const std::string& message) {
  no_display = true;
  throw FatalError(message);
}

bool display_refused() { return no_display; }

#ifdef _WIN32
std::string no_display_message() { return "Pondrun needs a graphical display: none found."; }
#else
std::string no_display_message() {
  const std::string name = display_name();
  const std::string why = name.empty() ? "DISPLAY is not set" : "cannot open display " + name;
  return "Pondrun needs a graphical display: no display found (" + why + ").";
}
#endif

#ifndef _WIN32
std::string no_answer_message() {
  return "Pondrun needs a graphical display: no display found (display " + display_name() +
         " does not answer).";
}

// SDL ends the game cleanly on SIGTERM and SIGINT (as if the window were closed); a hang-up is
// passed on as a SIGTERM.
void pass_hang_ups_as_terminate() {
  struct sigaction hang_up {};
  if (sigaction(SIGHUP, nullptr, &hang_up) != 0 || hang_up.sa_handler != SIG_DFL) return;
  hang_up.sa_handler = hang_up_as_terminate;
  sigemptyset(&hang_up.sa_mask);
  hang_up.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &hang_up, nullptr);
}

void stop_passing_hang_ups() {
  struct sigaction hang_up {};
  if (sigaction(SIGHUP, nullptr, &hang_up) == 0 && hang_up.sa_handler == hang_up_as_terminate) {
    signal(SIGHUP, SIG_DFL);  // SDL's own handlers go with SDL
  }
}

EndOnSignals::EndOnSignals() {
  struct sigaction at_once {};
  at_once.sa_handler = end_at_once;
  sigemptyset(&at_once.sa_mask);
  // A signal that whoever started the game chose to ignore stays ignored.
  const std::pair<int, struct sigaction*> signals[] = {{SIGTERM, &terminate_},
                                                       {SIGINT, &interrupt_}};
  for (const auto& [signal_number, before] : signals) {
    if (sigaction(signal_number, nullptr, before) == 0 && before->sa_handler != SIG_IGN) {
      sigaction(signal_number, &at_once, nullptr);
    }
  }
}

EndOnSignals::~EndOnSignals() {
  sigaction(SIGTERM, &terminate_, nullptr);
  sigaction(SIGINT, &interrupt_, nullptr);
}

Deadline::Deadline(uint32_t limit_ms, std::string message)
    : watch_([this, limit_ms, message = std::move(message)] {
        std::unique_lock<std::mutex> hold(mutex_);
        if (met_.wait_for(hold, std::chrono::milliseconds(limit_ms), [this] { return done_; })) {
          return;
        }
        // The thread that is stuck cannot be freed: the process ends from here.
        std::fprintf(stderr, "pondrun: %s\n", message.c_str());
        std::fflush(stderr);
        _exit(1);
      }) {}

Deadline::~Deadline() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    done_ = true;
  }
  met_.notify_one();
  watch_.join();
}
#endif

}  // namespace pondrun::process

namespace pondrun {

void SdlBackend::report_fatal(const std::string& message) {
  std::fprintf(stderr, "pondrun: %s\n", message.c_str());
  std::fflush(stderr);
#ifdef _WIN32
  // Windows' own message box, which needs no locale and no child process.
  if (!process::display_refused()) {
#else
  if (!process::display_refused() &&
      (process::env_set("DISPLAY") || process::env_set("WAYLAND_DISPLAY"))) {
    process::ensure_utf8_locale();
    process::children_die_with_parent();
#endif
    // Fails fast when the display cannot be reached; the line on stderr is there regardless.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pondrun", message.c_str(), nullptr);
  }
}

std::string SdlBackend::program_dir() {
#ifdef _WIN32
  // The program's files lie beside it, in the zip's folder and once installed alike.
  return windows::program_folder();
#else
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) return ".";
  const std::filesystem::path dir = exe.parent_path();
#ifdef PONDRUN_DATA_FROM_BINDIR
  // Installed, the pictures and sounds lie under share/, not beside the program as in the
  // build tree: that folder stands in for the program's own.
  const std::filesystem::path installed = (dir / PONDRUN_DATA_FROM_BINDIR).lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed.string();
#endif
  return dir.string();
#endif
}

}  // namespace pondrun
