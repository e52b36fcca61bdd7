// The SDL2 backend.
#include "platform/sdl/sdl_backend.h"

#include <SDL_ttf.h>
#include <langinfo.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/event_loop.h"
#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_prompt.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_x11.h"

namespace pondrun {

namespace {

constexpr float kTwips = static_cast<float>(kTwipsPerPixel);

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL's X11 message box (used for fatal errors) draws its text in the process locale, and shows nothing past the first
// non-ASCII letter unless that locale is UTF-8. Fall back to C.UTF-8 when the environment's
// is not.
void ensure_utf8_locale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string keep = current ? current : "C";
  const bool utf8 = std::setlocale(LC_CTYPE, "") && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  std::setlocale(LC_CTYPE, keep.c_str());
  if (!utf8) setenv("LC_ALL", "C.UTF-8", 1);
}

std::string no_display_message() {
  std::string why;
  if (env_set("DISPLAY")) {
    why = std::string("cannot open display ") + std::getenv("DISPLAY");
  } else if (env_set("WAYLAND_DISPLAY")) {
    why = std::string("cannot open display ") + std::getenv("WAYLAND_DISPLAY");
  } else {
    why = "DISPLAY is not set";
  }
  return "Pondrun needs a graphical display: no display found (" + why + ").";
}

void set_draw_color(SDL_Renderer* r, const Color& c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
}

bool same_font(const Font& a, const Font& b) {
  return a.family == b.family && a.points == b.points && a.bold == b.bold;
}

}  // namespace

SdlBackend::SdlBackend(const std::string& window_title, const std::string& icon_bmp_path)
    : rng_(std::random_device{}()) {
  // Drawing: the software renderer straight into the window's X11 image. Measured under Xvfb
  // at scale 2 (1202x866) with 35 moving sprites, shapes and a label redrawn 12 times a second
  // for 20 s: 0.74 CPU-seconds, 21 MB resident, 2 threads; the OpenGL renderer on Mesa's
  // llvmpipe took 1.77 CPU-seconds, 119 MB and 10 threads for the same frames. Without this
  // hint the software renderer would still draw through an OpenGL framebuffer and load Mesa.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (!env_set("SDL_VIDEODRIVER")) {
    // Nothing to connect to: say so before any library prints its own complaints.
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) throw FatalError(no_display_message());
    // Without a Wayland display only X11 can work; trying Wayland too would only add noise.
    if (!env_set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const std::string error = SDL_GetError();
    SDL_Quit();
    // Unless a driver was chosen by hand, failing here means the display cannot be reached.
    if (!env_set("SDL_VIDEODRIVER")) throw FatalError(no_display_message());
    throw FatalError("Pondrun cannot start its display: " + error);
  }
  try {
    // Without a display SDL comes up on a driver that draws into memory only.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
      throw FatalError(no_display_message());
    }

    // The largest whole enlargement that fits the screen, so every picture stays crisp.
    SDL_Rect usable{0, 0, kFieldWidthPixels, kFieldHeightPixels};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    scale_ = std::max(1, std::min(usable.w / kFieldWidthPixels, usable.h / kFieldHeightPixels));

    // The message box's window first (see sdl_prompt.h). Not resizable, so the window manager
    // offers no maximise.
    prompt_ = std::make_unique<SdlPrompt>();
    prompt_x_window_ = x11::window_of(prompt_->window());
    window_ = SDL_CreateWindow(window_title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, kFieldWidthPixels * scale_,
                               kFieldHeightPixels * scale_, SDL_WINDOW_HIDDEN);
    if (!window_) throw FatalError(std::string("Cannot create the window: ") + SDL_GetError());
    // A relative icon path is taken from the program's folder, wherever it is started from.
    std::string icon_path = icon_bmp_path;
    if (!icon_path.empty() && icon_path.front() != '/') icon_path = program_dir() + "/" + icon_path;
    if (SDL_Surface* icon = SDL_LoadBMP(icon_path.c_str())) {
      SDL_SetWindowIcon(window_, icon);
      SDL_FreeSurface(icon);
    }

    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw FatalError(std::string("Cannot draw in the window: ") + SDL_GetError());
    SDL_RenderSetLogicalSize(renderer_, kFieldWidthPixels, kFieldHeightPixels);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);

    // SDL2_image needs no start-up for GIF and BMP; SDL2_ttf does.
    if (TTF_Init() != 0) throw FatalError(std::string("Cannot start fonts: ") + TTF_GetError());
    ttf_ = true;
    fonts_ = std::make_unique<FontCache>();

    // Keys sent to one window in particular: SDL's raw X events tell which (see translate).
    if (std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    x11::ignore_key_releases(window_);
    thread_ = SDL_ThreadID();
    if (const uint32_t type = SDL_RegisterEvents(1); type != static_cast<uint32_t>(-1)) {
      wake_type_ = type;
    }
    SDL_SetEventFilter(file_event, this);
  } catch (...) {
    shutdown();
    throw;
  }
}

SdlBackend::~SdlBackend() { shutdown(); }

void SdlBackend::shutdown() {
  SDL_SetEventFilter(nullptr, nullptr);
  pads_.reset();
  prompt_.reset();
  sound_.reset();
  for (auto& [key, t] : stretched_) SDL_DestroyTexture(t);
  stretched_.clear();
  for (PictureEntry& p : pictures_) SDL_DestroyTexture(p.texture);
  pictures_.clear();
  for (LabelText& l : labels_) {
    if (l.texture) SDL_DestroyTexture(l.texture);
  }
  labels_.clear();
  fonts_.reset();
  if (ttf_) TTF_Quit();
  ttf_ = false;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

void SdlBackend::report_fatal(const std::string& message) {
  std::fprintf(stderr, "pondrun: %s\n", message.c_str());
  std::fflush(stderr);
  if (env_set("DISPLAY") || env_set("WAYLAND_DISPLAY")) {
    ensure_utf8_locale();
    // Fails fast when the display cannot be reached; the line on stderr is there regardless.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Pondrun", message.c_str(), nullptr);
  }
}

// --- time and input ------------------------------------------------------------------------

uint64_t SdlBackend::now_ms() { return SDL_GetTicks64(); }

bool SdlBackend::typed_into_prompt(const SDL_KeyboardEvent& e) {
  // On X11 the raw event just before names the window; each is used for one key event only.
  const uint64_t x_window = std::exchange(key_x_window_, 0);
  if (prompt_x_window_ != 0) return x_window == prompt_x_window_;
  return prompt_ && prompt_->id() != 0 && e.windowID == prompt_->id();
}

bool SdlBackend::to_prompt(const SDL_Event& e) {
  if (!prompt_->is_open()) return false;  // a box already closed: its late events go nowhere
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) prompt_->key(e.key);
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) prompt_->mouse(e.button);
  if (e.type == SDL_WINDOWEVENT) prompt_->window_event(e.window);
  return prompt_->answered();
}

bool SdlBackend::translate(const SDL_Event& e) {
  if (e.type == wake_type_) return true;  // a key filed as SDL read it (file_event)
  switch (e.type) {
    case SDL_SYSWMEVENT:
      if (const uint64_t w = x11::key_window(e)) key_x_window_ = w;
      return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Keys typed into the message box are its own, never the game's.
      if (typed_into_prompt(e.key)) return to_prompt(e);
      if (e.type == SDL_KEYUP) return false;
      const int16_t key = virtual_key(e.key.keysym.sym, e.key.keysym.mod);
      if (key == 0) return false;
      EventLoop::keep_waiting(pending_, {InputEvent::Kind::KeyDown, key,
                                         shift_state(e.key.keysym.mod), arrival(e.key.timestamp)});
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      return from_gamepad(e);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      return prompt_->id() != 0 && e.button.windowID == prompt_->id() && to_prompt(e);
    case SDL_QUIT:
      EventLoop::keep_waiting(pending_, {InputEvent::Kind::Close, 0, 0, arrival(e.quit.timestamp)});
      return true;
    case SDL_WINDOWEVENT:
      if (prompt_->id() != 0 && e.window.windowID == prompt_->id()) return to_prompt(e);
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        EventLoop::keep_waiting(pending_,
                                {InputEvent::Kind::Close, 0, 0, arrival(e.window.timestamp)});
        return true;
      }
      // An uncovered window has lost its pixels: draw the last frame again (after a pause,
      // which draws nothing).
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED && last_field_) {
        exposed_ = sleeping_;
        if (!sleeping_) present(*last_field_);
      }
      return false;
    default:
      return false;
  }
}

uint64_t SdlBackend::arrival(uint32_t stamp) {
  const uint64_t now = now_ms();
  const uint32_t age = static_cast<uint32_t>(now) - stamp;  // modulo 2^32, as SDL counts
  return age <= now ? now - age : 0;
}

bool SdlBackend::from_gamepad(const SDL_Event& e) {
  if (!pads_) return false;
  const int answer = pads_->handle(e, arrival(e.common.timestamp), pending_);
  if (answer != 0 && box_open_ && prompt_->is_open()) {
    // A and Start answer the message box as its Return key does, on release.
    SDL_KeyboardEvent key{};
    key.type = answer > 0 ? SDL_KEYDOWN : SDL_KEYUP;
    key.state = answer > 0 ? SDL_PRESSED : SDL_RELEASED;
    key.windowID = prompt_->id();
    key.keysym.sym = SDLK_RETURN;
    key.keysym.scancode = SDL_SCANCODE_RETURN;
    prompt_->key(key);
  }
  return e.type != SDL_CONTROLLERAXISMOTION;
}

int SDLCALL SdlBackend::file_event(void* backend, SDL_Event* e) {
  auto* self = static_cast<SdlBackend*>(backend);
  if (e->type != SDL_SYSWMEVENT && e->type != SDL_KEYDOWN && e->type != SDL_KEYUP) return 1;
  if (SDL_ThreadID() != self->thread_ || self->box_open_) return 1;
  if (!self->translate(*e) || self->wake_queued_) return 0;
  // One plain event stays in SDL's queue in the key's place, so that a wait ends at the key.
  self->wake_queued_ = true;
  e->type = self->wake_type_;
  return 1;
}

bool SdlBackend::pump() {
  if (!sleeping_ && std::exchange(exposed_, false) && last_field_) present(*last_field_);
  // Taken in batches: one call per event would make SDL pump the display for each of them.
  pumped_at_ = now_ms();
  const size_t waiting = pending_.size();
  SDL_PumpEvents();
  bool wake = false;
  SDL_Event batch[64];
  int n = 0;
  while ((n = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
    for (int i = 0; i < n; ++i) wake = translate(batch[i]) || wake;
  }
  wake_queued_ = false;
  if (pads_) pads_->repeat(now_ms(), pending_);
  // Keys filed as SDL read them, and repeats, wake a wait too.
  return wake || pending_.size() != waiting;
}

void SdlBackend::wait_until(uint64_t deadline_ms) {
  while (true) {
    if (pump() || !pending_.empty() || (box_open_ && prompt_->answered())) return;
    const uint64_t now = now_ms();
    if (now >= deadline_ms) return;
    // Whole milliseconds and a check of the clock after every wake-up: never early. A held
    // gamepad direction wakes the wait when it repeats.
    const uint64_t until = pads_ ? std::min(deadline_ms, pads_->next_repeat()) : deadline_ms;
    const int timeout = static_cast<int>(std::min<uint64_t>(until > now ? until - now : 0, 60'000));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeout) && translate(e)) return;
  }
}

void SdlBackend::take_input(std::vector<InputEvent>& out) {
  // A chain of hops asks for input after every hop: the display is read at most once a
  // millisecond, the resolution of the keys' time stamps.
  if (now_ms() != pumped_at_) pump();
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlBackend::sleep_ms(uint32_t ms) {
  // Nothing is handled during the pause, but input keeps being taken in every few
  // milliseconds: each key keeps the time it really arrived, and none piles up in the display
  // connection.
  constexpr uint64_t kIntakeMs = 10;
  const uint64_t end = now_ms() + ms;
  sleeping_ = true;
  for (uint64_t now = now_ms(); now < end; now = now_ms()) {
    SDL_Delay(static_cast<uint32_t>(std::min(end - now, kIntakeMs)));
    pump();
  }
  sleeping_ = false;
}

// --- window and drawing --------------------------------------------------------------------

void SdlBackend::show_window(const Playfield& field) {
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  last_field_ = &field;
}

void SdlBackend::present(const Playfield& field) {
  last_field_ = &field;
  draw(field);
  SDL_RenderPresent(renderer_);
  if (!fonts_found_) {
    // Every label has its font now: fontconfig's configuration and caches can go.
    release_font_lookup();
    fonts_found_ = true;
  }
}

void SdlBackend::present_sprite(const Playfield& field, int) { present(field); }

void SdlBackend::draw(const Playfield& field) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (labels_.size() < field.elements.size()) labels_.resize(field.elements.size());
  for (size_t i = 0; i < field.elements.size(); ++i) {
    const Element& e = field.elements[i];
    if (!e.visible) continue;
    switch (e.kind) {
      case ElementKind::Sprite:
        draw_sprite(e);
        break;
      case ElementKind::Label:
        draw_label(e, i);
        break;
      case ElementKind::Shape: {
        const SDL_FRect box{e.left / kTwips, e.top / kTwips, e.width / kTwips, e.height / kTwips};
        set_draw_color(renderer_, e.back);
        SDL_RenderFillRectF(renderer_, &box);
        break;
      }
      case ElementKind::Line:
        draw_line(e);
        break;
    }
  }
}

void SdlBackend::draw_sprite(const Element& e) {
  if (e.picture.id < 0 || static_cast<size_t>(e.picture.id) >= pictures_.size()) return;
  const PictureEntry& p = pictures_[static_cast<size_t>(e.picture.id)];
  const float x = e.left / kTwips, y = e.top / kTwips;
  if (!e.stretch) {
    // An unstretched sprite shows its picture at the picture's own size.
    const SDL_FRect dst{x, y, static_cast<float>(p.width), static_cast<float>(p.height)};
    SDL_RenderCopyF(renderer_, p.texture, nullptr, &dst);
    return;
  }
  const SDL_FRect dst{x, y, e.width / kTwips, e.height / kTwips};
  const int w = static_cast<int>(std::lround(dst.w * scale_));
  const int h = static_cast<int>(std::lround(dst.h * scale_));
  if (w <= 0 || h <= 0) return;
  SDL_RenderCopyF(renderer_, stretched(e.picture.id, w, h), nullptr, &dst);
}

SDL_Texture* SdlBackend::stretched(int picture, int width, int height) {
  const auto key = std::make_tuple(picture, width, height);
  if (auto hit = stretched_.find(key); hit != stretched_.end()) return hit->second;
  // Resized once to the exact pixels it covers on screen, so the copy is 1:1 and a shrunk
  // picture keeps its thin lines instead of losing every other row.
  const PictureEntry& p = pictures_[static_cast<size_t>(picture)];
  const Pixels resized = area_resize(Pixels{p.width, p.height, p.argb}, width, height);
  SurfacePtr surface = pixels_surface(resized);
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface.get());
  if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  stretched_.emplace(key, t);
  return t;
}

void SdlBackend::draw_label(const Element& e, size_t slot) {
  const SDL_FRect box{e.left / kTwips, e.top / kTwips, e.width / kTwips, e.height / kTwips};
  set_draw_color(renderer_, e.back);
  SDL_RenderFillRectF(renderer_, &box);

  // Text is drawn at the window's real resolution (the font at scale times its size) and
  // copied 1:1, so it is as sharp as the screen allows. Rendered again only when it changes.
  LabelText& text = labels_[slot];
  const int wrap = std::max(1, static_cast<int>(std::lround(box.w * scale_)));
  if (text.caption != e.caption || !same_font(text.font, e.font) || !(text.fore == e.fore) ||
      text.wrap != wrap) {
    if (text.texture) SDL_DestroyTexture(text.texture);
    text = LabelText{e.caption, e.font, e.fore, wrap, nullptr, 0, 0};
    TTF_Font* font = e.caption.empty() ? nullptr : fonts_->get(e.font, scale_);
    if (font) {
      const SDL_Color fore{e.fore.r, e.fore.g, e.fore.b, 255};
      // Words wrap at the label's width; SDL2_ttf itself would also split long words.
      const std::string lines = wrap_words(font, e.caption, wrap);
      if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, lines.c_str(), fore, 0)) {
        text.texture = SDL_CreateTextureFromSurface(renderer_, s);
        text.width = s->w;
        text.height = s->h;
        SDL_FreeSurface(s);
        if (text.texture) SDL_SetTextureBlendMode(text.texture, SDL_BLENDMODE_BLEND);
      }
    }
  }
  if (!text.texture) return;
  // Left-aligned from the top-left corner, cut off at the label's edges.
  const int w = std::min(text.width, wrap);
  const int h = std::min(text.height, static_cast<int>(std::lround(box.h * scale_)));
  if (h <= 0) return;
  const SDL_Rect src{0, 0, w, h};
  const SDL_FRect dst{box.x, box.y, static_cast<float>(w) / scale_, static_cast<float>(h) / scale_};
  SDL_RenderCopyF(renderer_, text.texture, &src, &dst);
}

void SdlBackend::draw_line(const Element& e) {
  float x = e.left / kTwips, w = e.width / kTwips;
  if (w < 0) {
    x += w;
    w = -w;
  }
  const float y = e.top / kTwips;
  set_draw_color(renderer_, e.fore);
  if (e.style == LineStyle::Solid) {
    const SDL_FRect r{x, y, std::max(w, 1.0f), 1};
    SDL_RenderFillRectF(renderer_, &r);
    return;
  }
  constexpr float kDash = 4, kGap = 4;
  for (float d = 0; d < w; d += kDash + kGap) {
    const SDL_FRect r{x + d, y, std::min(kDash, w - d), 1};
    SDL_RenderFillRectF(renderer_, &r);
  }
}

// --- the message box -----------------------------------------------------------------------

namespace {
// The box's text: a regular face of the labels' family, at a size of its own.
const Font kPromptFont{"Arial", 12, false};
}  // namespace

const SdlPrompt* SdlBackend::prompt() const {
  return box_open_ && prompt_->is_open() ? prompt_.get() : nullptr;
}

void SdlBackend::open_message_box(const std::string& title, const std::string& text) {
  box_open_ = true;
  // The box grows with the screen, at half the rate of the game window.
  const int unit = (scale_ + 1) / 2;
  TTF_Font* font = fonts_->get(kPromptFont, unit);
  const bool shown = SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN;
  prompt_->open(title, text, font, shown ? window_ : nullptr, unit);
  key_x_window_ = 0;
  // The sound device opens, and gamepads are looked for, while the first box is on screen,
  // not before it is shown.
  sound();
  if (!pads_) pads_ = std::make_unique<SdlGamepads>();
}

bool SdlBackend::message_box_closed(int32_t& result) {
  if (box_open_ && !prompt_->answered()) return false;
  prompt_->close();
  box_open_ = false;
  result = 1;  // the box has one button, OK
  return true;
}

// --- files, sound, random ------------------------------------------------------------------

Picture SdlBackend::load_picture(const std::string& path) {
  if (auto hit = picture_ids_.find(path); hit != picture_ids_.end()) return hit->second;
  SurfacePtr surface = decode_picture(path);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface.get());
  if (!texture) throw FatalError("Cannot load picture " + path + ": " + SDL_GetError());
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  PictureEntry entry{texture, surface_pixels(surface.get()).argb, surface->w, surface->h};
  pictures_.push_back(std::move(entry));
  const Picture p{static_cast<int>(pictures_.size() - 1), surface->w, surface->h};
  picture_ids_.emplace(path, p);
  return p;
}

int32_t SdlBackend::play_sound(const std::string& path, uint32_t flags) {
  return sound().play(path, flags);
}

SdlSound& SdlBackend::sound() {
  if (!sound_) sound_ = std::make_unique<SdlSound>();
  return *sound_;
}

float SdlBackend::random() {
  // 24 random bits: every float step of [0, 1), never 1 itself.
  return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

std::string SdlBackend::program_dir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

}  // namespace pondrun
