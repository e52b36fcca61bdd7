// A small pixel canvas and the drawing helpers every picture of the game is made with.
#pragma once

#include <cstdint>
#include <vector>

namespace pondrun::art {

// A colour is 0xRRGGBB; kClear marks a pixel that shows whatever lies beneath the picture.
using Colour = std::uint32_t;
inline constexpr Colour kClear = 0x1000000;

class Canvas {
public:
    Canvas(int width, int height, Colour fill = kClear);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Reading outside the canvas gives kClear; drawing outside it is ignored, so shapes may
    // hang over the edges.
    Colour at(int x, int y) const;
    void plot(int x, int y, Colour c);

    void fill_rect(int x, int y, int w, int h, Colour c);
    // The ellipse that fits the inclusive box x0..x1, y0..y1 (even and odd sizes stay symmetric).
    void fill_ellipse(int x0, int y0, int x1, int y1, Colour c);
    // A rectangle whose corners are rounded off with the given radius.
    void fill_rounded_rect(int x, int y, int w, int h, int radius, Colour c);
    // A line of the given pen width (1 = single pixels, wider pens stamp a round dot).
    void line(int x0, int y0, int x1, int y1, Colour c, int pen = 1);
    // Every clear pixel that touches (4-neighbour) an opaque one becomes `c`.
    void outline(Colour c);
    // Opaque pixels of `top`, placed with its corner at (x, y), cover this canvas.
    void overlay(const Canvas& top, int x = 0, int y = 0);
    // Copies the left half onto the right half, mirrored, for left-right symmetric figures.
    void mirror_left_onto_right();

    bool operator==(const Canvas& other) const = default;

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

Canvas mirrored(const Canvas& c);        // flipped left to right
Canvas rotated_clockwise(const Canvas& c);  // a quarter turn clockwise; needs a square canvas
Canvas scaled(const Canvas& c, int factor); // nearest-neighbour enlargement

// Deterministic pseudo-random numbers so every build draws the same pictures.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    std::uint32_t next();
    int between(int lo, int hi);  // inclusive
    bool chance(int percent) { return between(1, 100) <= percent; }

private:
    std::uint32_t state_;
};

}  // namespace pondrun::art
