// The playfield composed at 1x and enlarged into the window's own surface, row bands at a time.
#include "platform/sdl/sdl_view.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/sdl_text.h"

namespace pondrun {

namespace {

constexpr int kW = kFieldWidthPixels, kH = kFieldHeightPixels;
constexpr float kTwips = static_cast<float>(kTwipsPerPixel);
// Outside the field: the window's own black background.
constexpr uint32_t kLetterbox = 0xff000000;

uint32_t opaque(Color c) { return 0xff000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

// a over b by a weight of 0 (all b) to 255 (all a), such as a's alpha.
uint32_t mix(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t w = weight + (weight >> 7);  // 0..256
  const uint32_t keep = 256 - w;
  const uint32_t rb = ((a & 0xff00ff) * w + (b & 0xff00ff) * keep + 0x800080) >> 8;
  const uint32_t g = ((a & 0xff00) * w + (b & 0xff00) * keep + 0x8000) >> 8;
  return 0xff000000u | (rb & 0xff00ff) | (g & 0xff00);
}

// A field position in twips to the pixel it falls in.
int pixel(float twips) { return static_cast<int>(std::floor(twips / kTwips)); }

}  // namespace

FieldPlacement place_field(int width, int height) {
  FieldPlacement p;
  const double fits = std::min(static_cast<double>(width) / kW, static_cast<double>(height) / kH);
  const double whole = std::floor(fits);
  if (fits < 1 || whole / fits >= 0.75) {
    p.scale = std::max(1.0, whole);
    p.area.w = kW * static_cast<int>(p.scale);
    p.area.h = kH * static_cast<int>(p.scale);
  } else {
    p.scale = fits;
    p.whole = false;
    p.area.w = std::min(width, static_cast<int>(std::floor(kW * fits)));
    p.area.h = std::min(height, static_cast<int>(std::floor(kH * fits)));
  }
  p.area.x = std::max(0, (width - p.area.w) / 2);
  p.area.y = std::max(0, (height - p.area.h) / 2);
  return p;
}

std::vector<Tap> sharp_taps(int source, int target, double scale) {
  std::vector<Tap> taps(static_cast<size_t>(std::max(target, 0)));
  for (int i = 0; i < target; ++i) {
    Tap& t = taps[static_cast<size_t>(i)];
    t.first = std::min(source - 1, static_cast<int>(std::floor(i / scale + 1e-9)));
    // The share of pixel i that lies past the end of field pixel `first`.
    const double past = (i + 1) - (t.first + 1) * scale;
    if (past > 0 && t.first + 1 < source) {
      t.next = std::clamp(static_cast<int>(std::lround(past * 256)), 0, 255);
    }
  }
  return taps;
}

SdlView::SdlView(SDL_Window* window, FontCache& fonts, bool gpu)
    : window_(window),
      fonts_(fonts),
      frame_(static_cast<size_t>(kW) * kH),
      shown_(frame_.size()),
      owner_(frame_.size()) {
  // The path asked for first, the other where that one cannot draw into this window (a visual
  // SDL has no surface for, no graphics driver, a window system without SDL surfaces).
  drawable_ = (gpu && use_renderer()) || use_surface() || (!gpu && use_renderer());
}

bool SdlView::use_surface() {
  if (SDL_GetWindowSurface(window_)) return true;
  failures_ += std::string(failures_.empty() ? "" : "; ") + "no surface: " + SDL_GetError();
  return false;
}

bool SdlView::use_renderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_) {
    frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, kW, kH);
  }
  if (frame_texture_) {
    SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
    return true;
  }
  failures_ += std::string(failures_.empty() ? "" : "; ") + "no renderer: " + SDL_GetError();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

SdlView::~SdlView() {
  texts_.clear();
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  if (frame_texture_) SDL_DestroyTexture(frame_texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

int SdlView::add_picture(Pixels pixels) {
  pictures_.push_back(prepare(std::move(pixels)));
  return static_cast<int>(pictures_.size() - 1);
}

SdlView::Image SdlView::prepare(Pixels pixels) {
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
        const bool opaque = a == 255;
        while (end < pixels.width && (row[end] >> 24) != 0 && ((row[end] >> 24) == 255) == opaque) {
          ++end;
        }
        image.rows[static_cast<size_t>(y)].push_back({x, end - x, opaque});
      }
      x = end;
    }
  }
  image.pixels = std::move(pixels);
  return image;
}

// --- the field at 1x -----------------------------------------------------------------------

void SdlView::fill(const Box& b, Color c, uint8_t owner) {
  const int x0 = std::max(b.x0, 0), x1 = std::min(b.x1, kW);
  const int y0 = std::max(b.y0, 0), y1 = std::min(b.y1, kH);
  if (x0 >= x1) return;
  // Owners change only where a label is drawn or covered.
  const bool owners = owner != 0 || over_label(b);
  for (int y = y0; y < y1; ++y) {
    const size_t at = static_cast<size_t>(y) * kW;
    std::fill(frame_.begin() + static_cast<ptrdiff_t>(at + x0),
              frame_.begin() + static_cast<ptrdiff_t>(at + x1), opaque(c));
    if (owners) {
      std::fill(owner_.begin() + static_cast<ptrdiff_t>(at + x0),
                owner_.begin() + static_cast<ptrdiff_t>(at + x1), owner);
    }
  }
}

bool SdlView::over_label(const Box& b) const {
  for (const Box& l : label_boxes_) {
    if (b.x0 < l.x1 && l.x0 < b.x1 && b.y0 < l.y1 && l.y0 < b.y1) return true;
  }
  return false;
}

void SdlView::blit(const Image& image, int x, int y) {
  const Pixels& p = image.pixels;
  const bool covers = over_label({x, y, x + p.width, y + p.height});
  const int sy0 = std::max(0, -y), sy1 = std::min(p.height, kH - y);
  for (int sy = sy0; sy < sy1; ++sy) {
    const uint32_t* from = &p.argb[static_cast<size_t>(sy) * p.width];
    const size_t at = static_cast<size_t>(y + sy) * kW;
    for (const Image::Run& run : image.rows[static_cast<size_t>(sy)]) {
      const int x0 = std::max(x + run.x, 0), x1 = std::min(x + run.x + run.n, kW);
      if (x0 >= x1) continue;
      uint32_t* to = &frame_[at + static_cast<size_t>(x0)];
      const uint32_t* src = from + (x0 - x);
      if (run.opaque) {
        std::memcpy(to, src, static_cast<size_t>(x1 - x0) * 4);
      } else {
        for (int i = 0; i < x1 - x0; ++i) to[i] = mix(src[i], to[i], src[i] >> 24);
      }
      if (covers) std::fill(&owner_[at + static_cast<size_t>(x0)], &owner_[at + static_cast<size_t>(x1)], 0);
    }
  }
}

const SdlView::Image& SdlView::stretched(int picture, int width, int height) {
  const auto key = std::make_tuple(picture, width, height);
  if (auto hit = stretched_.find(key); hit != stretched_.end()) return hit->second;
  // Resized once by area, so a shrunk picture keeps its thin lines instead of losing rows.
  const Pixels& source = pictures_[static_cast<size_t>(picture)].pixels;
  return stretched_.emplace(key, prepare(area_resize(source, width, height))).first->second;
}

void SdlView::compose(const Playfield& field) {
  // Only labels own pixels: clearing where they stood last time clears them all.
  for (const Box& b : label_boxes_) {
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, kH); ++y) {
      const size_t at = static_cast<size_t>(y) * kW;
      std::fill(&owner_[at + static_cast<size_t>(std::clamp(b.x0, 0, kW))],
                &owner_[at + static_cast<size_t>(std::clamp(b.x1, 0, kW))], 0);
    }
  }
  labels_.clear();
  label_boxes_.clear();
  // The black background, except on rows that a coloured area covers from edge to edge.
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
  for (int y = 0; y < kH; ++y) {
    if (covered[y]) continue;
    const auto at = frame_.begin() + static_cast<ptrdiff_t>(y) * kW;
    std::fill(at, at + kW, kLetterbox);
  }
  for (size_t i = 0; i < field.elements.size(); ++i) {
    const Element& e = field.elements[i];
    if (!e.visible) continue;
    const Box box{pixel(e.left), pixel(e.top), pixel(e.left + e.width), pixel(e.top + e.height)};
    switch (e.kind) {
      case ElementKind::Shape:
        fill(box, e.back, 0);
        break;
      case ElementKind::Label: {
        // The background here; the text is drawn at the window's resolution where the label
        // still shows (owner_).
        const bool numbered = labels_.size() < 255;
        if (numbered) {
          labels_.push_back(static_cast<int>(i));
          label_boxes_.push_back(box);
        }
        fill(box, e.back, numbered ? static_cast<uint8_t>(labels_.size()) : 0);
        break;
      }
      case ElementKind::Sprite: {
        if (e.picture.id < 0 || static_cast<size_t>(e.picture.id) >= pictures_.size()) break;
        if (!e.stretch) {
          // An unstretched sprite shows its picture at the picture's own size.
          blit(pictures_[static_cast<size_t>(e.picture.id)], box.x0, box.y0);
          break;
        }
        const int w = static_cast<int>(std::lround(e.width / kTwips));
        const int h = static_cast<int>(std::lround(e.height / kTwips));
        if (w > 0 && h > 0) blit(stretched(e.picture.id, w, h), box.x0, box.y0);
        break;
      }
      case ElementKind::Line: {
        // One pixel high, from left to left + width whichever way it was given.
        const int a = pixel(std::min(e.left, e.left + e.width));
        const int b = std::max(a + 1, pixel(std::max(e.left, e.left + e.width)));
        constexpr int kDash = 4, kGap = 4;
        const int step = e.style == LineStyle::Solid ? b - a : kDash + kGap;
        const int len = e.style == LineStyle::Solid ? b - a : kDash;
        for (int x = a; x < b; x += step) fill({x, box.y0, std::min(x + len, b), box.y0 + 1}, e.fore, 0);
        break;
      }
    }
  }
}

// --- label text at the window's resolution --------------------------------------------------

bool SdlView::update_text(Text& text, const Element& e, int box_w, int box_h) {
  const double s = placement_.scale;
  if (text.caption == e.caption && text.font.family == e.font.family &&
      text.font.points == e.font.points && text.font.bold == e.font.bold && text.fore == e.fore &&
      text.scale == s && text.box_w == box_w && text.box_h == box_h) {
    return false;
  }
  text = Text{e.caption, e.font, e.fore, s, box_w, box_h, {}, nullptr};
  TTF_Font* font = e.caption.empty() ? nullptr : fonts_.get(e.font, s);
  if (!font || box_w <= 0 || box_h <= 0) return true;
  // Words wrap at the label's width (a caption's leading blanks are part of its first word).
  const std::string lines = wrap_words(font, e.caption, box_w);
  const SDL_Color fore{e.fore.r, e.fore.g, e.fore.b, 255};
  SurfacePtr drawn(TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), fore, 0));
  if (!drawn) return true;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return true;
  Pixels all = surface_pixels(argb.get());
  // A caption on one line that is wider than its label (a big number) is drawn narrower to
  // fit, so no digit is ever cut off.
  if (lines.find('\n') == std::string::npos && all.width > box_w) {
    all = area_resize(all, box_w, all.height);
  }
  // Left-aligned from the top-left corner, cut off at the label's edges.
  Pixels& cut = text.pixels;
  cut.width = std::min(all.width, box_w);
  cut.height = std::min(all.height, box_h);
  cut.argb.resize(static_cast<size_t>(cut.width) * cut.height);
  for (int y = 0; y < cut.height; ++y) {
    std::memcpy(&cut.argb[static_cast<size_t>(y) * cut.width],
                &all.argb[static_cast<size_t>(y) * all.width], static_cast<size_t>(cut.width) * 4);
  }
  if (renderer_ && cut.width > 0 && cut.height > 0) {
    SurfacePtr pixels = pixels_surface(cut);
    text.texture.reset(SDL_CreateTextureFromSurface(renderer_, pixels.get()), SDL_DestroyTexture);
    if (text.texture) SDL_SetTextureBlendMode(text.texture.get(), SDL_BLENDMODE_BLEND);
  }
  return true;
}

// --- enlarging into the window --------------------------------------------------------------

namespace {

// Each of the row's pixels k times over; k known to the compiler for the usual factors.
template <int K>
void repeat_pixels(const uint32_t* source, uint32_t* out) {
  for (int x = 0; x < kW; ++x, out += K) {
    for (int i = 0; i < K; ++i) out[i] = source[x];
  }
}

}  // namespace

void SdlView::scale_row(const uint32_t* source, uint32_t* out) const {
  if (placement_.whole) {
    const int k = static_cast<int>(placement_.scale);
    switch (k) {
      case 1: std::memcpy(out, source, kW * 4); return;
      case 2: repeat_pixels<2>(source, out); return;
      case 3: repeat_pixels<3>(source, out); return;
      case 4: repeat_pixels<4>(source, out); return;
      default:
        for (int x = 0; x < kW; ++x, out += k) std::fill(out, out + k, source[x]);
        return;
    }
  }
  for (const Tap& t : xs_) {
    *out++ = t.next ? mix(source[t.first + 1], source[t.first], static_cast<uint32_t>(t.next))
                    : source[t.first];
  }
}

void SdlView::present(const Playfield& field) {
  compose(field);
  int width = 0, height = 0;
  SDL_Surface* surface = nullptr;
  if (renderer_) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
    full_ = full_ || width != output_w_ || height != output_h_;
    output_w_ = width;
    output_h_ = height;
  } else {
    surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    width = surface->w;
    height = surface->h;
  }
  if (surface != surface_ || full_) {
    surface_ = surface;
    placement_ = place_field(width, height);
    xs_ = sharp_taps(kW, placement_.area.w, placement_.scale);
    ys_ = sharp_taps(kH, placement_.area.h, placement_.scale);
    full_ = true;
  }
  // Rows of the field to send again: those that changed, and those of a label whose text did.
  bool changed[kH];
  for (int y = 0; y < kH; ++y) {
    const size_t at = static_cast<size_t>(y) * kW;
    changed[y] = full_ || std::memcmp(&frame_[at], &shown_[at], kW * 4) != 0;
  }
  const double s = placement_.scale;
  for (size_t n = 0; n < labels_.size(); ++n) {
    const Box& b = label_boxes_[n];
    const int w = static_cast<int>(std::lround((b.x1 - b.x0) * s));
    const int h = static_cast<int>(std::lround((b.y1 - b.y0) * s));
    if (!update_text(texts_[labels_[n]], field.elements[static_cast<size_t>(labels_[n])], w, h)) {
      continue;
    }
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, kH); ++y) changed[y] = true;
  }
  if (renderer_) {
    output_gpu();
  } else {
    output(changed);
  }
  // The frame shown is kept for the next comparison; the next compose draws every pixel anew.
  std::swap(shown_, frame_);
  full_ = false;
}

void SdlView::draw_texts(uint32_t* row, int y) const {
  // Only where the label itself shows at this pixel: an element in front of it hides its text.
  const FieldPlacement& p = placement_;
  const int fy = ys_[static_cast<size_t>(y)].first;
  for (size_t n = 0; n < labels_.size(); ++n) {
    const Box& b = label_boxes_[n];
    if (fy < b.y0 || fy >= b.y1) continue;
    const auto found = texts_.find(labels_[n]);
    if (found == texts_.end()) continue;
    const Pixels& t = found->second.pixels;
    const int ox = static_cast<int>(std::lround(b.x0 * p.scale));
    const int oy = static_cast<int>(std::lround(b.y0 * p.scale));
    const int ty = y - oy;
    if (ty < 0 || ty >= t.height) continue;
    const uint32_t* from = &t.argb[static_cast<size_t>(ty) * t.width];
    const size_t owner_row = static_cast<size_t>(fy) * kW;
    for (int tx = 0; tx < t.width; ++tx) {
      const int x = ox + tx;
      const uint32_t a = from[tx] >> 24;
      if (a == 0 || x < 0 || x >= p.area.w) continue;
      if (owner_[owner_row + static_cast<size_t>(xs_[static_cast<size_t>(x)].first)] != n + 1) {
        continue;
      }
      row[x] = mix(from[tx], row[x], a);
    }
  }
}

void SdlView::output(bool changed[]) {
  SDL_Surface* s = surface_;
  const FieldPlacement& p = placement_;
  // A window smaller than the field (only ever full screen on a tiny screen) shows its top-left.
  const int shown_w = std::min(p.area.w, s->w - p.area.x);
  const int shown_h = std::min(p.area.h, s->h - p.area.y);
  const bool direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xff0000 &&
                      s->format->Gmask == 0xff00 && s->format->Bmask == 0xff && shown_w == p.area.w;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  if (full_) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  row_a_.resize(static_cast<size_t>(p.area.w));
  row_b_.resize(row_a_.size());
  convert_.resize(row_a_.size());
  int cached = -1;  // the field row now enlarged in row_a_
  std::vector<SDL_Rect>& bands = bands_;
  bands.clear();
  for (int y = 0; y < shown_h; ++y) {
    const Tap& t = ys_[static_cast<size_t>(y)];
    if (!changed[t.first] && !(t.next && changed[t.first + 1])) continue;
    if (cached != t.first) {
      scale_row(&frame_[static_cast<size_t>(t.first) * kW], row_a_.data());
      cached = t.first;
    }
    uint8_t* line = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(p.area.y + y) * s->pitch;
    uint32_t* out = direct ? reinterpret_cast<uint32_t*>(line) + p.area.x : convert_.data();
    if (t.next) {
      scale_row(&frame_[static_cast<size_t>(t.first + 1) * kW], row_b_.data());
      for (size_t x = 0; x < row_a_.size(); ++x) {
        out[x] = mix(row_b_[x], row_a_[x], static_cast<uint32_t>(t.next));
      }
    } else {
      std::memcpy(out, row_a_.data(), row_a_.size() * 4);
    }
    draw_texts(out, y);
    if (!direct) {
      SDL_ConvertPixels(shown_w, 1, SDL_PIXELFORMAT_ARGB8888, out, p.area.w * 4,
                        s->format->format, line + static_cast<size_t>(p.area.x) * s->format->BytesPerPixel,
                        s->pitch);
    }
    if (!bands.empty() && bands.back().y + bands.back().h == p.area.y + y) {
      ++bands.back().h;
    } else {
      bands.push_back({p.area.x, p.area.y + y, shown_w, 1});
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (full_) {
    SDL_UpdateWindowSurface(window_);
  } else if (!bands.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
  }
}

void SdlView::output_gpu() {
  const FieldPlacement& p = placement_;
  SDL_UpdateTexture(frame_texture_, nullptr, frame_.data(), kW * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (p.whole) {
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, &p.area);
  } else {
    // Sharp at any factor: enlarged by the next whole factor pixel for pixel, then brought to
    // the window's size with linear filtering, which mixes only at the edges of field pixels.
    const int k = static_cast<int>(std::ceil(p.scale));
    int w = 0, h = 0;
    if (enlarged_) SDL_QueryTexture(enlarged_, nullptr, nullptr, &w, &h);
    if (w != kW * k) {
      if (enlarged_) SDL_DestroyTexture(enlarged_);
      enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_TARGET, kW * k, kH * k);
      if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    }
    SDL_SetRenderTarget(renderer_, enlarged_);
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, enlarged_, nullptr, &p.area);
  }
  // The text over its label, cut at the label's edges. (On the card the text is not hidden
  // where something in front covers a label; nothing in the layout does.)
  for (size_t n = 0; n < labels_.size(); ++n) {
    const auto found = texts_.find(labels_[n]);
    if (found == texts_.end() || !found->second.texture) continue;
    const Box& b = label_boxes_[n];
    const Pixels& t = found->second.pixels;
    const SDL_Rect dst{p.area.x + static_cast<int>(std::lround(b.x0 * p.scale)),
                       p.area.y + static_cast<int>(std::lround(b.y0 * p.scale)), t.width, t.height};
    SDL_RenderCopy(renderer_, found->second.texture.get(), nullptr, &dst);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace pondrun
