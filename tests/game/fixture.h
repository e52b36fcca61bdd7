// A game on the headless backend, in a scratch program directory with stand-in pictures.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace pondrun::testing
