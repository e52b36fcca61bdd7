// The frog's death: sound, three clockwise spins on the spot, a life less, the next frog.
#include "shell/frmPondrun.h"

namespace pondrun {

namespace {
// One turn of the spin: the resting poses in clockwise order, back to facing up.
const char* const kSpinTurn[] = {"frogU1.gif", "frogR1.gif", "frogD1.gif", "frogL1.gif",
                                 "frogU1.gif"};
constexpr uint32_t kSpinFrameMs = 100;
constexpr uint32_t kAfterSpinMs = 500;
}  // namespace

// Blocks the whole game for 2000 ms of pauses; on the last life the game over, the prompt and
// the next game run inside it too, and the caller then goes on on the new game's state.
void frmPondrun::KillFrog() {
  loop.note("death");
  blnSoundOk = PlayWaveFile(ProgramFile("Die.wav"), -1);
  for (intI = 1; intI <= 3; ++intI) {
    for (const char* pose : kSpinTurn) {
      Sprite frog = imgFrog(intFrog);
      ShowPicture(frog, pose);
      loop.refresh_sprite(frog.element());  // nothing else is drawn while the game blocks
      loop.sleep(kSpinFrameMs);
    }
  }
  loop.sleep(kAfterSpinMs);
  intLives = add_integer(intLives, -1);
  if (intLives == 0) {
    GameOver();
  } else {
    NewFrog();
  }
}

}  // namespace pondrun
