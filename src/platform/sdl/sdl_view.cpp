// The composed playfield enlarged into the window's own surface, row bands at a time, or on the
// graphics card; the text runs drawn at the window's resolution.
#include "platform/sdl/sdl_view.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/sdl_text.h"

namespace pondrun {

namespace {

constexpr int kW = kFieldWidthPixels, kH = kFieldHeightPixels;

}  // namespace

std::vector<Tap> sharp_taps(int source, int target, double scale) {
  std::vector<Tap> taps(static_cast<size_t>(std::max(target, 0)));
  for (int i = 0; i < target; ++i) {
    Tap& t = taps[static_cast<size_t>(i)];
    t.first = std::min(source - 1, static_cast<int>(std::floor(i / scale + 1e-9)));
    // The share of pixel i that lies past the end of field pixel `first`.
    const double past = (i + 1) - (t.first + 1) * scale;
    if (scale >= 1 && past > 0 && t.first + 1 < source) {
      t.next = std::clamp(static_cast<int>(std::lround(past * 256)), 0, 255);
    }
  }
  return taps;
}

SdlView::SdlView(SDL_Window* window, FontCache& fonts, bool gpu)
    : window_(window), fonts_(fonts), shown_(static_cast<size_t>(kW) * kH) {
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
    cover_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, kW, kH);
  }
  if (frame_texture_ && cover_texture_) {
    SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
    SDL_SetTextureScaleMode(cover_texture_, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(cover_texture_, SDL_BLENDMODE_BLEND);
    return true;
  }
  failures_ += std::string(failures_.empty() ? "" : "; ") + "no renderer: " + SDL_GetError();
  if (frame_texture_) SDL_DestroyTexture(frame_texture_);
  if (cover_texture_) SDL_DestroyTexture(cover_texture_);
  frame_texture_ = cover_texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

SdlView::~SdlView() {
  texts_.clear();
  spare_.clear();
  for (SDL_Texture* t : {enlarged_, enlarged_cover_, frame_texture_, cover_texture_}) {
    if (t) SDL_DestroyTexture(t);
  }
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

// --- text runs at the window's resolution -----------------------------------------------------

float SdlView::Metrics::width(const Font& font, const std::string& text) {
  const double s = view_.placement_.scale;
  TTF_Font* f = view_.fonts_.get(font, s);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w / s);
}

float SdlView::Metrics::line_height(const Font& font) {
  const double s = view_.placement_.scale;
  TTF_Font* f = view_.fonts_.get(font, s);
  return f ? static_cast<float>(TTF_FontLineSkip(f) / s) : font_size_pixels(font.points);
}

const SdlView::Text& SdlView::text(const TextRun& run) {
  const double s = placement_.scale;
  for (Text& t : spare_) {
    if (t.scale == s && t.run == run) {
      texts_.push_back(std::move(t));
      t.scale = 0;  // taken
      return texts_.back();
    }
  }
  Text& t = texts_.emplace_back(Text{run, s, {}, nullptr});
  TTF_Font* font = fonts_.get(run.font, s);
  if (!font) return t;
  const SDL_Color fore{run.colour.r, run.colour.g, run.colour.b, 255};
  SurfacePtr drawn(TTF_RenderUTF8_Blended(font, run.text.c_str(), fore));
  if (!drawn) return t;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return t;
  t.pixels = surface_pixels(argb.get());
  if (run.narrowed()) {
    const int w = std::max(1, static_cast<int>(std::lround(run.fitted * s)));
    if (w < t.pixels.width) t.pixels = area_resize(t.pixels, w, t.pixels.height);
  }
  if (renderer_ && t.pixels.width > 0 && t.pixels.height > 0) {
    SurfacePtr pixels = pixels_surface(t.pixels);
    t.texture.reset(SDL_CreateTextureFromSurface(renderer_, pixels.get()), SDL_DestroyTexture);
    if (t.texture) SDL_SetTextureBlendMode(t.texture.get(), SDL_BLENDMODE_BLEND);
  }
  return t;
}

int SdlView::run_x(const TextRun& run) const {
  return static_cast<int>(std::lround(run.x * placement_.scale));
}

int SdlView::run_y(const TextRun& run) const {
  return static_cast<int>(std::lround(run.y * placement_.scale));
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
    xs_ = sharp_taps(kW, placement_.w, placement_.scale);
    ys_ = sharp_taps(kH, placement_.h, placement_.scale);
    full_ = true;
  }
  composer_.compose(field, metrics_);
  const std::vector<uint32_t>& frame = composer_.frame();
  // Rows of the field to send again: those that changed, and those of a run that did.
  bool changed[kH];
  for (int y = 0; y < kH; ++y) {
    const size_t at = static_cast<size_t>(y) * kW;
    changed[y] = full_ || std::memcmp(&frame[at], &shown_[at], kW * 4) != 0;
  }
  const auto mark = [&changed](const FieldBox& b) {
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, kH); ++y) changed[y] = true;
  };
  spare_.swap(texts_);
  texts_.clear();
  for (const TextRun& run : composer_.runs()) {
    const size_t n = texts_.size();
    const bool same = n < spare_.size() && spare_[n].scale == placement_.scale && spare_[n].run == run;
    if (!same) mark(run.box);
    text(run);
  }
  for (const Text& t : spare_) {
    if (t.scale != 0) mark(t.run.box);  // a run gone, or moved
  }
  if (renderer_) {
    output_gpu();
  } else {
    output(changed);
  }
  shown_ = frame;
  spare_.clear();
  full_ = false;
}

void SdlView::draw_texts(uint32_t* row, int y) const {
  // Only where the run's label itself shows at this pixel: an element in front of it hides it.
  const Placement& p = placement_;
  const std::vector<uint8_t>& owner = composer_.owner();
  const int fy = ys_[static_cast<size_t>(y)].first;
  const size_t owner_row = static_cast<size_t>(fy) * kW;
  for (const Text& text : texts_) {
    const TextRun& run = text.run;
    if (fy < run.box.y0 || fy >= run.box.y1) continue;
    const Pixels& t = text.pixels;
    const int ty = y - run_y(run);
    if (ty < 0 || ty >= t.height) continue;
    const int ox = run_x(run);
    const int end = std::min(p.w, static_cast<int>(std::lround(run.box.x1 * p.scale)));
    const uint32_t* from = &t.argb[static_cast<size_t>(ty) * t.width];
    for (int tx = std::max(0, -ox); tx < t.width && ox + tx < end; ++tx) {
      const int x = ox + tx;
      const uint32_t a = from[tx] >> 24;
      if (a == 0 || owner[owner_row + static_cast<size_t>(xs_[static_cast<size_t>(x)].first)] != run.label) {
        continue;
      }
      row[x] = mix(from[tx], row[x], a);
    }
  }
}

void SdlView::output(bool changed[]) {
  SDL_Surface* s = surface_;
  const std::vector<uint32_t>& frame = composer_.frame();
  const Placement& p = placement_;
  const int shown_w = std::min(p.w, s->w - p.x);
  const int shown_h = std::min(p.h, s->h - p.y);
  const bool direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xff0000 &&
                      s->format->Gmask == 0xff00 && s->format->Bmask == 0xff && shown_w == p.w;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  if (full_) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  row_a_.resize(static_cast<size_t>(p.w));
  row_b_.resize(row_a_.size());
  convert_.resize(row_a_.size());
  int cached = -1;  // the field row now enlarged in row_a_
  std::vector<SDL_Rect>& bands = bands_;
  bands.clear();
  for (int y = 0; y < shown_h; ++y) {
    const Tap& t = ys_[static_cast<size_t>(y)];
    if (!changed[t.first] && !(t.next && changed[t.first + 1])) continue;
    if (cached != t.first) {
      scale_row(&frame[static_cast<size_t>(t.first) * kW], row_a_.data());
      cached = t.first;
    }
    uint8_t* line = static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(p.y + y) * s->pitch;
    uint32_t* out = direct ? reinterpret_cast<uint32_t*>(line) + p.x : convert_.data();
    if (t.next) {
      scale_row(&frame[static_cast<size_t>(t.first + 1) * kW], row_b_.data());
      for (size_t x = 0; x < row_a_.size(); ++x) {
        out[x] = mix(row_b_[x], row_a_[x], static_cast<uint32_t>(t.next));
      }
    } else {
      std::memcpy(out, row_a_.data(), row_a_.size() * 4);
    }
    draw_texts(out, y);
    if (!direct) {
      SDL_ConvertPixels(shown_w, 1, SDL_PIXELFORMAT_ARGB8888, out, p.w * 4,
                        s->format->format, line + static_cast<size_t>(p.x) * s->format->BytesPerPixel,
                        s->pitch);
    }
    if (!bands.empty() && bands.back().y + bands.back().h == p.y + y) {
      ++bands.back().h;
    } else {
      bands.push_back({p.x, p.y + y, shown_w, 1});
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (full_) {
    SDL_UpdateWindowSurface(window_);
  } else if (!bands.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
  }
}

// Puts a 601x433 texture on the field's area: a whole factor straight, a fraction sharp, by
// enlarging it by the next whole factor pixel for pixel into `enlarged`, which the card then
// brings to the window's size with linear filtering: that mixes only at the edges of field pixels.
void SdlView::render_field(SDL_Texture* field, SDL_Texture*& enlarged) {
  const Placement& p = placement_;
  const SDL_Rect area{p.x, p.y, p.w, p.h};
  if (p.whole || p.scale < 1) {
    SDL_RenderCopy(renderer_, field, nullptr, &area);
    return;
  }
  const int k = static_cast<int>(std::ceil(p.scale));
  int w = 0, h = 0;
  if (enlarged) SDL_QueryTexture(enlarged, nullptr, nullptr, &w, &h);
  if (w != kW * k) {
    if (enlarged) SDL_DestroyTexture(enlarged);
    enlarged = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 kW * k, kH * k);
    if (!enlarged) return;
    SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(enlarged, SDL_BLENDMODE_BLEND);
  }
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  SDL_GetTextureBlendMode(field, &mode);
  SDL_SetRenderTarget(renderer_, enlarged);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  // Copied as it is, transparency included; blended only on its way to the window.
  SDL_SetTextureBlendMode(field, SDL_BLENDMODE_NONE);
  SDL_RenderCopy(renderer_, field, nullptr, nullptr);
  SDL_SetTextureBlendMode(field, mode);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetTextureBlendMode(enlarged, mode);
  SDL_RenderCopy(renderer_, enlarged, nullptr, &area);
}

void SdlView::output_gpu() {
  const Placement& p = placement_;
  SDL_UpdateTexture(frame_texture_, nullptr, composer_.frame().data(), kW * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  render_field(frame_texture_, enlarged_);
  if (texts_.empty()) {
    SDL_RenderPresent(renderer_);
    return;
  }
  // The text runs, each cut at its label's edges; then the frame's cover over them, which hides
  // them wherever something in front of their label shows.
  for (const Text& t : texts_) {
    if (!t.texture) continue;
    const TextRun& run = t.run;
    const SDL_Rect clip{p.x + static_cast<int>(std::lround(run.box.x0 * p.scale)),
                        p.y + static_cast<int>(std::lround(run.box.y0 * p.scale)),
                        static_cast<int>(std::lround((run.box.x1 - run.box.x0) * p.scale)),
                        static_cast<int>(std::lround((run.box.y1 - run.box.y0) * p.scale))};
    const SDL_Rect dst{p.x + run_x(run), p.y + run_y(run), t.pixels.width, t.pixels.height};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_RenderCopy(renderer_, t.texture.get(), nullptr, &dst);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (composer_.labels_covered()) {
    SDL_UpdateTexture(cover_texture_, nullptr, composer_.cover().data(), kW * 4);
    render_field(cover_texture_, enlarged_cover_);
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace pondrun
