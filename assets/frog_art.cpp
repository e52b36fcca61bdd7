// The frog: seen from above while hopping, and seated upright facing the viewer.
#include <vector>

#include "colours.hpp"
#include "pictures.hpp"

namespace pondrun::art {
namespace {

using namespace colour;

struct Point {
    int x;
    int y;
};

// A leg of the frog's left side, in pixels of the 40x40 picture (the right side mirrors it): a
// chain of joints drawn with a thick pen, and toes fanning out from the last joint.
struct Leg {
    int pen;
    std::vector<Point> joints;
    std::vector<Point> toes;
};

struct TopView {
    int lift;  // rows the body sits above its resting place
    Leg front;
    Leg back;
};

TopView top_view(FrogPose pose) {
    switch (pose) {
        case FrogPose::Leaping:
            return {3,
                    {3, {{13, 14}, {8, 9}, {7, 3}}, {{5, 0}, {7, 0}, {9, 0}}},
                    {4, {{14, 27}, {11, 32}, {10, 36}}, {{7, 39}, {9, 39}, {12, 39}}}};
        case FrogPose::Spread:
            return {6,
                    {3, {{13, 12}, {7, 10}, {5, 5}}, {{3, 2}, {5, 2}, {7, 3}}},
                    {4, {{13, 23}, {6, 25}, {4, 28}}, {{1, 30}, {3, 30}, {6, 30}}}};
        case FrogPose::Resting:
        default:
            return {0,
                    {3, {{12, 19}, {5, 20}, {7, 13}}, {{4, 10}, {7, 10}, {9, 11}}},
                    {3, {{14, 30}, {3, 22}, {9, 34}}, {{5, 38}, {8, 39}, {11, 38}}}};
    }
}

// Each segment gets its own outline, so a folded leg shows where the shin lies over the thigh.
void draw_leg(Canvas& c, const Leg& leg) {
    for (std::size_t i = 1; i < leg.joints.size(); ++i) {
        Canvas segment(c.width(), c.height());
        const Point from = leg.joints[i - 1], to = leg.joints[i];
        segment.line(from.x, from.y, to.x, to.y, kFrogGreen, leg.pen);
        if (i + 1 == leg.joints.size())
            for (const Point& toe : leg.toes) segment.line(to.x, to.y, toe.x, toe.y, kFrogGreen);
        segment.outline(kFrogOutline);
        c.overlay(segment);
    }
}

// A blotch on the skin: the ellipse in the box x0..x1, y0..y1, painted only where the skin is
// bright green, so it never covers an outline or an eye.
struct Blotch {
    int x0, y0, x1, y1;
    Colour colour;
};

void paint_blotch(Canvas& frog, const Blotch& b, int lift) {
    Canvas blob(frog.width(), frog.height());
    blob.fill_ellipse(b.x0, b.y0 - lift, b.x1, b.y1 - lift, b.colour);
    for (int y = 0; y < frog.height(); ++y)
        for (int x = 0; x < frog.width(); ++x)
            if (blob.at(x, y) != kClear && frog.at(x, y) == kFrogGreen) frog.plot(x, y, b.colour);
}

// Darker blotches on the back, not quite symmetric, as on a real frog (resting position).
constexpr Blotch kBlotches[] = {
    {13, 21, 17, 24, kFrogShade}, {22, 24, 26, 28, kFrogShade}, {16, 29, 21, 32, kFrogShade},
    {19, 16, 23, 19, kFrogOlive}, {12, 27, 15, 29, kFrogOlive}, {23, 30, 26, 32, kFrogOlive},
};

// A pair of round eyes in their own outlined layer, so they bulge out of the head's outline.
// (x, y) is the top-left of the left eye; the right eye mirrors it.
Canvas eye_pair(int x, int y, int size, Point pupil, int pupil_size) {
    Canvas layer(40, 40);
    layer.fill_ellipse(x, y, x + size - 1, y + size - 1, kWhite);
    layer.fill_rect(x + pupil.x, y + pupil.y, pupil_size, pupil_size, kBlack);
    layer.mirror_left_onto_right();
    layer.outline(kFrogOutline);
    return layer;
}

// Upright, facing the viewer, built from outlined layers back to front.
Canvas seated_frog(bool smiling) {
    Canvas haunches(40, 40);
    haunches.fill_ellipse(2, 22, 15, 37, kFrogGreen);
    haunches.fill_ellipse(0, 35, 11, 39, kFrogGreen);  // long back foot flat on the ground
    haunches.mirror_left_onto_right();
    haunches.outline(kFrogOutline);

    Canvas body(40, 40);
    body.fill_ellipse(9, 16, 30, 39, kFrogOutline);
    body.fill_ellipse(10, 15, 29, 37, kFrogGreen);  // leaves a dark crescent of shade below
    body.outline(kFrogOutline);
    // Yellow dots on the chest.
    for (const Point& dot : {Point{17, 27}, Point{20, 26}, Point{23, 27}, Point{15, 30}, Point{18, 30},
                             Point{21, 29}, Point{24, 31}, Point{17, 33}, Point{20, 32}, Point{22, 34}})
        body.plot(dot.x, dot.y, kYellow);

    Canvas arms(40, 40);
    arms.line(13, 24, 11, 36, kFrogGreen, 3);
    for (int toe : {8, 11, 14}) arms.line(11, 36, toe, 39, kFrogGreen);
    arms.mirror_left_onto_right();
    arms.outline(kFrogOutline);

    Canvas head(40, 40);
    head.fill_ellipse(6, 9, 33, 24, kFrogOutline);
    head.fill_ellipse(6, 8, 33, 23, kFrogGreen);
    head.outline(kFrogOutline);
    head.fill_rect(19, 13, 2, 2, kYellow);  // spot on the snout
    head.plot(16, 12, kFrogOutline);        // nostrils
    head.plot(23, 12, kFrogOutline);
    if (smiling) {
        head.line(10, 16, 13, 19, kFrogOutline);
        head.line(14, 19, 25, 19, kFrogOutline);
        head.line(26, 19, 29, 16, kFrogOutline);
    } else {
        head.line(11, 18, 28, 18, kFrogOutline);
    }

    Canvas frog(40, 40);
    frog.overlay(haunches);
    frog.overlay(body);
    frog.overlay(arms);
    frog.overlay(head);
    frog.overlay(eye_pair(8, 1, 10, {5, 4}, 3));
    return frog;
}

}  // namespace

Canvas frog_from_above(FrogPose pose) {
    const TopView shape = top_view(pose);
    const int up = shape.lift;

    Canvas legs(40, 40);
    draw_leg(legs, shape.front);
    draw_leg(legs, shape.back);
    legs.mirror_left_onto_right();

    Canvas body(40, 40);
    body.fill_ellipse(10, 14 - up, 29, 34 - up, kFrogGreen);  // back, widest at the hips
    body.fill_ellipse(12, 5 - up, 27, 21 - up, kFrogGreen);   // head
    body.outline(kFrogOutline);

    Canvas frog(40, 40);
    frog.overlay(legs);
    frog.overlay(body);

    for (const Blotch& b : kBlotches) paint_blotch(frog, b, up);
    frog.plot(18, 6 - up, kFrogOutline);  // nostrils
    frog.plot(21, 6 - up, kFrogOutline);

    frog.overlay(eye_pair(11, 6 - up, 7, {3, 1}, 2));
    return frog;
}

Canvas frog_seated() { return seated_frog(false); }

Canvas frog_at_home() { return seated_frog(true); }

}  // namespace pondrun::art
