// The virtual-time backend: time moves only when the game waits or pauses.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

#include <unistd.h>

#include "platform/playfield.h"

namespace pondrun {

namespace {
// Drives the game on a clock that moves only in wait_until and sleep_ms. Scripted events sit in
// one queue sorted by time: wait_until stops at the earliest of them or at the message box's
// closing, and take_input then hands over what has come due. Both kinds of present end in
// show_frame, which composes only with a decoder set and fills the device pixels only with a room
// set. The largest uint64_t stands for nothing scheduled.
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
}

HeadlessBackend::HeadlessBackend(std::string program_dir, uint32_t seed)
    : dir_(std::move(program_dir)), rng_(seed) {}

void HeadlessBackend::press(int16_t key, uint64_t at, int16_t shift, bool repeat) {
  Scripted s{at, InputEvent{InputEvent::Kind::KeyDown, key, shift, at, repeat}};
  // upper_bound lands behind entries of the same time: with 10, 20, 20 queued, a new 20 goes in
  // fourth. take_input reads only the front, so the order must hold.
  auto pos = std::upper_bound(script_.begin(), script_.end(), at,
                              [](uint64_t t, const Scripted& e) { return t < e.at; });
  script_.insert(pos, s);
}

void HeadlessBackend::close_window(uint64_t at) {
  Scripted s{at, InputEvent{InputEvent::Kind::Close, 0, 0, at, false}};
  auto pos = std::upper_bound(script_.begin(), script_.end(), at,
                              [](uint64_t t, const Scripted& e) { return t < e.at; });
  script_.insert(pos, s);
}

void HeadlessBackend::answer_prompt(uint64_t open_ms, int32_t result) {
  answers_.emplace_back(open_ms, result);
}

uint64_t HeadlessBackend::next_input_time() const {
  uint64_t next = script_.empty() ? kNever : script_.front().at;
  // The box's closing counts as input, so a wait with an empty script still ends when the answer
  // is ready.
  if (box_open_) next = std::min(next, box_closes_at_);
  return next;
}

void HeadlessBackend::wait_until(uint64_t deadline_ms) {
  ++waits;
  const uint64_t until = std::min(deadline_ms, next_input_time());
  // With nothing scheduled at all, the simulation has nowhere to go: that is a fault of the
  // script, not a state to spin in.
  if (until == kNever) throw FatalError("headless: the game waits with nothing scheduled");
  // An entry may already be overdue: at clock 250 with a key scripted for 100, until is 100 and
  // the clock stays at 250 instead of running back.
  clock_ = std::max(clock_, until);
}

void HeadlessBackend::take_input(std::vector<InputEvent>& out) {
  while (!script_.empty() && script_.front().at <= clock_) {
    out.push_back(script_.front().event);
    script_.pop_front();
  }
}

void HeadlessBackend::sleep_ms(uint32_t ms) {
  pauses.push_back({clock_, ms});
  // Scripted events passed over here are not lost; they stay queued for the next take_input and
  // keep their own earlier times.
  clock_ += ms;
}

void HeadlessBackend::show_window(const Playfield&) {
  window_shown = true;
  shown_at = clock_;
}

TextMetrics& HeadlessBackend::fixed_metrics() {
  struct Fixed : TextMetrics {
    float width(const Font& font, const std::string& text) override {
      // Characters, not bytes: UTF-8 continuation bytes add nothing.
      const auto chars = std::count_if(text.begin(), text.end(),
                                       [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; });
      return 0.6f * font_size_pixels(font.points) * static_cast<float>(chars);
    }
    float line_height(const Font& font) override { return 1.2f * font_size_pixels(font.points); }
  };
  static Fixed metrics;
  return metrics;
}

void HeadlessBackend::present(const Playfield& field) {
  ++repaints;
  show_frame(field);
}

void HeadlessBackend::present_sprite(const Playfield& field, int element) {
  sprite_repaints.push_back({clock_, element, field.at(element).picture.id});
  show_frame(field);
}

void HeadlessBackend::set_room(int width, int height) {
  // At least 1, because show_frame takes a width of 0 to mean that no room was set.
  room_w_ = std::max(width, 1);
  room_h_ = std::max(height, 1);
  device_.assign(static_cast<size_t>(room_w_) * static_cast<size_t>(room_h_), 0);
  planner_.redraw_all();
}

Pixels HeadlessBackend::block_text(const TextRun& run, const RunDraw& draw) {
  // Each character a block 0.6 of the font's size wide less a gap, over the middle 0.8 of its
  // height; a space leaves its place empty.
  const float advance = 0.6f * draw.size;
  std::vector<bool> ink;
  for (const char c : run.text) {
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ink.push_back(c != ' ');
  }
  Pixels p;
  // At size 20 the advance is 12, so four characters give 48 by 24 pixels with ink in rows 4 to
  // 19. The minimum of 1 keeps an empty run from having no pixels.
  p.width = std::max(1, static_cast<int>(std::lround(advance * static_cast<float>(ink.size()))));
  p.height = std::max(1, static_cast<int>(std::lround(1.2f * draw.size)));
  p.argb.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height), 0);
  const uint32_t colour = 0xff000000u | uint32_t{run.colour.r} << 16 | uint32_t{run.colour.g} << 8 | run.colour.b;
  const int top = static_cast<int>(std::lround(0.2f * draw.size));
  const int bottom = static_cast<int>(std::lround(1.0f * draw.size));
  for (size_t i = 0; i < ink.size(); ++i) {
    if (!ink[i]) continue;
    // Both edges come from the index, not from a running sum, so rounding does not build up. At
    // advance 12, character 1 covers columns 12 to 21 and leaves two blank.
    const int x0 = static_cast<int>(std::lround(advance * static_cast<float>(i)));
    const int x1 = static_cast<int>(std::lround(advance * (static_cast<float>(i) + 0.8f)));
    for (int y = top; y < std::min(bottom, p.height); ++y) {
      for (int x = x0; x < std::min(x1, p.width); ++x) p.argb[static_cast<size_t>(y) * p.width + x] = colour;
    }
  }
  return fit_to_width(std::move(p), draw.fitted);
}

void HeadlessBackend::show_frame(const Playfield& field) {
  if (!decode) return;
  composer_.compose(field, fixed_metrics());
  if (room_w_ > 0) {
    const ScreenPlan& plan =
        planner_.plan(composer_, place_field(room_w_, room_h_), room_w_, room_h_);
    // Run numbers hold for this frame only, so last frame's texts are dropped. The callback below
    // draws a run when first asked for it and reuses it after that; the vector keeps its size
    // meanwhile, so the references handed out stay valid.
    texts_.assign(composer_.runs().size(), Pixels{});
    carry_out(plan, composer_.frame(), composer_.runs(),
              [this](const TextRun& run, const RunDraw& draw) -> const Pixels& {
                Pixels& t = texts_[static_cast<size_t>(draw.run)];
                if (t.argb.empty()) t = block_text(run, draw);
                return t;
              },
              device_.data(), room_w_);
  }
  if (on_frame) on_frame();
}

void HeadlessBackend::open_message_box(const std::string& title, const std::string& text) {
  prompts.push_back({clock_, title, text});
  uint64_t open_ms = 0;
  box_result_ = 1;
  if (!answers_.empty()) {
    open_ms = answers_.front().first;
    box_result_ = answers_.front().second;
    answers_.pop_front();
  }
  box_open_ = true;
  // Opened at 1000 with an answer of 300, the box closes at 1300; with no answer queued it can
  // close at once with 1. All of this is set before on_prompt runs, so the callback sees the box
  // open.
  box_closes_at_ = clock_ + open_ms;
  if (on_prompt) on_prompt();
}

bool HeadlessBackend::message_box_closed(int32_t& result) {
  if (!box_open_ || clock_ < box_closes_at_) return false;
  // The closing is reported once; until then, and afterwards, the call returns false and leaves
  // result alone.
  box_open_ = false;
  result = box_result_;
  return true;
}

Picture HeadlessBackend::load_picture(const std::string& path, int width, int height) {
  loaded_pictures.push_back(path);
  // Looked up before the cache, so a picture that loaded earlier can still be made to fail.
  if (auto broken = broken_pictures.find(path); broken != broken_pictures.end()) {
    throw FatalError("Cannot load picture " + path + ": " + broken->second);
  }
  auto checked = [&](const Picture& p) {
    check_picture_size(path, p.width, p.height, width, height);
    return p;
  };
  // A cached picture is checked again, since this call may ask for another size.
  if (auto hit = cache_.find(path); hit != cache_.end()) return checked(hit->second);
  // Read the header: GIF "GIF8?a" with a 16-bit little-endian width and height, or BMP "BM"
  // with 32-bit ones at offset 18.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FatalError("Cannot load picture " + path + ": file not found");
  unsigned char h[26] = {};
  in.read(reinterpret_cast<char*>(h), sizeof h);
  Picture p;
  if (in.gcount() >= 10 && h[0] == 'G' && h[1] == 'I' && h[2] == 'F') {
    p.width = h[6] | (h[7] << 8);
    p.height = h[8] | (h[9] << 8);
  } else if (in.gcount() >= 26 && h[0] == 'B' && h[1] == 'M') {
    p.width = h[18] | (h[19] << 8);
    p.height = h[22] | (h[23] << 8);
  } else {
    throw FatalError("Cannot load picture " + path + ": unsupported image format");
  }
  checked(p);
  // The id is the index the path is about to take in paths_. With a decoder the composer's id
  // replaces it, and picture_path needs the two to agree.
  p.id = static_cast<int>(paths_.size());
  if (decode) {
    Pixels pixels = decode(path);
    p.width = pixels.width;
    p.height = pixels.height;
    p.id = composer_.add_picture(std::move(pixels));
  }
  paths_.push_back(path);
  cache_.emplace(path, p);
  return p;
}

int32_t HeadlessBackend::play_sound(const std::string& path, uint32_t flags) {
  sounds.push_back({clock_, path, flags});
  if (!sound_device) return 0;
  // A file that can be opened for reading plays. Asked with one system call rather than by
  // opening a stream: the soak plays hundreds of thousands of sounds.
  return access(path.c_str(), R_OK) == 0 ? 1 : 0;
}

float HeadlessBackend::random() {
  ++random_draws;
  if (!randoms.empty()) {
    float r = randoms.front();
    randoms.pop_front();
    return r;
  }
  // 24 random bits give every float step of [0, 1) and never 1 itself.
  return static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace pondrun
