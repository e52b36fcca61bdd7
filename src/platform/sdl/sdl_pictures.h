// Picture files into pixels: GIF through giflib, BMP through SDL's own loader, both checked
// before memory is spent on them; and the area-averaging resize used for sprites that are
// stretched into a box of another size.
#pragma once

#include <SDL_surface.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/pixels.h"

namespace pondrun {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Nothing the game draws comes near these; a picture beyond them is refused unread.
constexpr int kMaxPictureSide = 4096;                  // pixels
constexpr size_t kMaxPictureFileBytes = 4 << 20;       // bytes

// The size in pixels a picture must have; 0 by 0 takes any size within the limits.
struct PictureSize {
  int width = 0, height = 0;
};

// Decodes a picture file into a 32-bit ARGB surface; the transparent entry of a GIF becomes
// alpha 0. Throws FatalError("Cannot load picture <path>: <reason>") for a missing, unreadable,
// foreign, damaged, oversized or fully transparent picture, including a GIF cut short, for one
// of another size than expected (read from its header, before the pixels get memory), and
// when memory runs out on the way.
SurfacePtr decode_picture(const std::string& path, PictureSize expected = {});
// The same for a file's bytes already read; path names it in messages and says by its
// extension whether it must be a GIF.
SurfacePtr decode_picture_bytes(const std::string& path, const std::string& bytes,
                                PictureSize expected = {});

// The pixels of a 32-bit ARGB surface, and back.
Pixels surface_pixels(SDL_Surface* argb);
SurfacePtr pixels_surface(const Pixels& pixels);

}  // namespace pondrun
