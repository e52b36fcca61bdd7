// The score panel: copies score, high score, level and spare lives to the screen each tick.
#include <algorithm>

#include "shell/frmPondrun.h"

namespace pondrun {

// The high score rises only to a greater score (a signed comparison): on each panel tick, and
// when a new game is about to reset the score.
void frmPondrun::FoldIntoHighScore() {
  if (lngScore > lngHighScore) lngHighScore = lngScore;
}

void frmPondrun::scoreTimer_Timer() {
  lblScore.Caption(number_text(lngScore));
  FoldIntoHighScore();
  lblHighScore.Caption(number_text(lngHighScore));
  lblLevel.Caption(number_text(intLevel));
  if (intLives <= 0) return;
  // The icons show the spare lives, the frog in play not counted, filling from the right.
  for (intI = add_integer(intLives, -1); intI <= 4; ++intI) imgLife(intI).Visible(false);
  if (intLives <= 1) return;
  for (intI = std::min<int16_t>(add_integer(intLives, -2), 4); intI >= 0; --intI) {
    imgLife(intI).Visible(true);
  }
}

}  // namespace pondrun
