// Independent readers for the generated files, so the tests look at them the way the game does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace pondrun::art::testing {

std::filesystem::path runtime_dir();
std::filesystem::path layout_dir();

struct GifImage {
    std::string signature;            // "GIF87a" or "GIF89a"
    std::vector<Colour> palette;      // global colour table
    int transparent_index = -1;       // from the graphics control extension, -1 if none
    int frames = 0;
    Canvas picture{1, 1};             // transparent pixels read back as kClear
};
// Decodes with giflib; fails the current test (and returns an empty image) on error.
GifImage read_gif(const std::filesystem::path& file);

// Loads a GIF or BMP through the game's own decoder, a PNG through libpng, as opaque RGB or
// kClear.
Canvas load_picture(const std::filesystem::path& file);

// One image of a Windows icon file, as its directory entry tells and its PNG decodes.
struct IconImage {
    int width = 0, height = 0;  // 256 is written as 0 in the directory
    int bits = 0;
    Canvas picture{1, 1};
};
// Reads the directory and decodes every image (each a PNG); fails the current test on a
// malformed file.
std::vector<IconImage> read_ico(const std::filesystem::path& file);

struct WaveFile {
    int format = 0;  // 1 = PCM
    int channels = 0;
    int sample_rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
    double seconds() const { return sample_rate ? static_cast<double>(samples.size()) / sample_rate : 0.0; }
};
// Walks the RIFF chunks; fails the current test on a malformed file.
WaveFile read_wave(const std::filesystem::path& file);

// How many of a picture's pixels in columns [x0, x1) and rows [y0, y1) (all rows by default) have
// colour `c`.
int count_colour(const Canvas& picture, Colour c, int x0, int x1, int y0 = 0, int y1 = -1);

}  // namespace pondrun::art::testing
