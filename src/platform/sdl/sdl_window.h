// The game window as one object: the SDL window, its first size from the placement rule, its
// icon, full screen and back, and the view that draws the field into it (sdl_view.h).
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/pixels.h"
#include "platform/placement.h"
#include "platform/playfield.h"

namespace pondrun {

namespace x11 {
class Link;
}  // namespace x11
class FontCache;
class SdlView;

// Called by the backend (sdl_backend.h) on the game's thread; nothing here blocks beyond what SDL
// and the window system take to answer.
class SdlWindow {
 public:
  // How frames reach the window: Auto chooses by window system (choose_gpu): on the graphics
  // card on Wayland and where the X server has direct rendering, otherwise in software; each
  // path falls back on the other (sdl_view.h).
  enum class Drawing { Auto, Software, Gpu };

  // Creates the window hidden, the field as place_field() fits it on the screen's usable area
  // and the window just around it, resizable but never smaller than the field (or the screen,
  // where that is smaller). icon_path, if relative, is in the program's folder; a missing file
  // leaves the window without an icon. Throws FatalError when SDL makes no window.
  SdlWindow(const std::string& title, const std::string& icon_path);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Makes the view, once, before the first present: drawing as asked, fonts from `fonts` (which
  // outlives this), and on X11 the link (nullptr elsewhere; owned by the caller, outliving
  // this), which also decides how full screen is made. Throws FatalError, or ends the program
  // refusing the display, when neither path can draw into the window.
  void start_view(FontCache& fonts, Drawing drawing, x11::Link* x11);

  SDL_Window* sdl() const { return window_; }
  // The factor the field was enlarged by when the window opened, rounded down, at least 1.
  int scale() const { return scale_; }
  bool shown() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) != 0; }
  // Where the field sits in the window now, and how much it is enlarged.
  const Placement& placement() const;
  // The graphics card's renderer; nullptr when drawing in software.
  SDL_Renderer* renderer() const;
  // The window covers the screen (F11 or Alt+Enter).
  bool full_screen() const;

  // Keeps a decoded picture for the field's sprites; returns its id.
  int add_picture(Pixels pixels);
  // Centres the window on the screen, shows it and gives it the keyboard; `field` (which
  // outlives this) is what an uncovered window shows until the first present.
  void show(const Playfield& field);
  // Draws the field and shows it; cheap when little changed.
  void present(const Playfield& field);
  // The window was uncovered or resized: its pixels are drawn anew, at once unless `pausing`
  // (a blocking pause draws nothing), then at the first redraw_if_uncovered() after it.
  void changed(bool pausing);
  void redraw_if_uncovered();
  // Full screen and back: asked of the window manager or compositor where one can act, made
  // by hand where none runs (X11 with no window manager).
  void toggle_full_screen();

 private:
  // Whether Auto draws on the graphics card: the one place the window system decides the path.
  bool choose_gpu(Drawing drawing) const;

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlView> view_;
  x11::Link* x11_ = nullptr;
  int scale_ = 1;
  // Full screen made by hand, where no window manager would do it; the window's place before.
  bool own_full_screen_ = false;
  bool asked_full_screen_ = false;  // without X11: full screen was asked for last
  SDL_Rect windowed_{};
  bool fonts_found_ = false;       // the first frame has been drawn, with every label's font
  bool uncovered_ = false;         // uncovered during a pause, drawn at the next chance
  const Playfield* last_field_ = nullptr;  // redrawn when the window is uncovered
};

}  // namespace pondrun
