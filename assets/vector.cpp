/*
 * Keeps a picture as a list of shapes in the order they were added and renders it in two ways that
 * must agree. The pixel route asks, for many sample points, which shape lies on top, searching the
 * list from the newest back; the SVG route writes the list from the oldest on, since SVG paints
 * later elements over earlier ones. Both read the same four numbers of a shape, whose meaning
 * depends on its kind, so a new kind needs a case in each.
 */
#include "vector.hpp"

#include <algorithm>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "file_bytes.hpp"

namespace pondrun::art {
namespace {

// The distance from p to the segment a-b, squared.
double segment_distance2(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    // Clamping to the segment's ends is what makes a stroke's caps round. For a = (0,0), b =
    // (10,0) and p = (13,4), t falls from 1.3 to 1 and the result is 9 + 16 = 25.
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return ex * ex + ey * ey;
}

// A colour as SVG writes it, #RRGGBB.
std::string hex(Colour c) {
    std::ostringstream text;
    // The zero fill keeps leading zeros, so 0x0000FF becomes #0000FF rather than #FF.
    text << '#' << std::uppercase << std::hex << std::setw(6) << std::setfill('0') << c;
    return text.str();
}

}  // namespace

void Drawing::rect(double x, double y, double w, double h, Colour c) {
    shapes_.push_back({Kind::Rect, c, x, y, w, h, {}});
}

void Drawing::ellipse(double cx, double cy, double rx, double ry, Colour c) {
    shapes_.push_back({Kind::Ellipse, c, cx, cy, rx, ry, {}});
}

void Drawing::stroke(std::vector<Point> points, double width, Colour c) {
    if (points.empty()) throw std::invalid_argument("a stroke needs a point");
    // The pen width travels in the first number, where both the coverage test and the SVG writer
    // look for it.
    shapes_.push_back({Kind::Stroke, c, width, 0, 0, 0, std::move(points)});
}

bool Drawing::Shape::covers(double x, double y) const {
    switch (kind) {
        case Kind::Rect:
            // The right and bottom edges are left out, so two rectangles that share an edge never
            // both claim a point on it.
            return x >= a && x < a + c && y >= b && y < b + d;
        case Kind::Ellipse: {
            const double dx = (x - a) / c, dy = (y - b) / d;
            return dx * dx + dy * dy <= 1.0;
        }
        case Kind::Stroke: {
            // Half the width, squared, to compare with squared distances and spare a square root:
            // width 3 gives 2.25.
            const double r2 = a * a / 4;
            for (std::size_t i = 0; i < points.size(); ++i)
                if (segment_distance2({x, y}, points[i], points[i + 1 < points.size() ? i + 1 : i]) <= r2)
                    return true;
            return false;
        }
    }
    return false;
}

Canvas Drawing::rasterised(int pixels) const {
    if (pixels <= 0) throw std::invalid_argument("a picture needs a positive size");
    // At least 4 x 4 samples a pixel, more for the small sizes where each edge pixel shows.
    const int samples = std::max(4, 128 / pixels);
    // The side of one sample cell in grid units: a 32-unit drawing at 16 pixels takes 8 samples a
    // side, so 32 / 16 / 8 = 0.25.
    const double unit = size_ / pixels / samples;
    Canvas out(pixels, pixels);
    for (int py = 0; py < pixels; ++py) {
        for (int px = 0; px < pixels; ++px) {
            unsigned r = 0, g = 0, b = 0, opaque = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // The 0.5 puts each sample at the middle of its cell, so in that example the
                    // first lies at 0.125.
                    const double x = ((px * samples + sx) + 0.5) * unit, y = ((py * samples + sy) + 0.5) * unit;
                    const auto top = std::find_if(shapes_.rbegin(), shapes_.rend(),
                                                  [&](const Shape& s) { return s.covers(x, y); });
                    // A sample that hits no shape is left out of the sums and the count, so it
                    // does not darken the mean.
                    if (top == shapes_.rend()) continue;
                    r += (top->colour >> 16) & 0xFF;
                    g += (top->colour >> 8) & 0xFF;
                    b += top->colour & 0xFF;
                    ++opaque;
                }
            }
            // A pixel no shape reaches stays clear; partly covered ones take the shapes' mean.
            if (opaque == 0) continue;
            // Adding half the divisor rounds to the nearest value instead of down: a sum of 7 over
            // 4 samples gives (7 + 2) / 4 = 2.
            const unsigned half = opaque / 2;
            out.plot(px, py, ((r + half) / opaque) << 16 | ((g + half) / opaque) << 8 | ((b + half) / opaque));
        }
    }
    return out;
}

std::string Drawing::svg(int pixels) const {
    std::ostringstream out;
    // The viewBox is in grid units, so coordinates go out unscaled and the pixel size sets only
    // the default display size.
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << pixels << "\" height=\"" << pixels
        << "\" viewBox=\"0 0 " << size_ << ' ' << size_ << "\">\n";
    for (const Shape& s : shapes_) {
        switch (s.kind) {
            case Kind::Rect:
                // The last attribute's quote stays open here and for the ellipse; the shared fill
                // line after the switch closes it.
                out << "  <rect x=\"" << s.a << "\" y=\"" << s.b << "\" width=\"" << s.c << "\" height=\"" << s.d;
                break;
            case Kind::Ellipse:
                out << "  <ellipse cx=\"" << s.a << "\" cy=\"" << s.b << "\" rx=\"" << s.c << "\" ry=\"" << s.d;
                break;
            case Kind::Stroke:
                out << "  <polyline points=\"";
                for (const Point& p : s.points) out << p.x << ',' << p.y << ' ';
                // A single point still shows as a dot of the pen's width.
                if (s.points.size() == 1) out << s.points[0].x << ',' << s.points[0].y << ' ';
                out << "\" fill=\"none\" stroke-width=\"" << s.a
                    << "\" stroke-linecap=\"round\" stroke-linejoin=\"round\" stroke=\"" << hex(s.colour) << "\"/>\n";
                // Strokes have already closed their element, so this skips the fill line.
                continue;
        }
        out << "\" fill=\"" << hex(s.colour) << "\"/>\n";
    }
    out << "</svg>\n";
    return out.str();
}

void write_svg(const Drawing& drawing, int pixels, const std::filesystem::path& file) {
    save_bytes(drawing.svg(pixels), file);
}

}  // namespace pondrun::art
