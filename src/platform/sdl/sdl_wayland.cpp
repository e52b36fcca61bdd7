// Whether the Wayland compositor behind a window is still there.
#include "platform/sdl/sdl_wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <wayland-client-core.h>

#include <cstdlib>

namespace pondrun::wayland {

std::string lost_display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display) {
    return "";
  }
  wl_display* display = info.info.wl.display;
  // An error on the connection, or its socket hung up: either way no compositor answers.
  pollfd socket{wl_display_get_fd(display), POLLIN, 0};
  const bool hung_up = poll(&socket, 1, 0) > 0 && (socket.revents & (POLLHUP | POLLERR));
  if (wl_display_get_error(display) == 0 && !hung_up) return "";
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return std::string("Pondrun lost its display ") + (name && *name ? name : "wayland-0") +
         " (the Wayland compositor went away).";
}

}  // namespace pondrun::wayland
