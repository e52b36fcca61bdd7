// What the backend asks of Linux beside SDL: nothing so far (sdl_os.h).
#include "platform/sdl/sdl_os.h"

namespace pondrun::os {

// X11 and Wayland hand SDL device pixels as they are.
void prefer_device_pixels() {}

// A Linux program file carries no icon: the window takes the picture file's.
bool use_program_icon(SDL_Window*) { return false; }

}  // namespace pondrun::os
