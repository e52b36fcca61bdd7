// The SDL2 backend.
#include "platform/sdl/sdl_backend.h"

#include <SDL_ttf.h>
#ifndef _WIN32
#include <langinfo.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>
#endif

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
#include "platform/sdl/sdl_view.h"
#ifdef _WIN32
#include "platform/sdl/sdl_windows.h"
#else
#include "platform/sdl/sdl_x11.h"
#endif

namespace pondrun {

namespace {

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

#ifndef _WIN32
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

#endif

// Set when the program found no display to show anything on: its fatal report then goes to
// stderr alone, never into a message box on some other display.
bool no_display = false;

[[noreturn]] void refuse_display(const std::string& message) {
  no_display = true;
  throw FatalError(message);
}

#ifdef _WIN32
std::string no_display_message() { return "Pondrun needs a graphical display: none found."; }
#else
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

// SDL ends the game cleanly on SIGTERM and SIGINT (as if the window were closed); a hang-up,
// from a closed terminal, is passed on as a SIGTERM, unless whoever started the game chose to
// ignore hang-ups.
void hang_up_as_terminate(int) { kill(getpid(), SIGTERM); }

void hang_up_like_terminate() {
  struct sigaction hang_up {};
  if (sigaction(SIGHUP, nullptr, &hang_up) != 0 || hang_up.sa_handler != SIG_DFL) return;
  hang_up.sa_handler = hang_up_as_terminate;
  sigemptyset(&hang_up.sa_mask);
  hang_up.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &hang_up, nullptr);
}
#endif

// The window's icon is decoration: a missing one leaves the window without, a broken one too,
// with a line on stderr.
void set_icon(SDL_Window* window, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
  try {
    SurfacePtr icon = decode_picture(path);
    SDL_SetWindowIcon(window, icon.get());
  } catch (const FatalError& e) {
    std::fprintf(stderr, "pondrun: the window has no icon: %s\n", e.what());
  }
}

#ifndef _WIN32
// SDL's X11 message box draws in a child process and waits for it. Should the game be killed
// meanwhile (SIGTERM, a closed terminal), the box must go too, and not hold the game's output
// open; the kernel ends the child when its parent ends.
pid_t box_parent = 0;
void die_with_parent() {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != box_parent) _exit(1);  // the parent ended before the line above
}
#endif

}  // namespace

SdlBackend::SdlBackend(const std::string& window_title, const std::string& icon_bmp_path,
                       Drawing drawing)
    : rng_(std::random_device{}()) {
  // Drawing goes straight into the window's X11 image (sdl_view.h). Without this hint SDL
  // would give the window surface an OpenGL framebuffer and load Mesa: on llvmpipe about
  // 100 MB and ten threads for nothing.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
#ifndef _WIN32
  if (!env_set("SDL_VIDEODRIVER")) {
    // Nothing to connect to: say so before any library prints its own complaints.
    if (!env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) refuse_display(no_display_message());
    // Without a Wayland display only X11 can work; trying Wayland too would only add noise.
    if (!env_set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  }
#endif
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const std::string error = SDL_GetError();
    SDL_Quit();
    // Unless a driver was chosen by hand, failing here means the display cannot be reached.
    if (!env_set("SDL_VIDEODRIVER")) refuse_display(no_display_message());
    refuse_display("Pondrun cannot start its display: " + error);
  }
  try {
    // Without a display SDL comes up on a driver that draws into memory only; chosen by hand,
    // such a driver is the reason, not the display.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
      if (driver && env_set("SDL_VIDEODRIVER")) {
        refuse_display(std::string("Pondrun needs a graphical display: the video driver \"") +
                       driver + "\" (SDL_VIDEODRIVER) shows nothing on screen.");
      }
      refuse_display(no_display_message());
    }
#ifndef _WIN32
    hang_up_like_terminate();  // Windows has no hang-ups
#endif

    // As large as fits the screen (see place_field); a little room is left for the window's
    // frame when the size is not a whole multiple anyway.
    SDL_Rect usable{0, 0, kFieldWidthPixels, kFieldHeightPixels};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    Placement fit = place_field(usable.w, usable.h);
    if (!fit.whole) fit = place_field(usable.w * 19 / 20, usable.h * 19 / 20);
    scale_ = std::max(1, static_cast<int>(fit.scale));

    // The message box's window first (see sdl_prompt.h).
    prompt_ = std::make_unique<SdlPrompt>();
#ifndef _WIN32
    prompt_x_window_ = x11::window_of(prompt_->window());
#endif
    // Resizable, and full screen with F11 or Alt+Enter: the field keeps its shape and is drawn
    // as large as the window allows.
    window_ = SDL_CreateWindow(window_title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, std::max(fit.w, kFieldWidthPixels), std::max(fit.h, kFieldHeightPixels),
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) throw FatalError(std::string("Cannot create the window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(window_, kFieldWidthPixels, kFieldHeightPixels);
    // A relative icon path is taken from the program's folder, wherever it is started from.
    std::string icon_path = icon_bmp_path;
    if (!icon_path.empty() && icon_path.front() != '/') icon_path = program_dir() + "/" + icon_path;
    set_icon(window_, icon_path);

    // The labels' fonts need SDL2_ttf started.
    if (TTF_Init() != 0) throw FatalError(std::string("Cannot start fonts: ") + TTF_GetError());
    ttf_ = true;
    fonts_ = std::make_unique<FontCache>();
#ifdef _WIN32
    // The window's own image, sent through GDI, costs least: the graphics card only when asked.
    const bool gpu = drawing == Drawing::Gpu;
#else
    const bool gpu = drawing == Drawing::Gpu ||
                     (drawing == Drawing::Auto && x11::direct_rendering(window_));
#endif
    view_ = std::make_unique<SdlView>(window_, *fonts_, gpu);

    // Keys sent to one window in particular: SDL's raw X events tell which (see translate).
#ifndef _WIN32
    if (std::strcmp(driver, "x11") == 0) SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    x11::ignore_key_releases(window_);
#endif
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
#ifndef _WIN32
  struct sigaction hang_up {};
  if (sigaction(SIGHUP, nullptr, &hang_up) == 0 && hang_up.sa_handler == hang_up_as_terminate) {
    signal(SIGHUP, SIG_DFL);  // SDL's own handlers go with SDL
  }
#endif
  SDL_SetEventFilter(nullptr, nullptr);
  pads_.reset();
  prompt_.reset();
  sound_.reset();
  view_.reset();
  fonts_.reset();
  if (ttf_) TTF_Quit();
  ttf_ = false;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

void SdlBackend::report_fatal(const std::string& message) {
  std::fprintf(stderr, "pondrun: %s\n", message.c_str());
  std::fflush(stderr);
#ifdef _WIN32
  if (!no_display) {
#else
  if (!no_display && (env_set("DISPLAY") || env_set("WAYLAND_DISPLAY"))) {
    ensure_utf8_locale();
    box_parent = getpid();
    pthread_atfork(nullptr, nullptr, die_with_parent);
#endif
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
#ifndef _WIN32
    case SDL_SYSWMEVENT:
      if (const uint64_t w = x11::key_window(e)) {
        key_x_window_ = w;
        key_x_alt_ = x11::key_alt(e);
      }
      return false;
#endif
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Keys typed into the message box are its own, never the game's.
      if (typed_into_prompt(e.key)) return to_prompt(e);
      // The window's own keys never reach the game.
      if (window_key(e.key)) return false;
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
      // An uncovered window has lost its pixels, a resized one has new ones: draw them all
      // (after a pause, which draws nothing).
      if ((e.window.event == SDL_WINDOWEVENT_EXPOSED ||
           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) &&
          last_field_) {
        view_->redraw_all();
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
  view_->present(field);
  if (!fonts_found_) {
    // Every label has its font now: fontconfig's configuration and caches can go.
    release_font_lookup();
    fonts_found_ = true;
  }
}

void SdlBackend::present_sprite(const Playfield& field, int) { present(field); }

const Placement& SdlBackend::placement() const { return view_->placement(); }

SDL_Renderer* SdlBackend::renderer() const { return view_->renderer(); }

bool SdlBackend::window_key(const SDL_KeyboardEvent& e) {
  // The game window takes no key releases on X11 (x11::ignore_key_releases), so SDL never sees
  // Alt let go, and takes every press after the first for a repeat: there Alt is read from the
  // X event itself, and a press is a held key's repeat when it follows the last one sooner
  // than a keyboard's first repeat comes (X's default delay is 660 ms).
  constexpr uint32_t kRepeatWithinMs = 750;
  const int x_alt = std::exchange(key_x_alt_, -1);
  const bool alt = x_alt >= 0 ? x_alt == 1 : (e.keysym.mod & KMOD_ALT) != 0;
  const SDL_Keycode key = e.keysym.sym;
  const bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
  if (key != SDLK_F11 && !(enter && alt)) return false;
  if (e.type != SDL_KEYDOWN) return true;
  const bool repeat =
      e.repeat && window_key_at_ != 0 && e.timestamp - window_key_at_ < kRepeatWithinMs;
  window_key_at_ = e.timestamp;
  if (!repeat) toggle_full_screen();  // a held key toggles once
  return true;
}

bool SdlBackend::full_screen() const {
  return own_full_screen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN);
}

void SdlBackend::toggle_full_screen() {
#ifdef _WIN32
  SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
#else
  if (!x11::without_window_manager(window_)) {
    SDL_SetWindowFullscreen(window_, full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  // Nobody to ask for full screen: the window covers the screen itself, and goes back.
  if (own_full_screen_) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  } else {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen{0, 0, windowed_.w, windowed_.h};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
  }
  own_full_screen_ = !own_full_screen_;
#endif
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
  const Picture p{view_->add_picture(surface_pixels(surface.get())), surface->w, surface->h};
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
#ifdef _WIN32
  // The program's files lie beside it, in the zip's folder and once installed alike.
  return windows::program_folder();
#else
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  if (ec) return ".";
  const std::filesystem::path dir = exe.parent_path();
#ifdef PONDRUN_DATA_FROM_BINDIR
  // Installed, the pictures and sounds lie under share/, not beside the program as in the
  // build tree: that folder stands in for the program's own.
  const std::filesystem::path installed = (dir / PONDRUN_DATA_FROM_BINDIR).lexically_normal();
  if (std::filesystem::is_directory(installed, ec)) return installed.string();
#endif
  return dir.string();
#endif
}

}  // namespace pondrun
