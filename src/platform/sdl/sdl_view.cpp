// The screen plan carried out in the window: on SDL's window surface, in shared memory of our own
// (a bare Wayland window), or on a texture the size of the window on the graphics card; the text
// runs drawn by SDL2_ttf at the window's resolution.
#include "platform/sdl/sdl_view.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_wayland_shm.h"

namespace pondrun {

namespace {

SDL_Rect sdl_rect(const DeviceRect& r) { return {r.x, r.y, r.w, r.h}; }

}  // namespace

SdlView::SdlView(SDL_Window* window, FontCache& fonts, bool gpu) : window_(window), fonts_(fonts) {
  // The path asked for first, the other where that one cannot draw into this window (a visual
  // SDL has no surface for, no graphics driver, a window system without SDL surfaces).
  shm_ = gpu ? nullptr : wayland::ShmPresenter::attach(window);  // a bare Wayland window
  drawable_ = shm_ || (gpu && use_renderer()) || use_surface() || (!gpu && use_renderer());
}

bool SdlView::use_surface() {
  if (SDL_GetWindowSurface(window_)) return true;
  failures_ += std::string(failures_.empty() ? "" : "; ") + "no surface: " + SDL_GetError();
  return false;
}

bool SdlView::use_renderer() {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (renderer_) return true;
  failures_ += std::string(failures_.empty() ? "" : "; ") + "no renderer: " + SDL_GetError();
  return false;
}

SdlView::~SdlView() {
  shm_.reset();  // before the window
  if (room_texture_) SDL_DestroyTexture(room_texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

// --- text runs at the window's resolution -----------------------------------------------------

float SdlView::Metrics::width(const Font& font, const std::string& text) {
  TTF_Font* f = fonts_.get(font, kTextMeasureScale);
  int w = 0, h = 0;
  if (!f || TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return 0;
  return static_cast<float>(w / kTextMeasureScale);
}

float SdlView::Metrics::line_height(const Font& font) {
  TTF_Font* f = fonts_.get(font, kTextMeasureScale);
  return f ? static_cast<float>(TTF_FontLineSkip(f) / kTextMeasureScale) : font_size_pixels(font.points);
}

void SdlView::keep_texts() {
  // The runs of the frame, each with its drawing from before when it stayed the same.
  std::vector<Text> kept;
  const std::vector<TextRun>& runs = composer_.runs();
  kept.reserve(runs.size());
  for (const TextRun& run : runs) {
    Text t{run, placement_.scale, false, {}};
    for (Text& old : texts_) {
      if (old.drawn && old.scale == t.scale && old.run == run) {
        t = std::move(old);
        old.drawn = false;
        break;
      }
    }
    kept.push_back(std::move(t));
  }
  texts_.swap(kept);
}

const Pixels& SdlView::text(const TextRun&, const RunDraw& draw) {
  Text& t = texts_[static_cast<size_t>(draw.run)];
  if (t.drawn) return t.pixels;
  t.drawn = true;
  TTF_Font* font = fonts_.get(t.run.font, placement_.scale);
  if (!font) return t.pixels;
  const SDL_Color fore{t.run.colour.r, t.run.colour.g, t.run.colour.b, 255};
  SurfacePtr drawn(TTF_RenderUTF8_Blended(font, t.run.text.c_str(), fore));
  if (!drawn) return t.pixels;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return t.pixels;
  t.pixels = fit_to_width(surface_pixels(argb.get()), draw.fitted);
  return t.pixels;
}

RunPixels SdlView::run_pixels() {
  return [this](const TextRun& run, const RunDraw& draw) -> const Pixels& { return text(run, draw); };
}

// --- the plan carried out -------------------------------------------------------------------

void SdlView::present(const Playfield& field) {
  int width = 0, height = 0;
  SDL_Surface* surface = nullptr;
  if (renderer_) {
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) return;
  } else if (shm_) {
    if (!shm_->size(width, height)) return;
  } else {
    surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    width = surface->w;
    height = surface->h;
  }
  if (surface != surface_) planner_.redraw_all();
  surface_ = surface;
  placement_ = place_field(width, height);
  composer_.compose(field, metrics_);
  keep_texts();
  const ScreenPlan& plan = planner_.plan(composer_, placement_, width, height);
  if (renderer_) {
    output_gpu(plan);
  } else if (shm_) {
    output_shm(plan);
  } else {
    output_surface(surface, plan);
  }
}

void SdlView::changed_rects(const ScreenPlan& plan) {
  rects_.clear();
  if (plan.clear) rects_.push_back({0, 0, plan.room_w, plan.room_h});
  for (const DeviceRect& r : plan.copies) {
    if (!plan.clear) rects_.push_back(sdl_rect(r));
  }
}

void SdlView::output_shm(const ScreenPlan& plan) {
  changed_rects(plan);
  uint32_t* pixels = shm_->begin(plan.room_w, plan.room_h, rects_);
  if (!pixels) {
    planner_.redraw_all();  // nothing shown: all of it next time
    return;
  }
  carry_out(plan, composer_.frame(), composer_.runs(), run_pixels(), pixels, plan.room_w);
  shm_->show();
}

void SdlView::output_surface(SDL_Surface* s, const ScreenPlan& plan) {
  // Straight into the surface when its pixels are ours; else through a picture of our own.
  const bool direct = s->format->BytesPerPixel == 4 && s->format->Rmask == 0xff0000 &&
                      s->format->Gmask == 0xff00 && s->format->Bmask == 0xff;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  if (direct) {
    carry_out(plan, composer_.frame(), composer_.runs(), run_pixels(), static_cast<uint32_t*>(s->pixels),
              s->pitch / 4);
  } else {
    room_.resize(static_cast<size_t>(plan.room_w) * static_cast<size_t>(plan.room_h));
    carry_out(plan, composer_.frame(), composer_.runs(), run_pixels(), room_.data(), plan.room_w);
  }
  changed_rects(plan);
  if (!direct) {
    for (const SDL_Rect& r : rects_) {
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888,
                        &room_[static_cast<size_t>(r.y) * static_cast<size_t>(plan.room_w) + static_cast<size_t>(r.x)],
                        plan.room_w * 4, s->format->format,
                        static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(r.y) * s->pitch +
                            static_cast<size_t>(r.x) * s->format->BytesPerPixel,
                        s->pitch);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (plan.clear) {
    SDL_UpdateWindowSurface(window_);
  } else if (!rects_.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }
}

void SdlView::output_gpu(const ScreenPlan& plan) {
  const bool fresh = plan.room_w != output_w_ || plan.room_h != output_h_ || !room_texture_;
  if (fresh) {
    if (room_texture_) SDL_DestroyTexture(room_texture_);
    room_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                      plan.room_w, plan.room_h);
    if (!room_texture_) return;
    output_w_ = plan.room_w;
    output_h_ = plan.room_h;
  }
  room_.resize(static_cast<size_t>(plan.room_w) * static_cast<size_t>(plan.room_h));
  carry_out(plan, composer_.frame(), composer_.runs(), run_pixels(), room_.data(), plan.room_w);
  // A new texture holds nothing yet: it gets the whole picture.
  if (plan.clear || fresh) {
    SDL_UpdateTexture(room_texture_, nullptr, room_.data(), plan.room_w * 4);
  } else {
    for (const DeviceRect& r : plan.copies) {
      const SDL_Rect at = sdl_rect(r);
      SDL_UpdateTexture(room_texture_, &at,
                        &room_[static_cast<size_t>(r.y) * static_cast<size_t>(plan.room_w) + static_cast<size_t>(r.x)],
                        plan.room_w * 4);
    }
  }
  // The whole window each time: what the card showed before is gone after a present.
  SDL_RenderCopy(renderer_, room_texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

}  // namespace pondrun
