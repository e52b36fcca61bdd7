// The placement rule of the field on any screen.
#include "platform/placement.h"

#include <algorithm>
#include <cmath>

namespace pondrun {

Placement place_field(double room_w, double room_h, double pixel_ratio) {
  constexpr int kW = kFieldWidthPixels, kH = kFieldHeightPixels;
  // A whole factor must fill at least this much of the largest factor that fits.
  constexpr double kWholeFills = 0.75;
  const double ratio = pixel_ratio > 0 && std::isfinite(pixel_ratio) ? pixel_ratio : 1;
  // The room in whole device pixels; a room of no size still places a field of one pixel.
  const auto device = [ratio](double units) {
    return std::isfinite(units) ? std::max(1.0, std::floor(units * ratio + 1e-6)) : 1.0;
  };
  const double width = device(room_w), height = device(room_h);
  Placement p;
  const double fits = std::min(width / kW, height / kH);
  const double whole = std::floor(fits);
  if (whole >= 1 && whole / fits >= kWholeFills) {
    p.scale = whole;
    p.w = kW * static_cast<int>(whole);
    p.h = kH * static_cast<int>(whole);
  } else {
    p.scale = fits;
    p.whole = false;
    p.w = std::clamp(static_cast<int>(std::floor(kW * fits + 1e-6)), 1, static_cast<int>(width));
    p.h = std::clamp(static_cast<int>(std::floor(kH * fits + 1e-6)), 1, static_cast<int>(height));
  }
  p.x = (static_cast<int>(width) - p.w) / 2;
  p.y = (static_cast<int>(height) - p.h) / 2;
  return p;
}

}  // namespace pondrun
