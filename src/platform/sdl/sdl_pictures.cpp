// Picture decoding and resizing.
#include "platform/sdl/sdl_pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/platform.h"

namespace pondrun {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  throw FatalError("Cannot load picture " + path + ": " + reason);
}

// For each target position along one axis, the source positions it covers and how much of
// each, the weights adding up to 1.
struct Tap {
  int source;
  double weight;
};

std::vector<std::vector<Tap>> axis_taps(int from, int to) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;  // source units per target pixel
  for (int t = 0; t < to; ++t) {
    const double a = t * step, b = (t + 1) * step;
    for (int s = static_cast<int>(a); s < from && s < b; ++s) {
      const double cover = std::min<double>(b, s + 1) - std::max<double>(a, s);
      if (cover > 1e-9) taps[static_cast<size_t>(t)].push_back({s, cover / step});
    }
  }
  return taps;
}

// True when the file's name says it is a GIF picture.
bool named_gif(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".gif";
}

}  // namespace

SurfacePtr decode_picture(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) fail(path, "file not found");
  // A file named as a GIF must be one: another format under that name is a broken file, not a
  // picture to show.
  if (named_gif(path)) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    const bool gif = rw && IMG_isGIF(rw);
    if (rw) SDL_RWclose(rw);
    if (!gif) fail(path, "not a GIF picture");
  }
  // A damaged GIF still yields a partial picture; only the error message tells.
  SDL_ClearError();
  SurfacePtr raw(IMG_Load(path.c_str()));
  const std::string error = SDL_GetError();
  if (!raw) fail(path, error.empty() ? "cannot decode the file" : error);
  if (!error.empty()) fail(path, "damaged file (" + error + ")");
  // Converting to a format with alpha turns the colour key into transparent pixels.
  SurfacePtr argb(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) fail(path, SDL_GetError());
  return argb;
}

Pixels area_resize(const Pixels& source, int width, int height) {
  Pixels out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  const auto xs = axis_taps(source.width, width);
  const auto ys = axis_taps(source.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double a = 0, r = 0, g = 0, b = 0;  // colour premultiplied by alpha
      for (const Tap& ty : ys[static_cast<size_t>(y)]) {
        for (const Tap& tx : xs[static_cast<size_t>(x)]) {
          const uint32_t p =
              source.argb[static_cast<size_t>(ty.source) * source.width + tx.source];
          const double w = ty.weight * tx.weight;
          const double pa = ((p >> 24) & 0xff) * w;
          a += pa;
          r += ((p >> 16) & 0xff) * pa;
          g += ((p >> 8) & 0xff) * pa;
          b += (p & 0xff) * pa;
        }
      }
      uint32_t word = 0;
      if (a > 0) {
        auto channel = [](double v) {
          return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0));
        };
        word = channel(a) << 24 | channel(r / a) << 16 | channel(g / a) << 8 | channel(b / a);
      }
      out.argb[static_cast<size_t>(y) * width + x] = word;
    }
  }
  return out;
}

Pixels surface_pixels(SDL_Surface* argb) {
  Pixels p{argb->w, argb->h, std::vector<uint32_t>(static_cast<size_t>(argb->w) * argb->h)};
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    std::memcpy(&p.argb[static_cast<size_t>(y) * argb->w],
                static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                static_cast<size_t>(argb->w) * 4);
  }
  SDL_UnlockSurface(argb);
  return p;
}

SurfacePtr pixels_surface(const Pixels& pixels) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888));
  if (!s) throw FatalError(std::string("Out of memory for a picture: ") + SDL_GetError());
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                &pixels.argb[static_cast<size_t>(y) * pixels.width],
                static_cast<size_t>(pixels.width) * 4);
  }
  return s;
}

}  // namespace pondrun
