// Windows without EGL on a Wayland display, and whether its compositor is still there.
#include "platform/sdl/sdl_wayland.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_vulkan.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client-core.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace pondrun {

namespace embedded {
// sdl_wayland_loader.c as built, carried by the program (embed_file.cmake).
extern const unsigned char wayland_loader[];
extern const std::size_t wayland_loader_size;
}  // namespace embedded

namespace wayland {

namespace {

uint32_t bare_flags = 0;

// Writes the loader into a memory file; its descriptor, or -1.
int loader_file() {
  const int fd = memfd_create("pondrun-wayland-loader", MFD_CLOEXEC);
  if (fd < 0) return -1;
  size_t done = 0;
  while (done < embedded::wayland_loader_size) {
    const ssize_t n = write(fd, embedded::wayland_loader + done, embedded::wayland_loader_size - done);
    if (n <= 0) {
      close(fd);
      return -1;
    }
    done += static_cast<size_t>(n);
  }
  return fd;
}

}  // namespace

bool use_bare_windows() {
  if (bare_flags) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "wayland") != 0) return false;
  // SDL makes an EGL surface for every Wayland window but a Vulkan one, and a Vulkan window
  // needs only a loader that names the Wayland surface extensions: ours, loaded from memory.
  const int fd = loader_file();
  if (fd < 0) return false;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  const bool loaded = SDL_Vulkan_LoadLibrary(path.c_str()) == 0;
  close(fd);  // the loaded module keeps its own mapping
  if (loaded) bare_flags = SDL_WINDOW_VULKAN;
  return loaded;
}

uint32_t bare_window_flags() { return bare_flags; }

bool is_bare(SDL_Window* window) {
  return bare_flags && window && (SDL_GetWindowFlags(window) & bare_flags) == bare_flags;
}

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

}  // namespace wayland
}  // namespace pondrun
