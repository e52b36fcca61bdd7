// Picture files into pixels: decoding with SDL2_image, and the area-averaging resize used for
// sprites that are stretched into a box of another size.
#pragma once

#include <SDL_surface.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pondrun {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Decodes a picture file into a 32-bit ARGB surface; a colour-keyed picture (GIF transparency)
// gets alpha 0 where the key was. Throws FatalError("Cannot load picture <path>: <reason>") for
// a missing, unreadable, foreign or damaged file, including a GIF cut short.
SurfacePtr decode_picture(const std::string& path);

// Pixels as 0xAARRGGBB words, row after row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// Resizes by averaging the area each target pixel covers, weighted by alpha so that the colour
// of transparent pixels never bleeds into the edge. Good for shrinking, where sampling the
// nearest pixel drops whole rows; enlarging gives soft edges. Sizes must be at least 1.
Pixels area_resize(const Pixels& source, int width, int height);

// The pixels of a 32-bit ARGB surface, and back.
Pixels surface_pixels(SDL_Surface* argb);
SurfacePtr pixels_surface(const Pixels& pixels);

}  // namespace pondrun
