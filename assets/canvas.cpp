/*
 * Keeps the pixels row by row in one vector and draws through plot, which drops whatever falls
 * outside the canvas, while at reads kClear there. Larger shapes are built from smaller ones, such
 * as thick lines from stamped ellipses. The free functions leave their argument alone and return a
 * new canvas. Dice yields a sequence fixed by its seed, so an extra call shifts every later
 * number.
 */
#include "canvas.hpp"

#include <cstdlib>
#include <stdexcept>

namespace pondrun::art {

Canvas::Canvas(int width, int height, Colour fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("canvas needs a positive size");
}

Colour Canvas::at(int x, int y) const {
    return contains(x, y) ? pixels_[static_cast<std::size_t>(y) * width_ + x] : kClear;
}

void Canvas::plot(int x, int y, Colour c) {
    if (contains(x, y)) pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Canvas::fill_rect(int x, int y, int w, int h, Colour c) {
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) plot(col, row, c);
}

void Canvas::fill_ellipse(int x0, int y0, int x1, int y1, Colour c) {
    // Test each pixel centre against the ellipse inscribed in the box's outer edges.
    const double cx = (x0 + x1 + 1) / 2.0, cy = (y0 + y1 + 1) / 2.0;
    const double rx = (x1 - x0 + 1) / 2.0, ry = (y1 - y0 + 1) / 2.0;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // For the box 0..3 both centre and radius are 2, so columns 0 and 3 get dx -0.75 and
            // +0.75 and stay symmetric.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) plot(x, y, c);
        }
    }
}

// Two crossing bars leave the corners open and four circles of width 2 * radius fill them. That
// width must fit into w and h, or the circles reach outside the rectangle.
void Canvas::fill_rounded_rect(int x, int y, int w, int h, int radius, Colour c) {
    const int d = 2 * radius;
    fill_rect(x + radius, y, w - d, h, c);
    fill_rect(x, y + radius, w, h - d, c);
    for (int cx : {x, x + w - d})
        for (int cy : {y, y + h - d}) fill_ellipse(cx, cy, cx + d - 1, cy + d - 1, c);
}

// Bresenham's algorithm, with dy kept negative so that one error term serves all directions. From
// (0, 0) to (2, 1) it visits (0, 0), (1, 1) and (2, 1).
void Canvas::line(int x0, int y0, int x1, int y1, Colour c, int pen) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        if (pen <= 1) {
            plot(x0, y0, c);
        } else {
            // An even pen has no middle pixel and leans right and down: pen 4 covers -1..2, pen 3
            // covers -1..1.
            const int lo = -(pen - 1) / 2, hi = pen / 2;
            fill_ellipse(x0 + lo, y0 + lo, x0 + hi, y0 + hi, c);
        }
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Canvas::outline(Colour c) {
    // Neighbours are read from a copy; otherwise fresh outline pixels would count as opaque and
    // spread across the canvas.
    const Canvas before = *this;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (before.at(x, y) != kClear) continue;
            if (before.at(x - 1, y) != kClear || before.at(x + 1, y) != kClear ||
                before.at(x, y - 1) != kClear || before.at(x, y + 1) != kClear)
                plot(x, y, c);
        }
    }
}

void Canvas::overlay(const Canvas& top, int x, int y) {
    for (int row = 0; row < top.height(); ++row)
        for (int col = 0; col < top.width(); ++col)
            if (top.at(col, row) != kClear) plot(x + col, y + row, top.at(col, row));
}

// Clear pixels are copied too, so anything drawn on the right half beforehand is lost. An odd
// width keeps its middle column.
void Canvas::mirror_left_onto_right() {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_ / 2; ++x) plot(width_ - 1 - x, y, at(x, y));
}

Canvas mirrored(const Canvas& c) {
    Canvas out(c.width(), c.height());
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) out.plot(c.width() - 1 - x, y, c.at(x, y));
    return out;
}

Canvas rotated_clockwise(const Canvas& c) {
    if (c.width() != c.height()) throw std::invalid_argument("only square pictures turn in place");
    const int n = c.width();
    Canvas out(n, n);
    // What was at the top edge moves to the right edge.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) out.plot(x, y, c.at(y, n - 1 - x));
    return out;
}

Canvas scaled(const Canvas& c, int factor) {
    Canvas out(c.width() * factor, c.height() * factor);
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) out.plot(x, y, c.at(x / factor, y / factor));
    return out;
}

std::uint32_t Dice::next() {
    // xorshift32: tiny, fast and the same on every platform (zero would stick, so skip it).
    if (state_ == 0) state_ = 0x9E3779B9u;
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Needs hi >= lo. For 2..4 the remainder is 0..2, which is added to 2.
int Dice::between(int lo, int hi) {
    return lo + static_cast<int>(next() % static_cast<std::uint32_t>(hi - lo + 1));
}

}  // namespace pondrun::art
