// Key translation: every key the game may see, and the ones it must not.
#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"
#include "platform/sdl/sdl_keys.h"

namespace pondrun {
namespace {

TEST(SdlKeys, KnownKeysGetTheirVirtualKeyNumbers) {
  struct Case {
    SDL_Keycode key;
    int16_t vk;
  };
  const Case cases[] = {
      {SDLK_LEFT, vk::Left},  {SDLK_UP, vk::Up},         {SDLK_RIGHT, vk::Right},
      {SDLK_DOWN, vk::Down},  {SDLK_SPACE, vk::Space},   {SDLK_ESCAPE, vk::Escape},
      {SDLK_a, 65},           {SDLK_q, vk::Q},           {SDLK_z, 90},
      {SDLK_0, 48},           {SDLK_5, 53},              {SDLK_9, 57},
      {SDLK_RETURN, 13},      {SDLK_KP_ENTER, 13},       {SDLK_BACKSPACE, 8},
      {SDLK_TAB, 9},          {SDLK_LSHIFT, 16},         {SDLK_RSHIFT, 16},
      {SDLK_LCTRL, 17},       {SDLK_RCTRL, 17},          {SDLK_LALT, 18},
      {SDLK_RALT, 18},        {SDLK_F1, 112},            {SDLK_F12, 123},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(virtual_key(c.key), c.vk) << SDL_GetKeyName(c.key);
  }
}

TEST(SdlKeys, KeysWithoutANumberAreSkipped) {
  // Neighbours of the mapped ranges, capital letters (SDL never sends them), the number pad's
  // digits with NumLock on, punctuation and keys past F12.
  const SDL_Keycode unknown[] = {SDLK_F13,  SDLK_KP_5,   SDLK_KP_0, SDLK_DELETE, SDLK_COMMA,
                                 SDLK_MINUS, SDLK_SLASH, 'A',       'Z',         '[',
                                 '`',        '{',        SDLK_CAPSLOCK, SDLK_LGUI, SDLK_UNKNOWN};
  for (SDL_Keycode key : unknown) EXPECT_EQ(virtual_key(key), 0) << key;
  for (SDL_Keycode key : {SDLK_KP_8, SDLK_KP_2, SDLK_KP_4, SDLK_KP_6, SDLK_KP_5}) {
    EXPECT_EQ(virtual_key(key, KMOD_NUM), 0) << SDL_GetKeyName(key);
  }
}

// With NumLock off the number pad's arrows are arrows, whatever else is held.
TEST(SdlKeys, NumberPadArrowsWithNumLockOff) {
  struct Case {
    SDL_Keycode key;
    uint16_t mod;
    int16_t vk;
  };
  const Case cases[] = {
      {SDLK_KP_8, KMOD_NONE, vk::Up},     {SDLK_KP_2, KMOD_NONE, vk::Down},
      {SDLK_KP_4, KMOD_NONE, vk::Left},   {SDLK_KP_6, KMOD_NONE, vk::Right},
      {SDLK_KP_8, KMOD_LSHIFT, vk::Up},   {SDLK_KP_4, KMOD_CAPS | KMOD_LCTRL, vk::Left},
      {SDLK_UP, KMOD_NUM, vk::Up},        {SDLK_KP_ENTER, KMOD_NUM, 13},
  };
  for (const Case& c : cases) EXPECT_EQ(virtual_key(c.key, c.mod), c.vk) << SDL_GetKeyName(c.key);
}

TEST(SdlKeys, ShiftStateAddsShiftCtrlAlt) {
  struct Case {
    uint16_t mod;
    int16_t state;
  };
  const Case cases[] = {
      {KMOD_NONE, 0},
      {KMOD_LSHIFT, 1},
      {KMOD_RSHIFT, 1},
      {KMOD_LCTRL, 2},
      {KMOD_RALT, 4},
      {KMOD_LSHIFT | KMOD_RCTRL | KMOD_LALT, 7},
      // Lock keys and the system key play no part.
      {KMOD_CAPS | KMOD_NUM | KMOD_GUI, 0},
      {KMOD_CAPS | KMOD_LCTRL, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(shift_state(c.mod), c.state) << c.mod;
}

// The full-screen key, as a series of key events: which of them change full screen.
TEST(FullScreenKey, OncePerPressAndNothingWhileTheWindowSettles) {
  struct Event {
    bool down;
    bool repeat;
    uint64_t at;
    bool changes;
  };
  struct Case {
    const char* what;
    uint64_t settle_ms;
    std::vector<Event> events;
  };
  const Case cases[] = {
      {"two presses, each let go", 0,
       {{true, false, 1000, true}, {false, false, 1080, false},
        {true, false, 1200, true}, {false, false, 1260, false}}},
      {"a held key changes once, however long it repeats", 0,
       {{true, false, 1000, true}, {true, true, 1400, false}, {true, true, 1430, false},
        {true, true, 2400, false}, {true, true, 3390, false}, {false, false, 3400, false}}},
      {"a repeat long after the key was last seen is a press whose release was lost", 0,
       {{true, false, 1000, true}, {true, true, 2500, true}, {false, false, 2600, false}}},
      // Wayland: pressed and let go, then the key again by itself 450 ms later and its
      // repeats; the next press amid those repeats is taken for one of them, the one after
      // changes.
      {"a press by itself right after a change changes nothing", 600,
       {{true, false, 7333, true}, {false, false, 7334, false}, {true, false, 7786, false},
        {true, true, 7820, false}, {true, true, 8400, false}, {true, true, 9000, false},
        {true, true, 9010, false}, {false, false, 9030, false},
        {true, false, 24000, true}, {false, false, 24090, false}}},
      {"presses after the settle time change again", 600,
       {{true, false, 1000, true}, {false, false, 1050, false},
        {true, false, 1600, true}, {false, false, 1650, false},
        {true, false, 2000, false}, {false, false, 2050, false}}},
  };
  for (const Case& c : cases) {
    FullScreenKey key(c.settle_ms);
    for (const Event& e : c.events) {
      EXPECT_EQ(key.changes(e.down, e.repeat, e.at), e.changes) << c.what << ", at " << e.at;
    }
  }
}

}  // namespace
}  // namespace pondrun
