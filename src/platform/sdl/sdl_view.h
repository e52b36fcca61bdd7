// The playfield on screen: composed once at its own 601x433 pixels, enlarged into the window
// with the letterbox around it, and the labels' text drawn at the window's own resolution.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/playfield.h"
#include "platform/sdl/sdl_pictures.h"

namespace pondrun {

class FontCache;

// Where the field sits in a window: enlarged by `scale` into `area`, the rest letterbox.
struct FieldPlacement {
  double scale = 1;
  bool whole = true;  // scale is a whole number: every field pixel a k x k block
  SDL_Rect area{0, 0, kFieldWidthPixels, kFieldHeightPixels};
};

// The placement in a window of that size. The largest whole factor, as long as it fills at least
// three quarters of what the largest factor of all would; below that (a laptop's 1366x768 only
// takes 1x) the largest factor that fits, enlarged with sharp edges (see sharp_taps). Never
// below 1: a smaller window shows the field's top-left part.
FieldPlacement place_field(int width, int height);

// How one axis of `target` pixels samples `source` pixels enlarged by scale >= 1: pixel i shows
// source pixel `first`, mixed with the one after it by next/256 where i straddles the edge
// between the two. Within a field pixel nothing is mixed, so pixel art stays crisp; each edge
// gets at most one pixel of mixed colour, and no column is seen doubled.
struct Tap {
  int first = 0;
  int next = 0;  // 0..255
};
std::vector<Tap> sharp_taps(int source, int target, double scale);

// Draws a field into its window. Software: into SDL's window surface, sending the X server only
// the rows that changed. On the graphics card (gpu): the 601x433 frame as a texture that the
// card enlarges, the labels' text as textures over it. Pictures are registered once and drawn
// from their pixels.
class SdlView {
 public:
  // With gpu, an accelerated SDL renderer; when none can be made, software after all. Without,
  // software; where the window has no surface, the renderer after all.
  SdlView(SDL_Window* window, FontCache& fonts, bool gpu = false);
  ~SdlView();
  SdlView(const SdlView&) = delete;
  SdlView& operator=(const SdlView&) = delete;

  // Keeps a decoded picture; returns its id.
  int add_picture(Pixels pixels);
  // Draws the field and shows it. Cheap when little changed.
  void present(const Playfield& field);
  // The next present draws every pixel again (after a resize, or when the window lost them).
  void redraw_all() { full_ = true; }

  const FieldPlacement& placement() const { return placement_; }
  // The graphics card's renderer; nullptr when drawing in software.
  SDL_Renderer* renderer() const { return renderer_; }
  // False when neither path can draw into the window; failures() then says why.
  bool drawable() const { return drawable_; }
  const std::string& failures() const { return failures_; }

 private:
  struct Text {
    std::string caption;
    Font font;
    Color fore;
    double scale = 0;
    int box_w = 0, box_h = 0;  // window pixels
    Pixels pixels;             // the text, cut to the box; empty when there is none
    std::shared_ptr<SDL_Texture> texture;  // on the graphics card
  };
  struct Box {
    int x0, y0, x1, y1;  // field pixels, x1 and y1 past the end
  };
  // A picture ready to draw: its pixels and, row by row, the runs of pixels that show.
  struct Image {
    struct Run {
      int x, n;
      bool opaque;  // every pixel of the run: copied as it is; otherwise mixed by its alpha
    };
    Pixels pixels;
    std::vector<std::vector<Run>> rows;
  };
  static Image prepare(Pixels pixels);

  // Draws through an accelerated renderer from now on; false when none can be made.
  bool use_renderer();
  // Whether the window has a surface to draw into in software.
  bool use_surface();
  void compose(const Playfield& field);
  void fill(const Box& b, Color c, uint8_t owner);
  void blit(const Image& image, int x, int y);
  // Whether a box meets a label drawn before it in this frame (whose text it then covers).
  bool over_label(const Box& b) const;
  const Image& stretched(int picture, int width, int height);
  // Renders a label's text when it changed; true when it did.
  bool update_text(Text& text, const Element& e, int box_w, int box_h);
  void output(bool rows_changed[]);
  void output_gpu();
  void scale_row(const uint32_t* source, uint32_t* out) const;
  // Draws the labels' text into row y of the field's area in the window.
  void draw_texts(uint32_t* row, int y) const;

  SDL_Window* window_;
  FontCache& fonts_;
  std::vector<Image> pictures_;
  std::map<std::tuple<int, int, int>, Image> stretched_;

  // The field at 1x, who owns each pixel (0, or 1 + the label's number in labels_), and the
  // frame before it.
  std::vector<uint32_t> frame_, shown_;
  std::vector<uint8_t> owner_;
  std::vector<int> labels_;  // element positions of the labels, by number
  std::vector<Box> label_boxes_;
  std::map<int, Text> texts_;  // by element position

  SDL_Surface* surface_ = nullptr;  // the window's, as last drawn into
  FieldPlacement placement_;
  std::vector<Tap> xs_, ys_;
  std::vector<uint32_t> row_a_, row_b_, convert_;
  std::vector<SDL_Rect> bands_;  // the rows sent, as bands; kept to spare an allocation a frame
  bool full_ = true;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_texture_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;  // a whole multiple of the frame, for fractional factors
  int output_w_ = 0, output_h_ = 0;  // the renderer's size at the last frame
  bool drawable_ = false;
  std::string failures_;  // why a path could not draw
};

}  // namespace pondrun
