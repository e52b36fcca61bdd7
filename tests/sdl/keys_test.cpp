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

}  // namespace
}  // namespace pondrun
