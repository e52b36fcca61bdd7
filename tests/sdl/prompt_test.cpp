// The message box (sdl_prompt.h) on the private X server the test runner starts: found the way
// the scripts find it, answered the ways a player answers it, its keys kept from the game, its
// Turkish letters drawn. The X side is read through a connection of the test's own.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_prompt.h"
#include "test_files.h"

// Last: Xlib's macros (None, Bool, Status, ...) would clash with names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace pondrun {
namespace {

using Clock = std::chrono::steady_clock;

const char* const kTitle = "Pondrun";
const char* const kText = "Oyuna Başlamak İstiyormusunuz?";

int ignore_error(Display*, XErrorEvent*) { return 0; }

// The X window behind an SDL window.
Window x_window(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  return SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11
             ? info.info.x11.window
             : 0;
}

class SdlPromptTest : public ::testing::Test {
 public:
  void SetUp() override {
    x_ = XOpenDisplay(nullptr);
    ASSERT_NE(x_, nullptr) << "run through run_with_xvfb.sh";
    backend_ = std::make_unique<SdlBackend>("Pondrun prompt test", dir_.file("no-icon.bmp"));
  }
  void TearDown() override {
    backend_.reset();
    if (x_) XCloseDisplay(x_);
  }

  Atom atom(const char* name) { return XInternAtom(x_, name, False); }

  // The viewable top-level windows of type DIALOG: what the scripts' find_dialog looks for.
  std::vector<Window> dialogs() {
    std::vector<Window> found;
    XSync(x_, False);
    auto* const previous = XSetErrorHandler(ignore_error);  // windows may go meanwhile
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &n)) {
      for (unsigned int i = 0; i < n; ++i) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(x_, children[i], &a) || a.map_state != IsViewable) continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x_, children[i], atom("_NET_WM_WINDOW_TYPE"), 0, 8, False,
                               XA_ATOM, &type, &format, &items, &left, &data) == Success &&
            type == XA_ATOM && items >= 1 &&
            reinterpret_cast<Atom*>(data)[0] == atom("_NET_WM_WINDOW_TYPE_DIALOG")) {
          found.push_back(children[i]);
        }
        if (data) XFree(data);
      }
      if (children) XFree(children);
    }
    XSync(x_, False);
    XSetErrorHandler(previous);
    return found;
  }

  // Lets the backend run (as the event loop does while the box is open) for up to ms
  // milliseconds, until done() holds. Returns done().
  template <typename Done>
  bool run_until(Done done, int ms = 5000) {
    const auto stop = Clock::now() + std::chrono::milliseconds(ms);
    while (!done() && Clock::now() < stop) backend_->wait_until(backend_->now_ms() + 20);
    return done();
  }

  // Opens the box over the game window (shown or not) and returns its X window once the X
  // server shows it.
  Window open(bool game_shown, const std::string& text = kText) {
    if (game_shown) {
      backend_->show_window(field_);
      backend_->present(field_);
    }
    backend_->open_message_box(kTitle, text);
    std::vector<Window> shown;
    run_until([&] { return !(shown = dialogs()).empty(); });
    if (shown.size() != 1) {
      ADD_FAILURE() << shown.size() << " dialogs shown, wanted 1";
      return 0;
    }
    return shown[0];
  }

  // True once the backend reports the box closed; result_ holds its answer.
  bool closed() { return backend_->message_box_closed(result_); }
  bool wait_closed() {
    return run_until([&] { return closed(); });
  }

  // What the game would receive now.
  std::vector<InputEvent> input() {
    std::vector<InputEvent> in;
    backend_->take_input(in);
    return in;
  }

  void run(const std::string& command) {
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  void keys(Window w, const std::string& names) {
    run("xdotool key --window " + std::to_string(w) + " " + names);
  }
  // What a window manager sends when a window's close button is clicked.
  void close_button(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = atom("WM_PROTOCOLS");
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_, w, False, NoEventMask, &e);
    XFlush(x_);
  }
  void click(Window w, int x, int y) {
    run("xdotool mousemove --window " + std::to_string(w) + " " + std::to_string(x) + " " +
        std::to_string(y) + " click 1");
  }
  void click_ok(Window w) {
    const SDL_Rect& ok = backend_->prompt()->ok_button();
    click(w, ok.x + ok.w / 2, ok.y + ok.h / 2);
  }

  test::ScratchDir dir_;
  Display* x_ = nullptr;
  std::unique_ptr<SdlBackend> backend_;
  Playfield field_;
  int32_t result_ = -5;
};

TEST_F(SdlPromptTest, ADialogWithTheTitleNotResizableCentredOnTheScreenOrOverTheGame) {
  for (const bool game_shown : {false, true}) {
    SCOPED_TRACE(game_shown ? "over the game window" : "on the screen");
    const Window w = open(game_shown);
    ASSERT_NE(w, 0u);
    ASSERT_NE(backend_->prompt(), nullptr);
    EXPECT_EQ(x_window(backend_->prompt()->window()), w);
    // Returned at once: open, and the loop goes on with waits that end at their deadlines.
    EXPECT_FALSE(closed());
    EXPECT_EQ(result_, -5);
    const uint64_t deadline = backend_->now_ms() + 50;
    backend_->wait_until(deadline);
    EXPECT_GE(backend_->now_ms(), deadline);
    EXPECT_FALSE(closed());

    char* name = nullptr;
    ASSERT_TRUE(XFetchName(x_, w, &name));
    EXPECT_STREQ(name, kTitle);
    XFree(name);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(x_, w, &a));
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x_, w, &hints, &supplied));
    ASSERT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, a.width);
    EXPECT_EQ(hints.max_width, a.width);
    EXPECT_EQ(hints.min_height, a.height);
    EXPECT_EQ(hints.max_height, a.height);

    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(x_, w, DefaultRootWindow(x_), 0, 0, &x, &y, &child);
    int cx = 640, cy = 512;  // the middle of the 1280x1024 screen
    if (game_shown) {
      int gx = 0, gy = 0, gw = 0, gh = 0;
      SDL_GetWindowPosition(backend_->window(), &gx, &gy);
      SDL_GetWindowSize(backend_->window(), &gw, &gh);
      cx = gx + gw / 2;
      cy = gy + gh / 2;
      // The game window keeps the focus, as it did with the desktop's message box.
      Window focus = 0;
      int revert = 0;
      XGetInputFocus(x_, &focus, &revert);
      EXPECT_EQ(focus, x_window(backend_->window()));
    }
    EXPECT_NEAR(x + a.width / 2, cx, 1);
    EXPECT_NEAR(y + a.height / 2, cy, 1);

    keys(w, "Return");
    ASSERT_TRUE(wait_closed());
    EXPECT_EQ(result_, 1);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(backend_->prompt(), nullptr);
    result_ = -5;
  }
}

struct Answer {
  const char* name;
  void (*act)(SdlPromptTest&, Window);
  bool answers;
};

class SdlPromptAnswerTest : public SdlPromptTest,
                            public ::testing::WithParamInterface<std::tuple<Answer, bool>> {};

const Answer kAnswers[] = {
    {"Return", [](SdlPromptTest& t, Window w) { t.keys(w, "Return"); }, true},
    {"KeypadEnter", [](SdlPromptTest& t, Window w) { t.keys(w, "KP_Enter"); }, true},
    {"Space", [](SdlPromptTest& t, Window w) { t.keys(w, "space"); }, true},
    {"Esc", [](SdlPromptTest& t, Window w) { t.keys(w, "Escape"); }, true},
    {"ClickOnOk", [](SdlPromptTest& t, Window w) { t.click_ok(w); }, true},
    {"CloseButton", [](SdlPromptTest& t, Window w) { t.close_button(w); }, true},
    {"OtherKeys", [](SdlPromptTest& t, Window w) { t.keys(w, "Up Left q a Tab F1"); }, false},
    {"ClickBesideOk", [](SdlPromptTest& t, Window w) { t.click(w, 3, 3); }, false},
};

TEST_P(SdlPromptAnswerTest, AnswersWithOkAndNoKeyReachesTheGame) {
  const auto& [answer, game_shown] = GetParam();
  const Window w = open(game_shown);
  ASSERT_NE(w, 0u);
  input();  // whatever showing the windows brought
  answer.act(*this, w);
  if (answer.answers) {
    ASSERT_TRUE(wait_closed());
    EXPECT_EQ(result_, 1);
    EXPECT_TRUE(dialogs().empty());
  } else {
    EXPECT_FALSE(run_until([&] { return closed(); }, 500));
    EXPECT_EQ(dialogs().size(), 1u);
    // Answered afterwards as usual: the keys before were the box's, not the game's.
    keys(w, "Return");
    ASSERT_TRUE(wait_closed());
    EXPECT_EQ(result_, 1);
  }
  for (const InputEvent& e : input()) {
    ADD_FAILURE() << "the game received key " << e.key << " (kind "
                  << static_cast<int>(e.kind) << ")";
  }
  // Keys typed after it closed are the game's again.
  if (game_shown) {
    keys(x_window(backend_->window()), "Left");
    std::vector<InputEvent> in;
    run_until([&] {
      backend_->take_input(in);
      return !in.empty();
    });
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].key, vk::Left);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SdlPromptAnswerTest, ::testing::Combine(::testing::ValuesIn(kAnswers), ::testing::Values(false, true)),
    [](const ::testing::TestParamInfo<std::tuple<Answer, bool>>& p) {
      return std::string(std::get<0>(p.param).name) +
             (std::get<1>(p.param) ? "OverTheGame" : "OnItsOwn");
    });

TEST_F(SdlPromptTest, TheGameWindowKeepsItsKeysAndItsCloseButtonWhileTheBoxIsOpen) {
  const Window w = open(true);
  ASSERT_NE(w, 0u);
  const auto game = x_window(backend_->window());
  input();
  // Return and Esc typed into the game window are the game's: they do not answer the box (the
  // event loop drops the game's keys while the box is open).
  keys(game, "Return Escape Up");
  std::vector<InputEvent> in;
  run_until([&] {
    backend_->take_input(in);
    return in.size() >= 3;
  });
  ASSERT_EQ(in.size(), 3u);
  EXPECT_EQ(in[0].key, 13);
  EXPECT_EQ(in[1].key, vk::Escape);
  EXPECT_EQ(in[2].key, vk::Up);
  EXPECT_FALSE(closed());

  // The game window's close button still ends the program; the box's does not.
  close_button(game);
  in.clear();
  run_until([&] {
    backend_->take_input(in);
    return !in.empty();
  });
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].kind, InputEvent::Kind::Close);
  EXPECT_FALSE(closed());
  close_button(w);
  ASSERT_TRUE(wait_closed());
  EXPECT_TRUE(input().empty());
}

TEST_F(SdlPromptTest, TurkishLettersAreDrawnAndTheWholeTextShows) {
  const Window w = open(false);
  ASSERT_NE(w, 0u);
  const SdlPrompt* prompt = backend_->prompt();
  ASSERT_NE(prompt->font(), nullptr);
  for (const Uint32 letter : {0x15fu, 0x130u}) {  // ş, İ
    EXPECT_TRUE(TTF_GlyphIsProvided32(prompt->font(), letter)) << std::hex << letter;
  }
  int full = 0, cut = 0, h = 0;
  TTF_SizeUTF8(prompt->font(), kText, &full, &h);
  TTF_SizeUTF8(prompt->font(), "Oyuna Başlamak İstiyormusunuz", &cut, &h);
  const SDL_Rect box = prompt->text_box();
  EXPECT_EQ(box.w, full);

  // Read back from the X server: dark ink runs up to the question mark at the end.
  run_until([] { return false; }, 200);  // the first frame is on the server
  XImage* image = XGetImage(x_, w, box.x, box.y, static_cast<unsigned>(box.w),
                            static_cast<unsigned>(box.h), AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  int rightmost = -1, inked = 0;
  for (int y = 0; y < box.h; ++y) {
    for (int x = 0; x < box.w; ++x) {
      const unsigned long p = XGetPixel(image, x, y);
      if (((p >> 8) & 0xff) < 0x80) {
        rightmost = std::max(rightmost, x);
        ++inked;
      }
    }
  }
  XDestroyImage(image);
  EXPECT_GT(inked, 100);
  EXPECT_GT(rightmost, cut);
  EXPECT_LT(rightmost, full);
  keys(w, "Return");
  ASSERT_TRUE(wait_closed());
}

TEST_F(SdlPromptTest, EndingWithTheBoxOpenClosesIt) {
  const Window w = open(true);
  ASSERT_NE(w, 0u);
  EXPECT_FALSE(closed());
  backend_.reset();
  EXPECT_TRUE(dialogs().empty());
  XSync(x_, False);
  auto* const previous = XSetErrorHandler(ignore_error);
  XWindowAttributes a;
  EXPECT_FALSE(XGetWindowAttributes(x_, w, &a));  // the window is gone
  XSetErrorHandler(previous);
}

}  // namespace
}  // namespace pondrun
