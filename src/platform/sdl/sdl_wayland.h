// The little the backend asks of a Wayland display beside SDL: whether it is still there. Built
// where the Wayland client library is; elsewhere the answer is always "not lost".
#pragma once

#include <string>

struct SDL_Window;

namespace pondrun::wayland {

// When the window is on a Wayland display whose compositor has gone away (SDL then only asks
// its event loop to quit, as if the player had closed the window): the line that says so,
// "Pondrun lost its display <name> (the Wayland compositor went away)."; else empty. Called
// on the event thread when SDL asks to quit; blocks not.
std::string lost_display(SDL_Window* window);

}  // namespace pondrun::wayland
