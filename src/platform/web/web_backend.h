// The browser backend: the composed playfield (composer.h) put on a canvas, keys and swipes from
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

  // What the canvas shows, as JSON for looking into the page: the sprites (by file, in field
  // pixels) and the text runs.
  std::string scene() const;

 private:
  // Measures with the page's canvas fonts.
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
  std::vector<uint32_t> rgba_, cover_;  // the frame and its cover as the canvas holds them
  std::vector<uint32_t> sent_cover_;    // the cover last sent, as the composer made it
  bool cover_shown_ = false;            // the canvas draws its cover over the text
  std::vector<TextRun> shown_runs_;     // the text runs on the canvas
  std::mt19937 rng_;
};

}  // namespace pondrun
