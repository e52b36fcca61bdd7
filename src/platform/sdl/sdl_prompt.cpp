// The prompt window, drawn into SDL's window surface, or where it has none, into shared memory
// (a bare Wayland window) or through a renderer.
#include "platform/sdl/sdl_prompt.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_wayland.h"

namespace pondrun {

namespace {

// Sizes in units (pixels at unit 1).
constexpr int kMargin = 16;       // around the text and below the button
constexpr int kGap = 16;          // between the text and the button
constexpr int kTextWidth = 480;   // longer lines wrap
constexpr int kMinWidth = 240;
constexpr int kButtonWidth = 88, kButtonHeight = 28;

constexpr SDL_Color kInk{0, 0, 0, 255};
constexpr uint32_t kBack = 0xf0f0f0, kButton = 0xe1e1e1, kBorder = 0x707070, kFocus = 0x2060c0;

bool inside(const SDL_Rect& r, int x, int y) {
  const SDL_Point p{x, y};
  return SDL_PointInRect(&p, &r) == SDL_TRUE;
}

void fill(SDL_Surface* s, const SDL_Rect& r, uint32_t rgb) {
  SDL_FillRect(s, &r, SDL_MapRGB(s->format, (rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff));
}

// A frame of thickness t just inside r.
void frame(SDL_Surface* s, const SDL_Rect& r, int t, uint32_t rgb) {
  fill(s, {r.x, r.y, r.w, t}, rgb);
  fill(s, {r.x, r.y + r.h - t, r.w, t}, rgb);
  fill(s, {r.x, r.y, t, r.h}, rgb);
  fill(s, {r.x + r.w - t, r.y, t, r.h}, rgb);
}

}  // namespace

SdlPrompt::SdlPrompt() {
  // Not resizable, so the window manager offers no maximise. On X11 the backend marks it as a
  // dialog while hidden (sdl_x11.h): the type is read when the window is shown.
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kMinWidth,
                             kButtonHeight, SDL_WINDOW_HIDDEN | wayland::bare_window_flags());
  if (!window_) return;
  id_ = SDL_GetWindowID(window_);
}

SdlPrompt::~SdlPrompt() {
  shm_.reset();  // before its window
  free_text();
  SDL_FreeSurface(canvas_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
}

void SdlPrompt::free_text() {
  SDL_FreeSurface(text_);
  SDL_FreeSurface(caption_);
  text_ = caption_ = nullptr;
}

void SdlPrompt::open(const std::string& title, const std::string& text, TTF_Font* font,
                     SDL_Window* over, int unit) {
  close();
  clicked_ = false;
  answered_ = false;
  if (!window_) {
    std::fprintf(stderr, "pondrun: cannot show the message box: %s\n", SDL_GetError());
    answered_ = true;  // counts as answered with OK, so the game goes on
    return;
  }
  font_ = font;
  unit_ = std::max(1, unit);
  const int u = unit_;
  if (font_) {
    const std::string lines = wrap_words(font_, text, kTextWidth * u);
    text_ = TTF_RenderUTF8_Blended_Wrapped(font_, lines.c_str(), kInk, 0);
    caption_ = TTF_RenderUTF8_Blended(font_, "OK", kInk);
  }
  const int text_w = text_ ? text_->w : 0, text_h = text_ ? text_->h : 0;
  const int width = std::max(kMinWidth * u, text_w + 2 * kMargin * u);
  const int height = kMargin * u + text_h + kGap * u + kButtonHeight * u + kMargin * u;
  text_box_ = {(width - text_w) / 2, kMargin * u, text_w, text_h};
  ok_ = {(width - kButtonWidth * u) / 2, height - (kMargin + kButtonHeight) * u,
         kButtonWidth * u, kButtonHeight * u};

  const bool over_shown = over && (SDL_GetWindowFlags(over) & SDL_WINDOW_SHOWN);
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  if (over_shown) {
    int ox = 0, oy = 0, ow = 0, oh = 0;
    SDL_GetWindowPosition(over, &ox, &oy);
    SDL_GetWindowSize(over, &ow, &oh);
    x = ox + (ow - width) / 2;
    y = oy + (oh - height) / 2;
  }
  SDL_SetWindowTitle(window_, title.c_str());
  SDL_SetWindowSize(window_, width, height);
  SDL_SetWindowPosition(window_, x, y);
  open_ = true;
  if (over_shown) {
    SDL_SetWindowModalFor(window_, over);  // kept above the game window
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  draw();
}

void SdlPrompt::close() {
  if (!open_) return;
  open_ = false;
  SDL_HideWindow(window_);
  free_text();
}

SDL_Surface* SdlPrompt::canvas() {
  if (!renderer_ && !shm_) {
    if (SDL_Surface* s = SDL_GetWindowSurface(window_)) return s;
    shm_ = wayland::ShmPresenter::attach(window_);
    if (!shm_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_ && !shm_) return nullptr;
  }
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (!canvas_ || canvas_->w != w || canvas_->h != h) {
    SDL_FreeSurface(canvas_);
    canvas_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  return canvas_;
}

void SdlPrompt::put_on_screen(SDL_Surface* s) {
  if (shm_) {
    shm_->present(static_cast<const uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4);
    return;
  }
  if (!renderer_) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  SDL_Texture* picture = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_RenderClear(renderer_);
  if (picture) SDL_RenderCopy(renderer_, picture, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  if (picture) SDL_DestroyTexture(picture);
}

void SdlPrompt::draw() {
  if (!open_) return;
  SDL_Surface* s = canvas();
  drawn_ = s != nullptr;
  if (!s) return;
  const int u = unit_;
  fill(s, {0, 0, s->w, s->h}, kBack);
  if (text_) {
    SDL_Rect at = text_box_;
    SDL_BlitSurface(text_, nullptr, s, &at);
  }
  fill(s, ok_, kBorder);
  fill(s, {ok_.x + u, ok_.y + u, ok_.w - 2 * u, ok_.h - 2 * u}, kButton);
  // OK has the focus: a ring inside its border.
  frame(s, {ok_.x + 3 * u, ok_.y + 3 * u, ok_.w - 6 * u, ok_.h - 6 * u}, u, kFocus);
  if (caption_) {
    SDL_Rect at{ok_.x + (ok_.w - caption_->w) / 2, ok_.y + (ok_.h - caption_->h) / 2,
                caption_->w, caption_->h};
    SDL_BlitSurface(caption_, nullptr, s, &at);
  }
  put_on_screen(s);
}

void SdlPrompt::answer() {
  if (open_) answered_ = true;
}

void SdlPrompt::mouse(const SDL_MouseButtonEvent& e) {
  if (!open_ || e.button != SDL_BUTTON_LEFT) return;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    clicked_ = inside(ok_, e.x, e.y);
  } else {
    answered_ = answered_ || (clicked_ && inside(ok_, e.x, e.y));
    clicked_ = false;
  }
}

void SdlPrompt::window_event(const SDL_WindowEvent& e) {
  if (!open_) return;
  if (e.event == SDL_WINDOWEVENT_CLOSE) answered_ = true;
  if (e.event == SDL_WINDOWEVENT_EXPOSED) draw();
}

}  // namespace pondrun
