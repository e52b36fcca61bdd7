// The game window: created to fit the screen, shown, drawn (through sdl_view.h), full screen and
// back, and drawn anew when uncovered or resized.
#include "platform/sdl/sdl_window.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/platform.h"
#include "platform/sdl/sdl_font_lookup.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_os.h"
#include "platform/sdl/sdl_process.h"
#include "platform/sdl/sdl_view.h"
#include "platform/sdl/sdl_x11.h"

namespace pondrun {

SdlWindow::SdlWindow(const std::string& title, const std::string& icon_path) {
  // The field as it is placed on the screen's usable area (see place_field), the window just
  // around it.
  SDL_Rect usable{0, 0, kFieldWidthPixels, kFieldHeightPixels};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const Placement fit = place_field(usable.w, usable.h);
  scale_ = std::max(1, static_cast<int>(fit.scale));
  // Resizable, and full screen with F11 or Alt+Enter: the field keeps its shape and is drawn
  // as large as the window allows.
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, fit.w,
                             fit.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) throw FatalError(std::string("Cannot create the window: ") + SDL_GetError());
  // Never smaller than the field, unless the screen is: on a screen smaller than the field the
  // window is the field shrunk to fit it (the placement rule), and may go no smaller.
  SDL_SetWindowMinimumSize(window_, std::min(fit.w, kFieldWidthPixels),
                           std::min(fit.h, kFieldHeightPixels));
  // A relative icon path is taken from the program's folder, wherever it is started from.
  std::string path = icon_path;
  if (!path.empty() && path.front() != '/') path = SdlProcess::program_dir() + "/" + path;
  if (!os::use_program_icon(window_)) {
    if (SurfacePtr icon = window_icon(path)) SDL_SetWindowIcon(window_, icon.get());
  }
}

SdlWindow::~SdlWindow() {
  view_.reset();
  if (window_) SDL_DestroyWindow(window_);
}

bool SdlWindow::choose_gpu(Drawing drawing) const {
  if (drawing != Drawing::Auto) return drawing == Drawing::Gpu;
  // X11: into the window's X image in software, unless a graphics card draws there. Wayland:
  // SDL gives a window no surface of its own there (only one through a renderer), so through
  // the renderer straight away. Elsewhere (Windows): the window's surface.
  if (x11_) return x11_->direct_rendering();
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

void SdlWindow::start_view(FontCache& fonts, Drawing drawing, x11::Link* x11) {
  x11_ = x11;
  view_ = std::make_unique<SdlView>(window_, fonts, choose_gpu(drawing));
  if (view_->drawable()) return;
  // Short of memory, the display is not to blame (and a message box may still show).
  if (view_->failures().find("Out of memory") != std::string::npos) {
    throw FatalError("Out of memory: Pondrun cannot draw its window (" + view_->failures() + ").");
  }
  SdlProcess::refuse_display("Pondrun cannot draw on this display (" + view_->failures() + ").");
}

const Placement& SdlWindow::placement() const { return view_->placement(); }

SDL_Renderer* SdlWindow::renderer() const { return view_->renderer(); }

int SdlWindow::add_picture(Pixels pixels) { return view_->add_picture(std::move(pixels)); }

// --- showing and drawing ---------------------------------------------------------------------

void SdlWindow::show(const Playfield& field) {
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  if (x11_) x11_->focus(window_);
  last_field_ = &field;
}

void SdlWindow::present(const Playfield& field) {
  last_field_ = &field;
  view_->present(field);
  if (!fonts_found_) {
    // Every label has its font now: fontconfig's configuration and caches can go.
    release_font_lookup();
    fonts_found_ = true;
  }
}

void SdlWindow::changed(bool pausing) {
  if (!last_field_) return;
  // An uncovered window has lost its pixels, a resized one has new ones: draw them all (after
  // a pause, which draws nothing).
  view_->redraw_all();
  uncovered_ = pausing;
  if (!uncovered_) present(*last_field_);
}

void SdlWindow::redraw_if_uncovered() {
  if (std::exchange(uncovered_, false) && last_field_) present(*last_field_);
}

// --- full screen ------------------------------------------------------------------------------

bool SdlWindow::full_screen() const {
  if (!x11_) return asked_full_screen_;
  return own_full_screen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
}

void SdlWindow::toggle_full_screen() {
  if (!x11_) {
    // Elsewhere (Wayland, Windows) the state asked for last decides: on Wayland SDL's flag
    // follows the compositor's answers, which may come after the next press.
    asked_full_screen_ = !asked_full_screen_;
    SDL_SetWindowFullscreen(window_, asked_full_screen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return;
  }
  if (x11_->window_manager_runs()) {
    SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody to ask for full screen: the window covers the screen itself, and goes back.
  if (own_full_screen_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen{0, 0, windowed_.w, windowed_.h};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  }
  own_full_screen_ = !own_full_screen_;
}

}  // namespace pondrun
