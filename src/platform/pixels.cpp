// The area-averaging resize.
#include "platform/pixels.h"

#include <algorithm>
#include <cstddef>

namespace pondrun {

namespace {

// For each target position along one axis, the source positions it covers and how much of
// each, the weights adding up to 1.
struct AreaTap {
  int source;
  double weight;
};

// Target pixel t covers source units t * step to (t + 1) * step. From 3 to 2 the step is 1.5:
// target 0 takes all of source 0 and half of 1, weights 2/3 and 1/3, and target 1 mirrors it.
std::vector<std::vector<AreaTap>> axis_taps(int from, int to) {
  std::vector<std::vector<AreaTap>> taps(static_cast<size_t>(to));
  const double step = static_cast<double>(from) / to;  // source units per target pixel
  for (int t = 0; t < to; ++t) {
    const double a = t * step, b = (t + 1) * step;
    for (int s = static_cast<int>(a); s < from && s < b; ++s) {
      const double cover = std::min<double>(b, s + 1) - std::max<double>(a, s);
      // Skips the slivers that rounding in a and b can leave at a pixel's edge.
      if (cover > 1e-9) taps[static_cast<size_t>(t)].push_back({s, cover / step});
    }
  }
  return taps;
}

}  // namespace

Pixels area_resize(const Pixels& source, int width, int height) {
  Pixels out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  // The axes are independent, so each is worked out once and a source pixel's share is the product
  // of its two weights.
  const auto xs = axis_taps(source.width, width);
  const auto ys = axis_taps(source.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double a = 0, r = 0, g = 0, b = 0;  // colour premultiplied by alpha
      for (const AreaTap& ty : ys[static_cast<size_t>(y)]) {
        for (const AreaTap& tx : xs[static_cast<size_t>(x)]) {
          const uint32_t p =
              source.argb[static_cast<size_t>(ty.source) * source.width + tx.source];
          const double w = ty.weight * tx.weight;
          const double pa = ((p >> 24) & 0xff) * w;
          // Half opaque red and half transparent gives a = 127.5 and r = 255 * 127.5; dividing r
          // by a below restores full red at alpha 128.
          a += pa;
          r += ((p >> 16) & 0xff) * pa;
          g += ((p >> 8) & 0xff) * pa;
          b += (p & 0xff) * pa;
        }
      }
      uint32_t word = 0;
      // With no alpha there is nothing to divide by, and the pixel stays 0.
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

}  // namespace pondrun
