// The browser backend.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "platform/gif_check.h"
#include "platform/placement.h"
#include "platform/web/web_page.h"

namespace pondrun {

namespace {

constexpr float kTwips = static_cast<float>(kTwipsPerPixel);

uint32_t rgb(const Color& c) {
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// A text as a JSON string.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
      continue;
    }
    out += c;
  }
  return out + "\"";
}

}  // namespace

float WebBackend::Metrics::width(const Font& font, const std::string& text) {
  const auto size = static_cast<float>(font_size_pixels(font.points) * kTextMeasureScale);
  return static_cast<float>(
      pondrun_measure_text(font.family.c_str(), size, font.bold ? 1 : 0, text.c_str()) / kTextMeasureScale);
}

float WebBackend::Metrics::line_height(const Font& font) {
  const auto size = static_cast<float>(font_size_pixels(font.points) * kTextMeasureScale);
  return static_cast<float>(pondrun_line_height(font.family.c_str(), size, font.bold ? 1 : 0) /
                            kTextMeasureScale);
}

namespace {
WebBackend* the_backend = nullptr;  // for the page: its look into the game, a resized window
}  // namespace

WebBackend::WebBackend() : rng_(std::random_device{}()) { the_backend = this; }

void WebBackend::report_fatal(const std::string& message) {
  std::fprintf(stderr, "pondrun: %s\n", message.c_str());
  pondrun_fatal(message.c_str());
}

void WebBackend::report_ended() { pondrun_ended(); }

void WebBackend::let_page_run() { pondrun_yield(); }

// --- time and input ------------------------------------------------------------------------

uint64_t WebBackend::now_ms() { return static_cast<uint64_t>(emscripten_get_now()); }

void WebBackend::wait_until(uint64_t deadline_ms) {
  // A held pad direction's next repeat ends the wait too.
  deadline_ms = std::min(deadline_ms, path_.next_repeat());
  if (deadline_ms == std::numeric_limits<uint64_t>::max()) {
    pondrun_wait(-1);
    return;
  }
  const uint64_t now = now_ms();
  pondrun_wait(deadline_ms > now ? static_cast<double>(deadline_ms - now) : 0.0);
}

namespace {

// One raw event as the page handed it over; false for a kind the input path does not know.
bool raw_event(int32_t kind, const int32_t (&f)[6], double at, RawEvent& e) {
  if (kind < 0 || kind > static_cast<int32_t>(RawEvent::Kind::FocusLost)) return false;
  e = RawEvent{};
  e.kind = static_cast<RawEvent::Kind>(kind);
  e.code = static_cast<int16_t>(f[0]);
  e.shift = static_cast<int16_t>(f[1]);
  e.repeat = (f[2] & 1) != 0;
  e.at_prompt = (f[2] & 2) != 0;
  const auto buttons = static_cast<int32_t>(pad::Button::Other);
  e.button = f[3] >= 0 && f[3] < buttons ? static_cast<pad::Button>(f[3]) : pad::Button::Other;
  e.axis = f[4] == 0 ? pad::Axis::LeftX : f[4] == 1 ? pad::Axis::LeftY : pad::Axis::Other;
  e.value = f[5];
  e.at = static_cast<uint64_t>(std::max(at, 0.0));
  return true;
}

}  // namespace

// Every event carries the time the page stamped on it when it arrived (keys, swipes, taps and
// pads alike), on now_ms()'s clock; the input path makes the game's keys from them.
void WebBackend::take_input(std::vector<InputEvent>& out) {
  int32_t fields[6] = {};
  double at = 0;
  RawEvent e;
  for (int32_t kind = pondrun_take_input(fields, &at); kind >= 0;
       kind = pondrun_take_input(fields, &at)) {
    if (raw_event(kind, fields, at, e) && path_.take(e, pending_).answer) pondrun_answer_box();
  }
  path_.repeat_due(now_ms(), pending_);
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

// The page goes on painting and taking keys; the game takes them after the pause.
void WebBackend::sleep_ms(uint32_t ms) { pondrun_sleep(ms); }

// --- window and drawing --------------------------------------------------------------------

void WebBackend::show_window(const Playfield& field) {
  field_ = &field;
  if (!shown_) pondrun_show_window();
  shown_ = true;
}

void WebBackend::present(const Playfield& field) {
  field_ = &field;
  composer_.compose(field, metrics_);
  composed_ = true;
  sprites_.clear();
  for (const Element& e : field.elements) {
    if (!e.visible || e.kind != ElementKind::Sprite || e.picture.id < 0) continue;
    sprites_.push_back({e.picture.id, std::floor(e.left / kTwips), std::floor(e.top / kTwips),
                        e.stretch ? std::round(e.width / kTwips) : e.picture.width,
                        e.stretch ? std::round(e.height / kTwips) : e.picture.height});
  }
  show_plan();
}

void WebBackend::redraw() {
  if (!composed_) return;
  planner_.redraw_all();
  show_plan();
}

namespace {

// The page's room in device pixels: its CSS pixels on a screen of `ratio` device pixels each.
int device_pixels(double css, double ratio) {
  const double d = std::floor(css * ratio + 1e-6);
  return std::isfinite(d) ? static_cast<int>(std::clamp(d, 1.0, 1e5)) : 1;
}

}  // namespace

// The plan carried out on the canvas, which covers the field's rectangle of the room: its
// pixels put where the plan copies them, then its runs drawn clipped where their labels show.
void WebBackend::show_plan() {
  double room[3] = {0, 0, 1};
  pondrun_room(room);
  const double ratio = room[2] > 0 && std::isfinite(room[2]) ? room[2] : 1;
  const int room_w = device_pixels(room[0], ratio), room_h = device_pixels(room[1], ratio);
  const ScreenPlan& plan = planner_.plan(composer_, place_field(room_w, room_h), room_w, room_h);
  const Placement& p = plan.placement;
  if (plan.clear) pondrun_place_canvas(p.x, p.y, p.w, p.h, room_w, room_h);
  if (plan.copies.empty()) return;  // nothing on the canvas would change
  put_copies(plan);
  const std::vector<TextRun>& runs = composer_.runs();
  for (const RunDraw& draw : plan.runs) {
    const TextRun& run = runs[static_cast<size_t>(draw.run)];
    rects_.clear();
    for (const DeviceRect& s : draw.shows) rects_.insert(rects_.end(), {s.x - p.x, s.y - p.y, s.w, s.h});
    pondrun_draw_run(run.text.c_str(), run.font.family.c_str(), draw.size, run.font.bold ? 1 : 0,
                     rgb(run.colour), draw.x - p.x, draw.y - p.y, draw.fitted, rects_.data(),
                     static_cast<int32_t>(draw.shows.size()));
  }
  pondrun_present_end();
}

// The copies enlarged straight into the canvas's byte order, in bands of rows that together
// hold at most kPutPixels, each batch handed to the page at once: what is kept for putting
// stays small, however large the canvas.
void WebBackend::put_copies(const ScreenPlan& plan) {
  constexpr size_t kPutPixels = size_t{1} << 18;  // 1 MB of R, G, B, A bytes
  const Placement& p = plan.placement;
  size_t used = 0;
  rects_.clear();
  const auto flush = [&] {
    if (used == 0) return;
    pondrun_put(puts_.data(), rects_.data(), static_cast<int32_t>(rects_.size() / 4));
    rects_.clear();
    used = 0;
  };
  for (const DeviceRect& r : plan.copies) {
    const size_t w = static_cast<size_t>(r.w);
    const int rows_each = static_cast<int>(std::max<size_t>(1, kPutPixels / w));
    for (int y = r.y; y < r.y + r.h; y += rows_each) {
      const int rows = std::min(rows_each, r.y + r.h - y);
      const size_t n = w * static_cast<size_t>(rows);
      if (used + n > kPutPixels) flush();
      if (puts_.size() < used + n) puts_.resize(used + n);
      enlarge(plan, composer_.frame(), {r.x, y, r.w, rows}, puts_.data() + used, r.w, PixelOrder::Rgba);
      rects_.insert(rects_.end(), {r.x - p.x, y - p.y, r.w, rows});
      used += n;
    }
  }
  flush();
}

std::string WebBackend::scene() const {
  std::string out = "[";
  for (const ShownSprite& e : sprites_) {
    const std::string& path = paths_[static_cast<size_t>(e.picture)];
    char place[160];
    std::snprintf(place, sizeof place, ",\"x\":%g,\"y\":%g,\"w\":%g,\"h\":%g}", e.x, e.y, e.w, e.h);
    out += (out.size() > 1 ? "," : "") + std::string("{\"kind\":\"picture\",\"file\":") +
           quoted(path.substr(path.find_last_of('/') + 1)) + place;
  }
  for (const TextRun& r : composer_.runs()) {
    char place[160];
    std::snprintf(place, sizeof place, ",\"x\":%g,\"y\":%g,\"w\":%g,\"fitted\":%g,\"room\":%d}",
                  r.x, r.y, r.width, r.fitted, r.box.x1 - r.box.x0);
    out += (out.size() > 1 ? "," : "") + std::string("{\"kind\":\"text\",\"text\":") + quoted(r.text) + place;
  }
  return out + "]";
}

void WebBackend::present_sprite(const Playfield& field, int) { present(field); }

// --- the message box -----------------------------------------------------------------------

void WebBackend::open_message_box(const std::string& title, const std::string& text) {
  // The first box opens before the window is shown: it stands over the playfield as it is.
  // The first frame, the window shown and the box opened are each a task of the page's own
  // (after the game's own start): together they would hold the page for long at the start.
  if (!shown_ && field_) {
    pondrun_yield();
    present(*field_);
    pondrun_yield();
    pondrun_show_window();
    pondrun_yield();
  }
  box_open_ = true;
  path_.prompt_open(true);
  pondrun_open_box(title.c_str(), text.c_str());
}

bool WebBackend::message_box_closed(int32_t& result) {
  if (box_open_ && !pondrun_box_answered()) return false;
  box_open_ = false;
  path_.prompt_open(false);
  result = 1;  // the box has one button, OK
  return true;
}

// --- files, sound, random ------------------------------------------------------------------

namespace {

// Whether a file is a GIF picture, by its name.
bool gif_named(const std::string& path) {
  constexpr std::string_view kSuffix = ".gif";
  if (path.size() < kSuffix.size()) return false;
  return std::equal(kSuffix.begin(), kSuffix.end(), path.end() - static_cast<ptrdiff_t>(kSuffix.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

[[noreturn]] void picture_failed(const std::string& path, const std::string& reason) {
  throw FatalError("Cannot load picture " + path + ": " + reason);
}

// Why the page's last load failed.
std::string picture_error() {
  char reason[256] = {};
  pondrun_picture_error(reason, sizeof reason);
  return reason;
}

}  // namespace

Picture WebBackend::load_picture(const std::string& path, int width, int height) {
  // The browser decodes the picture; its size is checked once it is known.
  auto checked = [&](const Picture& p) {
    check_picture_size(path, p.width, p.height, width, height);
    return p;
  };
  if (auto hit = pictures_.find(path); hit != pictures_.end()) return checked(hit->second);
  const int32_t loaded = pondrun_load_picture(path.c_str());
  if (loaded < 0) picture_failed(path, picture_error());
  // The browser draws what it can of a GIF file cut short, without a word: the file's blocks
  // are walked here, and a broken file refused whatever the browser made of it.
  if (gif_named(path)) {
    std::vector<uint8_t> file(static_cast<size_t>(std::max(pondrun_picture_file_size(loaded), 0)));
    pondrun_picture_file(loaded, file.data());
    if (const GifFault fault = gif_fault(file); fault != GifFault::None) {
      picture_failed(path, std::string(gif_fault_text(fault)));
    }
  }
  const int w = pondrun_picture_width(loaded), h = pondrun_picture_height(loaded);
  if (w <= 0 || h <= 0) picture_failed(path, picture_error());  // the browser could not decode it
  Pixels pixels;
  pixels.width = w;
  pixels.height = h;
  pixels.argb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  pondrun_picture_pixels(loaded, pixels.argb.data());
  const Picture p{composer_.add_picture(std::move(pixels)), w, h};
  paths_.push_back(path);
  pictures_.emplace(path, p);
  return checked(p);
}

int32_t WebBackend::play_sound(const std::string& path, uint32_t flags) {
  // A wave not fetched yet is silence: the game never waits for the network.
  if (pondrun_play(path.c_str()) <= 0) return 0;
  if (!(flags & snd::Async)) pondrun_sound_end();
  return 1;
}

float WebBackend::random() {
  // 24 random bits: every float step of [0, 1), never 1 itself.
  return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

std::string WebBackend::program_dir() { return "."; }

JournalWriter WebBackend::journal_writer() {
  return pondrun_journal_wanted() != 0 ? &pondrun_journal_line : nullptr;
}

}  // namespace pondrun

// --- what the page asks of the game --------------------------------------------------------

extern "C" {

// The window was resized: the frame composed last, shown again in the new room.
EMSCRIPTEN_KEEPALIVE void pondrun_redraw() {
  if (pondrun::the_backend) pondrun::the_backend->redraw();
}

// What the canvas shows now, as JSON (see WebBackend::scene).
EMSCRIPTEN_KEEPALIVE const char* pondrun_scene() {
  static std::string kept;
  kept = pondrun::the_backend ? pondrun::the_backend->scene() : "[]";
  return kept.c_str();
}

}  // extern "C"
