// What the backend asks of the OS beside SDL, one implementation per OS (os_linux.cpp,
// os_windows.cpp). Called on the game's thread.
#pragma once

struct SDL_Window;

namespace pondrun::os {

// Called once before SDL opens its video. On Windows the process becomes aware of each
// monitor's scale, so that Windows never stretches the window's pixels and SDL's sizes are
// device pixels; elsewhere SDL's sizes are device pixels already.
void prefer_device_pixels();

// Gives the window the program's own icon where the program file carries one (Windows: every
// size of its icon resource, the ones Windows asks for on the window's monitor). False when it
// has none, and the window takes its icon from the picture file instead.
bool use_program_icon(SDL_Window* window);

}  // namespace pondrun::os
