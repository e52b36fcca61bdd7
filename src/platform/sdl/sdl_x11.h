// Everything the backend does with X11 itself, beside SDL: marking the message box's window as a
// dialog, telling which window a key was typed into, asking whether a window manager runs and
// whether a graphics card draws. The one file that speaks Xlib, kept apart so that Xlib's names
// (Font, None, Bool, ...) never meet the game's, and left out where there is no X11: the backend
// holds an x11::Link only when the build has X11 (PONDRUN_X11) and SDL runs on its X11 driver.
#pragma once

#include <SDL.h>

#include <memory>

namespace pondrun::x11 {

// The game window and the message box's window, as X sees them.
class Link {
 public:
  virtual ~Link() = default;

  // True when the X server offers direct rendering (DRI3, DRI2 or NVIDIA's GLX): a graphics
  // card draws. Cheap: it asks the server, it loads no OpenGL. False on Xvfb.
  virtual bool direct_rendering() const = 0;
  // True when a window manager that follows the desktop conventions runs: someone to act on a
  // request for full screen.
  virtual bool window_manager_runs() const = 0;

  // For an SDL_SYSWMEVENT that carries a key press or release: true, with whether the key was
  // sent to the message box's window and whether Alt was down at it (the X event's own record
  // of the modifiers, right even when SDL missed a key's release). False for every other event.
  // SDL itself files key events under the window that has its keyboard focus, which is not
  // where a key sent to one window in particular went.
  virtual bool raw_key(const SDL_Event& event, bool& to_prompt, bool& alt) const = 0;
};

// The link for these two windows, or nullptr when they are not on SDL's X11 driver. Marks the
// prompt's window as a dialog (call before it is first shown), and stops the X server from
// sending key releases to the game window: the game reads key presses only, and SDL looks
// through every event waiting in Xlib's queue for each release it reads (to tell a held key's
// repeats apart), so with thousands of keys waiting that search made taking them cost the square
// of their number.
std::unique_ptr<Link> link(SDL_Window* game, SDL_Window* prompt);

// The X input focus, taken while no window manager runs. Without one, SDL gives the focus to
// every window it shows (nobody else would); put() hands it back to where it was.
class SavedFocus {
 public:
  // Takes the focus of the display of window, when no window manager runs there.
  explicit SavedFocus(SDL_Window* window);
  // Gives the focus back; nothing when there was nothing taken.
  void put() const;

 private:
  void* display_ = nullptr;
  unsigned long focus_ = 0;
  int revert_to_ = 0;
};

}  // namespace pondrun::x11
