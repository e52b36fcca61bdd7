// A small fixture for the composer's and the screen plan's tests: a label and a sprite as the
// layout table would hold them, with the field's width in pixels.
#pragma once

#include <string>

#include "platform/composer.h"

namespace pondrun::testing {

constexpr int kW = Composer::kWidth;

// A label in twips: yellow bold 18 point Arial on dark blue (24 px: 14.4 px a character in the
// headless backend's fixed metrics).
inline Element label(float left, float top, float width, float height, const std::string& caption) {
  Element e;
  e.kind = ElementKind::Label;
  e.name = "lbl";
  e.left = left, e.top = top, e.width = width, e.height = height;
  e.back = {0, 0, 128};
  e.fore = {255, 255, 0};
  e.font = {"Arial", 18, true};
  e.caption = caption;
  return e;
}

// A sprite at a place in twips showing a picture the composer holds, of width x height pixels.
inline Element sprite(int picture, float left, float top, int width = 4, int height = 4) {
  Element e;
  e.left = left, e.top = top;
  e.picture = {picture, width, height};
  return e;
}

}  // namespace pondrun::testing
