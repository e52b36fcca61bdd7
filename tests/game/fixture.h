// A game on the headless backend, in a scratch program directory with stand-in pictures.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/frmPondrun.h"

namespace pondrun::testing {

// A scratch program directory holding every picture the game reads, as minimal files of the
// right size (the headless backend reads only their header), and every wave file.
class ProgramDir {
 public:
  ProgramDir();
  ~ProgramDir();
  const std::string& path() const { return path_; }
  // Deletes one file of the directory, by name relative to it.
  void remove(const std::string& name) const;

 private:
  std::string path_;
};

class GameTest : public ::testing::Test {
 protected:
  GameTest();
  // Runs the load event with the prompt closed at once; the window is shown afterwards.
  void Start();
  // Lets virtual time run for ms milliseconds.
  void Run(uint64_t ms) { game->loop.run_for(ms); }
  // Presses a key now and lets the loop handle it (and whatever it leads to).
  void Press(int16_t key, int16_t shift = 0);
  // Every timer switched off, so a test can call procedures one at a time.
  void StopTimers();
  // The active frog.
  Sprite Frog() { return game->imgFrog(game->intFrog); }
  // File names of the sounds played since the start of the test, in order.
  std::vector<std::string> SoundNames() const;
  // File name of the picture a sprite shows now.
  std::string PictureName(Sprite s) const;

  ProgramDir dir;
  HeadlessBackend hb;
  std::unique_ptr<frmPondrun> game;
};

// The file name at the end of a path.
std::string FileName(const std::string& path);

// The headless backend that also keeps one journal, in order, of what the game asked of it:
// "load frogU1.gif", "sprite frogU1.gif" (one sprite repainted), "repaint", "sound Die.wav",
// "pause 100", "prompt". It can call the test back at each pause and sound, to look at the
// game from inside a blocking handler.
class JournalBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  std::vector<std::string> journal;
  std::function<void(uint32_t ms)> on_pause;
  std::function<void(const std::string& file)> on_sound;
  // The journal's entries that begin with prefix, in order.
  std::vector<std::string> Entries(const std::string& prefix) const;

  void sleep_ms(uint32_t ms) override;
  void present(const class Playfield& field) override;
  void present_sprite(const class Playfield& field, int element) override;
  void open_message_box(const std::string& title, const std::string& text) override;
  Picture load_picture(const std::string& path, int width, int height) override;
  int32_t play_sound(const std::string& path, uint32_t flags) override;
};

// A program of its own on a journaling backend: for tables whose cases each need a fresh
// game, and for tests that watch the order of what the game does.
class Program {
 public:
  explicit Program(const ProgramDir& dir);
  // The load event with the prompt closed at once, unless an answer was scripted before.
  bool Start() { return game.Start(); }
  // Start(), then every timer stopped and the journal cleared, so that a test can call the
  // procedures one at a time.
  bool StartStill();
  // Lets virtual time run; false once the program has ended.
  bool Run(uint64_t ms) { return game.loop.run_for(ms); }
  // Presses a key now and lets the loop handle it.
  bool Press(int16_t key);
  void StopTimers();
  // Moves the virtual clock on without handling anything, as if a handler had been busy, so
  // that ticks fall due and scripted keys arrive.
  void Elapse(uint32_t ms);
  Sprite Frog() { return game.imgFrog(game.intFrog); }
  std::vector<std::string> SoundNames() const;
  std::string PictureName(Sprite s) const { return FileName(hb.picture_path(s.GetPicture().id)); }

  JournalBackend hb;
  frmPondrun game;
};

// A test with one program of its own on the journaling backend.
class RulesTest : public ::testing::Test {
 protected:
  RulesTest() : p(dir), g(p.game) {}
  // Starts the game with the prompt closed at once, then stops the timers and clears the
  // journal, so that the test calls the procedures one at a time.
  void StartStill();

  ProgramDir dir;
  Program p;
  frmPondrun& g;
};

}  // namespace pondrun::testing
