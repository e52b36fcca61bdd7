// The window's icon, read from a picture file and made fit for the window system.
#pragma once

#include <string>

#include "platform/sdl/sdl_pictures.h"

namespace pondrun {

// Window systems take icons up to this many pixels a side (X refuses one of 2048 outright).
constexpr int kMaxIconSide = 256;

// The icon in the picture file at path, ready for SDL_SetWindowIcon, or nullptr for none: a
// missing file leaves the window without, silently; a broken one too, with a line on stderr.
// A larger picture is shrunk to kMaxIconSide on its longer side, keeping its proportions.
SurfacePtr window_icon(const std::string& path);

}  // namespace pondrun
