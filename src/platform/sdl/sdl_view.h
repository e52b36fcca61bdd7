// The playfield on screen: composed once at its own 601x433 pixels, enlarged into the window
// with the letterbox around it, and the labels' text drawn at the window's own resolution.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/composer.h"
#include "platform/placement.h"
#include "platform/playfield.h"
#include "platform/screen_plan.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_wayland_shm.h"

namespace pondrun {

class FontCache;

// Puts the composed field (composer.h) into its window, placed by place_field(), by carrying out
// the screen plan (screen_plan.h) on a picture of the window in memory. Software: that picture is
// SDL's window surface, and only the plan's rectangles are sent to the display; in a bare Wayland
// window, a shared-memory buffer of our own. On the graphics
// card (gpu): the picture is a texture the size of the window, updated where the plan copies.
class SdlView {
 public:
  // With gpu, an accelerated SDL renderer; when none can be made, software after all. Without,
  // software; where the window has no surface, the renderer after all.
  SdlView(SDL_Window* window, FontCache& fonts, bool gpu = false);
  ~SdlView();
  SdlView(const SdlView&) = delete;
  SdlView& operator=(const SdlView&) = delete;

  // Keeps a decoded picture; returns its id.
  int add_picture(Pixels pixels) { return composer_.add_picture(std::move(pixels)); }
  // Draws the field and shows it. Cheap when little changed.
  void present(const Playfield& field);
  // The next present draws every pixel again (after a resize, or when the window lost them).
  void redraw_all() { planner_.redraw_all(); }

  const Placement& placement() const { return placement_; }
  const Composer& composer() const { return composer_; }
  // The graphics card's renderer; nullptr when drawing in software.
  SDL_Renderer* renderer() const { return renderer_; }
  // False when neither path can draw into the window; failures() then says why.
  bool drawable() const { return drawable_; }
  const std::string& failures() const { return failures_; }

 private:
  // Measures with the fonts the text is drawn with, once at one resolution for every scale, so
  // captions wrap and narrow alike in every window.
  class Metrics : public TextMetrics {
   public:
    explicit Metrics(FontCache& fonts) : fonts_(fonts) {}
    float width(const Font& font, const std::string& text) override;
    float line_height(const Font& font) override;

   private:
    FontCache& fonts_;
  };
  // A text run drawn at the window's resolution, kept while it stays the same.
  struct Text {
    TextRun run;
    double scale = 0;
    bool drawn = false;
    Pixels pixels;  // the line, no wider than its fitted width; empty when there is none
  };

  // Draws through an accelerated renderer from now on; false when none can be made.
  bool use_renderer();
  // Whether the window has a surface to draw into in software.
  bool use_surface();
  const Pixels& text(const TextRun& run, const RunDraw& draw);
  void keep_texts();
  void output_surface(SDL_Surface* surface, const ScreenPlan& plan);
  void output_shm(const ScreenPlan& plan);
  void changed_rects(const ScreenPlan& plan);  // the plan's rectangles into rects_
  void output_gpu(const ScreenPlan& plan);
  RunPixels run_pixels();

  SDL_Window* window_;
  FontCache& fonts_;
  Composer composer_;
  ScreenPlanner planner_;
  Metrics metrics_{fonts_};
  std::vector<Text> texts_;  // by run of the frame shown, drawn when first needed
  SDL_Surface* surface_ = nullptr;  // the window's, as last drawn into
  Placement placement_;
  std::vector<uint32_t> room_;  // the window's picture, where it is not the surface itself
  std::vector<SDL_Rect> rects_;  // the rectangles sent; kept to spare an allocation a frame

  std::unique_ptr<wayland::ShmPresenter> shm_;  // a bare Wayland window's, else nullptr
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* room_texture_ = nullptr;
  int output_w_ = 0, output_h_ = 0;  // the renderer's size at the last frame
  bool drawable_ = false;
  std::string failures_;  // why a path could not draw
};

}  // namespace pondrun
