// Road and river traffic: cars and logs move by a fixed step per tick and wrap at the edges.
#include "shell/frmPondrun.h"

namespace pondrun {

namespace {
// A car wraps once it is this far beyond the point where it has fully left the window.
constexpr float kCarWrapMargin = 50;
// A log wraps after a random extra distance, drawn anew every tick, in steps of this size.
constexpr float kLogWrapStep = 200;
}  // namespace

// Hidden cars move and wrap too, so a car shown again appears wherever it has got to.
void frmPondrun::roadTimer_Timer() {
  const int16_t last = add_integer(intCarCount, -1);
  for (intK = 0; intK <= last; ++intK) {
    Sprite car = imgCar(intK);
    car.Left(car.Left() + intCarSpeed[intK]);
    const float W = ScaleWidth();
    const float L = car.Left();
    if (L > W + kCarWrapMargin) {
      car.Left(-car.Width());
    } else if (L < -car.Width() - kCarWrapMargin) {
      car.Left(W);
    }
  }
}

// The riding frog moves before its log and by the same step, so the two stay aligned; the
// flag alone decides, the frog is not tested against the log here.
void frmPondrun::riverTimer_Timer() {
  const int16_t last = add_integer(intLogCount, -1);
  for (intK = 0; intK <= last; ++intK) {
    if (intOnLog[intK] == -1) {
      Sprite frog = imgFrog(intFrog);
      frog.Left(frog.Left() + intLogSpeed[intK]);
      const float F = frog.Left();
      // Carried out of the window. A last death leads through the game over into a new game;
      // the remaining logs of this tick then move on that game's state.
      if (F < 0 || F + frog.Width() > ScaleWidth()) KillFrog();
    }
    Sprite log = imgLog(intK);
    log.Left(log.Left() + intLogSpeed[intK]);
    const float W = ScaleWidth();
    const int16_t right_extra = RandomBelow(3);
    const float L = log.Left();
    if (L > W + right_extra * kLogWrapStep) {
      log.Left(-log.Width());
      continue;
    }
    const int16_t left_extra = RandomBelow(2);
    if (L < -log.Width() - left_extra * kLogWrapStep) log.Left(W);
  }
}

}  // namespace pondrun
