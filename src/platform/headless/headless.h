// A backend on virtual time for tests and simulation: scripted keys, prompt answers and random
// numbers; it records sounds, pauses, message boxes and repaints instead of showing them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/composer.h"
#include "platform/platform.h"
#include "platform/screen_plan.h"

namespace pondrun {

class HeadlessBackend : public Backend {
 public:
  struct Sound {
    uint64_t at;
    std::string path;
    uint32_t flags;
  };
  struct Pause {
    uint64_t at;
    uint32_t ms;
  };
  struct SpriteRepaint {
    uint64_t at;
    int element;
    int picture;
  };
  struct Prompt {
    uint64_t at;
    std::string title, text;
  };

  // program_dir: where pictures are read from (their header is checked, as a real decoder
  // would fail on a missing or foreign file). seed: for the generator when no number is queued.
  explicit HeadlessBackend(std::string program_dir, uint32_t seed = 1);

  // --- scripting ------------------------------------------------------------------------
  // A key pressed at virtual time at (ms); keys at equal times keep their order. repeat: the
  // keyboard's own repeat of a held key rather than a press.
  void press(int16_t key, uint64_t at, int16_t shift = 0, bool repeat = false);
  // A key pressed now.
  void press(int16_t key) { press(key, clock_); }
  // The window's close button, at time at.
  void close_window(uint64_t at);
  // The next message box stays open for open_ms, then closes with result.
  void answer_prompt(uint64_t open_ms, int32_t result = 1);
  // Called while a message box is open, before it closes (to look at the game meanwhile).
  std::function<void()> on_prompt;
  // Random numbers to hand out before falling back to the generator.
  std::deque<float> randoms;
  // Makes the next picture load of that file name fail as a broken file would.
  std::map<std::string, std::string> broken_pictures;  // path -> reason
  // When false, play_sound reports failure (as with no audio device or a missing file).
  bool sound_device = true;

  // --- frames ----------------------------------------------------------------------------
  // With a decoder set before the first picture is loaded, pictures are decoded and every
  // repaint composes the frame through the composer, exactly as a screen shows it; text is
  // measured by fixed advances (fixed_metrics). Without one, nothing is drawn.
  std::function<Pixels(const std::string& path)> decode;
  const Composer& composer() const { return composer_; }
  // Every character 0.6 of the font's size wide, lines 1.2 of it apart: text laid out the same
  // on every machine.
  static TextMetrics& fixed_metrics();
  // With a room of device pixels set, every composed frame is also put on a screen of that
  // size through the screen plan (screen_plan.h), as a window would show it: device(). Its text
  // is drawn as blocks, one a character (block_text), the same on every machine.
  void set_room(int width, int height);
  const std::vector<uint32_t>& device() const { return device_; }
  const ScreenPlanner& planner() const { return planner_; }
  // A line of text as blocks of its colour, one for each character of the fixed metrics' width.
  static Pixels block_text(const TextRun& run, const RunDraw& draw);
  // Called after every composed frame.
  std::function<void()> on_frame;

  // --- records ---------------------------------------------------------------------------
  std::vector<Sound> sounds;
  std::vector<Pause> pauses;
  std::vector<SpriteRepaint> sprite_repaints;
  std::vector<Prompt> prompts;
  std::vector<std::string> loaded_pictures;  // every load, in order
  uint64_t repaints = 0;
  uint64_t waits = 0;  // calls of wait_until
  uint64_t random_draws = 0;
  bool window_shown = false;
  uint64_t shown_at = 0;
  // Path of a picture id handed out by load_picture.
  const std::string& picture_path(int id) const { return paths_.at(static_cast<size_t>(id)); }

  // --- Backend ---------------------------------------------------------------------------
  uint64_t now_ms() override { return clock_; }
  void wait_until(uint64_t deadline_ms) override;
  void take_input(std::vector<InputEvent>& out) override;
  void sleep_ms(uint32_t ms) override;
  void show_window(const class Playfield& field) override;
  void present(const class Playfield& field) override;
  void present_sprite(const class Playfield& field, int element) override;
  void open_message_box(const std::string& title, const std::string& text) override;
  bool message_box_closed(int32_t& result) override;
  Picture load_picture(const std::string& path, int width, int height) override;
  int32_t play_sound(const std::string& path, uint32_t flags) override;
  float random() override;
  std::string program_dir() override { return dir_; }

 private:
  struct Scripted {
    uint64_t at;
    InputEvent event;
  };
  uint64_t next_input_time() const;

  std::string dir_;
  uint64_t clock_ = 0;
  std::deque<Scripted> script_;  // sorted by time
  std::deque<std::pair<uint64_t, int32_t>> answers_;
  bool box_open_ = false;
  uint64_t box_closes_at_ = 0;
  int32_t box_result_ = 1;
  std::mt19937 rng_;
  std::map<std::string, Picture> cache_;
  std::vector<std::string> paths_;
  Composer composer_;
  void show_frame(const class Playfield& field);
  ScreenPlanner planner_;
  int room_w_ = 0, room_h_ = 0;
  std::vector<uint32_t> device_;
  std::vector<Pixels> texts_;  // the runs drawn in this frame, by run
};

}  // namespace pondrun
