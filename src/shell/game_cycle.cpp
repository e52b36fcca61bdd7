// The game cycle: start-up, the start prompt, a new game, game over, the watchdog and keys.
#include <algorithm>

#include "shell/frmPondrun.h"

namespace pondrun {

namespace {
const char* const kStartPrompt = "Oyuna Başlamak İstiyormusunuz?";
constexpr uint32_t kGameOverPauseMs = 3000;
}  // namespace

// The window is shown only after this returns: the first prompt stands on its own.
void frmPondrun::Form_Load() {
  NewGame();
  SetTimers(false);
  AskToStart();
}

void frmPondrun::NewGame() {
  // Points scored after the panel's last tick of the ending game (a hop into a car, a bay just
  // before the last death, Space right after a hop) still count toward the best score.
  FoldIntoHighScore();
  intLives = 4;
  lngScore = 0;
  intLevel = 0;
  intLogCount = 12;
  intCarCount = 12;
  for (int i = 0; i <= 11; ++i) intLogSpeed[i] = i <= 4 ? 75 : i <= 8 ? -50 : 25;
  for (int i = 0; i <= 11; ++i) intCarSpeed[i] = i <= 3 ? 50 : i <= 7 ? -50 : -25;
  for (intI = 0; intI <= 4; ++intI) {
    intFrogHome[intI] = 0;
    imgFrog(intI).Visible(false);
  }
  for (intI = 0; intI <= 4; ++intI) intHomeFull[intI] = 0;
  // Only these cars and logs are ever hidden, so this restores the first level's traffic.
  for (int car : {3, 6, 10, 4, 0}) imgCar(car).Visible(false);
  for (int log : {0, 6, 11}) imgLog(log).Visible(true);
  SetTimers(true);
  for (intI = 0; intI <= 4; ++intI) imgLife(intI).Visible(false);
  intTemp = std::min<int16_t>(add_integer(intLives, -1), 4);
  const int16_t last = intTemp;
  for (intI = 0; intI <= last; ++intI) imgLife(intI).Visible(true);
  NewFrog();
}

// However the prompt is closed, a new game follows.
void frmPondrun::AskToStart() {
  lblSplash.Visible(true);
  vntAnswer = loop.message_box(kStartPrompt);
  lblSplash.Visible(false);
  NewGame();
}

// Runs inside the handler that lost the last life and returns once the next game is set up.
void frmPondrun::GameOver() {
  blnSoundOk = PlayWaveFile(ProgramFile("Gameover.wav"), -1);
  loop.sleep(kGameOverPauseMs);
  SetTimers(false);
  AskToStart();
}

void frmPondrun::gameTimer_Timer() {
  if (intLives <= 0) {
    GameOver();
    return;
  }
  for (int i = 0; i <= 4; ++i) {
    if (intFrogHome[i] != 1) return;
  }
  for (intI = 0; intI <= 4; ++intI) intFrogHome[intI] = 0;
  NewFrog();
}

// Each comparison stands on its own; one key code can match only one of them.
void frmPondrun::Form_KeyDown(int16_t KeyCode, int16_t /*Shift*/) {
  if (KeyCode == vk::Up) HopUp();
  if (KeyCode == vk::Down) HopDown();
  if (KeyCode == vk::Left) HopLeft();
  if (KeyCode == vk::Right) HopRight();
  if (KeyCode == vk::Q || KeyCode == vk::Escape) loop.end_program();
  if (KeyCode == vk::Space) NewGame();
}

}  // namespace pondrun
