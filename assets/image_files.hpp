// Writers for the picture files the game loads.
#pragma once

#include <filesystem>
#include <vector>

#include "canvas.hpp"

namespace pondrun::art {

// Silver stands for "see-through" in every GIF the game loads, so no opaque pixel may use it.
inline constexpr Colour kTransparentKey = 0xC0C0C0;

// One-frame GIF89a with a power-of-two palette whose single silver entry is marked transparent.
// Throws std::runtime_error when the picture uses silver, has over 255 colours, or cannot be
// written.
void write_gif(const Canvas& picture, const std::filesystem::path& file);

// Uncompressed 24-bit BMP; throws std::runtime_error if the picture has a clear pixel.
void write_bmp(const Canvas& picture, const std::filesystem::path& file);

// 32-bit PNG (clear pixels get zero alpha) for the desktop menu.
void write_png(const Canvas& picture, const std::filesystem::path& file);

// A Windows icon file holding each picture as a PNG image (32-bit, clear pixels see-through),
// for the program's icon resource. Throws std::runtime_error unless every picture is square and
// 1 to 256 pixels.
void write_ico(const std::vector<Canvas>& sizes, const std::filesystem::path& file);

}  // namespace pondrun::art
