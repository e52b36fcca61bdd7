// The desktop backend, wiring its parts together: the game window and its view (sdl_window.h),
// the input (sdl_input.h), the process (sdl_process.h), the message box as a window of its own
// (sdl_prompt.h), SDL2_ttf's fonts, pictures through giflib (sdl_pictures.h) and sound on SDL's
// own audio (sdl_sound.h); on X11 the little that SDL does not offer (sdl_x11.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/playfield.h"
#include "platform/sdl/sdl_window.h"

namespace pondrun {

namespace x11 {
class Link;
}  // namespace x11
class FontCache;
class SdlGamepads;
class SdlInput;
class SdlProcess;
class SdlPrompt;
class SdlSound;

class SdlBackend : public Backend {
 public:
  // How frames reach the window (sdl_window.h).
  using Drawing = SdlWindow::Drawing;

  // Opens the display and creates the window, hidden until show_window(). icon_bmp_path, if
  // relative, is in the program's folder; it may name a missing file: the window then has no
  // icon. Throws FatalError with one line when there is no graphical display, SDL cannot start
  // or nothing can be drawn on the display; ends the program with that line when the display
  // does not answer within a few seconds.
  SdlBackend(const std::string& window_title, const std::string& icon_bmp_path,
             Drawing drawing = Drawing::Auto);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  // Reports a fault that ends the program: "pondrun: <message>" on stderr, and a message box
  // when a display exists. Never fails itself.
  static void report_fatal(const std::string& message);

  // The factor the 601x433 field was enlarged by when the window opened, rounded down.
  int scale() const { return window_->scale(); }
  // Where the field sits in the window now, and how much it is enlarged.
  const Placement& placement() const { return window_->placement(); }
  SDL_Window* window() const { return window_->sdl(); }
  // The graphics card's renderer; nullptr when drawing in software.
  SDL_Renderer* renderer() const { return window_->renderer(); }
  // The window covers the screen (F11 or Alt+Enter).
  bool full_screen() const { return window_->full_screen(); }
  // The open message box; nullptr when none is open.
  const SdlPrompt* prompt() const;
  // The gamepads, once the first message box has been shown; nullptr before.
  const SdlGamepads* gamepads() const;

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

 private:
  // The parts of the constructor, in their order: the intake of events (sdl_input.h), then the
  // windows, the X link between them and the fonts.
  void start_input();
  void open_windows(const std::string& window_title, const std::string& icon_bmp_path,
                    Drawing drawing);
  void shutdown();
  // The sound, its device opened on first use.
  SdlSound& sound();

  std::unique_ptr<SdlProcess> process_;  // while SDL's events run (sdl_process.h)
  std::unique_ptr<SdlInput> input_;      // SDL's events, X's keys and gamepads, to the game's keys
  // The message box: one window, hidden between boxes. Keys typed into it are never the game's,
  // even when read after it has closed.
  std::unique_ptr<SdlPrompt> prompt_;
  bool box_open_ = false;
  // On X11 (sdl_x11.h), where it reads the game window's keys; nullptr on other window systems.
  std::unique_ptr<x11::Link> x11_;
  bool ttf_ = false;
  std::unique_ptr<FontCache> fonts_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<SdlSound> sound_;
  std::map<std::string, Picture> picture_ids_;
  std::mt19937 rng_;
};

}  // namespace pondrun
