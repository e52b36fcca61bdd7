// The one table from X's keys to the game's: every key the game may see read from X, the ones
// it must not, the number pad by NumLock, and the shift state from X's modifier bits.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_x11.h"

// After GoogleTest's headers: X's names (None, ...) are macros that would clash with its own.
#include <X11/X.h>
#include <X11/keysym.h>

namespace pondrun {
namespace {

TEST(X11Keys, KnownKeysGetTheirVirtualKeyNumbers) {
  struct Case {
    unsigned long keysym;
    int16_t vk;
  };
  const Case cases[] = {
      {XK_Left, vk::Left},    {XK_Up, vk::Up},          {XK_Right, vk::Right},
      {XK_Down, vk::Down},    {XK_space, vk::Space},    {XK_Escape, vk::Escape},
      {XK_q, vk::Q},          {XK_Q, vk::Q},            {XK_a, 65},
      {XK_z, 90},             {XK_A, 65},               {XK_Z, 90},
      {XK_0, 48},             {XK_5, 53},               {XK_9, 57},
      {XK_Return, 13},        {XK_KP_Enter, 13},        {XK_BackSpace, 8},
      {XK_Tab, 9},            {XK_Shift_L, 16},         {XK_Shift_R, 16},
      {XK_Control_L, 17},     {XK_Control_R, 17},       {XK_Alt_L, 18},
      {XK_Alt_R, 18},         {XK_F1, 112},             {XK_F11, vk::F11},
      {XK_F12, 123},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(x11::virtual_key(c.keysym, false), c.vk) << "keysym " << c.keysym;
    // NumLock changes nothing off the number pad.
    EXPECT_EQ(x11::virtual_key(c.keysym, true), c.vk) << "keysym " << c.keysym;
  }
}

TEST(X11Keys, KeysWithoutANumberAreSkipped) {
  // Neighbours of the ranges, punctuation, the number pad's other keys, keys past F12, the
  // lock keys and the system key.
  const unsigned long unknown[] = {XK_F13,   XK_KP_5,     XK_KP_Begin, XK_KP_0,  XK_KP_Insert,
                                   XK_Delete, XK_comma,   XK_minus,    XK_slash, XK_bracketleft,
                                   XK_grave, XK_braceleft, XK_at,      XK_Caps_Lock,
                                   XK_Num_Lock, XK_Super_L, XK_Menu,   NoSymbol};
  for (unsigned long keysym : unknown) {
    EXPECT_EQ(x11::virtual_key(keysym, false), 0) << "keysym " << keysym;
    EXPECT_EQ(x11::virtual_key(keysym, true), 0) << "keysym " << keysym;
  }
}

// The number pad's 8, 2, 4 and 6 are arrows with NumLock off and nothing with it on, by either
// of the names a layout may list first for them.
TEST(X11Keys, NumberPadArrowsByNumLock) {
  struct Case {
    unsigned long keysym;
    int16_t vk_without_num_lock;
  };
  const Case cases[] = {
      {XK_KP_Up, vk::Up},     {XK_KP_8, vk::Up},     {XK_KP_Down, vk::Down},
      {XK_KP_2, vk::Down},    {XK_KP_Left, vk::Left}, {XK_KP_4, vk::Left},
      {XK_KP_Right, vk::Right}, {XK_KP_6, vk::Right},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(x11::virtual_key(c.keysym, false), c.vk_without_num_lock) << "keysym " << c.keysym;
    EXPECT_EQ(x11::virtual_key(c.keysym, true), 0) << "keysym " << c.keysym;
  }
}

TEST(X11Keys, ShiftStateAddsShiftCtrlAlt) {
  struct Case {
    unsigned state;
    int16_t shift;
  };
  const Case cases[] = {
      {0, 0},
      {ShiftMask, 1},
      {ControlMask, 2},
      {Mod1Mask, 4},
      {ShiftMask | ControlMask | Mod1Mask, 7},
      // Caps Lock, NumLock (usually the second modifier), the system key and mouse buttons
      // play no part.
      {LockMask | Mod2Mask | Mod4Mask | Button1Mask, 0},
      {LockMask | ControlMask, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(x11::shift_state(c.state), c.shift) << c.state;
}

}  // namespace
}  // namespace pondrun
