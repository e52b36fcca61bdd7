// The desktop backend's start and end, its windows, and its message box, pictures, sound and
// random numbers.
#include "platform/sdl/sdl_backend.h"

#include <SDL_ttf.h>

#include <cstring>
#include <utility>

#include "platform/event_loop.h"
#include "platform/sdl/sdl_files.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_os.h"
#include "platform/sdl/sdl_pictures.h"
#include "platform/sdl/sdl_process.h"
#include "platform/sdl/sdl_prompt.h"
#include "platform/sdl/sdl_sound.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_wayland.h"
#include "platform/sdl/sdl_x11.h"

namespace pondrun {

namespace {
bool env_set(const char* name) { return SdlProcess::env_set(name); }
[[noreturn]] void refuse_display(const std::string& message) { SdlProcess::refuse_display(message); }

// How long a display may take to answer the connection (a working one answers in milliseconds).
constexpr uint32_t kDisplayAnswersWithinMs = 5000;
// Files open at once in play beyond those held for the whole game: one picture, wave or font
// being read, and the pipe of a fatal message box.
constexpr int kFilesOpenedInPlay = 2;
}  // namespace

SdlBackend::SdlBackend(const std::string& window_title, const std::string& icon_bmp_path,
                       Drawing drawing)
    : rng_(std::random_device{}()) {
  // Drawing goes straight into the window's X11 image (sdl_view.h). Without this hint SDL
  // would give the window surface an OpenGL framebuffer and load Mesa: on llvmpipe about
  // 100 MB and ten threads for nothing.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
  // Nothing to connect to: say so before any library prints its own complaints.
  if (!env_set("SDL_VIDEODRIVER") && !os::display_named()) {
    refuse_display(SdlProcess::no_display_message());
  }
  // SDL's events first, which take SIGTERM and SIGINT over (to end the game through its event
  // loop), then the display. Opening that may block for good on a display that accepts the
  // connection and never answers: meanwhile the signals end the game at once, and the wait is
  // bounded.
  bool started = SDL_Init(SDL_INIT_EVENTS) == 0;
  if (started) {
    const SdlProcess::Blocking bounded(kDisplayAnswersWithinMs, SdlProcess::no_answer_message());
    os::prefer_device_pixels();
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!started) {
    const std::string error = SDL_GetError();
    SDL_Quit();
    // The display may be there, with no descriptors left to reach it by: Xlib holds its
    // socket and the authority file open at once.
    if (!descriptors_left(2)) refuse_display("Pondrun cannot open its display: too many open files.");
    // Unless a driver was chosen by hand, failing here means the display cannot be reached.
    if (!env_set("SDL_VIDEODRIVER")) refuse_display(SdlProcess::no_display_message());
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
      refuse_display(SdlProcess::no_display_message());
    }
    process_ = std::make_unique<SdlProcess>();
    start_input();
    open_windows(window_title, icon_bmp_path, drawing);
  } catch (...) {
    shutdown();
    throw;
  }
}

SdlBackend::~SdlBackend() { shutdown(); }

void SdlBackend::report_fatal(const std::string& message) { SdlProcess::report_fatal(message); }

std::string SdlBackend::program_dir() { return SdlProcess::program_dir(); }

void SdlBackend::shutdown() {
  process_.reset();
  input_.reset();
  x11_.reset();
  prompt_.reset();
  sound_.reset();
  window_.reset();
  fonts_.reset();
  if (ttf_) TTF_Quit();
  ttf_ = false;
  SDL_Quit();
}

// --- the windows ---------------------------------------------------------------------------

void SdlBackend::open_windows(const std::string& window_title, const std::string& icon_bmp_path,
                              Drawing drawing) {
  // On Wayland, windows without EGL drawn from shared memory (sdl_wayland.h), unless the
  // graphics card is asked for.
  if (drawing != Drawing::Gpu) wayland::use_bare_windows();
  // The message box's window first (see sdl_prompt.h).
  prompt_ = std::make_unique<SdlPrompt>();
  window_ = std::make_unique<SdlWindow>(window_title, icon_bmp_path);
  x11_ = x11::link(window_->sdl(), prompt_->window(), input_->wake_type());
  input_->attach(*prompt_, x11_.get());
  // The labels' fonts need SDL2_ttf started.
  if (TTF_Init() != 0) throw FatalError(std::string("Cannot start fonts: ") + TTF_GetError());
  ttf_ = true;
  fonts_ = std::make_unique<FontCache>();
  window_->start_view(*fonts_, drawing, x11_.get());
}

void SdlBackend::show_window(const Playfield& field) { window_->show(field); }
void SdlBackend::present(const Playfield& field) { window_->present(field); }
void SdlBackend::present_sprite(const Playfield& field, int) { window_->present(field); }

// --- time and input ------------------------------------------------------------------------

void SdlBackend::start_input() {
  SdlInput::Host host;
  host.now = [this] { return now_ms(); };
  // The window's events are read once it exists (the loop pumps only after the constructor).
  host.toggle_full_screen = [this] {
    if (window_) window_->toggle_full_screen();
  };
  host.changed = [this] {
    if (window_) window_->changed(input_->sleeping());
  };
  // A window uncovered during a pause is drawn at the first read after it.
  host.before_read = [this] {
    if (window_ && !input_->sleeping()) window_->redraw_if_uncovered();
  };
  // SDL asks to quit when the compositor goes away too: that is a fault, not the player's.
  host.quit_asked = [this] {
    if (const std::string lost = wayland::lost_display(window_ ? window_->sdl() : nullptr); !lost.empty()) {
      SdlProcess::refuse_display(lost);
    }
  };
  input_ = std::make_unique<SdlInput>(std::move(host));
}

uint64_t SdlBackend::now_ms() { return SDL_GetTicks64(); }
void SdlBackend::wait_until(uint64_t deadline_ms) { input_->wait_until(deadline_ms); }
void SdlBackend::take_input(std::vector<InputEvent>& out) { input_->take_input(out); }
void SdlBackend::sleep_ms(uint32_t ms) { input_->sleep_ms(ms); }
const SdlGamepads* SdlBackend::gamepads() const { return input_ ? input_->gamepads() : nullptr; }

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
  input_->box_open(true);
  // The box grows with the screen, at half the rate of the game window.
  const int unit = (window_->scale() + 1) / 2;
  TTF_Font* font = fonts_->get(kPromptFont, unit);
  prompt_->open(title, text, font, window_->shown() ? window_->sdl() : nullptr, unit);
  if (!prompt_->drawn()) {
    refuse_display(std::string("Pondrun cannot draw on this display (the message box: ") +
                   SDL_GetError() + ").");
  }
  // Every box takes the keyboard when it opens, with or without a window manager.
  if (x11_ && prompt_->is_open()) x11_->focus(prompt_->window());
  // The sound device opens, and gamepads are looked for, while the first box is on screen,
  // not before it is shown.
  sound();
  if (!input_->gamepads()) {
    input_->start_gamepads();
    // Everything held for the whole game is open now: a limit that leaves no room for the
    // files read in play (pictures, waves, fonts) is said now, not at the first of them.
    if (!descriptors_left(kFilesOpenedInPlay)) {
      throw FatalError("Pondrun cannot run: too many open files (none left for its pictures and "
                       "sounds; raise the limit, ulimit -n).");
    }
  }
}

bool SdlBackend::message_box_closed(int32_t& result) {
  if (box_open_ && !prompt_->answered()) return false;
  const bool was_open = prompt_->is_open();
  prompt_->close();
  box_open_ = false;
  input_->box_open(false);
  // The game window has the keyboard again, where nobody else would hand it back.
  if (x11_ && was_open && window_->shown()) x11_->focus(window_->sdl());
  result = 1;  // the box has one button, OK
  return true;
}

// --- files, sound, random ------------------------------------------------------------------

Picture SdlBackend::load_picture(const std::string& path, int width, int height) {
  if (auto hit = picture_ids_.find(path); hit != picture_ids_.end()) {
    check_picture_size(path, hit->second.width, hit->second.height, width, height);
    return hit->second;
  }
  SurfacePtr surface = decode_picture(path, {width, height});
  try {
    const Picture p{window_->add_picture(surface_pixels(surface.get())), surface->w, surface->h};
    picture_ids_.emplace(path, p);
    return p;
  } catch (const std::bad_alloc&) {
    throw FatalError("Cannot load picture " + path + ": not enough memory for the picture");
  }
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

}  // namespace pondrun
