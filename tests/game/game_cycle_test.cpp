// The game cycle: start-up, new game, the watchdog tick, keys, and the sound call.
#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/platform.h"

namespace pondrun::testing {
namespace {

using GameCycleTest = GameTest;

// Gathers the form's timers so that one loop can check them all; a timer added to the form must be
// added here too.
std::vector<Timer*> Timers(frmPondrun& g) {
  return {&g.collisionTimer, &g.gameTimer, &g.roadTimer,
          &g.riverTimer,     &g.snakeTimer, &g.scoreTimer};
}

TEST_F(GameCycleTest, StartUpAsksBeforeTheWindowAndSetsTheGameUpTwice) {
  bool checked = false;
  // This runs inside Start(), while the prompt is open. The flag proves that it ran; otherwise its
  // expectations could be skipped unnoticed.
  hb.on_prompt = [&] {
    checked = true;
    EXPECT_FALSE(hb.window_shown);               // the first prompt stands on its own
    EXPECT_EQ(game->lblSplash.Visible(), -1);    // with the splash band shown
    for (Timer* t : Timers(*game)) EXPECT_EQ(t->Enabled(), 0) << t->name();
    EXPECT_EQ(game->intLives, 4);                // the first NewGame has run
  };
  // The answer is scripted 5000 ms ahead in virtual time, so the shown_at value below proves that
  // the window waits for it.
  hb.answer_prompt(5000);
  Start();
  ASSERT_TRUE(checked);
  ASSERT_EQ(hb.prompts.size(), 1u);
  EXPECT_EQ(hb.prompts[0].text, "Oyuna Başlamak İstiyormusunuz?");
  EXPECT_EQ(hb.prompts[0].title, "Pondrun");
  EXPECT_TRUE(hb.window_shown);
  EXPECT_EQ(hb.shown_at, 5000u);
  EXPECT_EQ(game->lblSplash.Visible(), 0);
  for (Timer* t : Timers(*game)) EXPECT_EQ(t->Enabled(), -1) << t->name();
  EXPECT_EQ(Frog().Top(), 5760);
  EXPECT_EQ(Frog().Left(), 4200);
  EXPECT_EQ(Frog().Visible(), -1);
  // Four lives light life sprites 0 to 3 and leave the fifth hidden.
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(game->imgLife(i).Visible(), i <= 3 ? -1 : 0) << i;
  // Until the first score tick the number labels keep their design caption.
  EXPECT_EQ(game->lblScore.Caption(), "0");
  EXPECT_TRUE(hb.sounds.empty());
}

// Every value is first set to something a fresh game would not have, so that after Space a reset
// value can be told from a kept one.
TEST_F(GameCycleTest, SpaceStartsANewGameAtOnceKeepingWhatGamesShare) {
  Start();
  Run(1000);
  frmPondrun& g = *game;
  g.lngScore = 1234;
  g.lngHighScore = 5000;
  g.intLevel = 3;
  g.intLives = 2;
  g.intBonusLevels = 2;
  g.intHomeFull[1] = -1;
  g.intFrogHome[3] = 1;
  g.imgFrog(3).Visible(true);
  g.intOnLog[4] = -1;
  g.roadTimer.Interval(50);
  g.riverTimer.Interval(50);
  // All cars shown and some logs hidden is the reverse of the first level's picture, so the new
  // game has to change both.
  for (int car = 0; car <= 11; ++car) g.imgCar(car).Visible(true);
  for (int log : {0, 6, 11}) g.imgLog(log).Visible(false);
  g.imgCar(0).Left(777);
  g.blnSnakeOn = -1;
  g.imgSnake.Left(500);
  g.imgSnake.Visible(true);
  // Start() has already put one prompt in the list, so only the difference counts.
  const auto prompts = hb.prompts.size();

  Press(vk::Space);

  EXPECT_EQ(g.intLives, 4);
  EXPECT_EQ(g.lngScore, 0);
  EXPECT_EQ(g.intLevel, 0);
  for (int i = 0; i <= 4; ++i) {
    EXPECT_EQ(g.intHomeFull[i], 0);
    EXPECT_EQ(g.intFrogHome[i], 0);
    EXPECT_EQ(g.imgFrog(i).Visible(), i == g.intFrog ? -1 : 0) << i;
  }
  for (int i = 0; i <= 11; ++i) EXPECT_EQ(g.intOnLog[i], 0);
  for (int car = 0; car <= 11; ++car) {
    // Cars 0, 3, 4, 6 and 10 are the ones the first level hides.
    const bool first_level_car = car == 1 || car == 2 || car == 5 || car == 7 || car == 8 ||
                                 car == 9 || car == 11;
    EXPECT_EQ(g.imgCar(car).Visible(), first_level_car ? -1 : 0) << "car " << car;
  }
  for (int log = 0; log <= 11; ++log) EXPECT_EQ(g.imgLog(log).Visible(), -1) << "log " << log;
  EXPECT_EQ(Frog().Top(), 5760);
  EXPECT_EQ(Frog().Left(), 4200);
  // Kept: the high score, the bonus count, the faster traffic, places, the snake.
  EXPECT_EQ(g.lngHighScore, 5000);
  EXPECT_EQ(g.intBonusLevels, 2);
  EXPECT_EQ(g.roadTimer.Interval(), 50);
  EXPECT_EQ(g.riverTimer.Interval(), 50);
  // Press() lets no virtual time pass, so no traffic tick hides a change made by the new game.
  EXPECT_EQ(g.imgCar(0).Left(), 777);
  EXPECT_EQ(g.blnSnakeOn, -1);
  EXPECT_EQ(g.imgSnake.Left(), 500);
  // No prompt and no sound.
  EXPECT_EQ(hb.prompts.size(), prompts);
  EXPECT_TRUE(hb.sounds.empty());
}

TEST_F(GameCycleTest, WatchdogTickEndsTheGameOnNoLivesAndClearsAFullHouse) {
  Start();
  // With the timers off, the tick called by hand is the only thing that can change the flags.
  StopTimers();
  frmPondrun& g = *game;

  // Lives left and a bay free: nothing happens.
  g.intFrogHome[0] = 1;
  g.gameTimer_Timer();
  EXPECT_EQ(g.intFrogHome[0], 1);
  EXPECT_TRUE(hb.pauses.empty());

  // All five frog sprites home: the flags are cleared and a frog placed; bays untouched.
  for (int i = 0; i <= 4; ++i) g.intFrogHome[i] = 1;
  g.intHomeFull[2] = -1;
  // Moved off the start row, so that a Top of 5760 afterwards shows the frog was placed anew.
  Frog().Top(2160);
  g.gameTimer_Timer();
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(g.intFrogHome[i], 0);
  EXPECT_EQ(g.intHomeFull[2], -1);
  EXPECT_EQ(Frog().Top(), 5760);

  // No lives: game over, whatever the home flags say: sound, 3 s pause, prompt, new game.
  for (int lives : {0, -1}) {
    SCOPED_TRACE(lives);
    // Both lists are emptied each round because the checks below expect exactly one sound and one
    // pause.
    hb.sounds.clear();
    hb.pauses.clear();
    const auto prompts = hb.prompts.size();
    // With five frogs home the full-house case would apply as well; the game-over sound and prompt
    // show that the lives are looked at first.
    for (int i = 0; i <= 4; ++i) g.intFrogHome[i] = 1;
    // The round with -1 shows that a count below zero ends the game just as zero does.
    g.intLives = static_cast<int16_t>(lives);
    g.gameTimer_Timer();
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"Gameover.wav"});
    ASSERT_EQ(hb.pauses.size(), 1u);
    EXPECT_EQ(hb.pauses[0].ms, 3000u);
    EXPECT_EQ(hb.prompts.size(), prompts + 1);
    EXPECT_EQ(g.intLives, 4);
    for (int i = 0; i <= 4; ++i) EXPECT_EQ(g.intFrogHome[i], 0);
  }
}

// One hop is 600 twips: Up takes Top from 5760 to 5160, Left takes Left from 4200 to 3600. Down on
// the start row moves nothing, and the shift state makes no difference.
TEST_F(GameCycleTest, KeyTable) {
  struct Case {
    int16_t key, shift;
    float top, left;  // where the frog is afterwards, from the start square
    bool ends;
  };
  const Case cases[] = {
      {vk::Up, 0, 5160, 4200, false},   {vk::Up, 1, 5160, 4200, false},
      {vk::Up, 2, 5160, 4200, false},   {vk::Down, 0, 5760, 4200, false},
      {vk::Left, 0, 5760, 3600, false}, {vk::Right, 4, 5760, 4800, false},
      {65, 0, 5760, 4200, false},       {13, 1, 5760, 4200, false},
      {0, 0, 5760, 4200, false},        {vk::Q, 0, 5760, 4200, true},
      {vk::Escape, 1, 5760, 4200, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " shift " << c.shift);
    // Each case gets its own backend and game, since a moved frog or an ended program would spoil
    // the next case. The backend is declared first because the game uses it until destroyed.
    HeadlessBackend backend(dir.path());
    frmPondrun g(backend);
    ASSERT_TRUE(g.Start());
    backend.press(c.key, backend.now_ms(), c.shift);
    // run_for returns false once the program has ended, hence the negation.
    EXPECT_EQ(g.loop.run_for(0), !c.ends);
    EXPECT_EQ(g.loop.ended(), c.ends);
    Sprite frog = g.imgFrog(g.intFrog);
    EXPECT_EQ(frog.Top(), c.top);
    EXPECT_EQ(frog.Left(), c.left);
  }
}

// The two flag values differ only in the lowest bit, which is set when async is non-zero. The
// result is -1 for success and 0 for a missing file or no device, and the call is recorded in
// either case.
TEST_F(GameCycleTest, PlayWaveFilePassesItsFlagsAndReportsTheOutcome) {
  struct Case {
    const char* file;
    int16_t async;
    bool device;
    uint32_t flags;
    int16_t result;
  };
  const Case cases[] = {
      {"Hop.wav", -1, true, 0x20003, -1},
      {"Hop.wav", 1, true, 0x20003, -1},  // any non-zero value is true
      {"Hop.wav", 0, true, 0x20002, -1},
      {"Missing.wav", -1, true, 0x20003, 0},
      {"Hop.wav", -1, false, 0x20003, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.file << " async " << c.async << " device " << c.device);
    // Emptied so that entry 0 is this case's call.
    hb.sounds.clear();
    hb.sound_device = c.device;
    EXPECT_EQ(game->PlayWaveFile(dir.path() + "/" + c.file, c.async), c.result);
    ASSERT_EQ(hb.sounds.size(), 1u);
    EXPECT_EQ(hb.sounds[0].flags, c.flags);
  }
}

TEST_F(GameCycleTest, AMissingStoredPictureStopsTheGameBeforeItStartsNamingTheFile) {
  // The fixture's own game was built with the picture still in place; only the second game, built
  // below from the same directory, misses it.
  dir.remove("layout/log_long.gif");
  HeadlessBackend backend(dir.path());
  try {
    // The constructor itself must throw; Start() is never called.
    frmPondrun g(backend);
    FAIL() << "the game started without a stored picture";
  } catch (const FatalError& e) {
    // Only the file's name is looked for, so the rest of the message may be reworded freely.
    EXPECT_NE(std::string(e.what()).find("log_long.gif"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace pondrun::testing
