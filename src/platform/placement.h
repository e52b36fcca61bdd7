// Where the 601x433 field sits on a screen: one rule for the desktop window, full screen and the
// browser page alike.
#pragma once

#include "platform/playfield.h"

namespace pondrun {

// The field's place in a room of device pixels: enlarged by `scale` into the rectangle x, y, w, h,
// the rest letterbox.
struct Placement {
  double scale = 1;   // device pixels per field pixel
  bool whole = true;  // a whole factor: every field pixel a scale x scale block
  int x = 0, y = 0;
  int w = kFieldWidthPixels, h = kFieldHeightPixels;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// The placement in a room of room_w x room_h units (window pixels, or CSS pixels in a browser)
// on a screen of pixel_ratio device pixels per unit. The largest whole factor, as long as it
// fills at least three quarters of what the largest factor of all would; below that (a laptop's
// 1366x768 only takes 1x) the exact factor that fits, with every field pixel equally wide (the
// backends mix colours only across the edges between field pixels). A room smaller than the
// field shrinks it by the exact factor too, so the whole field always shows. Centred.
Placement place_field(double room_w, double room_h, double pixel_ratio = 1);

}  // namespace pondrun
