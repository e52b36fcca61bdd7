// Where the backend is built without the Wayland client library: no Wayland display to lose.
#include "platform/sdl/sdl_wayland.h"

namespace pondrun::wayland {

std::string lost_display(SDL_Window*) { return ""; }

}  // namespace pondrun::wayland
