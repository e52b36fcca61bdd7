// The window's icon.
#include "platform/sdl/sdl_icon.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "platform/platform.h"
#include "platform/sdl/sdl_files.h"

namespace pondrun {

// Decodes the picture and returns it as it is when its longer side fits the limit, else a shrunken
// copy. A FatalError or a lack of memory ends in nullptr, so an icon never stops the program.
SurfacePtr window_icon(const std::string& path) {
  if (file_kind(path) == FileKind::Missing) return nullptr;
  try {
    SurfacePtr icon = decode_picture(path);
    const int side = std::max(icon->w, icon->h);
    if (side <= kMaxIconSide) return icon;
    // Averaged over the area each pixel covers, so that thin lines survive the shrinking.
    const int width = std::max(1, static_cast<int>(static_cast<long>(icon->w) * kMaxIconSide / side));
    // A 1024 by 2 picture gives 2 * 256 / 1024 = 0 here, raised to 1 so that a row remains.
    const int height = std::max(1, static_cast<int>(static_cast<long>(icon->h) * kMaxIconSide / side));
    return pixels_surface(area_resize(surface_pixels(icon.get()), width, height));
  } catch (const FatalError& e) {
    std::fprintf(stderr, "pondrun: the window has no icon: %s\n", e.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "pondrun: the window has no icon: no memory to shrink %s\n", path.c_str());
  }
  return nullptr;
}

}  // namespace pondrun
