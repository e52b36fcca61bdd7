// The river's logs and the snake of the middle verge.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "colours.hpp"
#include "pictures.hpp"

namespace pondrun::art {
namespace {

using namespace colour;

// Each column of a log keeps 2 or 3 rows clear at the top and at the bottom, changing every few
// columns, so the bark reads as ragged.
struct LogEdges {
    std::vector<int> top, bottom;  // first and last wood row per column
};

LogEdges ragged_edges(int length, Dice& dice) {
    LogEdges edges;
    int top = 2, bottom = 37, run = 0;
    for (int x = 0; x < length; ++x) {
        if (run-- <= 0) {
            top = dice.between(2, 3);
            bottom = 39 - dice.between(2, 3);
            run = dice.between(1, 4);
        }
        edges.top.push_back(top);
        edges.bottom.push_back(bottom);
    }
    return edges;
}

}  // namespace

Canvas log(int length) {
    Dice dice(static_cast<std::uint32_t>(length));
    Canvas c(length, 40);
    const LogEdges edges = ragged_edges(length, dice);
    for (int x = 0; x < length; ++x) {
        c.fill_rect(x, edges.top[x], 1, edges.bottom[x] - edges.top[x] + 1, kWood);
        c.plot(x, edges.bottom[x], kGrain);  // shadowed underside
        if (dice.chance(50)) c.plot(x, edges.bottom[x] - 1, kGrain);
        if (dice.chance(40)) c.plot(x, edges.top[x] + 1, kFleck);  // light catching the top
    }
    // Grain: broken dark lines along the log, drifting a row up or down now and then.
    for (int row = 7; row <= 32; row += dice.between(4, 6)) {
        int y = row;
        for (int x = dice.between(2, 8); x < length - 2;) {
            const int run = dice.between(6, 24);
            for (int i = 0; i < run && x < length - 2; ++i, ++x) {
                c.plot(x, y, kGrain);
                if (dice.chance(6)) y = std::clamp(y + (dice.chance(50) ? 1 : -1), 5, 34);
            }
            x += dice.between(2, 7);
        }
    }
    // Light flecks between the grain lines.
    for (int n = 0; n < length / 5; ++n) {
        const int x = dice.between(2, length - 5), y = dice.between(6, 33);
        if (c.at(x, y) == kWood) c.fill_rect(x, y, dice.between(1, 3), 1, kFleck);
    }
    // Sawn ends: a square cut, darker than the bark.
    for (int x : {0, length - 1})
        for (int y = 0; y < 40; ++y)
            if (c.at(x, y) != kClear) c.plot(x, y, kGrain);
    return c;
}

Canvas snake(int phase) {
    constexpr int kLength = 111, kHeight = 24;
    constexpr double kMiddle = kHeight / 2.0, kWave = 36.0;
    constexpr int kNeck = 90;
    Canvas c(kLength, kHeight);
    // The body follows a shallow wave that fades out towards the head, thickening from a thin tail.
    const double shift = phase * kWave / 2.0;
    const auto centre = [&](double x) {
        const double sway = 3.5 * std::min(1.0, (kNeck - x) / 20.0);
        return kMiddle + sway * std::sin(2.0 * std::numbers::pi * (x + shift) / kWave);
    };
    for (int x = 1; x <= kNeck; ++x) {
        const double half = 0.6 + 3.6 * std::min(1.0, (x - 1) / 40.0) - 0.8 * std::max(0.0, (x - 80) / 10.0);
        for (int y = 0; y < kHeight; ++y)
            if (std::abs(y + 0.5 - centre(x + 0.5)) <= half) c.plot(x, y, kBlack);
        // Red cross bands every nine pixels along the back.
        if (x > 10 && x < kNeck - 4 && x % 9 < 2)
            for (int y = 0; y < kHeight; ++y)
                if (c.at(x, y) == kBlack && std::abs(y + 0.5 - centre(x + 0.5)) <= half - 0.8) c.plot(x, y, kRed);
    }
    // Head, eyes and a forked tongue flicking out to the right.
    c.fill_ellipse(88, 6, 104, 17, kBlack);
    c.fill_rect(98, 7, 2, 2, kRed);
    c.fill_rect(98, 15, 2, 2, kRed);
    c.fill_rect(105, 11, 2, 2, kRed);
    c.line(107, 11, 110, 8, kRed);
    c.line(107, 12, 110, 15, kRed);
    return c;
}

}  // namespace pondrun::art
