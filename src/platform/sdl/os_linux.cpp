// What the backend asks of Linux beside SDL: which display to use, and quiet while the sound
// device is probed (sdl_os.h).
#include "platform/sdl/sdl_os.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace pondrun::os {

namespace {
bool env_set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}
}  // namespace

bool display_named() {
  if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) return false;
  if (!env_set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  return true;
}

// X11 and Wayland hand SDL device pixels as they are.
void prefer_device_pixels() {}

// A Linux program file carries no icon: the window takes the picture file's.
bool use_program_icon(SDL_Window*) { return false; }

void quietly(const std::function<void()>& probe) {
  // stderr goes to /dev/null while probe runs, and back afterwards, also when it throws.
  struct Quiet {
    int saved = dup(STDERR_FILENO);
    Quiet() {
      const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
      if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
      if (null >= 0) close(null);
    }
    ~Quiet() {
      if (saved < 0) return;
      dup2(saved, STDERR_FILENO);
      close(saved);
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
  } quiet;
  probe();
}

}  // namespace pondrun::os
