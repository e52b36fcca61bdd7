// pondrun_window_wait: starts a program and reports when its first window appears on the X
// display, as seen by the X server: the start-up time of a program, measured from outside it.
//
//   pondrun_window_wait [--dialog] [--timeout S] -- PROGRAM [ARGS...]
//
// Prints "pid=PID window=0xID ms=MS" once a top-level window is mapped (with --dialog, only a
// window of type _NET_WM_WINDOW_TYPE_DIALOG, such as the game's start prompt), then waits for
// the program and exits with its status. MS runs from just before the program is started.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// True when the window's _NET_WM_WINDOW_TYPE lists the dialog type.
bool is_dialog(Display* d, Window w) {
  const Atom type = XInternAtom(d, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(d, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, type, 0, 16, False, XA_ATOM, &actual, &format, &count, &after,
                         &data) != Success || !data) {
    return false;
  }
  bool found = false;
  const Atom* atoms = reinterpret_cast<const Atom*>(data);
  for (unsigned long i = 0; i < count; ++i) found = found || atoms[i] == dialog;
  XFree(data);
  return found;
}

int exit_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

}  // namespace

int main(int argc, char** argv) {
  bool dialog = false;
  double timeout_s = 30;
  int i = 1;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--dialog") == 0) {
      dialog = true;
    } else if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeout_s = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--") == 0) {
      ++i;
      break;
    } else {
      break;
    }
  }
  if (i >= argc) {
    std::fprintf(stderr, "usage: pondrun_window_wait [--dialog] [--timeout S] -- PROGRAM [ARGS...]\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "pondrun_window_wait: cannot open the display\n");
    return 2;
  }
  // With no window manager every top-level window is a child of the root: its mapping is a
  // MapNotify on the root.
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    close(ConnectionNumber(d));
    execvp(argv[i], argv + i);
    std::perror(argv[i]);
    _exit(127);
  }

  const auto deadline = start + std::chrono::duration<double>(timeout_s);
  bool seen = false;
  while (!seen && std::chrono::steady_clock::now() < deadline) {
    if (XPending(d) == 0) {
      pollfd p{ConnectionNumber(d), POLLIN, 0};
      poll(&p, 1, 50);
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        std::fprintf(stderr, "pondrun_window_wait: the program ended before showing a window\n");
        return exit_status(status);
      }
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != MapNotify || e.xmap.override_redirect) continue;
    const auto now = std::chrono::steady_clock::now();
    if (dialog && !is_dialog(d, e.xmap.window)) continue;
    std::printf("pid=%d window=0x%lx ms=%.1f\n", static_cast<int>(pid), e.xmap.window,
                std::chrono::duration<double, std::milli>(now - start).count());
    std::fflush(stdout);
    seen = true;
  }
  XCloseDisplay(d);
  if (!seen) {
    std::fprintf(stderr, "pondrun_window_wait: no window within %.0f s\n", timeout_s);
    kill(pid, SIGTERM);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return seen ? exit_status(status) : 1;
}
