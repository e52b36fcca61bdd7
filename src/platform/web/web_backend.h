// The browser backend: the composed playfield (composer.h) shown on a canvas by the screen plan
// (screen_plan.h), keys and swipes from
// the page, the message box as a dialog in the page, pictures decoded by the browser, sound
// through Web Audio. The game's blocking calls suspend the game with Asyncify while the page runs on.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/composer.h"
#include "platform/input_path.h"
#include "platform/platform.h"
#include "platform/playfield.h"
#include "platform/screen_plan.h"

namespace pondrun {

class WebBackend : public Backend {
 public:
  WebBackend();

  // The playfield shown behind a message box that opens before the window is first shown
  // (the start prompt stands over the playfield and its splash band).
  void watch(const Playfield& field) { field_ = &field; }
  // Reports a fault that ends the game, in the page and on the console.
  static void report_fatal(const std::string& message);
  // Tells the page that the player ended the game.
  static void report_ended();
  // Lets the page run a moment, returning in a task of its own (main, between the start's
  // steps). Waits.
  static void let_page_run();

  uint64_t now_ms() override;
  void wait_until(uint64_t deadline_ms) override;
  void take_input(std::vector<InputEvent>& out) override;
  void sleep_ms(uint32_t ms) override;
  void show_window(const Playfield& field) override;
  void present(const Playfield& field) override;
  void present_sprite(const Playfield& field, int element) override;
  void open_message_box(const std::string& title, const std::string& text) override;
  bool message_box_closed(int32_t& result) override;
  Picture load_picture(const std::string& path, int width, int height) override;
  int32_t play_sound(const std::string& path, uint32_t flags) override;
  float random() override;
  std::string program_dir() override;
  // The page's window.pondrunJournal, when a test has put one there.
  JournalWriter journal_writer() override;

  // Shows the frame composed last on the canvas again, in the page's room as it is now (the
  // window was resized); nothing before the first present.
  void redraw();

  // What the canvas shows, as JSON for looking into the page: the sprites (by file, in field
  // pixels) and the text runs.
  std::string scene() const;

 private:
  // Measures with the page's canvas fonts, at kTextMeasureScale pixels a field pixel as every
  // screen measures: captions wrap and narrow alike at every scale and on every platform.
  struct Metrics : TextMetrics {
    float width(const Font& font, const std::string& text) override;
    float line_height(const Font& font) override;
  };
  const Playfield* field_ = nullptr;
  bool shown_ = false;
  bool box_open_ = false;
  InputPath path_;                   // the page's raw events to the game's keys
  std::deque<InputEvent> pending_;   // keys made and not yet taken
  std::map<std::string, Picture> pictures_;
  std::vector<std::string> paths_;  // by picture id
  Composer composer_;
  Metrics metrics_;
  ScreenPlanner planner_;
  bool composed_ = false;        // a frame has been composed: there is something to show
  std::vector<int32_t> rects_;   // x, y, w, h of each rectangle handed to the page
  std::vector<uint32_t> puts_;   // the pixels of the rectangles put at once, the canvas's bytes
  // The sprites as last composed, for scene(): the playfield itself may be part-way through a
  // change while the page waits on a picture, and that half-made state is never shown.
  struct ShownSprite {
    int picture;
    double x, y, w, h;
  };
  std::vector<ShownSprite> sprites_;
  void show_plan();              // plans the composed frame in the page's room and carries it out
  void put_copies(const ScreenPlan& plan);  // the plan's copies onto the canvas
  std::mt19937 rng_;
};

}  // namespace pondrun
