// The one input path, driven with raw device events: what each event makes of the game's keys,
// full screen and the message box.
#include "platform/input_path.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/event_loop.h"

namespace pondrun {
namespace {

using K = RawEvent::Kind;
using B = pad::Button;

RawEvent Key(bool down, int16_t code, uint64_t at, bool repeat = false, int16_t shift = 0) {
  RawEvent e;
  e.kind = down ? K::KeyDown : K::KeyUp;
  e.code = code;
  e.at = at;
  e.repeat = repeat;
  e.shift = shift;
  return e;
}
RawEvent Down(int16_t code, uint64_t at) { return Key(true, code, at); }
RawEvent Repeat(int16_t code, uint64_t at) { return Key(true, code, at, true); }
RawEvent Up(int16_t code, uint64_t at) { return Key(false, code, at); }
RawEvent InBox(RawEvent e) {
  e.at_prompt = true;
  return e;
}
RawEvent Pad(bool down, B button, uint64_t at) {
  RawEvent e;
  e.kind = down ? K::PadDown : K::PadUp;
  e.button = button;
  e.at = at;
  return e;
}
RawEvent Stick(pad::Axis axis, int32_t value, uint64_t at) {
  RawEvent e;
  e.kind = K::PadAxis;
  e.axis = axis;
  e.value = value;
  e.at = at;
  return e;
}
RawEvent Other(K kind, uint64_t at, int16_t code = 0) {
  RawEvent e;
  e.kind = kind;
  e.code = code;
  e.at = at;
  return e;
}
// What one event did: the keys it queued ("38@100", "r" for a repeat, "+1" for a shift
// state), "full" and "answer"; "-" for nothing.
std::string Did(const InputPath::Outcome& o, const std::deque<InputEvent>& queue, size_t from) {
  std::string s;
  for (size_t i = from; i < queue.size(); ++i) {
    const InputEvent& k = queue[i];
    if (!s.empty()) s += " ";
    s += std::to_string(k.key) + "@" + std::to_string(k.at) + (k.repeat ? "r" : "");
    if (k.shift) s += "+" + std::to_string(k.shift);
  }
  if (o.full_screen) s += s.empty() ? "full" : " full";
  if (o.answer) s += s.empty() ? "answer" : " answer";
  EXPECT_EQ(o.to_game, queue.size() != from);
  return s.empty() ? "-" : s;
}

struct Step {
  RawEvent e;
  const char* did;
  int box = 0;  // instead of an event: the backend opens (1) or closes (-1) the box
};
Step OpenBox() { return {RawEvent{}, "", 1}; }
Step CloseBox() { return {RawEvent{}, "", -1}; }
struct Case {
  const char* what;
  std::vector<Step> steps;
};

void Play(const Case& c) {
  SCOPED_TRACE(c.what);
  InputPath path;
  std::deque<InputEvent> queue;
  for (const Step& s : c.steps) {
    if (s.box != 0) {
      path.prompt_open(s.box > 0);
      continue;
    }
    const size_t before = queue.size();
    const InputPath::Outcome o = path.take(s.e, queue);
    EXPECT_EQ(Did(o, queue, before), s.did) << "event at " << s.e.at;
  }
}

TEST(InputPath, KeysReachTheGameWithTheirArrivalAndRepeatFlag) {
  const Case cases[] = {
      {"presses and repeats go to the game, releases never",
       {{Down(vk::Up, 100), "38@100"}, {Repeat(vk::Up, 600), "38@600r"},
        {Up(vk::Up, 650), "-"}, {Key(true, vk::Space, 700, false, 1), "32@700+1"}}},
      {"keys with no number go nowhere", {{Down(0, 100), "-"}, {Up(0, 120), "-"}}},
      {"a swipe is its arrow", {{Other(K::Swipe, 50, vk::Left), "37@50"}}},
      {"a tap with no box open does nothing", {{Other(K::Tap, 50), "-"}}},
  };
  for (const Case& c : cases) Play(c);
}

// The full-screen key changes full screen when let go after the window saw it down, once per
// press, and never reaches the game.
TEST(InputPath, TheFullScreenKeyChangesOncePerPressWhenLetGo) {
  const int16_t kAlt = 4;
  const Case cases[] = {
      {"two presses, each let go",
       {{Down(vk::F11, 1000), "-"}, {Up(vk::F11, 1080), "full"},
        {Down(vk::F11, 1200), "-"}, {Up(vk::F11, 1260), "full"}}},
      {"Alt+Enter as F11; Enter alone is the game's",
       {{Key(true, vk::Return, 1000, false, kAlt), "-"}, {Key(false, vk::Return, 1050, false, kAlt), "full"},
        {Down(vk::Return, 1100), "13@1100"}, {Up(vk::Return, 1150), "-"}}},
      {"Alt let go before Enter",
       {{Key(true, vk::Return, 1000, false, kAlt), "-"}, {Up(vk::Return, 1050), "full"}}},
      {"a held key changes once, however long it repeats",
       {{Down(vk::F11, 1000), "-"}, {Repeat(vk::F11, 1400), "-"}, {Repeat(vk::F11, 1430), "-"},
        {Repeat(vk::F11, 2400), "-"}, {Up(vk::F11, 3400), "full"}}},
      {"a release the window never saw pressed changes nothing",
       {{Up(vk::F11, 1000), "-"}, {Key(false, vk::Return, 1100, false, kAlt), "-"}}},
      // Wayland, as Weston and SDL did it: after a change the key comes again by itself, once
      // and then repeating, with no release; the next real press is taken for a repeat. Each
      // real press still changes full screen once.
      {"the key again by itself after a change",
       {{Down(vk::F11, 14146), "-"}, {Up(vk::F11, 14147), "full"}, {Down(vk::F11, 15521), "-"},
        {Repeat(vk::F11, 15560), "-"}, {Repeat(vk::F11, 31000), "-"}, {Up(vk::F11, 31687), "full"},
        {Down(vk::F11, 35663), "-"}, {Up(vk::F11, 35663), "full"}, {Down(vk::F11, 36162), "-"},
        {Repeat(vk::F11, 41382), "-"}, {Up(vk::F11, 41382), "full"}}},
      // Pressed, then another window took the keyboard and heard the release: the next press
      // (which the device may call a repeat) changes full screen when let go.
      {"let go unseen in another window",
       {{Down(vk::F11, 1000), "-"}, {Other(K::FocusLost, 1100), "-"}, {Up(vk::F11, 1150), "-"},
        {Repeat(vk::F11, 1500), "-"}, {Up(vk::F11, 1560), "full"}}},
  };
  for (const Case& c : cases) Play(c);
}

// The box is answered when an answering key or button is let go after being pressed while it
// was open; keys typed into it never reach the game.
TEST(InputPath, TheBoxIsAnsweredOnTheReleaseOfAPressItSaw) {
  const Case cases[] = {
      {"Return, Space and Esc, each pressed and let go",
       {OpenBox(), {InBox(Down(vk::Return, 10)), "-"}, {InBox(Up(vk::Return, 60)), "answer"},
        OpenBox(), {InBox(Down(vk::Space, 70)), "-"}, {InBox(Up(vk::Space, 90)), "answer"},
        OpenBox(), {InBox(Down(vk::Escape, 95)), "-"}, {InBox(Up(vk::Escape, 99)), "answer"}}},
      {"a key held from before the box, let go in it, answers nothing",
       {{Down(vk::Return, 10), "13@10"}, OpenBox(), {InBox(Repeat(vk::Return, 500)), "-"},
        {InBox(Up(vk::Return, 520)), "-"}, {InBox(Down(vk::Return, 600)), "-"},
        {InBox(Up(vk::Return, 640)), "answer"}}},
      {"other keys in the box do nothing, and none is the game's",
       {OpenBox(), {InBox(Down(vk::Up, 10)), "-"}, {InBox(Up(vk::Up, 20)), "-"},
        {InBox(Down(vk::Q, 30)), "-"}, {InBox(Up(vk::Q, 40)), "-"}}},
      {"keys of the game window stay the game's while the box is open",
       {OpenBox(), {Down(vk::Return, 10), "13@10"}, {Up(vk::Return, 20), "-"}}},
      {"a release after the box closed goes nowhere",
       {OpenBox(), {InBox(Down(vk::Return, 10)), "-"}, CloseBox(),
        {InBox(Up(vk::Return, 20)), "-"}}},
      {"A or Start on a pad, on release",
       {OpenBox(), {Pad(true, B::South, 10), "-"}, {Pad(false, B::South, 50), "answer"},
        OpenBox(), {Pad(true, B::Start, 60), "-"}, {Pad(false, B::Start, 90), "answer"},
        OpenBox(), {Pad(false, B::Start, 95), "-"}}},
      {"a tap answers", {OpenBox(), {Other(K::Tap, 10), "answer"}}},
      {"a swipe is no key while the box is open",
       {OpenBox(), {Other(K::Swipe, 10, vk::Up), "-"}}},
  };
  for (const Case& c : cases) Play(c);
}

// Pads as the keyboard's keys: the d-pad and stick hop, Back+Start is Space, Back+B is Esc.
TEST(InputPath, PadButtonsAndTheStickAreTheGamesKeys) {
  using pad::Axis;
  const Case cases[] = {
      {"the d-pad hops; A, B and Start alone do nothing",
       {{Pad(true, B::Up, 10), "38@10"}, {Pad(false, B::Up, 20), "-"},
        {Pad(true, B::Left, 30), "37@30"}, {Pad(false, B::Left, 40), "-"},
        {Pad(true, B::South, 50), "-"}, {Pad(true, B::East, 60), "-"}, {Pad(true, B::Start, 70), "-"}}},
      {"Back held with Start, then with B",
       {{Pad(true, B::Back, 10), "-"}, {Pad(true, B::Start, 20), "32@20"},
        {Pad(true, B::East, 30), "27@30"}, {Pad(false, B::Back, 40), "-"},
        {Pad(true, B::East, 50), "-"}}},
      {"the stick leans past the dead zone; the larger lean wins",
       {{Stick(Axis::LeftX, 15999, 10), "-"}, {Stick(Axis::LeftX, 16000, 20), "39@20"},
        {Stick(Axis::LeftY, -30000, 30), "38@30"}, {Stick(Axis::LeftY, -1000, 40), "39@40"},
        {Stick(Axis::LeftX, 0, 50), "-"}, {Stick(Axis::LeftY, 20000, 60), "40@60"}}},
      {"a pad pulled out lets go of Back",
       {{Pad(true, B::Back, 10), "-"}, {Other(K::PadGone, 20), "-"}, {Pad(true, B::Start, 30), "-"}}},
  };
  for (const Case& c : cases) Play(c);
}

// A held direction repeats like a held key: after 500 ms, then every 50 ms, marked as repeats;
// letting go, or a pad pulled out, stops it.
TEST(InputPath, AHeldPadDirectionRepeatsLikeAHeldKey) {
  InputPath path;
  std::deque<InputEvent> queue;
  EXPECT_EQ(path.next_repeat(), UINT64_MAX);
  path.take(Pad(true, B::Down, 1000), queue);
  EXPECT_EQ(path.next_repeat(), 1500u);
  EXPECT_FALSE(path.repeat_due(1499, queue));
  EXPECT_TRUE(path.repeat_due(1600, queue));
  path.take(Pad(false, B::Down, 1620), queue);
  EXPECT_FALSE(path.repeat_due(5000, queue));
  path.take(Stick(pad::Axis::LeftX, -32768, 6000), queue);
  path.take(Other(K::PadGone, 6100), queue);
  EXPECT_FALSE(path.repeat_due(9000, queue));
  std::vector<std::string> got;
  for (const InputEvent& k : queue) {
    got.push_back(std::to_string(k.key) + "@" + std::to_string(k.at) + (k.repeat ? "r" : ""));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"40@1000", "40@1500r", "40@1550r", "40@1600r",
                                           "37@6000"}));
}

// However many raw events come, the queue stays within the event loop's bound and keeps the
// newest key.
TEST(InputPath, AFloodStaysWithinTheQueuesBound) {
  InputPath path;
  std::deque<InputEvent> queue;
  for (uint64_t i = 0; i <= EventLoop::kMaxWaitingKeys + 5; ++i) path.take(Down(vk::Down, i), queue);
  path.take(Down(vk::Escape, 99999), queue);
  ASSERT_EQ(queue.size(), EventLoop::kMaxWaitingKeys);
  EXPECT_EQ(queue.back().key, vk::Escape);
}

}  // namespace
}  // namespace pondrun
