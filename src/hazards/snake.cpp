// The snake: now and then it crawls across the middle strip, head first, left to right.
#include "shell/frmPondrun.h"

namespace pondrun {

namespace {
constexpr float kSnakeStartLeft = -1700;  // just beyond the window's left edge
constexpr float kSnakeStep = 80;
constexpr float kSnakeGoneLeft = 11000;   // well beyond the right edge: the crossing ends
}  // namespace

void frmPondrun::snakeTimer_Timer() {
  if (blnSnakeOn == 0) {
    // One idle tick in ten, on average, begins a crossing; the snake does not move yet.
    if (RandomBelow(10) != 1) return;
    blnSnakeOn = -1;
    imgSnake.Left(kSnakeStartLeft);
    imgSnake.Visible(true);
    blnSnakeFrame = 0;
    intSnakeTicks = 0;
    return;
  }
  imgSnake.Visible(true);
  imgSnake.Left(imgSnake.Left() + kSnakeStep);
  if (imgSnake.Left() > kSnakeGoneLeft) {
    imgSnake.Visible(false);
    blnSnakeOn = 0;
    return;
  }
  intSnakeTicks = add_integer(intSnakeTicks, 1);
  if (intSnakeTicks > 1) {  // the picture changes at every second move
    intSnakeTicks = 0;
    if (blnSnakeFrame == 0) {
      blnSnakeFrame = 1;
      ShowPicture(imgSnake, "snake1.gif");
    } else {
      blnSnakeFrame = 0;
      ShowPicture(imgSnake, "snake2.gif");
    }
  }
}

}  // namespace pondrun
