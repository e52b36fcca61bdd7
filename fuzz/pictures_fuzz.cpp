// Fuzz target: any bytes through the picture loader, as a file named like a GIF and like a
// bitmap. It must refuse what it cannot show with a FatalError, never crash or run wild.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/sdl_pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"fuzz.gif", "fuzz.bmp"}) {
    try {
      const pondrun::SurfacePtr picture = pondrun::decode_picture_bytes(name, bytes);
      // Read every pixel, so that a surface smaller than it claims shows up.
      const pondrun::Pixels pixels = pondrun::surface_pixels(picture.get());
      uint32_t any = 0;
      for (uint32_t p : pixels.argb) any |= p;
      if (pixels.argb.size() != static_cast<size_t>(picture->w) * picture->h) __builtin_trap();
      (void)any;
    } catch (const pondrun::FatalError&) {
    }
  }
  return 0;
}
