// The SDL2 backend.
#include "platform/sdl/sdl_backend.h"

#include <SDL_ttf.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/sdl/sdl_keys.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_text.h"

namespace pondrun {

namespace {

constexpr float kTwips = static_cast<float>(kTwipsPerPixel);

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL's X11 message box draws its text in the process locale, and shows nothing past the first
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

// Ends the processes this one has started: the only ones are the X11 message box's, which SDL
// forks to draw the box. Used when the program ends while a box is still open.
void end_child_processes() {
  const pid_t self = getpid();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...: comm may hold spaces, so read after the last ')'.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    long ppid = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == self) {
      // SIGKILL: the child inherits the helper thread's signal mask, which blocks SIGTERM.
      kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }
  }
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
  ensure_utf8_locale();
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

    // Not resizable, so the window manager offers no maximise.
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

    box_event_ = SDL_RegisterEvents(1);
    sound_ = std::make_unique<SdlSound>();
  } catch (...) {
    shutdown();
    throw;
  }
}

SdlBackend::~SdlBackend() { shutdown(); }

void SdlBackend::shutdown() {
  join_message_box();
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

bool SdlBackend::translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      const int16_t key = virtual_key(e.key.keysym.sym);
      if (key == 0) return false;
      pending_.push_back({InputEvent::Kind::KeyDown, key, shift_state(e.key.keysym.mod)});
      return true;
    }
    case SDL_QUIT:
      pending_.push_back({InputEvent::Kind::Close, 0, 0});
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        pending_.push_back({InputEvent::Kind::Close, 0, 0});
        return true;
      }
      // An uncovered window has lost its pixels: draw the last frame again.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED && last_field_) present(*last_field_);
      return false;
    default:
      return box_event_ != 0 && e.type == box_event_;
  }
}

bool SdlBackend::pump() {
  bool wake = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) wake = translate(e) || wake;
  return wake;
}

void SdlBackend::wait_until(uint64_t deadline_ms) {
  if (pump() || !pending_.empty() || (box_open_ && box_done_)) return;
  while (true) {
    const uint64_t now = now_ms();
    if (now >= deadline_ms) return;
    // Whole milliseconds and a check of the clock after every wake-up: never early.
    const uint64_t left = deadline_ms - now;
    const int timeout = static_cast<int>(std::min<uint64_t>(left, 60'000));
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeout)) continue;
    const bool wake = translate(e);
    if (pump() || wake) return;
  }
}

void SdlBackend::take_input(std::vector<InputEvent>& out) {
  pump();
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlBackend::sleep_ms(uint32_t ms) { SDL_Delay(ms); }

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

// SDL 2.26 shows the X11 box in a forked child with its own display connection, so it runs
// safely on a helper thread: this thread only waits for the child. Around it, SDL raises the
// game window and resets the keyboard state; Xlib is thread-safe there (SDL calls
// XInitThreads) and the event queue is locked. An SDL thread rather than a std::thread, so
// that SDL frees the thread's own state when it ends.
int SdlBackend::show_message_box(void* self) {
  auto* b = static_cast<SdlBackend*>(self);
  if (SDL_ShowSimpleMessageBox(0, b->box_title_.c_str(), b->box_text_.c_str(), b->box_parent_) !=
      0) {
    // Counts as answered with OK, so the game goes on.
    std::fprintf(stderr, "pondrun: cannot show the message box: %s\n", SDL_GetError());
  }
  b->box_done_ = true;
  SDL_Event e{};
  e.type = b->box_event_;
  SDL_PushEvent(&e);
  return 0;
}

// Waits for the box's thread; a box still open (the program is ending) is closed first.
void SdlBackend::join_message_box() {
  if (!box_thread_) return;
  if (!box_done_) end_child_processes();
  SDL_WaitThread(box_thread_, nullptr);
  box_thread_ = nullptr;
}

void SdlBackend::open_message_box(const std::string& title, const std::string& text) {
  join_message_box();
  box_title_ = title;
  box_text_ = text;
  box_done_ = false;
  box_open_ = true;
  box_parent_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) ? window_ : nullptr;
  box_thread_ = SDL_CreateThread(show_message_box, "message box", this);
  if (!box_thread_) show_message_box(this);  // no thread to be had: show it here, blocking
}

bool SdlBackend::message_box_closed(int32_t& result) {
  if (box_open_ && !box_done_) return false;
  if (box_thread_) {
    SDL_WaitThread(box_thread_, nullptr);
    box_thread_ = nullptr;
  }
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
  return sound_->play(path, flags);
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
