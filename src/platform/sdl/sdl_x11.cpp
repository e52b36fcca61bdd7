// X11 calls next to SDL's, on the display connection SDL has opened.
#include "platform/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <initializer_list>

namespace pondrun::x11 {

namespace {

bool wm_info(SDL_Window* window, SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return window && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
         info.subsystem == SDL_SYSWM_X11;
}

// A window manager that follows the desktop conventions names its own window on the root.
bool window_manager_runs(Display* display) {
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

// The focus may go to a window that another program has just closed: that error is no fault.
int ignore_error(Display*, XErrorEvent*) { return 0; }

// Sets _NET_WM_WINDOW_TYPE to _NET_WM_WINDOW_TYPE_DIALOG, read when the window is shown.
void mark_as_dialog(Display* display, Window window) {
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
}

void ignore_key_releases(Display* display, Window window) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return;
  XSelectInput(display, window, attributes.your_event_mask & ~KeyReleaseMask);
}

class XLink final : public Link {
 public:
  XLink(Display* display, Window game, Window prompt)
      : display_(display), game_(game), prompt_(prompt) {}

  bool direct_rendering() const override {
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
      int opcode = 0, event = 0, error = 0;
      if (XQueryExtension(display_, name, &opcode, &event, &error)) return true;
    }
    return false;
  }

  bool window_manager_runs() const override { return x11::window_manager_runs(display_); }

  bool raw_key(const SDL_Event& event, bool& to_prompt, bool& alt) const override {
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
      return false;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return false;
    to_prompt = prompt_ != 0 && x.xkey.window == prompt_;
    alt = (x.xkey.state & Mod1Mask) != 0;
    return true;
  }

 private:
  Display* display_;
  Window game_, prompt_;
};

}  // namespace

std::unique_ptr<Link> link(SDL_Window* game, SDL_Window* prompt) {
  SDL_SysWMinfo info;
  if (!wm_info(game, info)) return nullptr;
  Display* display = info.info.x11.display;
  const Window game_window = info.info.x11.window;
  SDL_SysWMinfo prompt_info;
  const Window prompt_window = wm_info(prompt, prompt_info) ? prompt_info.info.x11.window : 0;
  if (prompt_window) mark_as_dialog(display, prompt_window);
  ignore_key_releases(display, game_window);
  XFlush(display);
  return std::make_unique<XLink>(display, game_window, prompt_window);
}

SavedFocus::SavedFocus(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!wm_info(window, info) || window_manager_runs(info.info.x11.display)) return;
  Window focus = 0;
  XGetInputFocus(info.info.x11.display, &focus, &revert_to_);
  display_ = info.info.x11.display;
  focus_ = focus;
}

void SavedFocus::put() const {
  if (!display_) return;
  auto* display = static_cast<Display*>(display_);
  XSync(display, False);
  auto* const previous = XSetErrorHandler(ignore_error);
  XSetInputFocus(display, static_cast<Window>(focus_), revert_to_, CurrentTime);
  XSync(display, False);
  XSetErrorHandler(previous);
}

}  // namespace pondrun::x11
