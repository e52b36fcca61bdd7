// X11 calls next to SDL's: on the display connection SDL has opened, and on one of the link's own
// for the game window's keys.
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <bitset>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/platform.h"
#include "platform/sdl/sdl_process.h"

namespace pondrun::x11 {

namespace {

// How long the display may take to answer the key reader's own connection.
constexpr uint32_t kSecondConnectionWithinMs = 5000;

bool wm_info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// A window manager that follows the desktop conventions names its own window on the root.
bool manager_runs(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, left = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                         &type, &format, &items, &left, &data) == Success &&
      type == XA_WINDOW && items == 1;
  if (data) XFree(data);
  return found;
}

// A window may be closed by another program, or not yet be viewable: that error is no fault.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Sets _NET_WM_WINDOW_TYPE to _NET_WM_WINDOW_TYPE_DIALOG, read when the window is shown.
void mark_as_dialog(Display* display, Window window) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
}

class XLink final : public Link {
 public:
  XLink(Display* display, Window game, Window prompt, uint32_t wake_type)
      : display_(display), game_(game), prompt_(prompt), wake_type_(wake_type) {
    if (prompt_) mark_as_dialog(display_, prompt_);
    {
      // A display may answer SDL's connection and never this one.
      const SdlProcess::Blocking bounded(kSecondConnectionWithinMs,
                                         "Cannot read the keyboard: display " +
                                             std::string(DisplayString(display_)) +
                                             " does not answer a second connection.");
      keys_display_ = XOpenDisplay(DisplayString(display_));
    }
    if (!keys_display_ || pipe(stop_) != 0) {
      const std::string name = DisplayString(display_);
      close_keys();
      throw FatalError("Cannot read the keyboard: display " + name + " refuses a second connection.");
    }
    // Held keys repeat as presses alone, without a release before each.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(keys_display_, True, &detectable);
    detectable_repeat_ = detectable;
    num_lock_ = XkbKeysymToModifiers(keys_display_, XK_Num_Lock);
    XSelectInput(keys_display_, game_, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XFlush(keys_display_);
    // SDL no longer hears the game window's keys: they would come twice.
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, game_, &attributes)) {
      XSelectInput(display_, game_,
                   attributes.your_event_mask & ~(KeyPressMask | KeyReleaseMask));
    }
    XFlush(display_);
    try {
      watcher_ = std::thread([this] { watch(); });
    } catch (const std::system_error& e) {
      close_keys();
      throw FatalError(std::string("Out of memory: cannot start the keyboard's reader (") + e.what() + ").");
    }
  }

  ~XLink() override {
    if (watcher_.joinable()) {
      {
        const std::lock_guard<std::mutex> hold(mutex_);
        stop_watching_ = true;
      }
      armed_.notify_one();
      const char stop = 1;
      [[maybe_unused]] const ssize_t n = write(stop_[1], &stop, 1);
      watcher_.join();
    }
    close_keys();
  }

  XLink(const XLink&) = delete;
  XLink& operator=(const XLink&) = delete;

  bool direct_rendering() const override {
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0, event = 0, error = 0;
      if (XQueryExtension(display_, name, &opcode, &event, &error)) return true;
    }
    return false;
  }

  bool window_manager_runs() const override { return manager_runs(display_); }

  void focus(SDL_Window* window) override {
    SDL_SysWMinfo info;
    if (!wm_info(window, info) || manager_runs(display_)) return;
    XSync(display_, False);
    auto* const previous = XSetErrorHandler(ignore_error);
    XSetInputFocus(display_, info.info.x11.window, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
    XSetErrorHandler(previous);
  }

  void take_keys(std::vector<RawEvent>& out, uint64_t now) override {
    {
      // Nothing came in since the last take while the watcher has been looking: nothing to
      // read, and no read of the connection (a system call each) on every look for input.
      const std::lock_guard<std::mutex> hold(mutex_);
      if (watching_) return;
    }
    // Everything X has sent, in one go: a flood costs in proportion to its size.
    while (XPending(keys_display_) > 0) {
      XEvent e;
      XNextEvent(keys_display_, &e);
      read(e, now, out);
    }
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      watching_ = true;
    }
    armed_.notify_one();
  }

 private:
  void close_keys() {
    if (keys_display_) XCloseDisplay(keys_display_);
    keys_display_ = nullptr;
    for (int& fd : stop_) {
      if (fd >= 0) close(fd);
      fd = -1;
    }
  }

  // The watcher's thread: once the keys have been taken, waits until more come in on the
  // connection (it reads nothing itself), and then pushes one event to end SDL's wait. The keys
  // are read by take_keys(), on the game's thread, and stamped when read there.
  void watch() {
    pollfd waits[2] = {{ConnectionNumber(keys_display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
    while (true) {
      {
        std::unique_lock<std::mutex> hold(mutex_);
        armed_.wait(hold, [this] { return watching_ || stop_watching_; });
        if (stop_watching_) return;
      }
      if (poll(waits, 2, -1) < 0 && errno != EINTR) return;
      if (waits[1].revents != 0) return;
      if (waits[0].revents == 0) continue;
      {
        const std::lock_guard<std::mutex> hold(mutex_);
        watching_ = false;
      }
      SDL_Event e{};
      e.type = wake_type_;
      SDL_PushEvent(&e);
    }
  }

  // One event of the key reader's connection, as the input path takes it, to the end of batch.
  void read(XEvent& e, uint64_t now, std::vector<RawEvent>& batch) {
    if (e.type == FocusOut && e.xfocus.detail != NotifyInferior &&
        e.xfocus.detail != NotifyPointer) {
      // A key let go in another window is never reported here: held keys are forgotten, so
      // that the next press of one is not taken for its repeat.
      down_.reset();
      RawEvent lost;
      lost.kind = RawEvent::Kind::FocusLost;
      lost.at = now;
      batch.push_back(lost);
      return;
    }
    if (e.type != KeyPress && e.type != KeyRelease) return;
    const unsigned code = e.xkey.keycode & 0xff;
    if (e.type == KeyRelease) {
      // Where X cannot leave the releases out, a held key's repeat comes as a release and a
      // press at the same time: that release is none.
      if (!detectable_repeat_ && XEventsQueued(keys_display_, QueuedAfterReading) > 0) {
        XEvent next;
        XPeekEvent(keys_display_, &next);
        if (next.type == KeyPress && next.xkey.keycode == e.xkey.keycode &&
            next.xkey.time == e.xkey.time) {
          return;
        }
      }
      down_.reset(code);
    }
    RawEvent k;
    k.kind = e.type == KeyPress ? RawEvent::Kind::KeyDown : RawEvent::Kind::KeyUp;
    k.repeat = e.type == KeyPress && down_.test(code);
    if (e.type == KeyPress) down_.set(code);
    k.code = virtual_key(XLookupKeysym(&e.xkey, 0), num_lock_ && (e.xkey.state & num_lock_));
    k.shift = shift_state(e.xkey.state);
    k.at = now;
    batch.push_back(k);
  }

  Display* display_;  // SDL's
  Window game_, prompt_;
  uint32_t wake_type_;
  Display* keys_display_ = nullptr;  // the link's own, read on the game's thread alone
  int stop_[2] = {-1, -1};           // a byte written here ends the watcher's poll
  bool detectable_repeat_ = false;
  unsigned num_lock_ = 0;
  std::bitset<256> down_;  // keys held, by X key code
  std::thread watcher_;
  std::mutex mutex_;  // guards what follows
  std::condition_variable armed_;
  bool watching_ = false;  // the keys have been taken since the watcher last woke the game
  bool stop_watching_ = false;
};

// Xlib's own answer to a lost display prints its text and ends the program; ours says so in
// the game's words. Never returns (Xlib would end the program if it did).
int display_lost(Display* display) {
  std::fprintf(stderr, "pondrun: Pondrun lost its display %s (the X server went away).\n",
               display ? DisplayString(display) : "");
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

int16_t virtual_key(unsigned long keysym, bool num_lock) {
  const KeySym s = keysym;
  // Letters (either case, as layouts differ in which they list first), digits and function
  // keys by range; the rest from the table.
  if (s >= XK_a && s <= XK_z) return static_cast<int16_t>(65 + (s - XK_a));
  if (s >= XK_A && s <= XK_Z) return static_cast<int16_t>(65 + (s - XK_A));
  if (s >= XK_0 && s <= XK_9) return static_cast<int16_t>(48 + (s - XK_0));
  if (s >= XK_F1 && s <= XK_F12) return static_cast<int16_t>(112 + (s - XK_F1));
  struct Pair {
    KeySym x;
    int16_t vk;
  };
  static constexpr Pair kKeys[] = {
      {XK_Left, vk::Left},   {XK_Up, vk::Up},          {XK_Right, vk::Right},
      {XK_Down, vk::Down},   {XK_space, vk::Space},    {XK_Escape, vk::Escape},
      {XK_Return, vk::Return}, {XK_KP_Enter, vk::Return},  // the number pad's Enter is Enter too
      {XK_BackSpace, 8},     {XK_Tab, 9},              {XK_Shift_L, 16},
      {XK_Shift_R, 16},      {XK_Control_L, 17},       {XK_Control_R, 17},
      {XK_Alt_L, 18},        {XK_Alt_R, 18},
  };
  for (const Pair& p : kKeys) {
    if (p.x == s) return p.vk;
  }
  // The number pad's 8, 2, 4 and 6 by the key, by whichever of its two names the layout lists
  // first; NumLock's state decides.
  struct PadArrow {
    KeySym arrow, digit;
    int16_t vk;
  };
  static constexpr PadArrow kPad[] = {
      {XK_KP_Up, XK_KP_8, vk::Up},     {XK_KP_Down, XK_KP_2, vk::Down},
      {XK_KP_Left, XK_KP_4, vk::Left}, {XK_KP_Right, XK_KP_6, vk::Right},
  };
  for (const PadArrow& p : kPad) {
    if (s == p.arrow || s == p.digit) return num_lock ? 0 : p.vk;
  }
  return 0;
}

int16_t shift_state(unsigned state) {
  return static_cast<int16_t>(((state & ShiftMask) ? 1 : 0) | ((state & ControlMask) ? 2 : 0) |
                              ((state & Mod1Mask) ? 4 : 0));
}

std::unique_ptr<Link> link(SDL_Window* game, SDL_Window* prompt, uint32_t wake_type) {
  SDL_SysWMinfo info;
  if (!wm_info(game, info)) return nullptr;
  XSetIOErrorHandler(display_lost);
  SDL_SysWMinfo prompt_info;
  const Window prompt_window = wm_info(prompt, prompt_info) ? prompt_info.info.x11.window : 0;
  return std::make_unique<XLink>(info.info.x11.display, info.info.x11.window, prompt_window,
                                 wake_type);
}

}  // namespace pondrun::x11
