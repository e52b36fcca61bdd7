// The process on Linux and other POSIX systems: signals, the display named in the environment,
// the locale and child of SDL's message box, and the program's folder from /proc.
#include <langinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "platform/sdl/sdl_process.h"

namespace pondrun {

namespace {

// --- the line written when a wait runs out, from a signal handler ------------------------------

// What the alarm writes and which signal it then ends the process with (0: status 1). Set
// before the alarm is armed; read in its handler, which may only write and end.
char alarm_text[512];
volatile size_t alarm_length = 0;
volatile sig_atomic_t alarm_signal = 0;

void set_alarm_text(const std::string& line, int then_signal) {
  alarm_length = 0;  // the handler writes nothing of a half-written line
  const size_t n = std::min(line.size(), sizeof alarm_text);
  std::memcpy(alarm_text, line.data(), n);
  alarm_signal = then_signal;
  alarm_length = n;
}

void on_alarm(int) {
  if (write(STDERR_FILENO, alarm_text, alarm_length) < 0) {
    // nothing more can be said
  }
  const int then = alarm_signal;
  if (then == 0) _exit(1);
  // Ended by the signal itself, as it would have without the game: its own status.
  signal(then, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, then);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(then);
  _exit(1);
}

void end_at_once(int signal_number) {
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

// --- signals while the game runs -----------------------------------------------------------------

void hang_up_as_terminate(int) { kill(getpid(), SIGTERM); }

// SDL's handlers of SIGTERM and SIGINT, which ask its event loop to quit.
struct sigaction sdl_terminate {}, sdl_interrupt {};

// The lines for a signal the game did not act on in time, written before the handler runs.
std::string unheard_line(const char* name) {
  return "pondrun: ended by " + std::string(name) + ": the game could not stop within " +
         std::to_string(SdlProcess::kSignalHeardWithinS) + " s (its display does not answer)\n";
}
std::string terminate_line, interrupt_line;

// Set once SIGTERM or SIGINT has been heard: the game is ending, and the alarm stays armed
// through its whole end, closing the display included.
volatile sig_atomic_t ending = 0;

void signal_heard(int signal_number) {
  ending = 1;
  const struct sigaction& sdl = signal_number == SIGTERM ? sdl_terminate : sdl_interrupt;
  const std::string& line = signal_number == SIGTERM ? terminate_line : interrupt_line;
  set_alarm_text(line, signal_number);  // made beforehand: only copied here
  alarm(SdlProcess::kSignalHeardWithinS);
  if (sdl.sa_handler != SIG_DFL && sdl.sa_handler != SIG_IGN) sdl.sa_handler(signal_number);
}

void set_handler(int signal_number, void (*handler)(int), struct sigaction* before) {
  struct sigaction act {};
  act.sa_handler = handler;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  sigaction(signal_number, &act, before);
}

// --- the display and the message box ------------------------------------------------------------

// The display the program was to use, as named in the environment.
std::string display_name() {
  if (SdlProcess::env_set("DISPLAY")) return std::getenv("DISPLAY");
  if (SdlProcess::env_set("WAYLAND_DISPLAY")) return std::getenv("WAYLAND_DISPLAY");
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

// SDL's X11 message box draws its text in the process locale, and shows nothing past the first
// non-ASCII letter unless that locale is UTF-8. Fall back to C.UTF-8 when the environment's is
// not.
void ensure_utf8_locale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string keep = current ? current : "C";
  const bool utf8 = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, keep.c_str());
  if (!utf8) setenv("LC_ALL", "C.UTF-8", 1);
}

}  // namespace

struct SdlProcess::Saved {
  struct sigaction hang_up {}, alarm {}, broken_pipe {};
};

SdlProcess::SdlProcess() : saved_(std::make_unique<Saved>()) {
  terminate_line = unheard_line("SIGTERM");
  interrupt_line = unheard_line("SIGINT");
  set_handler(SIGALRM, on_alarm, &saved_->alarm);
  // A signal that whoever started the game chose to ignore stays ignored; SDL's handlers go
  // on asking its event loop to quit.
  for (auto [signal_number, sdl] : {std::pair{SIGTERM, &sdl_terminate}, std::pair{SIGINT, &sdl_interrupt}}) {
    if (sigaction(signal_number, nullptr, sdl) == 0 && sdl->sa_handler != SIG_IGN) {
      set_handler(signal_number, signal_heard, nullptr);
    }
  }
  if (sigaction(SIGHUP, nullptr, &saved_->hang_up) == 0 && saved_->hang_up.sa_handler == SIG_DFL) {
    set_handler(SIGHUP, hang_up_as_terminate, nullptr);
  }
  // A display server that goes away while the game writes to it (a frame, a flush) must be
  // told as lost, by the read that follows, not end the game unexplained by SIGPIPE: the write
  // fails instead.
  if (sigaction(SIGPIPE, nullptr, &saved_->broken_pipe) == 0 &&
      saved_->broken_pipe.sa_handler == SIG_DFL) {
    set_handler(SIGPIPE, SIG_IGN, nullptr);
  }
}

SdlProcess::~SdlProcess() {
  if (!ending) {
    alarm(0);
    sigaction(SIGALRM, &saved_->alarm, nullptr);
  }
  const std::pair<int, const struct sigaction*> before[] = {
      {SIGTERM, &sdl_terminate}, {SIGINT, &sdl_interrupt}};
  for (const auto& [signal_number, sdl] : before) {
    struct sigaction now {};
    if (sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == signal_heard) {
      sigaction(signal_number, sdl, nullptr);
    }
  }
  struct sigaction now {};
  if (sigaction(SIGHUP, nullptr, &now) == 0 && now.sa_handler == hang_up_as_terminate) {
    sigaction(SIGHUP, &saved_->hang_up, nullptr);
  }
  if (saved_->broken_pipe.sa_handler == SIG_DFL) sigaction(SIGPIPE, &saved_->broken_pipe, nullptr);
}

std::string SdlProcess::no_display_message() {
  const std::string name = display_name();
  const std::string why = name.empty() ? "DISPLAY is not set" : "cannot open display " + name;
  return "Pondrun needs a graphical display: no display found (" + why + ").";
}

std::string SdlProcess::no_answer_message() {
  return "Pondrun needs a graphical display: no display found (display " + display_name() +
         " does not answer).";
}

bool SdlProcess::ready_message_box() {
  if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) return false;
  ensure_utf8_locale();
  // A child process that SDL starts from now on (its X11 message box draws in one) ends when
  // this process ends.
  box_parent = getpid();
  pthread_atfork(nullptr, nullptr, die_with_parent);
  return true;
}

std::string SdlProcess::program_dir() {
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
}

struct SdlProcess::Blocking::Saved {
  struct sigaction terminate {}, interrupt {}, alarm {};
  itimerval timer {};
};

SdlProcess::Blocking::Blocking(uint32_t limit_ms, const std::string& message)
    : saved_(std::make_unique<Saved>()) {
  set_alarm_text("pondrun: " + message + "\n", 0);
  // A signal that whoever started the game chose to ignore stays ignored.
  const std::pair<int, struct sigaction*> signals[] = {{SIGTERM, &saved_->terminate},
                                                       {SIGINT, &saved_->interrupt}};
  for (const auto& [signal_number, before] : signals) {
    if (sigaction(signal_number, nullptr, before) == 0 && before->sa_handler != SIG_IGN) {
      set_handler(signal_number, end_at_once, nullptr);
    }
  }
  set_handler(SIGALRM, on_alarm, &saved_->alarm);
  itimerval limit{};
  limit.it_value.tv_sec = static_cast<time_t>(limit_ms / 1000);
  limit.it_value.tv_usec = static_cast<suseconds_t>(limit_ms % 1000 * 1000);
  setitimer(ITIMER_REAL, &limit, &saved_->timer);
}

SdlProcess::Blocking::~Blocking() {
  setitimer(ITIMER_REAL, &saved_->timer, nullptr);
  sigaction(SIGALRM, &saved_->alarm, nullptr);
  sigaction(SIGTERM, &saved_->terminate, nullptr);
  sigaction(SIGINT, &saved_->interrupt, nullptr);
}

}  // namespace pondrun
