// Input of the backend on the private X server the test runner starts: real X keys keep the
// time they arrived through a blocking pause, a flood keeps its last key, and gamepads (SDL's
// virtual joystick, no hardware needed) hop, repeat, answer the prompt and reach the game as
// the keyboard's key codes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/event_loop.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_gamepad.h"
#include "test_files.h"

// Last: Xlib's macros (None, Bool, Status, ...) would clash with names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace pondrun {
namespace {

// The backend on a clock of its own, far from SDL's (as the benchmark's probe keeps one): every
// key must come stamped on it.
class OwnClockBackend : public SdlBackend {
 public:
  using SdlBackend::SdlBackend;
  uint64_t now_ms() override { return SDL_GetTicks64() + 1'000'000; }
};

class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The virtual pad's events count even when the test's window has no keyboard focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    backend_ = std::make_unique<OwnClockBackend>("Pondrun input test", dir_.file("no-icon.bmp"));
    backend_->show_window(field_);
    backend_->present(field_);
    settle();
  }
  // Waits a little and drops whatever input that brought.
  void settle() {
    backend_->sleep_ms(100);
    std::vector<InputEvent> in;
    backend_->take_input(in);
  }
  // The keys taken from the backend, after letting ms milliseconds pass.
  std::vector<int16_t> keys_after(uint32_t ms) {
    const uint64_t until = backend_->now_ms() + ms;
    while (backend_->now_ms() < until) backend_->wait_until(until);
    std::vector<InputEvent> in;
    backend_->take_input(in);
    std::vector<int16_t> keys;
    for (const InputEvent& e : in) keys.push_back(e.key);
    return keys;
  }

  test::ScratchDir dir_;
  Playfield field_;
  std::unique_ptr<SdlBackend> backend_;
};

// Real key presses through the XTest extension, from the library xdotool uses.
class XKeys {
 public:
  XKeys() {
    display_ = XOpenDisplay(nullptr);
    if (void* lib = dlopen("libXtst.so.6", RTLD_NOW)) {
      fake_ = reinterpret_cast<FakeKey>(dlsym(lib, "XTestFakeKeyEvent"));
    }
  }
  ~XKeys() {
    if (display_) XCloseDisplay(display_);
  }
  bool ok() const { return display_ && fake_; }
  void sync() { XSync(display_, False); }
  void press(KeySym key, bool down) { fake_(display_, XKeysymToKeycode(display_, key), down, 0); }
  // Presses and releases a key; with sync, waits until the X server has taken it.
  void tap(KeySym key, bool sync = true) {
    press(key, true);
    press(key, false);
    if (sync) XSync(display_, False);
  }
  // Gives the keyboard to window w (the test's own or the game's), without a window manager.
  void focus(Window w) {
    XSync(display_, False);
    XSetInputFocus(display_, w, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
  }
  // A window of the test's own, shown, to take the keyboard away from the game.
  Window other_window() {
    const Window w = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0,
                                         0, 0);
    XSelectInput(display_, w, StructureNotifyMask);
    XMapWindow(display_, w);
    for (XEvent e; XWindowEvent(display_, w, StructureNotifyMask, &e), e.type != MapNotify;) {
    }
    return w;
  }
  // A key with a modifier held: the modifier goes down first and up last.
  void tap_with(KeySym modifier, KeySym key) {
    press(modifier, true);
    tap(key, false);
    press(modifier, false);
    XSync(display_, False);
  }

 private:
  using FakeKey = int (*)(Display*, unsigned, int, unsigned long);
  Display* display_ = nullptr;
  FakeKey fake_ = nullptr;
};

// Keys pressed during a pause wait for after it, each with the time it really arrived, so the
// event loop can keep their spacing. The presser notes on the game's clock when it pressed
// each key: each stamp lies after its own press, the first one before the second press.
TEST_F(SdlInputTest, KeysPressedDuringAPauseKeepTheTimeTheyArrived) {
  XKeys x;
  if (!x.ok()) GTEST_SKIP() << "no XTest on this display";
  uint64_t left_pressed = 0, up_pressed = 0;
  std::thread presser([&] {
    SDL_Delay(100);
    left_pressed = backend_->now_ms();
    x.tap(XK_Left);
    SDL_Delay(300);
    up_pressed = backend_->now_ms();
    x.tap(XK_KP_Up);  // the number pad's 8 with NumLock off
  });
  backend_->sleep_ms(600);
  presser.join();
  std::vector<InputEvent> in;
  backend_->take_input(in);
  ASSERT_EQ(in.size(), 2u);
  EXPECT_EQ(in[0].key, vk::Left);
  EXPECT_EQ(in[1].key, vk::Up);
  EXPECT_GE(in[0].at, left_pressed);
  EXPECT_LT(in[0].at, up_pressed);  // stamped as it came, not when the pause ended
  EXPECT_GE(in[1].at, up_pressed);
}

// Real keys for the window itself: each press of F11 or Alt+Enter toggles full screen, and Enter
// after a released Alt is the game's own key.
TEST_F(SdlInputTest, RealWindowKeysToggleEachPressAndAltIsNotLeftHeld) {
  XKeys x;
  if (!x.ok()) GTEST_SKIP() << "no XTest on this display";
  const auto full_after_key = [&](auto press) {
    press();
    SDL_Delay(800);  // later than a held key's first repeat would come
    // Alt itself may reach the game (which ignores it); F11 and the Enter never do.
    for (int16_t key : keys_after(200)) EXPECT_EQ(key, 18);
    return backend_->full_screen();
  };
  EXPECT_TRUE(full_after_key([&] { x.tap(XK_F11); }));
  EXPECT_FALSE(full_after_key([&] { x.tap(XK_F11); }));
  EXPECT_TRUE(full_after_key([&] { x.tap_with(XK_Alt_L, XK_Return); }));
  EXPECT_FALSE(full_after_key([&] { x.tap_with(XK_Alt_L, XK_Return); }));
  x.tap(XK_Alt_L);
  x.tap(XK_Return);
  EXPECT_EQ(keys_after(300), (std::vector<int16_t>{18, 13}));
  EXPECT_FALSE(backend_->full_screen());
}

// The game window hears its keys released: a held key repeats for the game as presses, a held
// F11 toggles once, and two quick presses of F11 (no repeat: let go in between) toggle twice.
TEST_F(SdlInputTest, HeldKeysRepeatAndF11TogglesOncePerPress) {
  XKeys x;
  if (!x.ok()) GTEST_SKIP() << "no XTest on this display";
  // X repeats a held key after 660 ms, then every 40 ms.
  constexpr uint32_t kHeldMs = 1200;
  x.press(XK_Left, true);
  x.sync();
  const std::vector<int16_t> held = keys_after(kHeldMs);
  x.press(XK_Left, false);
  x.sync();
  EXPECT_GE(held.size(), 3u);
  for (int16_t key : held) EXPECT_EQ(key, vk::Left);
  EXPECT_TRUE(keys_after(200).empty());  // a release is no key for the game

  x.press(XK_F11, true);
  x.sync();
  EXPECT_TRUE(keys_after(kHeldMs).empty());
  x.press(XK_F11, false);
  x.sync();
  EXPECT_TRUE(keys_after(200).empty());
  EXPECT_TRUE(backend_->full_screen());

  x.tap(XK_F11);
  SDL_Delay(100);
  x.tap(XK_F11);
  EXPECT_TRUE(keys_after(300).empty());
  EXPECT_TRUE(backend_->full_screen());
  x.tap(XK_F11);
  EXPECT_TRUE(keys_after(300).empty());
  EXPECT_FALSE(backend_->full_screen());
}

// F11 let go while another window has the keyboard: the game never hears it released, so that
// press changes nothing, and the next press of F11 changes full screen, however soon it comes.
TEST_F(SdlInputTest, F11LetGoInAnotherWindowDoesNotSwallowTheNextPress) {
  XKeys x;
  if (!x.ok()) GTEST_SKIP() << "no XTest on this display";
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_EQ(SDL_GetWindowWMInfo(backend_->window(), &info), SDL_TRUE);
  const Window game = info.info.x11.window;
  const Window other = x.other_window();
  x.focus(game);
  x.tap(XK_F11);
  EXPECT_TRUE(keys_after(100).empty());
  EXPECT_TRUE(backend_->full_screen());
  x.press(XK_F11, true);
  x.sync();
  EXPECT_TRUE(keys_after(100).empty());
  x.focus(other);
  x.press(XK_F11, false);  // heard by the other window alone
  x.sync();
  EXPECT_TRUE(keys_after(100).empty());
  EXPECT_TRUE(backend_->full_screen());
  x.focus(game);
  x.tap(XK_F11);  // well within a second of the press
  EXPECT_TRUE(keys_after(200).empty());
  EXPECT_FALSE(backend_->full_screen());
}

// A real key ends a wait long before its deadline, though the backend files it as SDL reads it.
TEST_F(SdlInputTest, AKeyEndsAWait) {
  XKeys x;
  if (!x.ok()) GTEST_SKIP() << "no XTest on this display";
  std::thread presser([&x] {
    SDL_Delay(100);
    x.tap(XK_Down);
  });
  const uint64_t deadline = backend_->now_ms() + 10000;
  backend_->wait_until(deadline);
  presser.join();
  EXPECT_LT(backend_->now_ms(), deadline);  // woken by the key, not by the deadline
  std::vector<InputEvent> in;
  backend_->take_input(in);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].key, vk::Down);
}

// More keys than may wait: the newest waiting one makes room, so the last key pressed, an Esc
// after a flood, is still there. Also past the 65,535 events SDL's own queue holds, which two
// events per X key (the key and its raw X event) would fill at 32,768 keys.
TEST_F(SdlInputTest, AFloodKeepsItsLastKey) {
  XKeys x;
  if (!x.ok()) GTEST_SKIP() << "no XTest on this display";
  for (int flood : {static_cast<int>(EventLoop::kMaxWaitingKeys) + 2000, 40000}) {
    SCOPED_TRACE(flood);
    for (int i = 0; i < flood; ++i) x.tap(i % 2 ? XK_Left : XK_a, i % 1000 == 999);
    x.tap(XK_Escape, true);
    // The display hands the keys over as fast as they are read: take them until the Esc.
    std::vector<InputEvent> in;
    for (int tries = 0; tries < 1000 && (in.empty() || in.back().key != vk::Escape); ++tries) {
      const size_t before = in.size();
      backend_->wait_until(backend_->now_ms() + 10);
      backend_->take_input(in);
      ASSERT_LE(in.size() - before, EventLoop::kMaxWaitingKeys);
    }
    ASSERT_GE(in.size(), EventLoop::kMaxWaitingKeys);
    EXPECT_LE(in.size(), static_cast<size_t>(flood) + 1);
    EXPECT_EQ(in.front().key, 65);
    EXPECT_EQ(in[1].key, vk::Left);
    EXPECT_EQ(in.back().key, vk::Escape);
  }
}

class SdlGamepadTest : public SdlInputTest {
 protected:
  void SetUp() override {
    SdlInputTest::SetUp();
    // Gamepads are looked for once the first message box is shown.
    backend_->open_message_box("Pondrun input test", "Hazır mısınız?");
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    pad_ = SDL_JoystickOpen(device_);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    for (int i = 0; i < 50 && backend_->gamepads()->count() == 0; ++i) keys_after(10);
    ASSERT_EQ(backend_->gamepads()->count(), 1u);
  }
  void TearDown() override {
    if (pad_) SDL_JoystickClose(pad_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(pad_, b, down ? 1 : 0);
  }
  // Presses and releases buttons in the order given (the first pressed is released last), and
  // returns the keys they gave.
  std::vector<int16_t> chord(std::vector<SDL_GameControllerButton> buttons) {
    std::vector<int16_t> keys;
    for (auto b : buttons) {
      button(b, true);
      for (int16_t k : keys_after(20)) keys.push_back(k);
    }
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) button(*it, false);
    for (int16_t k : keys_after(20)) keys.push_back(k);
    return keys;
  }

  int device_ = -1;
  SDL_Joystick* pad_ = nullptr;
};

TEST_F(SdlGamepadTest, ButtonsAnswerThePromptAndReachTheGameAsKeys) {
  // A answers the prompt on release, and gives the game no key.
  int32_t result = 0;
  EXPECT_FALSE(backend_->message_box_closed(result));
  EXPECT_TRUE(chord({SDL_CONTROLLER_BUTTON_A}).empty());
  EXPECT_TRUE(backend_->message_box_closed(result));
  EXPECT_EQ(result, 1);
  // So does Start, on the next prompt.
  backend_->open_message_box("Pondrun input test", "Yine?");
  EXPECT_TRUE(chord({SDL_CONTROLLER_BUTTON_START}).empty());
  EXPECT_TRUE(backend_->message_box_closed(result));

  struct Case {
    const char* what;
    std::vector<SDL_GameControllerButton> buttons;
    std::vector<int16_t> keys;
  };
  const Case cases[] = {
      {"d-pad up", {SDL_CONTROLLER_BUTTON_DPAD_UP}, {vk::Up}},
      {"d-pad down", {SDL_CONTROLLER_BUTTON_DPAD_DOWN}, {vk::Down}},
      {"d-pad left", {SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {vk::Left}},
      {"d-pad right", {SDL_CONTROLLER_BUTTON_DPAD_RIGHT}, {vk::Right}},
      {"Back held, Start: a new game", {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START},
       {vk::Space}},
      {"Back held, B: quit", {SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_B}, {vk::Escape}},
      {"Start alone does nothing in play", {SDL_CONTROLLER_BUTTON_START}, {}},
      {"B alone does nothing", {SDL_CONTROLLER_BUTTON_B}, {}},
      {"Back alone does nothing", {SDL_CONTROLLER_BUTTON_BACK}, {}},
      {"Start first, then Back: nothing", {SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(chord(c.buttons), c.keys);
  }
}

// SDL's own wait hears only the display: a button pressed while the game waits for a far timer
// still ends the wait, stamped when the pad was read, not when the timer came due.
TEST_F(SdlGamepadTest, AButtonEndsALongWait) {
  uint64_t pressed = 0;
  std::thread presser([&] {
    SDL_Delay(100);  // once the wait has begun, most likely; the checks hold either way
    pressed = backend_->now_ms();
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  });
  const uint64_t deadline = backend_->now_ms() + 5'000;
  backend_->wait_until(deadline);
  const uint64_t woke = backend_->now_ms();
  presser.join();
  std::vector<InputEvent> in;
  backend_->take_input(in);
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_LT(woke, deadline);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(in[0].key, vk::Up);
  EXPECT_GE(in[0].at, pressed);
  EXPECT_LE(in[0].at, woke);
}

// A held direction repeats like a held key, and stops when let go; the left stick hops too,
// once it leans past its dead zone.
TEST_F(SdlGamepadTest, HeldDirectionsRepeatAndTheStickHops) {
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  const uint32_t held = InputPath::kPadRepeatDelayMs + 4 * InputPath::kPadRepeatMs + 20;
  const std::vector<int16_t> repeated = keys_after(held);
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  ASSERT_GE(repeated.size(), 4u);
  EXPECT_LE(repeated.size(), 8u);  // a loaded machine may let a little more time pass
  for (int16_t k : repeated) EXPECT_EQ(k, vk::Left);
  EXPECT_TRUE(keys_after(InputPath::kPadRepeatDelayMs + 100).empty());

  struct Lean {
    SDL_GameControllerAxis axis;
    int16_t value;
    std::vector<int16_t> keys;
  };
  const Lean leans[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, 32767, {vk::Right}},
      {SDL_CONTROLLER_AXIS_LEFTX, 0, {}},
      {SDL_CONTROLLER_AXIS_LEFTY, -32768, {vk::Up}},
      {SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
      {SDL_CONTROLLER_AXIS_LEFTY, 30000, {vk::Down}},
      {SDL_CONTROLLER_AXIS_LEFTY, 0, {}},
      {SDL_CONTROLLER_AXIS_LEFTX, -8000, {}},  // inside the dead zone
      {SDL_CONTROLLER_AXIS_LEFTX, -20000, {vk::Left}},
      {SDL_CONTROLLER_AXIS_LEFTX, 0, {}},
  };
  for (const Lean& l : leans) {
    SCOPED_TRACE(l.value);
    SDL_JoystickSetVirtualAxis(pad_, l.axis, l.value);
    EXPECT_EQ(keys_after(30), l.keys);
  }

  // Pulled out while held: nothing repeats any more.
  button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_EQ(keys_after(30), std::vector<int16_t>{vk::Up});
  SDL_JoystickClose(pad_);
  pad_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0);
  device_ = -1;
  EXPECT_TRUE(keys_after(InputPath::kPadRepeatDelayMs + 100).empty());
  EXPECT_EQ(backend_->gamepads()->count(), 0u);
}

}  // namespace
}  // namespace pondrun
