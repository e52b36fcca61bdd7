// Where the backend is built without X11 (Windows): no link to X, the backend relies on SDL
// alone.
#include "platform/sdl/sdl_x11.h"

namespace pondrun::x11 {

std::unique_ptr<Link> link(SDL_Window*, SDL_Window*, uint32_t) { return nullptr; }

}  // namespace pondrun::x11
