// The game's own message box: a small window with a text and one OK button, drawn with
// SDL2_ttf. It never blocks: the backend hands it the events of its window and asks whether it
// has been answered. A click on OK and the window's close button answer it; so do keys typed
// into it and pad buttons, by the input path's rule (platform/input_path.h), through answer().
// Each counts as OK.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/sdl_wayland_shm.h"

typedef struct _TTF_Font TTF_Font;

namespace pondrun {

class SdlPrompt {
 public:
  // Creates the prompt's window, hidden, to be shown by open() as often as needed. Create it
  // before the game window: SDL wakes its waiting event loop with an X message to the window
  // created last, and the one it picks must not vanish while that message is under way. So the
  // window is only hidden between prompts, never destroyed until the end.
  SdlPrompt();
  ~SdlPrompt();
  SdlPrompt(const SdlPrompt&) = delete;
  SdlPrompt& operator=(const SdlPrompt&) = delete;

  // Shows the prompt: centred over `over` when that window is shown, otherwise on the screen;
  // marked as a dialog, not resizable. font may be nullptr (no text then); unit is the size of
  // a pixel of the layout, 1 or more. A prompt that cannot be shown says why on stderr and
  // counts as answered.
  void open(const std::string& title, const std::string& text, TTF_Font* font, SDL_Window* over,
            int unit);
  // Hides the prompt.
  void close();

  SDL_Window* window() const { return window_; }
  // SDL's number for the window; 0 when it could not be created.
  uint32_t id() const { return id_; }
  bool is_open() const { return open_; }
  // False when the open prompt could be drawn neither into its window's surface nor through a
  // renderer (a visual SDL has no surface for, and no graphics driver).
  bool drawn() const { return drawn_; }
  bool answered() const { return answered_; }
  TTF_Font* font() const { return font_; }
  // Places in the window: the text, and the OK button.
  const SDL_Rect& text_box() const { return text_box_; }
  const SDL_Rect& ok_button() const { return ok_; }

  // The input path's answer (a key typed into it, a pad button), while it is open.
  void answer();
  // Events of the prompt's window, while it is open: a mouse button pressed or released over
  // it, and the window's own events.
  void mouse(const SDL_MouseButtonEvent& e);
  void window_event(const SDL_WindowEvent& e);

 private:
  void draw();
  // What draw() draws into: the window's surface, or where the window has none, a picture of
  // the window's size that put_on_screen() hands to shared memory or a renderer. nullptr when
  // none can be had.
  SDL_Surface* canvas();
  void put_on_screen(SDL_Surface* s);
  void free_text();

  SDL_Window* window_ = nullptr;
  // Where the window has no surface: shared memory (a bare Wayland window), else a renderer.
  std::unique_ptr<wayland::ShmPresenter> shm_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* canvas_ = nullptr;     // drawn into for the renderer
  uint32_t id_ = 0;
  TTF_Font* font_ = nullptr;
  int unit_ = 1;
  SDL_Surface* text_ = nullptr;  // the text as drawn, and the button's caption
  SDL_Surface* caption_ = nullptr;
  SDL_Rect text_box_{0, 0, 0, 0};
  SDL_Rect ok_{0, 0, 0, 0};
  bool clicked_ = false;                // the left button went down on OK
  bool open_ = false;
  bool answered_ = false;
  bool drawn_ = true;
};

}  // namespace pondrun
