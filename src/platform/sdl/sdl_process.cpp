// The process, what every system shares of it: the environment, a refused display and the
// report of a fault that ends the game.
#include "platform/sdl/sdl_process.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace pondrun {

namespace {
// Set when the program found no display to show anything on.
bool no_display = false;
}  // namespace

bool SdlProcess::env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

void SdlProcess::refuse_display(const std::string& message) {
  no_display = true;
  throw FatalError(message);
}

bool SdlProcess::display_refused() { return no_display; }

void SdlProcess::report_fatal(const std::string& message) {
  std::fprintf(stderr, "pondrun: %s\n", message.c_str());
  std::fflush(stderr);
  // Fails fast when the display cannot be reached; the line on stderr is there regardless.
  if (!display_refused() && ready_message_box()) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pondrun", message.c_str(), nullptr);
  }
}

}  // namespace pondrun
