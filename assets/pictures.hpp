// One function per picture of the game. Every vehicle faces right and every frog seen from
// above faces up; the other facings are mirrored or turned copies.
#pragma once

#include "canvas.hpp"
#include "vector.hpp"

namespace pondrun::art {

enum class FrogPose {
    Resting,  // crouched, legs folded beside the body
    Leaping,  // mid-hop, legs stretched out front and back
    Spread,   // all four legs splayed, as on the lives counter (bottom eight rows left clear)
};

Canvas frog_from_above(FrogPose pose);  // 40x40
Canvas frog_seated();                   // 40x40, upright and facing the viewer
Canvas frog_at_home();                  // 40x40, the seated frog smiling in its bay

Canvas car();    // 40x40
Canvas van();    // 80x40
Canvas lorry();  // 120x40

// A floating log `length` pixels long (a multiple of 40); its grain depends on the length.
Canvas log(int length);

// The snake crawling right; phase 0 and 1 are the two steps of its wave.
Canvas snake(int phase);  // 111x24

Canvas bay();   // 121x73, one home bay in the far bank
Canvas icon();  // 32x32, pixel by pixel: the window's icon
// The icon as shapes on a 32-unit grid, for the desktop's icons at other sizes and the SVG.
Drawing icon_drawing();

}  // namespace pondrun::art
