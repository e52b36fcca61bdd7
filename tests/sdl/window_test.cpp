// The backend in a real window, on the private X server the test runner starts (see
// ../program/run_with_xvfb.sh): scale, drawing read back from the renderer, input, waiting, pictures
// and the message box.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/headless/headless.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/numbers.h"
#include "platform/sdl/sdl_text.h"
#include "platform/sdl/sdl_view.h"
#include "shell/frmPondrun.h"
#include "shell/layout.h"
#include "test_files.h"

// Last: the X11 headers it includes define macros (None, Bool, ...) that clash with names above.
#include <SDL_syswm.h>

namespace pondrun {
namespace {

using Clock = std::chrono::steady_clock;

// How long a test waits for an answer before it gives up: a guard against hanging, never a
// figure of speed (those are measured under bench/).
constexpr double kGiveUpMs = 60000;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr uint32_t kBlack = 0xff000000, kGreen = 0xff008000, kTeal = 0xff00c0c0,
                   kRed = 0xffff0000, kBlue = 0xff0000ff, kNavy = 0xff000080,
                   kYellow = 0xffffff00, kWhite = 0xffffffff;

Element element(ElementKind kind, float left, float top, float width, float height) {
  Element e;
  e.kind = kind;
  e.left = left;
  e.top = top;
  e.width = width;
  e.height = height;
  return e;
}

Element shape(float left, float top, float width, float height, Color back) {
  Element e = element(ElementKind::Shape, left, top, width, height);
  e.back = back;
  return e;
}

// A label of yellow 18 point bold text on navy.
Element yellow_label(float left, float top, float width, float height, const std::string& text) {
  Element e = element(ElementKind::Label, left, top, width, height);
  e.back = {0, 0, 128};
  e.fore = {255, 255, 0};
  e.font = {"Arial", 18, true};
  e.caption = text;
  return e;
}

Element line(float left, float top, float width, Color fore, LineStyle style) {
  Element e = element(ElementKind::Line, left, top, width, 0);
  e.fore = fore;
  e.style = style;
  return e;
}

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend_ = std::make_unique<SdlBackend>("Pondrun window test", dir_.file("no-icon.bmp"));
    k_ = backend_->scale();
  }

  // The frame as drawn into the window, one 0xAARRGGBB word per pixel of the field's area.
  void read_back() {
    SDL_Surface* s = SDL_GetWindowSurface(backend_->window());
    ASSERT_NE(s, nullptr) << SDL_GetError();
    window_w_ = s->w;
    window_h_ = s->h;
    window_.assign(static_cast<size_t>(s->w) * s->h, 0);
    ASSERT_EQ(SDL_ConvertPixels(s->w, s->h, s->format->format, s->pixels, s->pitch,
                                SDL_PIXELFORMAT_ARGB8888, window_.data(), s->w * 4),
              0)
        << SDL_GetError();
    for (uint32_t& p : window_) p |= 0xff000000;  // the window's image has no alpha
    const Placement& area = backend_->placement();
    ox_ = area.x;
    oy_ = area.y;
    width_ = area.w;
  }
  // The pixel at coordinates within the field's area.
  uint32_t at(int x, int y) const { return in_window(x + ox_, y + oy_); }
  // The pixel at window coordinates.
  uint32_t in_window(int x, int y) const {
    return window_[static_cast<size_t>(y) * static_cast<size_t>(window_w_) + static_cast<size_t>(x)];
  }
  // Every window pixel of one field pixel has this colour.
  void expect_field_pixel(int x, int y, uint32_t colour, const char* what) const {
    for (int dy = 0; dy < k_; ++dy) {
      for (int dx = 0; dx < k_; ++dx) {
        EXPECT_EQ(at(x * k_ + dx, y * k_ + dy), colour)
            << what << " at field (" << x << "," << y << ") + (" << dx << "," << dy << ")";
      }
    }
  }
  int count(int x0, int y0, int x1, int y1, uint32_t colour) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += at(x, y) == colour;
    }
    return n;
  }

  // A sprite showing a square picture of side pixels.
  Element sprite(const std::string& file, float left, float top, float width, float height,
                 bool stretch, int side) {
    Element e = element(ElementKind::Sprite, left, top, width, height);
    e.stretch = stretch;
    e.picture = backend_->load_picture(file, side, side);
    return e;
  }

  test::ScratchDir dir_;
  std::unique_ptr<SdlBackend> backend_;
  int k_ = 1;
  int width_ = 0, ox_ = 0, oy_ = 0, window_w_ = 0, window_h_ = 0;
  std::vector<uint32_t> window_;
};

TEST_F(SdlWindowTest, WindowIsHiddenUntilShownResizableAndScaledByAWholeFactor) {
  const char* expected = std::getenv("PONDRUN_EXPECTED_SCALE");
  ASSERT_NE(expected, nullptr) << "run through run_with_xvfb.sh with a known screen size";
  EXPECT_EQ(k_, std::atoi(expected));
  SDL_Window* w = backend_->window();
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_HIDDEN);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_RESIZABLE);
  EXPECT_STREQ(SDL_GetWindowTitle(w), "Pondrun window test");
  int ww = 0, wh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_EQ(ww, 601 * k_);
  EXPECT_EQ(wh, 433 * k_);
  SDL_GetWindowMinimumSize(w, &ww, &wh);
  EXPECT_EQ(ww, 601);
  EXPECT_EQ(wh, 433);
  SDL_GetWindowSize(w, &ww, &wh);

  Playfield field;
  backend_->show_window(field);
  EXPECT_TRUE(SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN);
  // Centred on the 1280x1024 screen.
  int x = 0, y = 0;
  SDL_GetWindowPosition(w, &x, &y);
  EXPECT_NEAR(x, (1280 - ww) / 2, 1);
  EXPECT_NEAR(y, (1024 - wh) / 2, 1);
}

TEST_F(SdlWindowTest, ShapesLinesAndSpritesLandOnTheirPixels) {
  // A 4x4 GIF: a ring of red with a transparent corner each, blue in the middle.
  const std::string ring = dir_.file("ring.gif");
  test::write_gif(ring, 4, 4, {{9, 9, 9}, {255, 0, 0}, {0, 0, 255}},
                  {0, 1, 1, 0, 1, 2, 2, 1, 1, 2, 2, 1, 0, 1, 1, 0}, 0);
  Playfield field;
  field.elements.push_back(shape(0, 0, 1500, 750, {0, 128, 0}));        // 100x50 px green
  field.elements.push_back(shape(1200, 0, 300, 150, {255, 255, 255}));  // covers its corner
  field.elements.push_back(shape(112.5f, 900, 300, 150, {0, 192, 192}));  // from x = 7.5 px
  field.elements.push_back(sprite(ring, 300, 150, 60, 60, false, 4));      // at (20,10)
  field.elements.push_back(line(0, 3000, 1500, {255, 255, 255}, LineStyle::Solid));
  field.elements.push_back(line(0, 3150, 600, {255, 0, 0}, LineStyle::Dashed));
  Element hidden = shape(4500, 3000, 300, 300, {255, 0, 255});
  hidden.visible = false;
  field.elements.push_back(hidden);
  backend_->show_window(field);
  backend_->present(field);
  read_back();

  expect_field_pixel(0, 0, kGreen, "first shape");
  expect_field_pixel(99, 49, kGreen, "first shape's far corner");
  expect_field_pixel(100, 49, kBlack, "right of the first shape");
  expect_field_pixel(85, 5, kWhite, "later shape on top");
  expect_field_pixel(15, 65, kTeal, "teal shape");
  // A place between two field pixels starts at the field pixel it falls in.
  expect_field_pixel(6, 65, kBlack, "left of the teal shape");
  expect_field_pixel(7, 65, kTeal, "the teal shape's first pixel, from 7.5");
  expect_field_pixel(20, 10, kGreen, "transparent picture corner");
  expect_field_pixel(21, 10, kRed, "picture ring");
  expect_field_pixel(22, 12, kBlue, "picture middle");
  expect_field_pixel(23, 13, kGreen, "transparent picture corner");
  expect_field_pixel(24, 11, kGreen, "right of the picture");

  expect_field_pixel(0, 200, kWhite, "solid line");
  expect_field_pixel(99, 200, kWhite, "solid line end");
  expect_field_pixel(100, 200, kBlack, "past the solid line");
  expect_field_pixel(50, 199, kBlack, "above the solid line");
  expect_field_pixel(50, 201, kBlack, "below the solid line");
  for (int x = 0; x < 40; ++x) {
    expect_field_pixel(x, 210, (x / 4) % 2 == 0 ? kRed : kBlack, "dashed line");
  }
  expect_field_pixel(301, 201, kBlack, "hidden shape");
}

TEST_F(SdlWindowTest, AStretchedSpriteKeepsItsThinLinesWhenShrunk) {
  // 40x40 yellow one-pixel frame with a clear inside, shown in a 25 px square.
  std::vector<uint8_t> frame(40 * 40, 0);
  for (int i = 0; i < 40; ++i) {
    frame[static_cast<size_t>(i)] = frame[static_cast<size_t>(39 * 40 + i)] = 1;
    frame[static_cast<size_t>(i * 40)] = frame[static_cast<size_t>(i * 40 + 39)] = 1;
  }
  const std::string icon = dir_.file("frame.gif");
  test::write_gif(icon, 40, 40, {{0, 0, 0}, {255, 255, 0}}, frame, 0);
  Playfield field;
  field.elements.push_back(sprite(icon, 3000, 150, 375, 375, true, 40));  // (200,10) 25x25
  backend_->show_window(field);
  backend_->present(field);
  read_back();
  const int left = 200 * k_, top = 10 * k_, size = 25 * k_;
  for (int i = 0; i < size; ++i) {
    for (uint32_t p : {at(left + i, top), at(left + i, top + size - 1), at(left, top + i),
                       at(left + size - 1, top + i)}) {
      // Yellow blended over black: red and green alike and clearly lit, no blue.
      EXPECT_GT((p >> 16) & 0xff, 0x50u) << i;
      EXPECT_EQ((p >> 16) & 0xff, (p >> 8) & 0xff) << i;
      EXPECT_EQ(p & 0xff, 0u) << i;
    }
  }
  EXPECT_EQ(at(left + size / 2, top + size / 2), kBlack);
  EXPECT_EQ(at(left + size, top + size / 2), kBlack);  // nothing past the square
}

TEST_F(SdlWindowTest, LabelTextIsSharpWrappedClippedAndRedrawnWhenTheCaptionChanges) {
  Playfield field;
  // 60x60 px at y 100: too narrow for the captions below, two lines of 18 point text high.
  // One word, wider than the label: it stays on its line, drawn narrower to fit the label.
  field.elements.push_back(yellow_label(0, 1500, 900, 900, "SCOREBOARD"));
  backend_->show_window(field);
  backend_->present(field);
  read_back();

  const int x0 = 0, y0 = 100 * k_, x1 = 60 * k_, y1 = 160 * k_;
  const int line = 28 * k_;  // a line of text and its spacing
  const int lit = count(x0, y0, x1, y1, kYellow);
  EXPECT_GT(lit, 40 * k_ * k_);
  EXPECT_EQ(count(x0, y0 + line, x1, y1, kYellow), 0);  // no second line
  EXPECT_EQ(count(x0, y0 + line, x1, y1, kNavy), (x1 - x0) * (y1 - y0 - line));
  for (int y = y0; y < y1; ++y) {
    for (int x = x1; x < 200 * k_; ++x) ASSERT_EQ(at(x, y), kBlack) << x << "," << y;
  }
  // The word spans the label: its last letter is lit near the right edge, its first near the left.
  int reddish_right = 0, reddish_left = 0;
  for (int y = y0; y < y0 + line; ++y) {
    for (int x = x1 - 6 * k_; x < x1; ++x) reddish_right += ((at(x, y) >> 16) & 0xff) > 0x80;
    for (int x = x0; x < x0 + 6 * k_; ++x) reddish_left += ((at(x, y) >> 16) & 0xff) > 0x80;
  }
  EXPECT_GT(reddish_right, 8 * k_);
  EXPECT_GT(reddish_left, 8 * k_);
  if (k_ >= 2) {
    // Drawn at the window's resolution, not enlarged: the edges of letters fall inside the
    // k x k blocks of field pixels, not only between them.
    int split = 0;
    for (int y = y0; y + k_ <= y1; y += k_) {
      for (int x = x0; x + k_ <= x1; x += k_) {
        const uint32_t p = at(x, y);
        bool uniform = true;
        for (int d = 1; d < k_; ++d) uniform = uniform && at(x + d, y) == p && at(x, y + d) == p;
        split += !uniform;
      }
    }
    EXPECT_GT(split, 10);
  }

  // Words wrap at the label's width; the third line falls past the bottom and is cut off.
  field.elements[0].caption = "888 888 888";
  backend_->present(field);
  read_back();
  const int first = count(x0, y0, x1, y0 + line, kYellow);
  EXPECT_GT(first, 0);
  EXPECT_EQ(count(x0, y0 + line, x1, y0 + 2 * line, kYellow), first);  // the same word again
  EXPECT_LT(count(x0, y0 + 2 * line, x1, y1, kYellow), first);
  for (int x = 0; x < 200 * k_; ++x) ASSERT_EQ(at(x, y1), kBlack) << x;

  field.elements[0].caption = "8";
  backend_->present(field);
  read_back();
  const int one = count(x0, y0, x1, y1, kYellow);
  EXPECT_GT(one, 0);
  EXPECT_LT(one * 2, first);
  field.elements[0].caption = "";
  backend_->present(field);
  read_back();
  EXPECT_EQ(count(x0, y0, x1, y1, kNavy), (x1 - x0) * (y1 - y0));
}

TEST_F(SdlWindowTest, AnExposedWindowGetsItsLastFrameBack) {
  Playfield field;
  field.elements.push_back(shape(0, 0, 1500, 750, {0, 128, 0}));
  backend_->show_window(field);
  backend_->present(field);
  // The window loses its pixels, as when another window covered it.
  SDL_Surface* s = SDL_GetWindowSurface(backend_->window());
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 255, 0, 0));
  SDL_UpdateWindowSurface(backend_->window());
  read_back();
  ASSERT_EQ(at(0, 0), kRed);

  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(backend_->window());
  SDL_PushEvent(&exposed);
  std::vector<InputEvent> in;
  backend_->take_input(in);
  EXPECT_TRUE(in.empty());  // not input for the game
  read_back();
  expect_field_pixel(0, 0, kGreen, "shape drawn again");
  expect_field_pixel(100, 0, kBlack, "background drawn again");
}

// Lets the window's events (resizes, full screen) reach the backend; returns the game's input.
std::vector<InputEvent> settle(SdlBackend& backend) {
  std::vector<InputEvent> in;
  for (int i = 0; i < 10; ++i) {
    backend.wait_until(backend.now_ms() + 50);
    backend.take_input(in);
  }
  return in;
}

TEST_F(SdlWindowTest, AResizedWindowShowsTheFieldAsLargeAsFitsLetterboxedAndCrisp) {
  Playfield field;
  field.elements.push_back(shape(0, 0, 9015, 6495, {0, 128, 0}));   // the whole field green
  field.elements.push_back(shape(0, 0, 15, 6495, {255, 255, 255}));  // a white first column
  backend_->show_window(field);
  backend_->present(field);
  struct Case {
    int width, height;
  };
  for (const Case& c : {Case{1000, 600}, Case{1250, 433}, Case{700, 900}, Case{1202, 866}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    SDL_SetWindowSize(backend_->window(), c.width, c.height);
    EXPECT_TRUE(settle(*backend_).empty());
    read_back();
    ASSERT_EQ(window_w_, c.width);
    ASSERT_EQ(window_h_, c.height);
    const Placement expected = place_field(c.width, c.height);
    const Placement& a = backend_->placement();
    EXPECT_EQ(a.x, expected.x);
    EXPECT_EQ(a.y, expected.y);
    EXPECT_EQ(a.w, expected.w);
    EXPECT_EQ(a.h, expected.h);
    // Letterbox in the window's black all round, the field's green inside it.
    int outside = 0, black = 0;
    for (int y = 0; y < window_h_; ++y) {
      for (int x = 0; x < window_w_; ++x) {
        if (x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h) continue;
        ++outside;
        black += in_window(x, y) == kBlack;
      }
    }
    EXPECT_EQ(black, outside);
    // Crisp: the white column is as wide as the scale, with at most one mixed pixel at its edge.
    const double s = backend_->placement().scale;
    int white = 0, mixed = 0;
    for (int x = 0; x < a.w && x < 10; ++x) {
      const uint32_t p = at(x, a.h / 2);
      white += p == kWhite;
      mixed += p != kWhite && p != kGreen;
    }
    EXPECT_EQ(white, static_cast<int>(std::floor(s)));
    EXPECT_LE(mixed, 1);
    // Nothing else anywhere in the field: no stray column, no blur.
    EXPECT_EQ(count(0, 0, a.w, a.h, kGreen) + count(0, 0, a.w, a.h, kWhite) + mixed * a.h,
              a.w * a.h);
  }
}

// The window shows the frame the composer makes: a game's first frame, in a window at 1x, has the
// very pixels the headless backend composes for the same state, outside the labels (whose text
// each draws with fonts of its own).
TEST_F(SdlWindowTest, AGamesFirstFrameIsTheComposedOnePixelForPixel) {
  HeadlessBackend composed(backend_->program_dir());
  composed.decode = [](const std::string& path) { return surface_pixels(decode_picture(path).get()); };
  frmPondrun reference(composed);
  frmPondrun game(*backend_);
  for (frmPondrun* g : {&reference, &game}) g->NewGame();
  composed.present(reference.field);
  backend_->show_window(game.field);
  SDL_SetWindowSize(backend_->window(), kFieldWidthPixels, kFieldHeightPixels);
  settle(*backend_);
  backend_->present(game.field);
  read_back();
  ASSERT_EQ(backend_->placement().scale, 1);
  const std::vector<uint32_t>& frame = composed.composer().frame();
  const std::vector<uint8_t>& owner = composed.composer().owner();
  int compared = 0, differ = 0;
  for (int y = 0; y < kFieldHeightPixels; ++y) {
    for (int x = 0; x < kFieldWidthPixels; ++x) {
      const size_t i = static_cast<size_t>(y) * kFieldWidthPixels + static_cast<size_t>(x);
      if (owner[i] != 0) continue;
      ++compared;
      differ += at(x, y) != frame[i];
    }
  }
  EXPECT_GT(compared, kFieldWidthPixels * 250);  // all but the labels
  EXPECT_EQ(differ, 0);
}

TEST_F(SdlWindowTest, AWindowSmallerThanTheFieldShowsAllOfItShrunk) {
  // The window cannot be made smaller than the field by hand; a tiny screen could.
  Playfield field;
  field.elements.push_back(shape(0, 0, 9015, 6495, {0, 128, 0}));
  field.elements.push_back(shape(0, 0, 15, 6495, {255, 255, 255}));
  backend_->show_window(field);
  SDL_SetWindowMinimumSize(backend_->window(), 100, 100);
  SDL_SetWindowSize(backend_->window(), 500, 300);
  settle(*backend_);
  backend_->present(field);
  read_back();
  ASSERT_EQ(window_w_, 500);
  ASSERT_EQ(window_h_, 300);
  // 300 / 433 of a pixel each: 416 x 300, letterboxed at the sides.
  const Placement& p = backend_->placement();
  EXPECT_NEAR(p.scale, 300.0 / 433, 1e-9);
  EXPECT_EQ(p.x, 42);
  EXPECT_EQ(p.w, 416);
  EXPECT_EQ(in_window(0, 150), kBlack);
  EXPECT_EQ(in_window(42, 0), kWhite);
  EXPECT_EQ(in_window(42, 299), kWhite);
  EXPECT_EQ(in_window(43, 150), kGreen);
  EXPECT_EQ(in_window(457, 299), kGreen);
  EXPECT_EQ(in_window(458, 150), kBlack);
}

// Sends keys to the game window as X events (xdotool's key sequences, such as "alt+Return"),
// where the backend reads the game window's keys from X itself.
void send_keys(SDL_Window* window, const std::string& xdotool_args) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(window, &info), SDL_TRUE);
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  const std::string w = std::to_string(info.info.x11.window);
  std::string command = "xdotool";
  for (size_t at = 0; at < xdotool_args.size();) {
    const size_t space = xdotool_args.find(' ', at);
    const std::string word = xdotool_args.substr(at, space - at);
    command += " " + word;
    if (word == "key" || word == "keydown" || word == "keyup") command += " --window " + w;
    at = space == std::string::npos ? space : space + 1;
  }
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(SdlWindowTest, F11AndAltEnterToggleFullScreenAndNeverReachTheGame) {
  Playfield field;
  field.elements.push_back(shape(0, 0, 9015, 6495, {0, 128, 0}));
  backend_->show_window(field);
  backend_->present(field);
  settle(*backend_);
  SDL_Window* w = backend_->window();
  const auto full = [&] { return backend_->full_screen(); };
  int windowed_w = 0, windowed_h = 0;
  SDL_GetWindowSize(w, &windowed_w, &windowed_h);
  struct Step {
    const char* keys;
    bool full_after;
  };
  const Step steps[] = {{"F11", true},         {"F11", false},         {"alt+Return", true},
                        {"alt+KP_Enter", false}, {"shift+F11", true}, {"alt+Return", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    // Pressed, pressed again while held (a repeat: no second toggle), released.
    const std::string k = step.keys;
    send_keys(w, "keydown " + k + " keydown " + k + " keyup " + k);
    // Alt and Shift themselves may reach the game (which ignores them); F11 and Enter never do.
    for (const InputEvent& e : settle(*backend_)) EXPECT_TRUE(e.key == 16 || e.key == 18) << e.key;
    EXPECT_EQ(full(), step.full_after);
    read_back();
    // The whole screen, or the window as it was; the field as large as fits it.
    int x = -1, y = -1;
    SDL_GetWindowPosition(w, &x, &y);
    EXPECT_EQ(window_w_, step.full_after ? 1280 : windowed_w);
    EXPECT_EQ(window_h_, step.full_after ? 1024 : windowed_h);
    if (step.full_after) {
      EXPECT_EQ(x, 0);
      EXPECT_EQ(y, 0);
    }
    const Placement& a = backend_->placement();
    EXPECT_EQ(count(0, 0, a.w, a.h, kGreen), a.w * a.h);
  }
  // Enter alone is the game's key, as before.
  send_keys(w, "key Return");
  const std::vector<InputEvent> in = settle(*backend_);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].key, 13);
  EXPECT_FALSE(full());
}

// Run on a screen smaller than the field (sdl_small_screen_tests): the window is the field
// shrunk to the screen by the placement rule, in a window and full screen alike.
TEST_F(SdlWindowTest, OnATinyScreenTheWindowFitsTheScreenWindowedAndFull) {
  SDL_Rect screen{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &screen), 0) << SDL_GetError();
  if (screen.w >= kFieldWidthPixels && screen.h >= kFieldHeightPixels) {
    GTEST_SKIP() << "needs a screen smaller than the field";
  }
  Playfield field;
  field.elements.push_back(shape(0, 0, 9015, 6495, {0, 128, 0}));
  // White bands of four field pixels at either edge: wider than a window pixel at this scale.
  field.elements.push_back(shape(0, 0, 60, 6495, {255, 255, 255}));
  field.elements.push_back(shape(8955, 0, 60, 6495, {255, 255, 255}));
  SDL_Window* w = backend_->window();
  // No larger than the screen, and its least size no larger than itself.
  int ww = 0, wh = 0, least_w = 0, least_h = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  EXPECT_LE(ww, screen.w);
  EXPECT_LE(wh, screen.h);
  SDL_GetWindowMinimumSize(w, &least_w, &least_h);
  EXPECT_LE(least_w, ww);
  EXPECT_LE(least_h, wh);
  backend_->show_window(field);
  settle(*backend_);
  for (const char* step : {"windowed", "full screen", "windowed again"}) {
    SCOPED_TRACE(step);
    backend_->present(field);
    read_back();
    EXPECT_LE(window_w_, screen.w);
    EXPECT_LE(window_h_, screen.h);
    // The whole field, its first and last bands included, inside the window.
    const Placement& p = backend_->placement();
    EXPECT_EQ(p, place_field(window_w_, window_h_));
    ASSERT_LE(p.x + p.w, window_w_);
    ASSERT_LE(p.y + p.h, window_h_);
    EXPECT_EQ(in_window(p.x, p.y + p.h / 2), kWhite);
    EXPECT_EQ(in_window(p.x + p.w - 1, p.y + p.h / 2), kWhite);
    EXPECT_EQ(in_window(p.x + p.w / 2, p.y + p.h / 2), kGreen);
    send_keys(w, "key F11");
    settle(*backend_);
  }
  EXPECT_TRUE(backend_->full_screen());
  backend_->present(field);
  read_back();
  EXPECT_EQ(window_w_, screen.w);
  EXPECT_EQ(window_h_, screen.h);
}

// Reads the digits of a number label back from the window: its ink (the white of the text on
// the label's green) cut into glyphs at the columns without ink, each glyph matched against the
// ten digits drawn alone in the label's font.
class DigitReader {
 public:
  DigitReader(FontCache& fonts, double scale) {
    TTF_Font* font = fonts.get(Font{"Arial", 18, true}, scale);
    for (char d = '0'; d <= '9'; ++d) {
      const char text[2] = {d, 0};
      SDL_Surface* s = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 255, 255, 255});
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
      Glyph g;
      g.w = argb->w;
      g.h = argb->h;
      for (int y = 0; y < g.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(argb->pixels) +
                                                            static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < g.w; ++x) g.ink.push_back((row[x] >> 24) > 127);
      }
      glyphs_.push_back(crop(g));
      SDL_FreeSurface(argb);
      SDL_FreeSurface(s);
    }
  }

  struct Glyph {
    int w = 0, h = 0;
    std::vector<bool> ink;
    bool at(int x, int y) const { return ink[static_cast<size_t>(y) * w + x]; }
  };

  // Cut to the box around its ink.
  static Glyph crop(const Glyph& g) {
    int x0 = g.w, y0 = g.h, x1 = -1, y1 = -1;
    for (int y = 0; y < g.h; ++y) {
      for (int x = 0; x < g.w; ++x) {
        if (!g.at(x, y)) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    Glyph out;
    if (x1 < 0) return out;
    out.w = x1 - x0 + 1;
    out.h = y1 - y0 + 1;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) out.ink.push_back(g.at(x, y));
    }
    return out;
  }

  // The digit whose shape, brought to the glyph's size, differs from it in the fewest pixels.
  char read(const Glyph& g) const {
    char best = '?';
    double fewest = 1e9;
    for (size_t d = 0; d < glyphs_.size(); ++d) {
      const Glyph& t = glyphs_[d];
      int differ = 0;
      for (int y = 0; y < g.h; ++y) {
        for (int x = 0; x < g.w; ++x) {
          differ += g.at(x, y) != t.at(x * t.w / g.w, y * t.h / g.h);
        }
      }
      if (differ < fewest) {
        fewest = differ;
        best = static_cast<char>('0' + d);
      }
    }
    return best;
  }

 private:
  std::vector<Glyph> glyphs_;
};

TEST_F(SdlWindowTest, NumberLabelsShowEveryDigitOnOneLineInsideTheLabel) {
  Playfield field = design_layout();
  for (Element& e : field.elements) {
    if (e.kind == ElementKind::Sprite) e.visible = false;  // no pictures needed here
  }
  backend_->show_window(field);
  backend_->present(field);
  FontCache fonts;
  const double s = backend_->placement().scale;
  ASSERT_EQ(s, k_);
  const DigitReader reader(fonts, s);
  const int32_t values[] = {0,         7,          999,        1000,       99999,
                            100000,    999999,     1234567,    99999999,   100000000,
                            987654321, 1000000000, 2147483647};
  for (const char* name : {"lblScore", "lblHighScore", "lblLevel"}) {
    Element& label = field.at(field.find(name));
    // The label's box in window pixels.
    const int x0 = static_cast<int>(std::lround(std::floor(label.left / 15) * s));
    const int x1 = static_cast<int>(std::lround(std::floor((label.left + label.width) / 15) * s));
    const int y1 = static_cast<int>(std::lround(std::floor(label.height / 15) * s));
    for (int32_t v : values) {
      label.caption = number_text(v);
      backend_->present(field);
      read_back();
      SCOPED_TRACE(testing::Message() << name << " " << label.caption);
      // The text's ink: white on green has red, nothing else in the score bar has.
      const auto ink = [&](int x, int y) { return ((at(x, y) >> 16) & 0xff) > 127; };
      int top = y1, bottom = -1;
      std::string digits;
      int x = x0;
      while (x < x1) {
        bool any = false;
        for (int y = 0; y < y1; ++y) any = any || ink(x, y);
        if (!any) {
          ++x;
          continue;
        }
        // A glyph: the columns with ink from here on.
        int end = x;
        DigitReader::Glyph g;
        while (end < x1) {
          bool column = false;
          for (int y = 0; y < y1; ++y) column = column || ink(end, y);
          if (!column) break;
          ++end;
        }
        g.w = end - x;
        g.h = y1;
        for (int y = 0; y < y1; ++y) {
          for (int c = x; c < end; ++c) {
            g.ink.push_back(ink(c, y));
            if (ink(c, y)) {
              top = std::min(top, y);
              bottom = std::max(bottom, y);
            }
          }
        }
        digits += reader.read(DigitReader::crop(g));
        x = end;
      }
      EXPECT_EQ(digits, std::to_string(v));
      // One line, clear of the label's bottom edge, and nothing at all past its right edge.
      EXPECT_LT(bottom - top, static_cast<int>(24 * s));
      EXPECT_LT(bottom, y1 - 1);
      for (int y = 0; y < y1; ++y) {
        ASSERT_FALSE(ink(x1, y) && at(x1, y) == kWhite) << "past the right edge at row " << y;
      }
    }
  }
}

TEST_F(SdlWindowTest, WithoutDirectRenderingTheFieldIsDrawnInSoftware) {
  EXPECT_EQ(backend_->renderer(), nullptr);  // Xvfb has neither DRI3, DRI2 nor NV-GLX
}

// The same field drawn on the graphics card's path (Mesa's llvmpipe under Xvfb), read back
// from the renderer.
TEST(SdlGpuWindowTest, TheCardEnlargesTheFieldLetterboxedWithTheLabelsInTheirStackingOrder) {
  test::ScratchDir dir;
  SdlBackend backend("Pondrun window test", dir.file("no-icon.bmp"), SdlBackend::Drawing::Gpu);
  if (!backend.renderer()) GTEST_SKIP() << "no accelerated renderer: " << SDL_GetError();
  Playfield field;
  field.elements.push_back(shape(0, 0, 9015, 6495, {0, 128, 0}));
  field.elements.push_back(shape(0, 0, 15, 6495, {255, 255, 255}));  // a white first column
  field.elements.push_back(yellow_label(3000, 1500, 1500, 495, "88"));
  // A second label whose text lies under a red area in front of it.
  field.elements.push_back(yellow_label(6000, 1500, 1500, 495, "88"));
  field.elements.push_back(shape(6000, 1500, 600, 495, {255, 0, 0}));
  backend.show_window(field);
  for (const SDL_Point size : {SDL_Point{1202, 866}, SDL_Point{1000, 600}}) {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    SDL_SetWindowSize(backend.window(), size.x, size.y);
    settle(backend);
    backend.present(field);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(backend.renderer(), &w, &h);
    ASSERT_EQ(w, size.x);
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    ASSERT_EQ(SDL_RenderReadPixels(backend.renderer(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                   px.data(), w * 4),
              0);
    const auto at = [&](int x, int y) { return px[static_cast<size_t>(y) * w + x] | 0xff000000; };
    const Placement a = backend.placement();
    const Placement expected = place_field(size.x, size.y);
    EXPECT_EQ(a.x, expected.x);
    EXPECT_EQ(a.w, expected.w);
    const double s = backend.placement().scale;
    if (a.x > 0) {
      EXPECT_EQ(at(a.x - 1, a.y + 10), kBlack);  // letterbox
    }
    EXPECT_EQ(at(a.x, a.y + a.h / 2), kWhite);
    EXPECT_EQ(at(a.x + static_cast<int>(2 * s) + 1, a.y + a.h / 2), kGreen);
    // The label: navy with yellow text at the window's resolution.
    int yellow = 0, navy = 0;
    const int lx = a.x + static_cast<int>(200 * s), ly = a.y + static_cast<int>(100 * s);
    for (int y = ly; y < ly + static_cast<int>(33 * s) - 1; ++y) {
      for (int x = lx; x < lx + static_cast<int>(100 * s) - 1; ++x) {
        yellow += at(x, y) == kYellow;
        navy += at(x, y) == kNavy;
      }
    }
    EXPECT_GT(yellow, 100 * s * s);
    EXPECT_GT(navy, yellow);
    // Under the red area not a pixel of the second label's text shows.
    int hidden_yellow = 0, red = 0;
    const int rx = a.x + static_cast<int>(400 * s), ry = a.y + static_cast<int>(100 * s);
    for (int y = ry + 1; y < ry + static_cast<int>(33 * s) - 1; ++y) {
      for (int x = rx + 1; x < rx + static_cast<int>(40 * s) - 1; ++x) {
        hidden_yellow += (at(x, y) & 0xffff00) == 0xffff00 || (at(x, y) & 0xff00) > 0x4000;
        red += at(x, y) == 0xffff0000;
      }
    }
    EXPECT_EQ(hidden_yellow, 0);
    EXPECT_GT(red, 0);
  }
}

TEST_F(SdlWindowTest, PicturesAreKeptByPathAndBadOnesFailEveryTime) {
  const std::string good = dir_.file("good.gif");
  test::write_gif(good, 5, 3, {{1, 2, 3}, {4, 5, 6}}, std::vector<uint8_t>(15, 1), -1);
  const Picture a = backend_->load_picture(good, 5, 3);
  EXPECT_EQ(a.width, 5);
  EXPECT_EQ(a.height, 3);
  EXPECT_GE(a.id, 0);
  EXPECT_EQ(backend_->load_picture(good, 5, 3).id, a.id);
  // Kept, it must still have the size asked for.
  try {
    backend_->load_picture(good, 3, 5);
    ADD_FAILURE() << "a kept picture taken at another size";
  } catch (const FatalError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot load picture " + good + ": it is 5x3 pixels, the game needs 3x5 here");
  }
  const std::string missing = dir_.file("missing.gif");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(backend_->load_picture(missing, 2, 2), FatalError);
  }
  // Appearing later, it loads on its next use.
  test::write_gif(missing, 2, 2, {{1, 2, 3}, {4, 5, 6}}, std::vector<uint8_t>(4, 0), -1);
  const Picture b = backend_->load_picture(missing, 2, 2);
  EXPECT_NE(b.id, a.id);
  EXPECT_EQ(b.width, 2);
}

SDL_Event key_down(SDL_Keycode sym, uint16_t mod, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

TEST_F(SdlWindowTest, InputArrivesInOrderWithUnknownKeysSkipped) {
  std::vector<SDL_Event> events = {key_down(SDLK_UP, KMOD_LSHIFT), key_down(SDLK_F13, 0),
                                   key_down(SDLK_UP, 0, true), key_down(SDLK_q, KMOD_LCTRL)};
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.sym = SDLK_LEFT;
  events.push_back(up);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  events.push_back(quit);
  for (SDL_Event& e : events) SDL_PushEvent(&e);

  const uint64_t deadline = backend_->now_ms() + 5000;
  backend_->wait_until(deadline);
  EXPECT_LT(backend_->now_ms(), deadline);  // woken by the waiting input, not by the deadline
  std::vector<InputEvent> in;
  backend_->take_input(in);
  ASSERT_EQ(in.size(), 4u);
  EXPECT_EQ(in[0].kind, InputEvent::Kind::KeyDown);
  EXPECT_EQ(in[0].key, vk::Up);
  EXPECT_EQ(in[0].shift, 1);
  EXPECT_EQ(in[1].key, vk::Up);  // a repeat counts as a press
  EXPECT_EQ(in[1].shift, 0);
  EXPECT_EQ(in[2].key, vk::Q);
  EXPECT_EQ(in[2].shift, 2);
  EXPECT_EQ(in[3].kind, InputEvent::Kind::Close);
  in.clear();
  backend_->take_input(in);
  EXPECT_TRUE(in.empty());
}

TEST_F(SdlWindowTest, WaitingEndsAtTheDeadlineOrAtInputNeverEarly) {
  Playfield field;
  backend_->show_window(field);
  backend_->present(field);
  std::vector<InputEvent> in;
  backend_->take_input(in);  // whatever showing the window brought
  in.clear();

  for (uint64_t wait : {1u, 17u, 120u}) {
    const uint64_t deadline = backend_->now_ms() + wait;
    backend_->wait_until(deadline);
    EXPECT_GE(backend_->now_ms(), deadline) << wait;
  }
  const uint64_t past = backend_->now_ms();
  backend_->wait_until(past - 1);  // already due

  // A key from another thread wakes the wait long before its deadline.
  std::thread presser([] {
    SDL_Delay(100);
    SDL_Event e = key_down(SDLK_SPACE, 0);
    SDL_PushEvent(&e);
  });
  const auto start = Clock::now();
  const uint64_t key_deadline = backend_->now_ms() + 10000;
  backend_->wait_until(key_deadline);
  const double waited = ms_since(start);
  presser.join();
  EXPECT_GE(waited, 90);                        // not before the key came
  EXPECT_LT(backend_->now_ms(), key_deadline);  // woken by the key, not by the deadline
  backend_->take_input(in);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].key, vk::Space);
}

TEST_F(SdlWindowTest, SleepHandlesNoInputAndKeepsItForAfter) {
  SDL_Event e = key_down(SDLK_LEFT, 0);
  SDL_PushEvent(&e);
  const uint64_t start = backend_->now_ms();
  backend_->sleep_ms(150);
  EXPECT_GE(backend_->now_ms() - start, 150u);
  std::vector<InputEvent> in;
  backend_->take_input(in);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].key, vk::Left);
}

TEST_F(SdlWindowTest, MessageBoxReturnsAtOnceAndReportsOkWhenClosed) {
  const char* press = std::getenv("PONDRUN_PRESS_DIALOG");
  ASSERT_NE(press, nullptr) << "run through run_with_xvfb.sh";
  Playfield field;
  backend_->show_window(field);
  backend_->present(field);

  // The call returns while the box is still open, waiting for its answer.
  backend_->open_message_box("Pondrun window test", "Oyuna Başla? İyi şanslar!");
  int32_t result = -5;
  EXPECT_FALSE(backend_->message_box_closed(result));
  EXPECT_EQ(result, -5);
  // The loop keeps running meanwhile: waits end at their deadlines.
  const uint64_t deadline = backend_->now_ms() + 50;
  backend_->wait_until(deadline);
  EXPECT_GE(backend_->now_ms(), deadline);
  EXPECT_FALSE(backend_->message_box_closed(result));

  // Return pressed on the box from outside, as a player would, until it goes: the box only
  // hears it while the loop runs, so the presser works beside the loop.
  const auto press_until_closed = [&] {
    std::atomic<int> pressed{-1};
    std::thread presser([&] { pressed = std::system(press); });
    const auto closing = Clock::now();
    bool closed = false;
    while (!(closed = backend_->message_box_closed(result)) && ms_since(closing) < kGiveUpMs) {
      backend_->wait_until(backend_->now_ms() + 10000);
    }
    presser.join();
    EXPECT_EQ(pressed.load(), 0) << "the presser saw the box stay";
    return closed;
  };
  EXPECT_TRUE(press_until_closed());
  EXPECT_EQ(result, 1);
  // And the next box opens as well.
  result = -5;
  backend_->open_message_box("Pondrun window test", "Again");
  EXPECT_TRUE(press_until_closed());
  EXPECT_EQ(result, 1);
}

TEST_F(SdlWindowTest, RandomNumbersStayBelowOneAndProgramDirIsThisTestsFolder) {
  float low = 1, high = 0;
  for (int i = 0; i < 10000; ++i) {
    const float r = backend_->random();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, 0.01f);
  EXPECT_GT(high, 0.99f);
  const std::string dir = backend_->program_dir();
  EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/sdl_window_tests")) << dir;
  EXPECT_NE(dir.back(), '/');
}

}  // namespace
}  // namespace pondrun
