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

}  // namespace

uint64_t window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  return wm_info(window, info) ? info.info.x11.window : 0;
}

uint64_t key_window(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
      event.syswm.msg->subsystem != SDL_SYSWM_X11) {
    return 0;
  }
  const XEvent& x = event.syswm.msg->msg.x11.event;
  return x.type == KeyPress || x.type == KeyRelease ? x.xkey.window : 0;
}

bool without_window_manager(SDL_Window* window) {
  SDL_SysWMinfo info;
  return wm_info(window, info) && !window_manager_runs(info.info.x11.display);
}

bool direct_rendering(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!wm_info(window, info)) return false;
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(info.info.x11.display, name, &opcode, &event, &error)) return true;
  }
  return false;
}

void ignore_key_releases(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!wm_info(window, info)) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return;
  XSelectInput(info.info.x11.display, info.info.x11.window,
               attributes.your_event_mask & ~KeyReleaseMask);
  XFlush(info.info.x11.display);
}

int key_alt(const SDL_Event& event) {
  if (key_window(event) == 0) return -1;
  return (event.syswm.msg->msg.x11.event.xkey.state & Mod1Mask) != 0 ? 1 : 0;
}

void mark_as_dialog(SDL_Window* window) {
  SDL_SysWMinfo info;
  if (!wm_info(window, info)) return;
  Display* display = info.info.x11.display;
  const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, info.info.x11.window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  XFlush(display);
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
