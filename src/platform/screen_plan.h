// What a device must do to show a composed frame: which pixels to copy where, which text runs to
// draw clipped where. Every screen (the SDL window in software or on the graphics card, the
// headless backend's device frames) only carries such a plan out.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/composer.h"
#include "platform/pixels.h"
#include "platform/placement.h"

namespace pondrun {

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

// A rectangle of device pixels in the room (the window, the canvas); w and h at least 1.
struct DeviceRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const DeviceRect&, const DeviceRect&) = default;
};

// One text run of the frame to draw at the device's resolution.
struct RunDraw {
  int run = 0;       // its place in the composer's runs()
  int x = 0, y = 0;  // where the line's top-left corner lands, room pixels
  float size = 0;    // the font's height, device pixels
  float fitted = 0;  // the widest the line may be drawn, device pixels: squeezed to it when wider
  // Where the run may show, disjoint: within the changed area, wherever its label shows (not
  // where something in front of the label stands: the cover).
  std::vector<DeviceRect> shows;
};

// Everything a device does for one present, in this order: (1) when `clear`, paint the whole
// room black (the letterbox); (2) fill each rectangle of `copies` with the composed frame
// enlarged by the taps (enlarge()); (3) draw each run of `runs` clipped to its `shows`. Pixels
// outside `copies` keep what they showed.
struct ScreenPlan {
  Placement placement;
  int room_w = 0, room_h = 0;
  bool clear = false;
  std::vector<DeviceRect> copies;  // disjoint, room pixels
  std::vector<RunDraw> runs;
  // How each column (row) of the placement samples the field: placement.w (h) taps.
  std::vector<Tap> xs, ys;
};

// The order of a device's pixels in memory.
enum class PixelOrder {
  Argb,  // 0xAARRGGBB words: SDL's surfaces and textures, the headless backend's frames
  Rgba,  // R, G, B, A bytes: a canvas's image data
};

// Writes rectangle r of room pixels (within the placement) of the composed 601x433 `frame`,
// enlarged as `plan` places it, into `out`: r's top-left pixel first, `pitch` pixels a row, in
// the device's order. Each device row is made once; the rows after it that sample the same field
// rows alike are copies of it. Called by a backend's present; never blocks.
void enlarge(const ScreenPlan& plan, const std::vector<uint32_t>& frame, const DeviceRect& r,
             uint32_t* out, int pitch, PixelOrder order = PixelOrder::Argb);

// Turns composed frames into plans, remembering what the one before showed. Called by a
// backend's present, after Composer::compose; never blocks.
class ScreenPlanner {
 public:
  // The plan for showing the composer's current frame with the field placed as `placement` in
  // a room of room_w x room_h device pixels. A new placement or room draws everything.
  const ScreenPlan& plan(const Composer& composer, const Placement& placement, int room_w,
                         int room_h);
  // The next plan draws everything (the device lost what it showed).
  void redraw_all() { full_ = true; }
  const ScreenPlan& last() const { return plan_; }

 private:
  void place(const Placement& placement, int room_w, int room_h);
  DeviceRect device(const FieldBox& b) const;  // the device pixels showing any of b's pixels
  void add_shows(const Composer& composer, const TextRun& run, RunDraw& draw) const;

  ScreenPlan plan_;
  // Per field column (row): the device columns (rows) that show any of it, [lo, hi).
  std::vector<int> x_lo_, x_hi_, y_lo_, y_hi_;
  std::vector<TextRun> shown_runs_;
  bool placed_ = false;  // whether a plan was made at all
  bool full_ = true;
};

// The runs' text as a device draws them: a line of text in its colour at the device's
// resolution, as alpha-mixed 0xAARRGGBB pixels, already no wider than the run's fitted width.
using RunPixels = std::function<const Pixels&(const TextRun& run, const RunDraw& draw)>;

// A line of text drawn wider than `fitted` device pixels, squeezed to that width by area.
Pixels fit_to_width(Pixels line, float fitted);

// Carries a plan out on a picture of the room in memory (0xAARRGGBB words, `pitch` words a
// row): the SDL window's surface and texture, and the headless backend's device frames. `frame`
// and `runs` are the composer's, as they were when the plan was made.
void carry_out(const ScreenPlan& plan, const std::vector<uint32_t>& frame,
               const std::vector<TextRun>& runs, const RunPixels& text, uint32_t* room, int pitch);

}  // namespace pondrun
