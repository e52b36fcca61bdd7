// The browser backend.
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/web/web_page.h"

namespace pondrun {

namespace {

constexpr float kTwips = static_cast<float>(kTwipsPerPixel);
// Dashed lines: 4 pixels drawn, 4 left out.
constexpr float kDash = 4, kGap = 4;

uint32_t rgb(const Color& c) {
  return static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
}

void draw_line(const Element& e) {
  float x = e.left / kTwips, w = e.width / kTwips;
  if (w < 0) {
    x += w;
    w = -w;
  }
  const float y = e.top / kTwips;
  if (e.style == LineStyle::Solid) {
    pondrun_fill(x, y, std::max(w, 1.0f), 1, rgb(e.fore));
    return;
  }
  for (float d = 0; d < w; d += kDash + kGap) pondrun_fill(x + d, y, std::min(kDash, w - d), 1, rgb(e.fore));
}

void draw_element(const Element& e) {
  const float x = e.left / kTwips, y = e.top / kTwips, w = e.width / kTwips, h = e.height / kTwips;
  switch (e.kind) {
    case ElementKind::Sprite:
      // An unstretched sprite shows its picture at the picture's own size.
      if (e.picture.id >= 0) pondrun_image(e.picture.id, x, y, e.stretch ? w : 0, e.stretch ? h : 0);
      break;
    case ElementKind::Label:
      pondrun_fill(x, y, w, h, rgb(e.back));
      if (!e.caption.empty()) {
        pondrun_text(x, y, w, h, e.caption.c_str(), e.font.family.c_str(), e.font.points,
                     e.font.bold ? 1 : 0, rgb(e.fore));
      }
      break;
    case ElementKind::Shape:
      pondrun_fill(x, y, w, h, rgb(e.back));
      break;
    case ElementKind::Line:
      draw_line(e);
      break;
  }
}

}  // namespace

WebBackend::WebBackend() : rng_(std::random_device{}()) {}

void WebBackend::report_fatal(const std::string& message) {
  std::fprintf(stderr, "pondrun: %s\n", message.c_str());
  pondrun_fatal(message.c_str());
}

void WebBackend::report_ended() { pondrun_ended(); }

// --- time and input ------------------------------------------------------------------------

uint64_t WebBackend::now_ms() { return static_cast<uint64_t>(emscripten_get_now()); }

void WebBackend::wait_until(uint64_t deadline_ms) {
  if (deadline_ms == std::numeric_limits<uint64_t>::max()) {
    pondrun_wait(-1);
    return;
  }
  const uint64_t now = now_ms();
  pondrun_wait(deadline_ms > now ? static_cast<double>(deadline_ms - now) : 0.0);
}

// Every key carries the time the page stamped on it when it arrived (keyboard, swipe, tap or
// gamepad alike), on now_ms()'s clock: keys that waited behind a pause keep their spacing.
void WebBackend::take_input(std::vector<InputEvent>& out) {
  double at = 0;
  for (int32_t k = pondrun_take_key(&at); k >= 0; k = pondrun_take_key(&at)) {
    out.push_back({InputEvent::Kind::KeyDown, static_cast<int16_t>(k & 0xffff),
                   static_cast<int16_t>(k >> 16), static_cast<uint64_t>(std::max(at, 0.0))});
  }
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
  pondrun_frame_begin();
  for (const Element& e : field.elements) {
    if (e.visible) draw_element(e);
  }
  pondrun_frame_end();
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
  pondrun_open_box(title.c_str(), text.c_str());
}

bool WebBackend::message_box_closed(int32_t& result) {
  if (box_open_ && !pondrun_box_answered()) return false;
  box_open_ = false;
  result = 1;  // the box has one button, OK
  return true;
}

// --- files, sound, random ------------------------------------------------------------------

Picture WebBackend::load_picture(const std::string& path) {
  if (auto hit = pictures_.find(path); hit != pictures_.end()) return hit->second;
  const int32_t id = pondrun_load_picture(path.c_str());
  if (id < 0) {
    char reason[256] = {};
    pondrun_picture_error(reason, sizeof reason);
    throw FatalError("Cannot load picture " + path + ": " + reason);
  }
  const Picture p{id, pondrun_picture_width(id), pondrun_picture_height(id)};
  pictures_.emplace(path, p);
  return p;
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

}  // namespace pondrun
