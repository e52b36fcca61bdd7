// The far bank's home bays and the program's icon.
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "colours.hpp"
#include "pictures.hpp"
#include "vector.hpp"

namespace pondrun::art {
namespace {

using namespace colour;

// A reed standing on (x, foot): a thin yellow stem leaning a little, one leaf, and a white
// flower head.
void reed(Canvas& c, int x, int foot, int height, int lean) {
    const int top_x = x + lean, top_y = foot - height;
    c.line(x, foot, top_x, top_y, kReed);
    const int leaf_y = foot - height / 3, leaf_dir = lean >= 0 ? -1 : 1;
    c.line(x, leaf_y, x + 3 * leaf_dir, leaf_y - 5, kReed);
    c.fill_rect(top_x - 1, top_y - 2, 3, 2, kWhite);
    c.plot(top_x, top_y - 3, kWhite);
}

// A clump of grass blades fanning out from (x, foot): the outer ones lean outwards.
void clump(Canvas& c, int x, int foot, Dice& dice) {
    for (int side = -1; side <= 1; ++side)
        c.line(x + side, foot, x + side * dice.between(2, 3), foot - dice.between(4, 6) + 2 * std::abs(side), kGrass);
}

// Grass and reeds over the bank between columns x0 and x1, clumps spread loosely over a grid.
void plant_side(Canvas& c, int x0, int x1, Dice& dice) {
    for (int y = 16; y <= 72; y += 11)
        for (int x = x0 + 4; x < x1 - 2; x += 9)
            if (dice.chance(55)) clump(c, x + dice.between(-2, 2), y + dice.between(-3, 3), dice);
    for (int x = x0 + 3; x < x1 - 2; x += dice.between(7, 9))
        reed(c, x, 72, dice.between(16, 28), dice.between(-2, 2));
}

// 5x7 capital letters for the icon, one string per row, '#' for ink.
using Glyph = std::array<std::string_view, 7>;
constexpr Glyph kLetterP{"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."};
constexpr Glyph kLetterO{".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};
constexpr Glyph kLetterN{"#...#", "##..#", "#.#.#", "#.#.#", "#..##", "#...#", "#...#"};
constexpr Glyph kLetterD{"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."};
constexpr Glyph kLetterR{"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"};
constexpr Glyph kLetterU{"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."};

void letter(Canvas& c, const Glyph& g, int x, int y) {
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
            if (g[row][col] == '#') c.plot(x + col, y + row, kBlack);
}

// The same letters as pen strokes through the pixel centres of the 5x7 cell, for the icon that
// is drawn at any size.
using Strokes = std::vector<std::vector<Point>>;
const Strokes kStrokesP{{{0, 6}, {0, 0}, {3, 0}, {4, 1}, {4, 2}, {3, 3}, {0, 3}}};
const Strokes kStrokesO{{{1, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {1, 6}, {0, 5}, {0, 1}, {1, 0}}};
const Strokes kStrokesN{{{0, 6}, {0, 0}, {4, 6}, {4, 0}}};
const Strokes kStrokesD{{{0, 0}, {3, 0}, {4, 1}, {4, 5}, {3, 6}, {0, 6}, {0, 0}}};
const Strokes kStrokesR{kStrokesP[0], {{2, 3}, {4, 6}}};
const Strokes kStrokesU{{{0, 0}, {0, 5}, {1, 6}, {3, 6}, {4, 5}, {4, 0}}};

void letter(Drawing& d, const Strokes& strokes, double x, double y) {
    for (std::vector<Point> line : strokes) {
        for (Point& p : line) p = {x + p.x + 0.5, y + p.y + 0.5};
        d.stroke(std::move(line), 1.0, kBlack);
    }
}

// An ellipse and its mirror image about the icon's middle column (one, if it is centred there).
void mirrored_pair(Drawing& d, double cx, double cy, double rx, double ry, Colour c) {
    d.ellipse(cx, cy, rx, ry, c);
    if (cx != 16) d.ellipse(32 - cx, cy, rx, ry, c);
}

}  // namespace

Canvas bay() {
    Canvas c(121, 73, kBankGreen);
    Dice dice(5);
    // A loose row of bright dots along the top of the bank.
    for (int x = dice.between(1, 4); x < 121; x += dice.between(4, 8)) c.plot(x, dice.between(2, 4), kGrass);
    plant_side(c, 0, 28, dice);
    plant_side(c, 92, 120, dice);

    // The opening: rounded at the top, straight down the sides, flaring out over its last rows.
    c.fill_rounded_rect(30, 22, 60, 70, 9, kBankEdge);
    c.fill_rounded_rect(31, 23, 58, 70, 8, kBlack);
    for (int flare = 1; flare <= 3; ++flare) c.fill_rect(31 - flare, 69 + flare, 58 + 2 * flare, 1, kBlack);
    return c;
}

Canvas icon() {
    Canvas c(32, 32, kIconField);

    Canvas frog(32, 32);
    frog.fill_ellipse(5, 13, 11, 20, kFrogGreen);  // haunch
    frog.fill_ellipse(8, 11, 23, 21, kFrogGreen);  // body
    frog.fill_ellipse(6, 6, 15, 15, kFrogGreen);   // head
    frog.mirror_left_onto_right();
    frog.outline(kFrogOutline);
    frog.line(11, 12, 20, 12, kFrogOutline);  // mouth
    frog.fill_rect(15, 10, 2, 1, kYellow);    // spot on the snout
    Canvas eyes(32, 32);
    eyes.fill_ellipse(8, 3, 13, 8, kWhite);
    eyes.fill_rect(10, 5, 2, 2, kBlack);
    eyes.mirror_left_onto_right();
    eyes.outline(kFrogOutline);
    c.overlay(frog);
    c.overlay(eyes);

    // The name runs off the right edge: there is only room for the start of it.
    int x = 3;
    for (const Glyph* g : {&kLetterP, &kLetterO, &kLetterN, &kLetterD, &kLetterR, &kLetterU, &kLetterN}) {
        letter(c, *g, x, 22);
        x += 6;
    }
    // The frame goes on last and hides whatever reaches past it.
    for (int edge = 0; edge < 2; ++edge) {
        c.fill_rect(edge, 0, 1, 32, kIconFrame);
        c.fill_rect(31 - edge, 0, 1, 32, kIconFrame);
        c.fill_rect(0, edge, 32, 1, kIconFrame);
        c.fill_rect(0, 31 - edge, 32, 1, kIconFrame);
    }
    return c;
}

Drawing icon_drawing() {
    Drawing d(32);
    d.rect(0, 0, 32, 32, kIconField);

    // The frog: haunches, body and head, each first drawn a unit larger in the outline colour.
    struct Part { double cx, cy, rx, ry; };
    constexpr Part kFrog[] = {{8.5, 17, 3.5, 4}, {16, 16.5, 8, 5.5}, {11, 11, 5, 5}};
    for (const Colour c : {kFrogOutline, kFrogGreen}) {
        const double grow = c == kFrogOutline ? 1 : 0;
        for (const Part& p : kFrog) mirrored_pair(d, p.cx, p.cy, p.rx + grow, p.ry + grow, c);
    }
    d.stroke({{11.5, 12.3}, {13.5, 12.9}, {18.5, 12.9}, {20.5, 12.3}}, 1.0, kFrogOutline);  // mouth
    d.ellipse(16, 10.5, 1, 0.5, kYellow);                                                   // snout spot
    mirrored_pair(d, 11, 6, 4, 4, kFrogOutline);
    mirrored_pair(d, 11, 6, 3, 3, kWhite);
    mirrored_pair(d, 11, 6, 1, 1, kBlack);

    // The name runs off the right edge, as on the window icon.
    double x = 3;
    for (const Strokes* s : {&kStrokesP, &kStrokesO, &kStrokesN, &kStrokesD, &kStrokesR, &kStrokesU, &kStrokesN}) {
        letter(d, *s, x, 22);
        x += 6;
    }
    // The frame goes on last and hides whatever reaches past it.
    d.rect(0, 0, 32, 2, kIconFrame);
    d.rect(0, 30, 32, 2, kIconFrame);
    d.rect(0, 0, 2, 32, kIconFrame);
    d.rect(30, 0, 2, 32, kIconFrame);
    return d;
}

}  // namespace pondrun::art
