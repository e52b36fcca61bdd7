// The frame of the playfield, decided once for every backend: the 601x433 picture in the
// layout's stacking order, and the labels' text as runs placed in that same order. A backend
// only puts these on its screen at its own resolution; none decides again what covers what or
// how a caption fits.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/pixels.h"
#include "platform/playfield.h"

namespace pondrun {

// A rectangle of field pixels; x1 and y1 lie just past its end.
struct FieldBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const FieldBox&, const FieldBox&) = default;
};

// One line of a label's caption, as every backend draws it: left-aligned at (x, y), in the
// label's face and colour, cut at the label's edges and shown only where owner() holds the
// label's number.
struct TextRun {
  int label = 0;    // the label's number in this frame, from 1
  int element = 0;  // the label's position in the playfield
  std::string text;
  FieldBox box;       // the label: nothing of the run shows outside it
  float x = 0, y = 0; // the line's top-left corner, field pixels
  Font font;
  float size = 0;     // the font's height in field pixels: its points on a 96 dpi screen
  Color colour;
  float width = 0;    // as wide as the font draws the line, field pixels
  float fitted = 0;   // the width to draw it at: `width`, or the label's when that is narrower
  bool narrowed() const { return fitted < width; }
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// How a backend's fonts measure text, in field pixels: the composer breaks and fits captions by
// it, measured with the fonts the backend draws with.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  // Width of one line of text.
  virtual float width(const Font& font, const std::string& text) = 0;
  // Distance from one line's top to the next one's.
  virtual float line_height(const Font& font) = 0;
  // Changes whenever measurements may (the screen's resolution, other fonts): the captions are
  // laid out again then.
  virtual double generation() const { return 0; }
};

// Every screen measures text with its fonts at this many pixels a field pixel, whatever its own
// scale, so that captions wrap and narrow the same on every screen.
constexpr double kTextMeasureScale = 4;

// The size in field pixels of a font of that many points on a 96 dpi screen.
float font_size_pixels(int points);

// Breaks a caption into lines no wider than `width`, at spaces only: a word wider than that
// keeps a line of its own, and leading blanks stay with the first word (" 100000" is one
// word). Line breaks in the caption stay.
std::vector<std::string> wrap_words(const std::string& caption, float width,
                                    const std::function<float(const std::string&)>& measure);

class Composer {
 public:
  static constexpr int kWidth = kFieldWidthPixels, kHeight = kFieldHeightPixels;

  Composer();

  // Keeps a decoded picture for sprites to show; returns its id.
  int add_picture(Pixels pixels);
  int picture_count() const { return static_cast<int>(pictures_.size()); }
  const Pixels& picture(int id) const { return pictures_[static_cast<size_t>(id)].pixels; }

  // Composes the field as it is now: back to front, the black background, areas, lines,
  // sprites and the labels' backgrounds, each covering what came before; then the labels'
  // captions as runs. Only the rectangles where an element changed since the last compose (where
  // it stood and where it stands) are drawn again: the frame is the same, pixel for pixel, as one
  // composed from nothing.
  void compose(const Playfield& field, TextMetrics& metrics);
  // The next compose draws the whole frame (after a picture was replaced under its id).
  void redraw_all() { drawn_.clear(); }
  // The field rectangles the last compose drew again: every pixel of frame() and owner() that
  // changed lies in one of them. The whole field after the first compose.
  const std::vector<FieldBox>& changed() const { return changed_; }

  // The frame: kWidth x kHeight opaque 0xAARRGGBB words, row after row.
  const std::vector<uint32_t>& frame() const { return frame_; }
  // For every pixel: 0, or the number of the label whose background shows there (its text may).
  const std::vector<uint8_t>& owner() const { return owner_; }
  // The captions' lines, in the labels' stacking order.
  const std::vector<TextRun>& runs() const { return runs_; }
  // The frame with every pixel where a label shows made transparent: drawn over the text
  // runs, it covers them exactly where something in front of their label does.
  const std::vector<uint32_t>& cover();
  // Whether anything in front of a label reaches into it in this frame; when nothing does, the
  // runs cut at their labels' edges need no cover.
  bool labels_covered() const { return labels_covered_; }

 private:
  // A picture ready to draw: its pixels and, row by row, the runs of pixels that show.
  struct Image {
    struct Run {
      int x, n;
      bool opaque;  // every pixel of the run: copied as it is; otherwise mixed by its alpha
    };
    Pixels pixels;
    std::vector<std::vector<Run>> rows;
  };
  // A caption laid out once for as long as it, its font and its label stay the same.
  struct Layout {
    std::string caption;
    Font font;
    FieldBox box;
    double generation = -1;
    std::vector<TextRun> runs;
  };
  // What one element puts into the frame: when this changes, its old and new rectangles are
  // drawn again.
  struct Drawn {
    ElementKind kind = ElementKind::Shape;
    FieldBox extent;   // the pixels it draws on; empty when it draws nothing
    uint32_t colour = 0;
    int picture = -1, w = 0, h = 0;
    LineStyle style = LineStyle::Solid;
    int label = 0;     // a label's number: the owner of its pixels
    friend bool operator==(const Drawn&, const Drawn&) = default;
  };
  static Image prepare(Pixels pixels);

  Drawn drawn(const Element& e, int label) const;
  void find_changes(const Playfield& field);
  void add_change(const FieldBox& b);
  void fill(const FieldBox& b, Color c, uint8_t owner);
  void blit(const Image& image, int x, int y);
  bool over_label(const FieldBox& b) const;
  const Image& stretched(int picture, int width, int height);
  void lay_out(const Element& e, int element, const FieldBox& box, TextMetrics& metrics);

  std::vector<Image> pictures_;
  std::map<std::tuple<int, int, int>, Image> stretched_;
  std::vector<Drawn> drawn_, drawing_;  // by element: at the last compose, and now
  std::vector<FieldBox> changed_;       // the rectangles drawn again, within the field
  std::vector<uint32_t> frame_, cover_;
  std::vector<uint8_t> owner_;
  std::vector<FieldBox> label_boxes_;  // by label number - 1
  std::vector<TextRun> runs_;
  std::map<int, Layout> layouts_;  // by element position
  bool cover_made_ = false;
  bool labels_covered_ = false;
};

}  // namespace pondrun
