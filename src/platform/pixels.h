// Pictures as plain pixels, shared by every backend: 0xAARRGGBB words, row after row, and the
// area-averaging resize used for sprites stretched into a box of another size.
#pragma once

#include <cstdint>
#include <vector>

namespace pondrun {

// Pixels as 0xAARRGGBB words, row after row.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint32_t> argb;
};

// Resizes by averaging the area each target pixel covers, weighted by alpha so that the colour
// of transparent pixels never bleeds into the edge. Good for shrinking, where sampling the
// nearest pixel drops whole rows; enlarging gives soft edges. Sizes must be at least 1.
Pixels area_resize(const Pixels& source, int width, int height);

// a over b by a weight of 0 (all b) to 255 (all a), such as a's alpha; the result is opaque.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t w = weight + (weight >> 7);  // 0..256
  const uint32_t keep = 256 - w;
  const uint32_t rb = ((a & 0xff00ff) * w + (b & 0xff00ff) * keep + 0x800080) >> 8;
  const uint32_t g = ((a & 0xff00) * w + (b & 0xff00) * keep + 0x8000) >> 8;
  return 0xff000000u | (rb & 0xff00ff) | (g & 0xff00);
}

}  // namespace pondrun
