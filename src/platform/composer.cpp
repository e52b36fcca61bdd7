// The playfield composed at its own 601x433 pixels, and its captions laid out as text runs.
#include "platform/composer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pondrun {

namespace {

constexpr int kW = Composer::kWidth, kH = Composer::kHeight;
constexpr float kTwips = static_cast<float>(kTwipsPerPixel);
// Outside every area: the window's own black background.
constexpr uint32_t kBackground = 0xff000000;
// Dashed lines: 4 pixels drawn, 4 left out.
constexpr int kDash = 4, kGap = 4;
// Owner numbers are bytes: labels past this many keep their background but show no text.
constexpr size_t kMaxLabels = 255;

uint32_t opaque(Color c) { return 0xff000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

// A field position in twips to the pixel it falls in.
int pixel(float twips) { return static_cast<int>(std::floor(twips / kTwips)); }

FieldBox box_of(const Element& e) {
  return {pixel(e.left), pixel(e.top), pixel(e.left + e.width), pixel(e.top + e.height)};
}

}  // namespace

float font_size_pixels(int points) { return static_cast<float>(points) * 96.0f / 72.0f; }

std::vector<std::string> wrap_words(const std::string& caption, float width,
                                    const std::function<float(const std::string&)>& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= caption.size()) {
    size_t end = caption.find('\n', start);
    if (end == std::string::npos) end = caption.size();
    std::string paragraph = caption.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    // Blanks before the first word are no place to break.
    size_t at = paragraph.find_first_not_of(' ');
    if (at == std::string::npos) at = paragraph.size();
    std::string line = paragraph.substr(0, at);
    bool first_word = true;
    while (at <= paragraph.size()) {
      size_t space = paragraph.find(' ', at);
      if (space == std::string::npos) space = paragraph.size();
      const std::string word = paragraph.substr(at, space - at);
      if (first_word) {
        line += word;
        first_word = false;
      } else if (measure(line + " " + word) <= width) {
        line += " " + word;
      } else {
        lines.push_back(line);
        line = word;
      }
      at = space + 1;
    }
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

Composer::Composer()
    : frame_(static_cast<size_t>(kW) * kH, kBackground), owner_(frame_.size()) {}

int Composer::add_picture(Pixels pixels) {
  pictures_.push_back(prepare(std::move(pixels)));
  return static_cast<int>(pictures_.size() - 1);
}

Composer::Image Composer::prepare(Pixels pixels) {
  Image image;
  image.rows.resize(static_cast<size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) {
    const uint32_t* row = &pixels.argb[static_cast<size_t>(y) * pixels.width];
    for (int x = 0; x < pixels.width;) {
      const uint32_t a = row[x] >> 24;
      int end = x + 1;
      if (a == 0) {
        while (end < pixels.width && (row[end] >> 24) == 0) ++end;
      } else {
        // Opaque pixels run together; so do partly transparent ones.
        const bool whole = a == 255;
        while (end < pixels.width && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == whole) {
          ++end;
        }
        image.rows[static_cast<size_t>(y)].push_back({x, end - x, whole});
      }
      x = end;
    }
  }
  image.pixels = std::move(pixels);
  return image;
}

// --- the field at 1x -----------------------------------------------------------------------

namespace {

// More changed rectangles than this and the whole field is drawn again: as cheap by then.
constexpr size_t kMaxChanges = 48;

bool overlap(const FieldBox& a, const FieldBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

FieldBox intersect(const FieldBox& a, const FieldBox& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

bool empty(const FieldBox& b) { return b.x0 >= b.x1 || b.y0 >= b.y1; }

constexpr FieldBox kField{0, 0, kW, kH};

// The pixels a line covers: one high, from left to left + width whichever way it was given.
FieldBox line_box(const Element& e) {
  const int a = pixel(std::min(e.left, e.left + e.width));
  const int b = std::max(a + 1, pixel(std::max(e.left, e.left + e.width)));
  const int y = pixel(e.top);
  return {a, y, b, y + 1};
}

}  // namespace

Composer::Drawn Composer::drawn(const Element& e, int label) const {
  Drawn d;
  d.kind = e.kind;
  if (!e.visible) return d;
  switch (e.kind) {
    case ElementKind::Shape:
      d.extent = box_of(e);
      d.colour = opaque(e.back);
      break;
    case ElementKind::Label:
      d.extent = box_of(e);
      d.colour = opaque(e.back);
      d.label = label;
      break;
    case ElementKind::Line:
      d.extent = line_box(e);
      d.colour = opaque(e.fore);
      d.style = e.style;
      break;
    case ElementKind::Sprite: {
      if (e.picture.id < 0 || e.picture.id >= picture_count()) break;
      const FieldBox box = box_of(e);
      d.picture = e.picture.id;
      if (e.stretch) {
        d.w = static_cast<int>(std::lround(e.width / kTwips));
        d.h = static_cast<int>(std::lround(e.height / kTwips));
        if (d.w <= 0 || d.h <= 0) break;
      } else {
        d.w = picture(e.picture.id).width;
        d.h = picture(e.picture.id).height;
      }
      d.extent = {box.x0, box.y0, box.x0 + d.w, box.y0 + d.h};
      break;
    }
  }
  d.extent = intersect(d.extent, kField);
  if (empty(d.extent)) d.extent = {};
  return d;
}

void Composer::add_change(const FieldBox& b) {
  if (empty(b)) return;
  FieldBox grown = b;
  // Rectangles that overlap become one, until none does.
  for (size_t i = 0; i < changed_.size();) {
    if (overlap(changed_[i], grown)) {
      const FieldBox& c = changed_[i];
      grown = {std::min(c.x0, grown.x0), std::min(c.y0, grown.y0), std::max(c.x1, grown.x1),
               std::max(c.y1, grown.y1)};
      changed_.erase(changed_.begin() + static_cast<ptrdiff_t>(i));
      i = 0;
    } else {
      ++i;
    }
  }
  changed_.push_back(grown);
}

void Composer::find_changes(const Playfield& field) {
  drawing_.clear();
  int labels = 0;
  for (const Element& e : field.elements) {
    const bool numbered = e.visible && e.kind == ElementKind::Label && labels < static_cast<int>(kMaxLabels);
    if (numbered) ++labels;
    drawing_.push_back(drawn(e, numbered ? labels : 0));
  }
  changed_.clear();
  if (drawn_.size() == drawing_.size()) {
    for (size_t i = 0; i < drawing_.size() && changed_.size() <= kMaxChanges; ++i) {
      if (drawn_[i] == drawing_[i]) continue;
      add_change(drawn_[i].extent);
      add_change(drawing_[i].extent);
    }
  }
  if (drawn_.size() != drawing_.size() || changed_.size() > kMaxChanges) changed_ = {kField};
  drawn_.swap(drawing_);
}

void Composer::fill(const FieldBox& b, Color c, uint8_t owner) {
  // Owners change only where a label is drawn or covered.
  const bool over = over_label(b);
  // (A label's own box is among them already: only one drawn before it counts, see compose.)
  if (owner == 0) labels_covered_ = labels_covered_ || over;
  const bool owners = owner != 0 || over;
  for (const FieldBox& clip : changed_) {
    const FieldBox d = intersect(b, clip);
    if (empty(d)) continue;
    for (int y = d.y0; y < d.y1; ++y) {
      const size_t at = static_cast<size_t>(y) * kW;
      std::fill(frame_.begin() + static_cast<ptrdiff_t>(at + d.x0),
                frame_.begin() + static_cast<ptrdiff_t>(at + d.x1), opaque(c));
      if (owners) {
        std::fill(owner_.begin() + static_cast<ptrdiff_t>(at + d.x0),
                  owner_.begin() + static_cast<ptrdiff_t>(at + d.x1), owner);
      }
    }
  }
}

bool Composer::over_label(const FieldBox& b) const {
  for (const FieldBox& l : label_boxes_) {
    if (overlap(b, l)) return true;
  }
  return false;
}

void Composer::blit(const Image& image, int x, int y) {
  const Pixels& p = image.pixels;
  const FieldBox box{x, y, x + p.width, y + p.height};
  const bool covers = over_label(box);
  labels_covered_ = labels_covered_ || covers;
  for (const FieldBox& clip : changed_) {
    const FieldBox d = intersect(box, clip);
    if (empty(d)) continue;
    for (int sy = d.y0 - y; sy < d.y1 - y; ++sy) {
      const uint32_t* from = &p.argb[static_cast<size_t>(sy) * p.width];
      const size_t at = static_cast<size_t>(y + sy) * kW;
      for (const Image::Run& run : image.rows[static_cast<size_t>(sy)]) {
        const int x0 = std::max(x + run.x, d.x0), x1 = std::min(x + run.x + run.n, d.x1);
        if (x0 >= x1) continue;
        uint32_t* to = &frame_[at + static_cast<size_t>(x0)];
        const uint32_t* src = from + (x0 - x);
        if (run.opaque) {
          std::memcpy(to, src, static_cast<size_t>(x1 - x0) * 4);
        } else {
          for (int i = 0; i < x1 - x0; ++i) to[i] = mix(src[i], to[i], src[i] >> 24);
        }
        // A sprite in front of a label hides its text wherever the sprite shows.
        if (covers) std::fill(&owner_[at + static_cast<size_t>(x0)], &owner_[at + static_cast<size_t>(x1)], 0);
      }
    }
  }
}

const Composer::Image& Composer::stretched(int picture, int width, int height) {
  const auto key = std::make_tuple(picture, width, height);
  if (auto hit = stretched_.find(key); hit != stretched_.end()) return hit->second;
  // Resized once by area, so a shrunk picture keeps its thin lines instead of losing rows.
  const Pixels& source = pictures_[static_cast<size_t>(picture)].pixels;
  return stretched_.emplace(key, prepare(area_resize(source, width, height))).first->second;
}

void Composer::compose(const Playfield& field, TextMetrics& metrics) {
  find_changes(field);
  label_boxes_.clear();
  runs_.clear();
  cover_made_ = false;
  labels_covered_ = false;
  // Within the changed rectangles: no label owns a pixel yet, and the black background shows,
  // except on rows that an area covers from edge to edge.
  bool covered[kH] = {};
  for (const Element& e : field.elements) {
    if (!e.visible || e.kind != ElementKind::Shape || pixel(e.left) > 0 ||
        pixel(e.left + e.width) < kW) {
      continue;
    }
    for (int y = std::max(pixel(e.top), 0); y < std::min(pixel(e.top + e.height), kH); ++y) {
      covered[y] = true;
    }
  }
  for (const FieldBox& clip : changed_) {
    for (int y = clip.y0; y < clip.y1; ++y) {
      const ptrdiff_t at = static_cast<ptrdiff_t>(y) * kW;
      std::fill(owner_.begin() + at + clip.x0, owner_.begin() + at + clip.x1, 0);
      if (!covered[y]) std::fill(frame_.begin() + at + clip.x0, frame_.begin() + at + clip.x1, kBackground);
    }
  }
  // Back to front: each element covers what came before it.
  for (size_t i = 0; i < field.elements.size(); ++i) {
    const Element& e = field.elements[i];
    if (!e.visible) continue;
    const FieldBox box = box_of(e);
    switch (e.kind) {
      case ElementKind::Shape:
        fill(box, e.back, 0);
        break;
      case ElementKind::Label: {
        // The background here; the caption as runs, shown where the label still shows.
        const bool numbered = label_boxes_.size() < kMaxLabels;
        labels_covered_ = labels_covered_ || over_label(box);  // over an earlier label
        if (numbered) label_boxes_.push_back(box);
        fill(box, e.back, numbered ? static_cast<uint8_t>(label_boxes_.size()) : 0);
        if (numbered) lay_out(e, static_cast<int>(i), box, metrics);
        break;
      }
      case ElementKind::Sprite: {
        const Drawn& d = drawn_[i];
        if (d.picture < 0 || d.w <= 0 || d.h <= 0) break;
        // An unstretched sprite shows its picture at the picture's own size.
        blit(e.stretch ? stretched(d.picture, d.w, d.h) : pictures_[static_cast<size_t>(d.picture)],
             box.x0, box.y0);
        break;
      }
      case ElementKind::Line: {
        const FieldBox line = line_box(e);
        const int a = line.x0, b = line.x1;
        const int step = e.style == LineStyle::Solid ? b - a : kDash + kGap;
        const int len = e.style == LineStyle::Solid ? b - a : kDash;
        for (int x = a; x < b; x += step) fill({x, line.y0, std::min(x + len, b), line.y1}, e.fore, 0);
        break;
      }
    }
  }
}

// --- captions --------------------------------------------------------------------------------

void Composer::lay_out(const Element& e, int element, const FieldBox& box, TextMetrics& metrics) {
  Layout& layout = layouts_[element];
  if (layout.caption != e.caption || layout.font != e.font || !(layout.box == box) ||
      layout.generation != metrics.generation()) {
    layout = Layout{e.caption, e.font, box, metrics.generation(), {}};
    const float room = static_cast<float>(box.x1 - box.x0);
    if (!e.caption.empty() && room > 0 && box.y1 > box.y0) {
      const auto measure = [&](const std::string& s) { return metrics.width(e.font, s); };
      const float step = metrics.line_height(e.font);
      float y = static_cast<float>(box.y0);
      // Words wrap at the label's width; a line that is still wider (a big number) is drawn
      // narrower to fit, so no digit is ever cut off. Lines below the label are not shown.
      for (const std::string& line : wrap_words(e.caption, room, measure)) {
        if (y >= static_cast<float>(box.y1)) break;
        TextRun run;
        run.text = line;
        run.box = box;
        run.x = static_cast<float>(box.x0);
        run.y = y;
        run.font = e.font;
        run.size = font_size_pixels(e.font.points);
        run.width = measure(line);
        run.fitted = std::min(run.width, room);
        if (!line.empty()) layout.runs.push_back(std::move(run));
        y += step;
      }
    }
  }
  for (TextRun run : layout.runs) {
    run.label = static_cast<int>(label_boxes_.size());
    run.element = element;
    run.colour = e.fore;
    runs_.push_back(std::move(run));
  }
}

const std::vector<uint32_t>& Composer::cover() {
  if (cover_made_) return cover_;
  cover_.resize(frame_.size());
  for (size_t i = 0; i < frame_.size(); ++i) cover_[i] = owner_[i] ? 0 : frame_[i];
  cover_made_ = true;
  return cover_;
}

}  // namespace pondrun
