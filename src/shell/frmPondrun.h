// The game object: the window frmPondrun with its state record, elements, timers and every
// procedure of the game. The procedures live in the folders of their subsystems.
#pragma once

#include <cstdint>
#include <string>

#include "platform/event_loop.h"
#include "platform/numbers.h"
#include "platform/platform.h"
#include "platform/playfield.h"

namespace pondrun {

// The game state record: every variable the procedures share. Integer is int16_t, Long
// int32_t, truth values -1 and 0. The loop counters are shared too, not locals: a procedure
// that loops on intI and calls another that also loops on intI sees the callee's value.
struct GameState {
  int16_t intLives = 0;       // lives left, the frog in play included
  int32_t lngScore = 0;       // score of the current game
  int32_t lngHighScore = 0;   // best score since the program started
  int16_t intLevel = 0;       // levels completed in this game
  int16_t intBonusLevels = 0; // completed levels toward the next extra life, kept across games
  int16_t intFrog = 0;        // index of the active frog sprite
  IntegerArray<5> intFrogHome;  // 1: that frog sprite sits in a bay this level
  IntegerArray<5> intHomeFull;  // -1: the bay (0 leftmost) holds a frog
  int16_t intCarCount = 0;
  IntegerArray<12> intCarSpeed;  // twips per road tick, positive to the right
  int16_t intLogCount = 0;
  IntegerArray<12> intLogSpeed;  // twips per river tick, positive to the right
  IntegerArray<12> intOnLog;     // -1: the frog rides that log; at most one is set
  int16_t blnOnLog = 0;          // the last river-row collision check found a ride
  int16_t intFrogTop = 0;        // the frog's Top, rounded, as the collision check saw it
  int16_t blnSnakeOn = 0;        // a snake crossing is under way
  int16_t blnSnakeFrame = 0;     // 0: "snake1.gif" comes next, 1: "snake2.gif"
  int16_t intSnakeTicks = 0;     // snake moves since its picture last changed
  int16_t blnSoundOk = 0;        // result of the latest PlayWaveFile call; nothing reads it
  int32_t vntAnswer = 0;         // the start prompt's answer; nothing reads it
  int16_t intI = 0, intTemp = 0, intK = 0, intClear = 0;  // shared loop counters
};

class frmPondrun : public GameState {
 public:
  // Builds the playfield (loading its stored pictures) and the six timers on a backend.
  explicit frmPondrun(Backend& backend);
  frmPondrun(const frmPondrun&) = delete;
  frmPondrun& operator=(const frmPondrun&) = delete;

  // Runs the program: load event, window, events, until Q, Esc or the window is closed.
  void Run();
  // For simulation: the load event and the first window, without entering the loop.
  // Returns false if the program ended meanwhile.
  bool Start();

  // The window's one public method: plays a wave file; -1 when playback reported success.
  int16_t PlayWaveFile(const std::string& strFileName, int16_t blnAsync);

  // --- the game's procedures (public so that tests can call them one at a time) --------
  // Game cycle
  void Form_Load();
  void Form_KeyDown(int16_t KeyCode, int16_t Shift);
  void NewGame();
  void AskToStart();
  void GameOver();
  void gameTimer_Timer();
  // Frog
  void NewFrog();
  void HopUp();
  void HopDown();
  void HopLeft();
  void HopRight();
  void EnterHome();
  void CheckHomes();
  void NextLevel();
  // Hazards
  void roadTimer_Timer();
  void riverTimer_Timer();
  void snakeTimer_Timer();
  void collisionTimer_Timer();
  void KillFrog();
  // Presentation
  void scoreTimer_Timer();
  void FoldIntoHighScore();

  // --- the window and its elements ------------------------------------------------------
  Playfield field;
  EventLoop loop;
  SpriteSet imgCar, imgLog, imgFrog, imgLife;
  Sprite imgSnake;
  Label lblScore, lblHighScore, lblLevel, lblSplash;
  Timer &collisionTimer, &gameTimer, &roadTimer, &riverTimer, &snakeTimer, &scoreTimer;
  // The window's inner width in twips.
  float ScaleWidth() const { return static_cast<float>(kFieldWidthTwips); }

 private:
  struct HopRule;
  void Hop(const HopRule& rule);
  // Sets all six timers, in the order the game always switches them.
  void SetTimers(bool on);
  // A file in the program's directory.
  std::string ProgramFile(const std::string& name) const { return app_path_ + kPathSeparator + name; }
  // Gives a sprite the picture of a file in the program's directory.
  void ShowPicture(Sprite sprite, const std::string& name);
  // A random number 0 <= r < 1 times n, rounded down: 0 to n - 1.
  int16_t RandomBelow(int n);
  // After a road or river tick, and after a snake tick: where the shown cars, logs or the snake
  // are, in the game's journal when it is kept (journal.h), so that a test of the real program
  // can read the traffic from the game's own state.
  void NoteTraffic(const char* what, const SpriteSet& set, const IntegerArray<12>& steps,
                   const Timer& timer);
  void NoteSnake();

  std::string app_path_;
};

}  // namespace pondrun
