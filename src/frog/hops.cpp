// The frog: placing a new one on the start square, and the four hops.
#include "shell/frmPondrun.h"

namespace pondrun {

namespace {
// The start square, and the rows and columns a hop may not leave.
constexpr float kStartTop = 5760;
constexpr float kStartLeft = 4200;
constexpr float kTopRiverRow = 1560;
constexpr float kRightmostColumn = 8400;
constexpr float kHopStep = 600;
}  // namespace

// What tells the four hops apart.
struct frmPondrun::HopRule {
  bool vertical;       // moves Top rather than Left
  int direction;       // -1 up or left, +1 down or right
  float limit;         // the hop moves only while the property is strictly beyond this
  int32_t points;
  const char* jump;    // picture as the hop begins
  const char* landing; // picture after the move
};

void frmPondrun::NewFrog() {
  // A frog sprite that sits in a bay may not be chosen. The current one is kept when free, so
  // the frog that died is the one placed again. Callers always leave a free one; should none
  // be free, keep the current index rather than draw for ever.
  bool any_free = false;
  for (int i = 0; i <= 4; ++i) any_free = any_free || intFrogHome[i] == 0;
  while (any_free && intFrogHome[intFrog] != 0) intFrog = RandomBelow(5);
  Sprite frog = imgFrog(intFrog);
  frog.Visible(true);
  frog.Top(kStartTop);
  frog.Left(kStartLeft);
  intLogCount = 12;
  for (intI = 0; intI <= 11; ++intI) intOnLog[intI] = 0;
  loop.note("frog");
}

void frmPondrun::HopUp() {
  Hop({true, -1, kTopRiverRow, 100, "frogU2.gif", "frogU1.gif"});
}
void frmPondrun::HopDown() {
  Hop({true, +1, kStartTop, 50, "frogD2.gif", "frogD1.gif"});
}
void frmPondrun::HopLeft() {
  Hop({false, -1, 0, 1, "frogL2.gif", "frogL1.gif"});
}
void frmPondrun::HopRight() {
  Hop({false, +1, kRightmostColumn, 1, "frogR2.gif", "frogR1.gif"});
}

// Every key press clears the ride flags, also when the hop is refused. In a hop that moves,
// nothing runs and nothing is drawn until the end, so the jump picture, the move and the
// landing picture reach the screen together.
void frmPondrun::Hop(const HopRule& rule) {
  const int16_t last_log = add_integer(intLogCount, -1);
  for (intClear = 0; intClear <= last_log; ++intClear) intOnLog[intClear] = 0;

  Sprite frog = imgFrog(intFrog);
  const float place = rule.vertical ? frog.Top() : frog.Left();
  const bool moves = rule.direction < 0 ? place > rule.limit : place < rule.limit;
  if (moves) {
    ShowPicture(frog, rule.jump);
    blnSoundOk = PlayWaveFile(ProgramFile("Hop.wav"), -1);
    lngScore = add_capped_long(lngScore, rule.points);
    const float moved = (rule.vertical ? frog.Top() : frog.Left()) + rule.direction * kHopStep;
    if (rule.vertical) {
      frog.Top(moved);
    } else {
      frog.Left(moved);
    }
    ShowPicture(frog, rule.landing);
    loop.note("hop");
  } else if (rule.vertical && rule.direction < 0) {
    EnterHome();  // up from the top river row: a bay, or death
  }
  loop.do_events();
}

}  // namespace pondrun
