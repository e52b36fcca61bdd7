// Home bays and levels: settling a frog, counting full bays, completing a level.
#include "shell/frmPondrun.h"

namespace pondrun {

namespace {
// The frog's Left in each bay, 0 leftmost. A frog settles when its rounded Left lies strictly
// within 100 twips of it.
constexpr int16_t kBayLeft[5] = {600, 2400, 4200, 6000, 7800};
constexpr int16_t kBayReach = 100;
constexpr float kHomeRow = 960;
constexpr uint32_t kHomePauseMs = 1500;
// Traffic speeds up by this much per completed level, down to the floor.
constexpr int32_t kIntervalStepMs = 15;
constexpr int32_t kIntervalFloorMs = 50;

// What each level hides after every car has been shown again: logs first, then cars.
struct LevelMix {
  std::initializer_list<int> logs;
  std::initializer_list<int> cars;
};
const LevelMix kLevelMix[] = {
    {{0}, {3, 6, 10, 4, 0}},  // level 1: seven cars on the road
    {{0, 6}, {3, 6, 10}},     // level 2: nine
    {{0, 6, 11}, {3}},        // level 3: eleven
    {{0, 6, 11}, {}},         // level 4 and beyond: all twelve
};
}  // namespace

void frmPondrun::EnterHome() {
  Sprite frog = imgFrog(intFrog);
  intTemp = round_integer(frog.Left());  // includes any drift from riding a log
  int bay = -1;
  for (int k = 0; k <= 4 && bay < 0; ++k) {
    const bool inside = intTemp > kBayLeft[k] - kBayReach && intTemp < kBayLeft[k] + kBayReach;
    if (intHomeFull[k] == 0 && inside) bay = k;
  }
  if (bay < 0) {
    KillFrog();
    return;
  }
  intHomeFull[bay] = -1;
  frog.Top(kHomeRow);
  frog.Left(kBayLeft[bay]);
  ShowPicture(frog, "frogHome.gif");
  loop.refresh();  // the settled frog stays on screen through the pause that follows
  intFrogHome[intFrog] = 1;
  loop.note("bay", bay);
  CheckHomes();
  NewFrog();
}

void frmPondrun::CheckHomes() {
  blnSoundOk = PlayWaveFile(ProgramFile("Home.wav"), -1);
  loop.sleep(kHomePauseMs);
  intTemp = 0;
  for (intI = 0; intI <= 4; ++intI) {
    if (intHomeFull[intI] == -1) intTemp = add_integer(intTemp, 1);
  }
  if (intTemp == 5) NextLevel();
}

void frmPondrun::NextLevel() {
  lngScore = add_capped_long(lngScore, 1000);
  intLevel = add_capped_integer(intLevel, 1);
  intBonusLevels = add_integer(intBonusLevels, 1);
  if (intBonusLevels == 3) {
    intBonusLevels = 0;
    intLives = add_capped_integer(intLives, 1);
  }
  for (Timer* t : {&roadTimer, &riverTimer}) {
    t->Interval(t->Interval() - kIntervalStepMs);
    if (t->Interval() < kIntervalFloorMs) t->Interval(kIntervalFloorMs);
  }
  const int16_t last_car = add_integer(intCarCount, -1);
  for (intI = 0; intI <= last_car; ++intI) imgCar(intI).Visible(true);
  const LevelMix& mix = kLevelMix[std::min<int>(intLevel, 4) - 1];
  for (int log : mix.logs) imgLog(log).Visible(false);
  for (int car : mix.cars) imgCar(car).Visible(false);
  for (intI = 0; intI <= 4; ++intI) {
    intHomeFull[intI] = 0;
    intFrogHome[intI] = 0;
    imgFrog(intI).Visible(false);
  }
  blnSoundOk = PlayWaveFile(ProgramFile("Gribit.wav"), -1);
  NewFrog();
}

}  // namespace pondrun
