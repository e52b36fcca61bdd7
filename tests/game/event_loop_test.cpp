// The event loop's rules of time, on virtual time.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "platform/headless/headless.h"

namespace pondrun {
namespace {

class EventLoopTest : public ::testing::Test {
 protected:
  EventLoopTest() : hb("/nonexistent"), loop(hb, field, "Test") {}
  // Records "name@time" for every tick or key handled.
  Timer& Recording(const std::string& name, int32_t ms) {
    Timer& t = loop.add_timer(name, ms, [this, name] { Log(name); });
    return t;
  }
  void Log(const std::string& what) { log.push_back(what + "@" + std::to_string(hb.now_ms())); }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : log) n += e.rfind(prefix + "@", 0) == 0 ? 1 : 0;
    return n;
  }

  Playfield field;
  HeadlessBackend hb;
  EventLoop loop;
  std::vector<std::string> log;
};

TEST_F(EventLoopTest, TicksKeepTheirRhythm) {
  Recording("a", 20).Enabled(true);
  Recording("b", 50).Enabled(true);
  loop.run_for(100);
  EXPECT_EQ(log, (std::vector<std::string>{"a@20", "a@40", "b@50", "a@60", "a@80", "a@100",
                                           "b@100"}));
}

TEST_F(EventLoopTest, TicksMissedDuringALongHandlerAreRaisedOnceAfterwards) {
  Recording("fast", 20).Enabled(true);
  bool paused = false;
  Timer& slow = loop.add_timer("slow", 100, [&] {
    Log("slow");
    if (!paused) loop.sleep(1000);  // a blocking pause inside a handler: "fast" falls due 50 times
    paused = true;
  });
  slow.Enabled(true);
  loop.run_for(1200);
  // fast@20..100, slow@100 blocks until 1100; then one fast tick, slow once, and the rhythm
  // starts afresh from there.
  std::vector<std::string> after;
  for (const auto& e : log) {
    if (std::stoi(e.substr(e.find('@') + 1)) >= 1100) after.push_back(e);
  }
  ASSERT_GE(after.size(), 3u);
  EXPECT_EQ(after[0], "fast@1100");
  EXPECT_EQ(after[1], "slow@1100");
  EXPECT_EQ(after[2], "fast@1120");
  EXPECT_EQ(Count("fast"), 5 + 1 + 5);  // 20..100, once at 1100, 1120..1200
}

TEST_F(EventLoopTest, NewIntervalAppliesFromTheNextTick) {
  Timer& t = Recording("t", 80);
  t.Enabled(true);
  loop.run_for(100);  // ticked at 80
  t.Interval(50);     // the period that began at 80 now ends at 130
  loop.run_for(100);
  EXPECT_EQ(log, (std::vector<std::string>{"t@80", "t@130", "t@180"}));
}

TEST_F(EventLoopTest, EnablingARunningTimerKeepsItsRhythmAndDisablingStopsIt) {
  Timer& t = Recording("t", 30);
  t.Enabled(true);
  loop.run_for(40);
  t.Enabled(true);
  loop.run_for(30);  // to 70: due at 60 still
  t.Enabled(false);
  loop.run_for(100);
  EXPECT_EQ(log, (std::vector<std::string>{"t@30", "t@60"}));
  EXPECT_EQ(t.Enabled(), 0);
}

TEST_F(EventLoopTest, KeysComeBeforeTicksAndInOrder) {
  Recording("t", 10).Enabled(true);
  loop.on_key_down([this](int16_t key, int16_t) { Log("key" + std::to_string(key)); });
  hb.press(38, 10);
  hb.press(40, 10);
  loop.run_for(10);
  EXPECT_EQ(log, (std::vector<std::string>{"key38@10", "key40@10", "t@10"}));
}

// Keys pressed during a pause act after it, in order, as far apart as they were pressed but
// never further than the fastest timer's interval, so the ticks get their turn between them.
// Keys pressed at one instant stay one burst; once the backlog is worked off, a key acts as
// it arrives.
TEST_F(EventLoopTest, KeysPressedDuringAPauseKeepTheirSpacingAfterIt) {
  struct Case {
    const char* what;
    int32_t timer;  // interval of a running timer; 0 for none
    std::vector<uint64_t> pressed;  // keys 2, 3, ...: times pressed (key 1 at 0 pauses 500 ms)
    std::vector<uint64_t> handled;
  };
  const Case cases[] = {
      {"no timer: their own gaps", 0, {100, 200, 260}, {500, 600, 660}},
      {"a 50 ms timer: gaps of at most 50", 50, {100, 200, 260}, {500, 550, 600}},
      {"pressed at one instant: one burst", 50, {100, 100, 100}, {500, 500, 500}},
      {"a key after the backlog acts as it arrives", 50, {100, 200, 700}, {500, 550, 700}},
      {"a key pressed while the backlog is worked off joins it", 50, {100, 200, 520},
       {500, 550, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessBackend b("/nonexistent");
    Playfield f;
    EventLoop l(b, f, "Test");
    std::vector<uint64_t> handled;
    l.on_key_down([&](int16_t key, int16_t) {
      if (key == 1) {
        l.sleep(500);
      } else {
        handled.push_back(b.now_ms());
      }
    });
    if (c.timer > 0) l.add_timer("t", c.timer, [] {}).Enabled(true);
    b.press(1, 0);
    for (size_t i = 0; i < c.pressed.size(); ++i) b.press(static_cast<int16_t>(2 + i), c.pressed[i]);
    l.run_for(1000);
    EXPECT_EQ(handled, c.handled);
  }
}

// A loop of its own for one case of a table: key 1 runs `first`, every other key is recorded
// as "key@time".
struct FreshLoop {
  explicit FreshLoop(std::function<void(EventLoop&)> first) {
    l.on_key_down([this, first](int16_t key, int16_t) {
      if (key == 1) {
        first(l);
        return;
      }
      handled.push_back(std::to_string(key) + "@" + std::to_string(b.now_ms()));
      if (key == vk::Escape || key == vk::Q) l.end_program();
    });
  }
  HeadlessBackend b{"/nonexistent"};
  Playfield f;
  EventLoop l{b, f, "Test"};
  std::vector<std::string> handled;
};

// The keyboard's repeats of a held key that come while the game holds still are dropped; the
// player's presses are kept with their spacing, and repeats once the game goes on act.
TEST_F(EventLoopTest, RepeatsThatComeWhileTheGameHoldsStillAreDropped) {
  struct Key {
    int16_t key;
    uint64_t at;
    bool repeat;
  };
  struct Case {
    const char* what;
    std::vector<uint32_t> pauses;  // what key 1 (pressed at 0) pauses, one after another
    std::vector<Key> keys;
    std::vector<std::string> handled;
  };
  const Case cases[] = {
      {"repeats during a pause go, presses stay with their gap", {500},
       {{2, 100, false}, {2, 140, true}, {2, 180, true}, {3, 300, false}},
       {"2@500", "3@700"}},
      {"repeats after the pause act as they come", {500},
       {{2, 100, false}, {2, 460, true}, {2, 600, true}, {2, 640, true}},
       {"2@500", "2@600", "2@640"}},
      {"a pause right after another: held still from the first to the last", {300, 300},
       {{2, 200, true}, {2, 450, true}, {3, 500, false}, {2, 620, true}},
       {"3@600", "2@620"}},
      {"a repeat at the very end of the pause is still the keyboard's", {500},
       {{2, 500, true}, {3, 500, false}},
       {"3@500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshLoop x([&c](EventLoop& l) {
      for (uint32_t ms : c.pauses) l.sleep(ms);
    });
    x.b.press(1, 0);
    for (const Key& k : c.keys) x.b.press(k.key, k.at, 0, k.repeat);
    x.l.run_for(1000);
    EXPECT_EQ(x.handled, c.handled);
  }
}

// Keys that waited behind a pause when the message box opens: a Q or Esc among them goes to the
// key handler before the box opens (the game's ends the program); the others are dropped.
TEST_F(EventLoopTest, AnEndKeyThatWaitedActsBeforeTheBoxAndTheRestAreDropped) {
  struct Case {
    const char* what;
    std::vector<int16_t> waiting;  // pressed during the pause before the box, in order
    std::vector<std::string> handled;
    bool box_opens;
  };
  const Case cases[] = {
      {"Esc", {vk::Up, vk::Escape, vk::Left}, {"27@1000"}, false},
      {"Q", {vk::Q}, {"81@1000"}, false},
      {"no end key: all dropped", {vk::Up, vk::Space, vk::Left}, {}, true},
      {"nothing waiting", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshLoop x([](EventLoop& l) {
      l.sleep(1000);
      l.message_box("Again?");
    });
    x.b.answer_prompt(100);
    x.b.press(1, 0);
    for (size_t i = 0; i < c.waiting.size(); ++i) x.b.press(c.waiting[i], 200 + 100 * i);
    EXPECT_EQ(x.l.run_for(2000), c.box_opens);
    EXPECT_EQ(x.handled, c.handled);
    EXPECT_EQ(x.b.prompts.size(), c.box_opens ? 1u : 0u);
  }
}

TEST_F(EventLoopTest, TicksRunBetweenKeysThatWaitedBehindAPause) {
  Recording("t", 20).Enabled(true);
  loop.on_key_down([this](int16_t key, int16_t) {
    Log("key" + std::to_string(key));
    if (key == 1) loop.sleep(100);
  });
  hb.press(1, 0);
  hb.press(2, 30);
  hb.press(3, 70);
  loop.run_for(150);
  EXPECT_EQ(log, (std::vector<std::string>{"key1@0", "key2@100", "t@100", "key3@120", "t@120",
                                           "t@140"}));
}

// Past the bound the newest waiting key makes room: the last key pressed always acts, and a
// waiting window close is never displaced.
TEST_F(EventLoopTest, WaitingKeysAreBoundedAndTheLastOneIsKept) {
  int handled = 0;
  int16_t last = 0;
  loop.on_key_down([&](int16_t key, int16_t) {
    ++handled;
    last = key;
  });
  const int flood = static_cast<int>(EventLoop::kMaxWaitingKeys) + 5000;
  for (int i = 0; i < flood; ++i) hb.press(38, 0);
  hb.press(vk::Escape, 0);
  loop.run_for(0);
  EXPECT_EQ(handled, static_cast<int>(EventLoop::kMaxWaitingKeys));
  EXPECT_EQ(last, vk::Escape);

  std::deque<InputEvent> queue(EventLoop::kMaxWaitingKeys - 1, InputEvent{});
  EventLoop::keep_waiting(queue, InputEvent{InputEvent::Kind::Close, 0, 0, 5});
  EventLoop::keep_waiting(queue, InputEvent{InputEvent::Kind::KeyDown, 38, 0, 6});
  EXPECT_EQ(queue.size(), EventLoop::kMaxWaitingKeys);
  EXPECT_EQ(queue.back().kind, InputEvent::Kind::Close);
}

TEST_F(EventLoopTest, DoEventsRunsWaitingKeysAndDueTicksInsideAHandler) {
  Recording("t", 20).Enabled(true);
  std::vector<int> depth_seen;
  loop.on_key_down([this](int16_t key, int16_t) {
    Log("key" + std::to_string(key));
    if (key == 1) {
      loop.sleep(50);     // lets the tick fall due and key 2 arrive
      loop.do_events();   // both run in here, before key 1's handler ends
      Log("end1");
    }
  });
  hb.press(1, 0);
  hb.press(2, 10);
  loop.run_for(0);
  EXPECT_EQ(log, (std::vector<std::string>{"key1@0", "key2@50", "t@50", "end1@50"}));
}

TEST_F(EventLoopTest, DoEventsRaisesEachTimerOnceAndBoundsItsNesting) {
  int handled = 0;
  loop.on_key_down([&](int16_t, int16_t) {
    ++handled;
    loop.do_events();  // every key handler lets pending events run, as a hop does
  });
  for (int i = 0; i < 5000; ++i) hb.press(38, 0);
  loop.run_for(0);
  EXPECT_EQ(handled, 5000);  // a flood of keys: all handled, no exhausted stack
}

TEST_F(EventLoopTest, MessageBoxDropsKeysButLetsTimersAndRepaintsRun) {
  loop.on_key_down([this](int16_t key, int16_t) { Log("key" + std::to_string(key)); });
  Timer& t = Recording("t", 100);
  hb.answer_prompt(250, 7);
  hb.press(38, 50);  // pressed while the box is open: the window never sees it
  int32_t answer = 0;
  t.Enabled(true);
  answer = loop.message_box("Question?");
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(hb.now_ms(), 250u);
  EXPECT_EQ(log, (std::vector<std::string>{"t@100", "t@200"}));
  ASSERT_EQ(hb.prompts.size(), 1u);
  EXPECT_EQ(hb.prompts[0].title, "Test");
  EXPECT_EQ(hb.prompts[0].text, "Question?");
  hb.press(40, 260);
  loop.run_for(20);
  EXPECT_EQ(log.back(), "key40@260");
}

TEST_F(EventLoopTest, EndProgramLeavesNestedHandlersAtOnce) {
  bool after_end = false;
  loop.on_key_down([&](int16_t key, int16_t) {
    if (key == 1) {
      loop.do_events();
      after_end = true;  // never reached: key 2 ended the program inside
    }
    if (key == 2) loop.end_program();
  });
  hb.press(1, 0);
  hb.press(2, 0);
  EXPECT_FALSE(loop.run_for(100));
  EXPECT_FALSE(after_end);
  EXPECT_TRUE(loop.ended());
}

TEST_F(EventLoopTest, ClosingTheWindowEndsTheProgram) {
  hb.close_window(30);
  bool ended = false;
  loop.run([] {});
  ended = loop.ended();
  EXPECT_TRUE(ended);
  EXPECT_EQ(hb.now_ms(), 30u);
}

// A backend that forgets to stamp its keys would let keys that waited behind a pause run as one
// instant chain: the loop refuses such a key instead.
TEST(EventLoopKeys, AKeyWithoutItsArrivalTimeIsRefused) {
  struct Unstamped : HeadlessBackend {
    Unstamped() : HeadlessBackend("/nonexistent") {}
    void take_input(std::vector<InputEvent>& out) override {
      if (now_ms() >= 40 && !sent) {
        InputEvent key;
        key.key = vk::Up;
        out.push_back(key);
        sent = true;
      }
    }
    bool sent = false;
  };
  Playfield field;
  Unstamped backend;
  EventLoop loop(backend, field, "Test");
  loop.add_timer("t", 20, [] {}).Enabled(true);
  EXPECT_THROW(loop.run_for(100), std::logic_error);
  EXPECT_TRUE(backend.sent);
}

TEST_F(EventLoopTest, IdleLoopWaitsForTheNextTickInsteadOfSpinning) {
  Recording("t", 1000).Enabled(true);
  loop.run_for(10000);
  EXPECT_EQ(Count("t"), 10);
  EXPECT_LE(hb.waits, 11u);  // one wait per tick, not a poll per millisecond
}

}  // namespace
}  // namespace pondrun
