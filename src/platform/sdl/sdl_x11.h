// Everything the backend does with X11 itself, beside SDL: reading the game window's keys,
// marking the message box's window as a dialog, handing the keyboard focus where no window
// manager would, and asking whether a window manager runs and whether a graphics card draws.
// The one file that speaks Xlib, kept apart so that Xlib's names (Font, None, Bool, ...) never
// meet the game's, and left out where there is no X11 (sdl_x11_none.cpp, chosen by CMake): the
// backend holds an x11::Link only when the build has X11 and SDL runs on its X11 driver.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/input_path.h"

namespace pondrun::x11 {

// The game's virtual-key number for a key by its unshifted X key symbol (an Xlib KeySym), or 0
// for a key the game has no number for: the one table from X's keys to the game's. Letters by
// the capital's number, either case; with NumLock off (num_lock false) the number pad's 8, 2, 4
// and 6 are the arrows, with it on they have no number.
int16_t virtual_key(unsigned long keysym, bool num_lock);

// The shift state of an X key event's state bits (its `state`): 1 shift, 2 ctrl, 4 alt (X's
// first modifier), added together; the lock keys play no part.
int16_t shift_state(unsigned state);

// The game window and the message box's window, as X sees them.
class Link {
 public:
  virtual ~Link() = default;

  // True when the X server offers direct rendering (DRI3, DRI2 or NVIDIA's GLX): a graphics
  // card draws. Cheap: it asks the server, it loads no OpenGL. False on Xvfb.
  virtual bool direct_rendering() const = 0;
  // True when a window manager that follows the desktop conventions runs: someone to act on a
  // request for full screen, and to hand the keyboard focus to a new window.
  virtual bool window_manager_runs() const = 0;
  // Gives a shown window the keyboard focus when no window manager runs (with one, it decides).
  // When that window goes, the focus goes back to the window under the pointer.
  virtual void focus(SDL_Window* window) = 0;
  // Reads the game window's keys that have come since the last call to the end of out, oldest
  // first, as the input path takes them (input_path.h): pressed (with X's own mark of a held
  // key's repeat) or released, by virtual-key number and shift state, or the window losing the
  // keyboard (after which no key counts as held). Each is stamped `now`, the time they are
  // read (on the backend's clock): keys that came while the game was busy count as arriving
  // together. On the game's thread only; never blocks.
  virtual void take_keys(std::vector<RawEvent>& out, uint64_t now) = 0;
};

// The link for these two windows, or nullptr when they are not on SDL's X11 driver (always,
// in a build without X11). Marks the
// prompt's window as a dialog (call before it is first shown). The game window's keys, presses
// and releases, come on a connection of the link's own, so SDL no longer hears them: SDL would
// look through every event waiting in Xlib's queue for each release it reads (to tell a held
// key's repeats apart), and with thousands of keys waiting, taking them would cost the square of
// their number; here X marks the repeats itself. A thread of the link's own watches that
// connection and pushes an SDL event of type wake_type (once until the keys are taken) so that a
// wait for events ends when keys come.
std::unique_ptr<Link> link(SDL_Window* game, SDL_Window* prompt, uint32_t wake_type);

}  // namespace pondrun::x11
