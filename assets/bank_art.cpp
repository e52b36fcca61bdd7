// The far bank's home bays and the program's icon.
#include <array>
#include <cstdlib>
#include <string_view>

#include "colours.hpp"
#include "pictures.hpp"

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

}  // namespace pondrun::art
