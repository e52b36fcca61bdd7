// The arrival of keys SDL passes on: those read in one look at its queue count as arriving
// together, however long SDL takes over each of them; those of later looks keep their own time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_input.h"

namespace pondrun {
namespace {

// How far the backend's clock moves on each time it is read: as if SDL took that long to pass
// on each event (Wine hands every key through its server).
constexpr uint64_t kClockStepMs = 5;
constexpr uint64_t kClockStart = 1'000'000;

class SdlInputLookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SdlInput::Host host;
    host.now = [this] { return clock_ += kClockStepMs; };
    input_ = std::make_unique<SdlInput>(std::move(host));
  }
  void TearDown() override {
    input_.reset();
    SDL_Quit();
  }

  // Keys that wait in SDL's queue for the next look, as keys wait in the system's queue: pushed
  // from a thread of their own, since the input files the keys of its own thread at once.
  static void keys_wait(const std::vector<SDL_Keycode>& keys) {
    std::thread pusher([&keys] {
      for (SDL_Keycode key : keys) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
      }
    });
    pusher.join();
  }

  // One look at the queue: the input it hands to the game; from and to: the clock before and
  // after it.
  std::vector<InputEvent> look(uint64_t& from, uint64_t& to) {
    from = clock_;
    std::vector<InputEvent> in;
    input_->take_input(in);
    to = clock_;
    return in;
  }

  uint64_t clock_ = kClockStart;
  std::unique_ptr<SdlInput> input_;
};

TEST_F(SdlInputLookTest, KeysReadInOneLookArriveTogetherAndLaterLooksKeepTheirTime) {
  struct Burst {
    std::vector<SDL_Keycode> keys;
    std::vector<int16_t> want;
  };
  const Burst bursts[] = {
      {{SDLK_LEFT, SDLK_UP, SDLK_UP, SDLK_UP, SDLK_UP, SDLK_UP},
       {vk::Left, vk::Up, vk::Up, vk::Up, vk::Up, vk::Up}},
      {{SDLK_UP}, {vk::Up}},
      {{SDLK_RIGHT, SDLK_DOWN}, {vk::Right, vk::Down}},
  };
  uint64_t previous = 0;
  for (const Burst& burst : bursts) {
    SCOPED_TRACE(burst.keys.size());
    keys_wait(burst.keys);
    uint64_t from = 0, to = 0;
    const std::vector<InputEvent> in = look(from, to);
    ASSERT_EQ(in.size(), burst.want.size());
    for (size_t i = 0; i < in.size(); ++i) {
      EXPECT_EQ(in[i].key, burst.want[i]) << "key " << i;
      EXPECT_EQ(in[i].at, in[0].at) << "key " << i << " stamped apart from the first";
    }
    // Stamped within the look, each look later than the one before.
    EXPECT_GT(in[0].at, from);
    EXPECT_LE(in[0].at, to);
    EXPECT_GT(in[0].at, previous);
    previous = to;
  }
  uint64_t from = 0, to = 0;
  EXPECT_TRUE(look(from, to).empty()) << "a key handed over twice";
}

}  // namespace
}  // namespace pondrun
