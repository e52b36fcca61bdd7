// The browser backend.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/placement.h"
#include "platform/web/web_page.h"

namespace pondrun {

namespace {

constexpr float kTwips = static_cast<float>(kTwipsPerPixel);

uint32_t rgb(const Color& c) {
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

// A 0xAARRGGBB word as the R, G, B, A bytes of a canvas's image data.
uint32_t rgba(uint32_t w) { return (w & 0xff00ff00u) | (w >> 16 & 0xffu) | (w & 0xffu) << 16; }

void to_rgba(const std::vector<uint32_t>& argb, std::vector<uint32_t>& out) {
  out.resize(argb.size());
  for (size_t i = 0; i < argb.size(); ++i) out[i] = rgba(argb[i]);
}

// Whether two pictures of the field are the same within the labels of these runs.
bool same_under_text(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                     const std::vector<TextRun>& runs) {
  if (a.size() != b.size()) return false;
  for (const TextRun& r : runs) {
    const int x0 = std::max(r.box.x0, 0), x1 = std::min(r.box.x1, kFieldWidthPixels);
    for (int y = std::max(r.box.y0, 0); y < std::min(r.box.y1, kFieldHeightPixels) && x0 < x1; ++y) {
      const auto row = static_cast<ptrdiff_t>(y) * kFieldWidthPixels;
      if (!std::equal(a.begin() + row + x0, a.begin() + row + x1, b.begin() + row + x0)) return false;
    }
  }
  return true;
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
  return static_cast<float>(pondrun_measure_text(font.family.c_str(), font_size_pixels(font.points),
                                                 font.bold ? 1 : 0, text.c_str()));
}

float WebBackend::Metrics::line_height(const Font& font) {
  return static_cast<float>(
      pondrun_line_height(font.family.c_str(), font_size_pixels(font.points), font.bold ? 1 : 0));
}

namespace {
const WebBackend* the_backend = nullptr;  // for the page's look into it
}  // namespace

WebBackend::WebBackend() : rng_(std::random_device{}()) { the_backend = this; }

void WebBackend::report_fatal(const std::string& message) {
  std::fprintf(stderr, "pondrun: %s\n", message.c_str());
  pondrun_fatal(message.c_str());
}

void WebBackend::report_ended() { pondrun_ended(); }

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
  const std::vector<uint32_t>& frame = composer_.frame();
  // The rows that differ from the frame before: only they go to the canvas again, unless the
  // text changed too (or stands under a cover), which needs the whole frame.
  const bool first = rgba_.empty();
  if (first) to_rgba(frame, rgba_);
  int top = kFieldHeightPixels, bottom = 0;
  for (int y = 0; y < kFieldHeightPixels; ++y) {
    const size_t at = static_cast<size_t>(y) * kFieldWidthPixels;
    bool same = !first;
    for (int x = 0; x < kFieldWidthPixels && same; ++x) {
      same = rgba_[at + static_cast<size_t>(x)] == rgba(frame[at + static_cast<size_t>(x)]);
    }
    if (same) continue;
    for (int x = 0; x < kFieldWidthPixels; ++x) {
      rgba_[at + static_cast<size_t>(x)] = rgba(frame[at + static_cast<size_t>(x)]);
    }
    top = std::min(top, y);
    bottom = y + 1;
  }
  const std::vector<TextRun>& runs = composer_.runs();
  // The cover hides text where something in front of its label shows (the panel's labels
  // overlap their neighbours by a pixel, so it is nearly always on). The page draws it only
  // within the labels of the runs, so it goes to the page only when it changed there; the page
  // keeps the one it has.
  const bool cover = !runs.empty() && composer_.labels_covered();
  bool new_cover = false;
  if (cover) {
    const std::vector<uint32_t>& argb = composer_.cover();
    new_cover = !same_under_text(argb, sent_cover_, runs);
    if (new_cover) {
      sent_cover_ = argb;
      to_rgba(argb, cover_);
    }
  }
  // Other text, or text hidden elsewhere, needs the whole frame drawn again with its runs.
  const bool new_runs = runs != shown_runs_;
  if (new_runs || new_cover || cover != cover_shown_) {
    top = 0;
    bottom = kFieldHeightPixels;
  }
  cover_shown_ = cover;
  if (top >= bottom) return;  // nothing on the canvas would change
  pondrun_frame(rgba_.data(), new_cover ? cover_.data() : nullptr, cover ? 1 : 0, top, bottom);
  if (new_runs) {
    shown_runs_ = runs;
    for (const TextRun& r : runs) {
      pondrun_text_run(r.text.c_str(), r.x, r.y, r.box.x0, r.box.y0, r.box.x1, r.box.y1,
                       r.font.family.c_str(), r.size, r.font.bold ? 1 : 0, rgb(r.colour), r.width,
                       r.fitted);
    }
  }
  pondrun_frame_end();
}

std::string WebBackend::scene() const {
  std::string out = "[";
  if (field_) {
    for (const Element& e : field_->elements) {
      if (!e.visible || e.kind != ElementKind::Sprite || e.picture.id < 0) continue;
      const std::string& path = paths_[static_cast<size_t>(e.picture.id)];
      char place[160];
      std::snprintf(place, sizeof place, ",\"x\":%g,\"y\":%g,\"w\":%g,\"h\":%g}",
                    std::floor(e.left / kTwips), std::floor(e.top / kTwips),
                    e.stretch ? std::round(e.width / kTwips) : e.picture.width,
                    e.stretch ? std::round(e.height / kTwips) : e.picture.height);
      out += (out.size() > 1 ? "," : "") + std::string("{\"kind\":\"picture\",\"file\":") +
             quoted(path.substr(path.find_last_of('/') + 1)) + place;
    }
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
  if (!shown_ && field_) {
    present(*field_);
    pondrun_show_window();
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

Picture WebBackend::load_picture(const std::string& path, int width, int height) {
  // The browser decodes the picture; its size is checked once it is known.
  auto checked = [&](const Picture& p) {
    check_picture_size(path, p.width, p.height, width, height);
    return p;
  };
  if (auto hit = pictures_.find(path); hit != pictures_.end()) return checked(hit->second);
  const int32_t decoded = pondrun_load_picture(path.c_str());
  if (decoded < 0) {
    char reason[256] = {};
    pondrun_picture_error(reason, sizeof reason);
    throw FatalError("Cannot load picture " + path + ": " + reason);
  }
  Pixels pixels;
  pixels.width = pondrun_picture_width(decoded);
  pixels.height = pondrun_picture_height(decoded);
  pixels.argb.resize(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
  pondrun_picture_pixels(decoded, pixels.argb.data());
  const Picture p{composer_.add_picture(std::move(pixels)), pondrun_picture_width(decoded),
                  pondrun_picture_height(decoded)};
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

// One part of the field's placement in a room of CSS pixels (see placement.h): 0 the scale,
// 1 whether it is whole (1 or 0), 2 to 5 the rectangle x, y, w, h in device pixels.
EMSCRIPTEN_KEEPALIVE double pondrun_place(double width, double height, double pixel_ratio, int part) {
  const pondrun::Placement p = pondrun::place_field(width, height, pixel_ratio);
  const double parts[] = {p.scale, p.whole ? 1.0 : 0.0, double(p.x), double(p.y), double(p.w), double(p.h)};
  return part >= 0 && part < 6 ? parts[part] : 0;
}

// What the canvas shows now, as JSON (see WebBackend::scene).
EMSCRIPTEN_KEEPALIVE const char* pondrun_scene() {
  static std::string kept;
  kept = pondrun::the_backend ? pondrun::the_backend->scene() : "[]";
  return kept.c_str();
}

}  // extern "C"
