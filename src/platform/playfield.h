// The playfield as data: every element of the window in one table, drawn back to front.
//
// The game changes elements only through the small handles below (Sprite, SpriteSet, Label);
// each write marks the playfield dirty so the event loop knows a repaint is due. Backends
// draw from the table and tests read it directly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pondrun {

// The window's inner area in twips; the game's pictures are drawn at 15 twips per pixel.
constexpr int kTwipsPerPixel = 15;
constexpr int kFieldWidthTwips = 9015;
constexpr int kFieldHeightTwips = 6495;
constexpr int kFieldWidthPixels = kFieldWidthTwips / kTwipsPerPixel;    // 601
constexpr int kFieldHeightPixels = kFieldHeightTwips / kTwipsPerPixel;  // 433

enum class ElementKind { Sprite, Label, Shape, Line };
enum class LineStyle { Solid, Dashed };

struct Color {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

struct Font {
  std::string family;  // as fontconfig understands it, e.g. "Arial"
  int points = 0;
  bool bold = false;
  friend bool operator==(const Font&, const Font&) = default;
};

struct Element {
  ElementKind kind = ElementKind::Sprite;
  std::string name;  // the game's name: "imgCar", "lblScore", "shpRiver", "Line5", ...
  int index = -1;    // place within its set; -1 for an element on its own
  float left = 0, top = 0, width = 0, height = 0;  // twips; a line runs from left to left+width
  Color fore;        // label text, line colour
  Color back;        // label background, shape fill
  Font font;         // labels
  std::string caption;
  std::string picture_file;  // sprites: the file of the stored picture they start with
  // Sprites: the size in pixels of every picture they show. The element's own size, but for a
  // stretched sprite the size its pictures are drawn in before they are scaled to fit.
  int picture_width = 0, picture_height = 0;
  Picture picture;           // sprites: what they show now
  bool stretch = false;      // sprites: the picture is scaled to fill the element
  bool visible = true;
  LineStyle style = LineStyle::Solid;
};

class Playfield {
 public:
  // Elements back to front: later ones cover earlier ones.
  std::vector<Element> elements;
  // Set by every change of a drawn property; cleared by the event loop after a repaint.
  bool dirty = true;

  // Position of the element with that name and index; throws FatalError when there is none.
  int find(const std::string& name, int index = -1) const;
  // Positions of a whole set, by index.
  std::vector<int> find_set(const std::string& name) const;

  Element& at(int element) { return elements[static_cast<size_t>(element)]; }
  const Element& at(int element) const { return elements[static_cast<size_t>(element)]; }
};

// Handle of one sprite. Visible reads and writes the game's truth values, -1 and 0.
class Sprite {
 public:
  Sprite(Playfield& field, int element) : field_(&field), element_(element) {}
  float Left() const { return el().left; }
  float Top() const { return el().top; }
  float Width() const { return el().width; }
  int16_t Visible() const { return el().visible ? -1 : 0; }
  void Left(float v) { set(el().left, v); }
  void Top(float v) { set(el().top, v); }
  void Visible(bool v) { set(el().visible, v); }
  void SetPicture(const Picture& p);
  const Picture& GetPicture() const { return el().picture; }
  int element() const { return element_; }

 private:
  Element& el() const { return field_->at(element_); }
  template <class T>
  void set(T& slot, T value) {
    if (slot != value) {
      slot = value;
      field_->dirty = true;
    }
  }
  Playfield* field_;
  int element_;
};

// A set of sprites addressed by index, like imgCar(i). An index outside the set is a fault
// that ends the program.
class SpriteSet {
 public:
  SpriteSet() = default;
  SpriteSet(Playfield& field, const std::string& name);
  Sprite operator()(int i) const;
  int size() const { return static_cast<int>(elements_.size()); }

 private:
  Playfield* field_ = nullptr;
  std::string name_;
  std::vector<int> elements_;
};

// Handle of one label.
class Label {
 public:
  Label(Playfield& field, int element) : field_(&field), element_(element) {}
  const std::string& Caption() const { return field_->at(element_).caption; }
  void Caption(const std::string& text);
  int16_t Visible() const { return field_->at(element_).visible ? -1 : 0; }
  void Visible(bool v);

 private:
  Playfield* field_;
  int element_;
};

}  // namespace pondrun
