// What the backend asks of the OS beside SDL, one implementation per OS (os_linux.cpp,
// os_windows.cpp). Called on the game's thread.
#pragma once

#include <functional>

struct SDL_Window;

namespace pondrun::os {

// Called once before SDL opens its video, unless SDL_VIDEODRIVER chooses the driver by hand.
// False when the environment names no display to connect to (Linux: neither DISPLAY nor
// WAYLAND_DISPLAY; Windows always has its own). Without a Wayland display only X11 can work,
// and SDL is told to take it: trying the others too would only add noise.
bool display_named();

// Called once before SDL opens its video. On Windows the process becomes aware of each
// monitor's scale, so that Windows never stretches the window's pixels and SDL's sizes are
// device pixels; elsewhere SDL's sizes are device pixels already.
void prefer_device_pixels();

// Gives the window the program's own icon where the program file carries one (Windows: every
// size of its icon resource, the ones Windows asks for on the window's monitor). False when it
// has none, and the window takes its icon from the picture file instead.
bool use_program_icon(SDL_Window* window);

// Runs probe (opening the sound device) with stderr quiet. Probing a Linux machine without a
// sound card makes the ALSA library print a screenful of lines of its own; the game then runs
// silent, which is no fault. Windows' sound drivers print nothing: there probe just runs.
void quietly(const std::function<void()>& probe);

}  // namespace pondrun::os
