// Pictures described as shapes on a square grid, for the icons the desktop shows at any size:
// one description is drawn into pixels at each size and written out as SVG.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "canvas.hpp"

namespace pondrun::art {

struct Point {
    double x, y;
};

// A picture on a grid of `size` x `size` units; each shape covers the ones added before it.
class Drawing {
public:
    explicit Drawing(double size) : size_(size) {}

    void rect(double x, double y, double w, double h, Colour c);
    void ellipse(double cx, double cy, double rx, double ry, Colour c);
    // A line through the points drawn with a round pen `width` units wide.
    void stroke(std::vector<Point> points, double width, Colour c);

    double size() const { return size_; }

    // Every pixel is the mean colour of a grid of samples inside it, so edges are smoothed at
    // the size asked for instead of being copied up from a smaller picture.
    Canvas rasterised(int pixels) const;
    // The same shapes as an SVG document shown at `pixels` by default.
    std::string svg(int pixels) const;

private:
    enum class Kind { Rect, Ellipse, Stroke };
    struct Shape {
        Kind kind;
        Colour colour;
        double a, b, c, d;          // rect: x, y, w, h; ellipse: cx, cy, rx, ry; stroke: pen width
        std::vector<Point> points;  // stroke only
        bool covers(double x, double y) const;
    };
    double size_;
    std::vector<Shape> shapes_;
};

void write_svg(const Drawing& drawing, int pixels, const std::filesystem::path& file);

}  // namespace pondrun::art
