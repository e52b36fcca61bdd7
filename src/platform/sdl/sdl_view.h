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
#include "platform/sdl/sdl_pictures.h"

namespace pondrun {

class FontCache;

// How one axis of `target` pixels samples `source` pixels enlarged by `scale`: pixel i shows
// source pixel `first`, mixed with the one after it by next/256 where i straddles the edge
// between the two. Within a field pixel nothing is mixed, so pixel art stays crisp; each edge
// gets at most one pixel of mixed colour, and no column is seen doubled. (Below 1x, pixels are
// sampled, not averaged: only a window smaller than the field shows that.)
struct Tap {
  int first = 0;
  int next = 0;  // 0..255
};
std::vector<Tap> sharp_taps(int source, int target, double scale);

// Puts the composed field (composer.h) into its window, placed by place_field(). Software: into
// SDL's window surface, sending the display only the rows that changed, the text runs drawn at
// the window's resolution where their label shows. On the graphics card (gpu): the frame as a
// texture that the card enlarges, the text runs over it, and the frame's cover over them.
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
  void redraw_all() { full_ = true; }

  const Placement& placement() const { return placement_; }
  const Composer& composer() const { return composer_; }
  // The graphics card's renderer; nullptr when drawing in software.
  SDL_Renderer* renderer() const { return renderer_; }
  // False when neither path can draw into the window; failures() then says why.
  bool drawable() const { return drawable_; }
  const std::string& failures() const { return failures_; }

 private:
  // Measures with the fonts the text is drawn with, at the window's scale.
  class Metrics : public TextMetrics {
   public:
    explicit Metrics(SdlView& view) : view_(view) {}
    float width(const Font& font, const std::string& text) override;
    float line_height(const Font& font) override;
    double generation() const override { return view_.placement_.scale; }

   private:
    SdlView& view_;
  };
  // A text run drawn at the window's resolution, kept while it stays the same.
  struct Text {
    TextRun run;
    double scale = 0;
    Pixels pixels;  // the line, narrowed to its fitted width; empty when there is none
    std::shared_ptr<SDL_Texture> texture;  // on the graphics card
  };

  // Draws through an accelerated renderer from now on; false when none can be made.
  bool use_renderer();
  // Whether the window has a surface to draw into in software.
  bool use_surface();
  const Text& text(const TextRun& run);
  void output(bool rows_changed[]);
  void output_gpu();
  void render_field(SDL_Texture* field, SDL_Texture*& enlarged);
  void scale_row(const uint32_t* source, uint32_t* out) const;
  // Draws the text runs into row y of the field's area in the window.
  void draw_texts(uint32_t* row, int y) const;
  // Where a run's text starts in the field's area, window pixels.
  int run_x(const TextRun& run) const;
  int run_y(const TextRun& run) const;

  SDL_Window* window_;
  FontCache& fonts_;
  Composer composer_;
  Metrics metrics_{*this};
  std::vector<uint32_t> shown_;  // the frame last sent
  std::vector<Text> texts_;      // the runs of the frame being drawn, in order
  std::vector<Text> spare_;      // those of the frame before, to be reused

  SDL_Surface* surface_ = nullptr;  // the window's, as last drawn into
  Placement placement_;
  std::vector<Tap> xs_, ys_;
  std::vector<uint32_t> row_a_, row_b_, convert_;
  std::vector<SDL_Rect> bands_;  // the rows sent, as bands; kept to spare an allocation a frame
  bool full_ = true;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;
  SDL_Texture* cover_texture_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;  // a whole multiple of the frame, for fractional factors
  SDL_Texture* enlarged_cover_ = nullptr;
  int output_w_ = 0, output_h_ = 0;  // the renderer's size at the last frame
  bool drawable_ = false;
  std::string failures_;  // why a path could not draw
};

}  // namespace pondrun
