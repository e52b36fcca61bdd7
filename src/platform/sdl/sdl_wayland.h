// The little the backend asks of a Wayland display beside SDL: windows without EGL, and whether
// the display is still there. Built where the Wayland client library is; elsewhere there are
// no bare windows and the answer is always "not lost".
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;

namespace pondrun::wayland {

// Makes windows created from now on with bare_window_flags() bare: a wl_surface of their own and
// no EGL surface, so no graphics library is loaded for them; they are drawn in shared memory
// (sdl_wayland_shm.h). Called once, after SDL's video has started and before any window is
// created; blocks not. False (and the flags stay 0) on any other video driver, or where the
// loader that makes a window bare cannot be loaded (no /proc, no memory files).
bool use_bare_windows();
// The SDL_CreateWindow flags of a bare window: 0 until use_bare_windows() succeeded.
uint32_t bare_window_flags();
// Whether `window` was created bare.
bool is_bare(SDL_Window* window);

// When the window is on a Wayland display whose compositor has gone away (SDL then only asks
// its event loop to quit, as if the player had closed the window): the line that says so,
// "Pondrun lost its display <name> (the Wayland compositor went away)."; else empty. Called
// on the event thread when SDL asks to quit; blocks not.
std::string lost_display(SDL_Window* window);

}  // namespace pondrun::wayland
