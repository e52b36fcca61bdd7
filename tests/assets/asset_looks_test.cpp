// What the game relies on in the pictures' pixels: which way things face, where the bays open,
// and the colours that give each thing its look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_readers.hpp"
#include "colours.hpp"

namespace pondrun::art::testing {
namespace {

using namespace colour;

// Reads the finished pictures pixel by pixel and checks the features the game and its layout
// depend on. The two loaders here fetch GIFs from the layout folder or the program's folder, and
// the tests then count colours in column ranges, compare single pixels or compare whole pictures.
// Column and row ranges include their start and exclude their end. Several tests lean on each
// other: where one picture is proved to be a mirror or a turn of another, later checks look at
// just one of them.
Canvas layout_gif(const std::string& name) { return read_gif(layout_dir() / name).picture; }
Canvas runtime_gif(const std::string& name) { return read_gif(runtime_dir() / name).picture; }

// Pixels whose colour differs between two pictures of the same size, counting see-through as a colour.
int differing_pixels(const Canvas& a, const Canvas& b) {
    int n = 0;
    // The first picture sets the bounds, so the second must not be smaller.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.at(x, y) != b.at(x, y);
    return n;
}

TEST(VehicleFacing, HeadlampsLeadAndLeftIsTheMirrorOfRight) {
    // The loop variable is a std::string so that the file endings can be appended with +.
    for (const std::string vehicle : {"car_blue", "van", "lorry"}) {
        SCOPED_TRACE(vehicle);
        const Canvas right = layout_gif(vehicle + "_right.gif");
        const Canvas left = layout_gif(vehicle + "_left.gif");
        const int w = right.width(), half = w / 2;
        EXPECT_GT(count_colour(right, kHeadlamp, half, w), 0) << "no headlamps at the front";
        EXPECT_EQ(count_colour(right, kHeadlamp, 0, half), 0) << "headlamps at the back";
        EXPECT_GT(count_colour(left, kHeadlamp, 0, half), 0);
        EXPECT_EQ(count_colour(left, kHeadlamp, half, w), 0);
        EXPECT_GT(count_colour(right, kTailLamp, 0, half), 0) << "no tail lamps at the back";
        // Column x of the left-facing picture must equal column w - 1 - x of the right-facing one:
        // 0 matches 39 in a 40 pixel car. This also carries the tail lamp check, and the key
        // colours tested further down, over to the left-facing files.
        for (int y = 0; y < right.height(); ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(left.at(x, y), right.at(w - 1 - x, y)) << x << "," << y;
    }
}

TEST(VehicleFacing, CarBodyFillsTheMiddleTwentyRowsWithTyresJuttingOut) {
    const Canvas car = layout_gif("car_blue_right.gif");
    for (int y = 0; y < 40; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        // Rows 10 to 29, twenty in all, leaving ten above and ten below within the 40 pixel lane.
        const bool body_row = y >= 10 && y < 30;
        // Tests both ways at once: column 20 must be filled in every body row and clear in every
        // other.
        EXPECT_EQ(car.at(20, y) != kClear, body_row);
        if (body_row) continue;
        // Beyond the body only tyres show, and the outermost rows stay clear.
        int tyre = 0;
        for (int x = 0; x < 40; ++x) {
            // Body blue is accepted here beside tyre and clear pixels.
            EXPECT_TRUE(car.at(x, y) == kClear || car.at(x, y) == kTyre || car.at(x, y) == kCarBlue) << x;
            tyre += car.at(x, y) == kTyre;
        }
        // Tyres may therefore show only in rows 5 to 9 and 30 to 34 outside the body.
        if (y < 5 || y > 34) {
            EXPECT_EQ(tyre, 0);
        }
        // These two rows touch the body, so the tyres must join it there and not float apart from
        // it.
        if (y == 9 || y == 30) {
            EXPECT_GE(tyre, 8);
        }
    }
}

// Where a picture's white pixels (the frog's eyes) lie, as the sign of their offset from the middle.
struct Lean {
    int right;  // +1 right of the middle, -1 left, 0 balanced
    int down;   // +1 below the middle, -1 above, 0 balanced
};

// Sums the offsets of all white pixels and keeps only the signs. A picture without white gives 0,
// 0, which matches none of the expected facings.
Lean eyes_lean(const Canvas& frog) {
    long sx = 0, sy = 0;
    for (int y = 0; y < frog.height(); ++y)
        for (int x = 0; x < frog.width(); ++x)
            if (frog.at(x, y) == kWhite) {
                // Offsets are doubled to stay whole: the middle of 40 columns is 19.5, so column
                // 19 counts -1 and column 20 counts +1.
                sx += 2 * x - (frog.width() - 1);
                sy += 2 * y - (frog.height() - 1);
            }
    // Each difference of two comparisons is 1, 0 or -1, the sign of the sum.
    return {(sx > 0) - (sx < 0), (sy > 0) - (sy < 0)};
}

TEST(FrogFacing, EachFacingIsTheLastTurnedAQuarterClockwise) {
    // Shown U, R, D, L during the death animation, the frog must spin clockwise.
    for (const std::string pose : {"1", "2"}) {
        SCOPED_TRACE("pose " + pose);
        const std::vector<std::string> order = {"U", "R", "D", "L"};
        // Expected lean for U, R, D, L in that order, with y growing downwards. The turn check
        // alone would still pass if all four names were shifted by one; this ties each name to a
        // real direction.
        const std::vector<Lean> eyes = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
        for (std::size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE("frog" + order[i] + pose);
            const Canvas from = runtime_gif("frog" + order[i] + pose + ".gif");
            // The remainder leads from L back to U, so the four turns close the circle.
            const Canvas to = runtime_gif("frog" + order[(i + 1) % 4] + pose + ".gif");
            // Turning clockwise carries the top row to the right-hand column.
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) ASSERT_EQ(to.at(39 - y, x), from.at(x, y)) << x << "," << y;
            const Lean lean = eyes_lean(from);
            EXPECT_EQ(lean.right, eyes[i].right);
            EXPECT_EQ(lean.down, eyes[i].down);
        }
    }
}

// Comparing U is enough: the other facings are exact turns of it in both poses, so they differ by
// the same number of pixels.
TEST(FrogFacing, LeapingPoseDiffersFromResting) {
    EXPECT_GT(differing_pixels(runtime_gif("frogU1.gif"), runtime_gif("frogU2.gif")), 40);
}

TEST(SnakeFacing, HeadAndTongueAtTheRightThinTailAtTheLeft) {
    for (const auto& [dir, name] : {std::pair{runtime_dir(), "snake1.gif"}, std::pair{runtime_dir(), "snake2.gif"},
                                    std::pair{layout_dir(), "snake.gif"}}) {
        SCOPED_TRACE(name);
        const Canvas snake = read_gif(dir / name).picture;
        const int w = snake.width();
        // In a picture 111 wide these are columns 107 to 110, and the eyes below are sought in
        // columns 95 to 104.
        EXPECT_GT(count_colour(snake, kRed, w - 4, w), 0) << "tongue should flick out to the right";
        EXPECT_GT(count_colour(snake, kRed, w - 16, w - 6), 0) << "red eyes on the head";
        // Counts the pixels of one column that are not clear, whether or not they touch each
        // other.
        const auto thickness = [&](int x) { return snake.height() - count_colour(snake, kClear, x, x + 1); };
        EXPECT_LE(thickness(2), 2) << "tail";
        EXPECT_GE(thickness(w - 15), 8) << "head";
        EXPECT_GT(count_colour(snake, kBlack, 0, w), count_colour(snake, kRed, 0, w)) << "black body";
    }
    // The two frames alternate while the snake moves, so they must differ visibly.
    EXPECT_GT(differing_pixels(runtime_gif("snake1.gif"), runtime_gif("snake2.gif")), 50) << "no crawl";
}

TEST(HomeBay, OpeningHoldsTheFrogPlace) {
    const Canvas bay = load_picture(layout_dir() / "bay.bmp");
    // This is where the layout seats a frog: 600 twips right of and 480 below the bay's corner, at
    // 15 twips a pixel, is column 40 and row 32, and the frog is 40 pixels square.
    for (int y = 32; y <= 71; ++y)
        for (int x = 40; x <= 79; ++x) ASSERT_EQ(bay.at(x, y), kBlack) << x << "," << y;
    // At row 40 the opening must span columns 31 to 88 and end before 29 and 90. Both pairs centre
    // on 59.5, as the frog's columns 40 to 79 do. Columns 30 and 89 are left free.
    EXPECT_EQ(bay.at(31, 40), kBlack);
    EXPECT_EQ(bay.at(88, 40), kBlack);
    EXPECT_NE(bay.at(29, 40), kBlack);
    EXPECT_NE(bay.at(90, 40), kBlack);
    // The opening starts at row 23 and runs down to the bottom edge.
    EXPECT_NE(bay.at(60, 22), kBlack);
    for (int y = 23; y < 73; ++y) EXPECT_EQ(bay.at(60, y), kBlack) << y;
    // Upper corners rounded, bottom flared a little wider.
    EXPECT_NE(bay.at(31, 23), kBlack);
    // The same columns 31 and 88 are black at row 40, so the opening has to narrow towards its
    // top.
    EXPECT_NE(bay.at(88, 23), kBlack);
    EXPECT_EQ(bay.at(29, 72), kBlack);
    EXPECT_EQ(bay.at(90, 72), kBlack);
    // Nothing else on the bank is black.
    EXPECT_EQ(count_colour(bay, kBlack, 0, 27), 0);
    EXPECT_EQ(count_colour(bay, kBlack, 93, 121), 0);
}

TEST(FrogLife, BottomEightRowsAreClear) {
    const Canvas life = layout_gif("frog_life.gif");
    // All 320 pixels of rows 32 to 39 must be clear.
    EXPECT_EQ(count_colour(life, kClear, 0, 40, 32, 40), 8 * 40);
    EXPECT_LT(count_colour(life, kClear, 0, 40, 24, 32), 8 * 40) << "the hind feet reach down to row 31";
    EXPECT_GT(count_colour(life, kFrogGreen, 0, 40), 0);
}

TEST(Logs, EachLengthIsDrawnOnItsOwnWithRaggedEdges) {
    const Canvas short_log = layout_gif("log_short.gif");
    for (const std::string name : {"log_short.gif", "log_middle.gif", "log_long.gif"}) {
        SCOPED_TRACE(name);
        const Canvas log = layout_gif(name);
        const int w = log.width();
        int clear_top = 0, clear_bottom = 0;
        for (int x = 0; x < w; ++x) {
            // Row 2 and row 37 must each be partly clear and partly wood, which is what makes an
            // edge ragged. Rows 3 and 36 are not checked.
            clear_top += log.at(x, 2) == kClear;
            clear_bottom += log.at(x, 37) == kClear;
            for (int y : {0, 1, 38, 39}) ASSERT_EQ(log.at(x, y), kClear) << x << "," << y;
            // The wood must fill every column from first to last in these rows.
            for (int y = 4; y <= 35; ++y) ASSERT_NE(log.at(x, y), kClear) << "square ends, no holes: " << x << "," << y;
        }
        EXPECT_GT(clear_top, 0) << "top edge should be ragged";
        EXPECT_LT(clear_top, w);
        EXPECT_GT(clear_bottom, 0) << "bottom edge should be ragged";
        EXPECT_LT(clear_bottom, w);
        // The short log is skipped because compared with itself it would differ in no pixel.
        if (name != "log_short.gif") {
            // Cuts out the first 40 columns, since the comparison needs two pictures of one size.
            Canvas start(40, 40);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) start.plot(x, y, log.at(x, y));
            EXPECT_GT(differing_pixels(start, short_log), 100) << "should not repeat the short log";
        }
    }
}

// The colours that give each picture its look; the playfield is drawn around these.
struct KeyColours {
    const char* name;
    bool in_layout;
    std::vector<Colour> colours;
};

TEST(Pictures, UseTheirKeyColours) {
    // Of the vehicles only the right-facing files are listed; the mirror test covers the others.
    const std::vector<KeyColours> table = {
        {"car_blue_right.gif", true, {kCarBlue, kGlass, kTyre, kHeadlamp, kTailLamp}},
        {"van_right.gif", true, {kVanYellow, kVanStripe, kGlass, kTyre, kHeadlamp}},
        {"lorry_right.gif", true, {kTrailerWhite, kCoupling, kCabGrey, kTyre, kHeadlamp}},
        {"log_short.gif", true, {kWood, kGrain, kFleck}},
        {"log_middle.gif", true, {kWood, kGrain, kFleck}},
        {"log_long.gif", true, {kWood, kGrain, kFleck}},
        {"frog_seated.gif", true, {kFrogGreen, kFrogOutline, kWhite, kBlack, kYellow}},
        {"frog_life.gif", true, {kFrogGreen, kFrogShade, kFrogOlive, kWhite}},
        {"frogU1.gif", false, {kFrogGreen, kFrogOutline, kWhite, kBlack}},
        {"frogHome.gif", false, {kFrogGreen, kWhite, kBlack}},
        {"snake1.gif", false, {kBlack, kRed}},
        {"bay.bmp", true, {kBankGreen, kBlack, kGrass, kReed, kWhite}},
        {"icon.bmp", true, {kIconField, kIconFrame, kFrogGreen, kBlack}},
    };
    for (const KeyColours& row : table) {
        SCOPED_TRACE(row.name);
        const Canvas picture = load_picture((row.in_layout ? layout_dir() : runtime_dir()) / row.name);
        // A failed check does not stop the loop, so one run names every missing colour, in
        // hexadecimal.
        for (Colour c : row.colours)
            EXPECT_GT(count_colour(picture, c, 0, picture.width()), 0) << std::hex << "missing colour " << c;
    }
}

TEST(Pictures, IconFrameAndNameRunningOffTheEdge) {
    const Canvas icon = load_picture(layout_dir() / "icon.bmp");
    // Walks all four sides of the 32 pixel square at once; the frame is at least one pixel thick.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(icon.at(i, 0), kIconFrame);
        EXPECT_EQ(icon.at(i, 31), kIconFrame);
        EXPECT_EQ(icon.at(0, i), kIconFrame);
        EXPECT_EQ(icon.at(31, i), kIconFrame);
    }
    // Black letters in the bottom part, reaching the frame on the right where the name is cut off.
    int lettering_right_edge = 0;
    for (int y = 20; y < 30; ++y)
        for (int x = 2; x < 30; ++x)
            if (icon.at(x, y) == kBlack) lettering_right_edge = std::max(lettering_right_edge, x);
    // Column 29 is the last one scanned, so the lettering has to run right up to the end of that
    // area. With no black at all the value would stay 0 and fail.
    EXPECT_EQ(lettering_right_edge, 29);
    EXPECT_GT(count_colour(icon, kFrogGreen, 2, 30), 30) << "the frog";
}

TEST(Pictures, FrogHomeStandsOutOnBlack) {
    const Canvas frog = runtime_gif("frogHome.gif");
    // Bright pixels make up most of the figure, so it reads against the dark bay.
    const int bright = count_colour(frog, kFrogGreen, 0, 40) + count_colour(frog, kWhite, 0, 40);
    // The figure is whatever is not clear among the 1600 pixels.
    const int figure = 40 * 40 - count_colour(frog, kClear, 0, 40);
    // Doubling avoids a division that would round. An empty picture fails too, as 0 is not greater
    // than 0.
    EXPECT_GT(bright * 2, figure);
    EXPECT_EQ(frog.at(0, 0), kClear);
}

}  // namespace
}  // namespace pondrun::art::testing
