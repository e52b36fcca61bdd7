// Road traffic seen from above, every vehicle facing right (its headlamps at the right end).
#include "colours.hpp"
#include "pictures.hpp"

namespace pondrun::art {
namespace {

using namespace colour;

// The rows a body spans, top and bottom inclusive.
struct Rows {
    int top;
    int bottom;
};

// A tyre whose top-left corner is (x, y), with the tread corners rounded off.
void tyre(Canvas& c, int x, int y, int w, int h) { c.fill_rounded_rect(x, y, w, h, 1, kTyre); }

// The two tyres of one axle, `w` wide and `h` tall, their top edges on rows `tyres.top` (jutting
// out above the body) and `tyres.bottom` (jutting out below it).
void axle(Canvas& c, int x, int w, Rows tyres, int h) {
    tyre(c, x, tyres.top, w, h);
    tyre(c, x, tyres.bottom, w, h);
}

// A pair of lamps in the corners of one end: `size` rows tall and `depth` columns deep, starting
// at column x, `inset` rows in from the body's top and bottom.
struct Lamps {
    int x, depth, inset, size;
};

void lamps(Canvas& c, Rows body, Lamps l, Colour colour) {
    c.fill_rect(l.x, body.top + l.inset, l.depth, l.size, colour);
    c.fill_rect(l.x, body.bottom - l.inset - l.size + 1, l.depth, l.size, colour);
}

// A windscreen or rear window `w` columns wide across the given rows, its corners cut like glass
// curving round a roof.
void window(Canvas& c, int x, int w, Rows span, Colour glass) {
    c.fill_rect(x, span.top + 1, w, span.bottom - span.top - 1, glass);
    c.fill_rect(x + 1, span.top, w - 2, span.bottom - span.top + 1, glass);
}

}  // namespace

Canvas car() {
    Canvas c(40, 40);
    // Body over the middle 20 rows; tyres jut out three rows above and below it.
    axle(c, 6, 8, {7, 28}, 5);
    axle(c, 27, 8, {7, 28}, 5);
    c.fill_rounded_rect(1, 10, 38, 20, 4, kCarBlue);
    c.fill_rect(13, 13, 11, 14, kCarRoof);
    window(c, 8, 4, {12, 27}, kGlass);   // rear window
    window(c, 24, 5, {11, 28}, kGlass);  // windscreen
    c.plot(24, 9, kCarBlue);           // door mirrors
    c.plot(24, 30, kCarBlue);
    lamps(c, {10, 29}, {.x = 37, .depth = 2, .inset = 2, .size = 3}, kHeadlamp);
    lamps(c, {10, 29}, {.x = 1, .depth = 1, .inset = 2, .size = 3}, kTailLamp);
    return c;
}

Canvas van() {
    Canvas c(80, 40);
    axle(c, 8, 10, {0, 35}, 5);
    axle(c, 60, 10, {0, 35}, 5);
    c.fill_rounded_rect(1, 3, 78, 34, 3, kVanYellow);
    // Load area: four darker stripes lengthwise, ending at the bulkhead behind the cab.
    for (int row : {8, 14, 24, 30}) c.fill_rect(3, row, 52, 2, kVanStripe);
    c.fill_rect(56, 4, 1, 32, kVanStripe);
    window(c, 62, 6, {6, 33}, kGlass);
    // Grey front with the headlamps set into it.
    c.fill_rect(76, 5, 3, 30, kBumper);
    lamps(c, {5, 34}, {.x = 77, .depth = 2, .inset = 1, .size = 4}, kHeadlamp);
    lamps(c, {3, 36}, {.x = 1, .depth = 1, .inset = 3, .size = 4}, kTailLamp);
    return c;
}

Canvas lorry() {
    Canvas c(120, 40);
    // Three axles under the trailer's back end, two under the cab.
    for (int x : {5, 15, 25}) axle(c, x, 8, {0, 36}, 4);
    for (int x : {93, 108}) axle(c, x, 8, {2, 34}, 4);

    c.fill_rect(1, 3, 78, 34, kTrailerSeam);
    c.fill_rect(2, 4, 76, 32, kTrailerWhite);
    for (int x = 14; x < 78; x += 13) c.fill_rect(x, 4, 1, 32, kTrailerSeam);
    lamps(c, {3, 36}, {.x = 1, .depth = 1, .inset = 2, .size = 3}, kTailLamp);

    c.fill_ellipse(78, 12, 93, 27, kCoupling);
    c.fill_rect(84, 19, 2, 2, kTyre);  // the kingpin

    c.fill_rounded_rect(90, 6, 29, 28, 2, kCabGrey);
    window(c, 110, 4, {8, 31}, kCabGlass);
    lamps(c, {6, 33}, {.x = 117, .depth = 2, .inset = 2, .size = 3}, kHeadlamp);
    return c;
}

}  // namespace pondrun::art
