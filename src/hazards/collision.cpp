// The collision check: what the frog's row does to it, every 20 ms.
#include "shell/frmPondrun.h"

namespace pondrun {

namespace {
// The frog may overhang either end of a log by this much and still land on it.
constexpr float kLogOverhang = 250;
// The frog's width, as the log and car tests take it.
constexpr float kFrogWidth = 600;
bool is_river_row(int16_t top) { return top == 1560 || top == 2160 || top == 2760; }
bool is_road_row(int16_t top) { return top == 3960 || top == 4560 || top == 5160; }
constexpr int16_t kMiddleStrip = 3360;
}  // namespace

// The row, taken once at the start, chooses the one check this tick makes.
void frmPondrun::collisionTimer_Timer() {
  Sprite frog = imgFrog(intFrog);
  intFrogTop = round_integer(frog.Top());

  if (is_river_row(intFrogTop)) {
    const int16_t last = add_integer(intLogCount, -1);
    bool riding = false;
    for (int i = 0; i <= last; ++i) riding = riding || intOnLog[i] == -1;
    // A frog already riding is not tested against its log again: the river tick keeps them
    // together. Otherwise it lands on the first shown log of its lane that holds it.
    if (!riding) {
      for (intI = 0; intI <= last; ++intI) {
        Sprite log = imgLog(intI);
        if (log.Visible() != 0 && log.Top() == intFrogTop &&
            log.Left() - kLogOverhang <= frog.Left() &&
            log.Left() + log.Width() + kLogOverhang >= frog.Left() + kFrogWidth) {
          for (intTemp = 0; intTemp <= last; ++intTemp) intOnLog[intTemp] = 0;
          intOnLog[intI] = -1;
          break;
        }
      }
    }
    blnOnLog = 0;
    for (intI = 0; intI <= 11; ++intI) {
      if (intOnLog[intI] == -1) blnOnLog = -1;
    }
    if (blnOnLog == 0) KillFrog();  // drowned
  }

  if (is_road_row(intFrogTop)) {
    const int16_t last = add_integer(intCarCount, -1);
    for (intI = 0; intI <= last; ++intI) {
      Sprite car = imgCar(intI);
      // Touching edges count as a hit.
      if (car.Visible() != 0 && car.Top() == frog.Top() &&
          car.Left() + car.Width() >= frog.Left() && frog.Left() + kFrogWidth >= car.Left()) {
        KillFrog();
        break;
      }
    }
  }

  // Touching edges do not count for the snake.
  if (intFrogTop == kMiddleStrip && imgSnake.Visible() != 0 &&
      frog.Left() + frog.Width() > imgSnake.Left() &&
      imgSnake.Left() + imgSnake.Width() > frog.Left()) {
    KillFrog();
  }
}

}  // namespace pondrun
