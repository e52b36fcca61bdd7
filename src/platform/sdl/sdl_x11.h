// The little the backend does with X11 itself, beside SDL: marking a window as a dialog, telling
// which window a key was typed into, and keeping the input focus where it was. Kept apart so
// that Xlib's names (Font, None, Bool, ...) never meet the game's. Every function does nothing
// (or answers 0) on another video driver.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace pondrun::x11 {

// The X window behind an SDL window; 0 when the window is not on the X11 driver.
uint64_t window_of(SDL_Window* window);

// For an SDL_SYSWMEVENT that carries a key press or release: the X window the key was sent to.
// 0 for every other event. SDL itself files key events under the window that has its keyboard
// focus, which is not where a key sent to one window in particular went.
uint64_t key_window(const SDL_Event& event);

// -1 when the event is no raw X key event, else 1 when Alt was down at that key, 0 when not.
// The X event's own record of the modifiers, right even when SDL missed a key's release.
int key_alt(const SDL_Event& event);

// True when the window is on X11 and no window manager runs there: nobody would act on a
// request for full screen.
bool without_window_manager(SDL_Window* window);

// True when the X server offers direct rendering (DRI3, DRI2 or NVIDIA's GLX): a graphics card
// draws. Cheap: it asks the server, it loads no OpenGL. False on other drivers and on Xvfb.
bool direct_rendering(SDL_Window* window);

// Stops the X server from sending key releases to the window. The game reads key presses
// only, and SDL looks through every event waiting in Xlib's queue for each release it reads
// (to tell a held key's repeats apart): with thousands of keys waiting that search made taking
// them cost the square of their number.
void ignore_key_releases(SDL_Window* window);

// Sets _NET_WM_WINDOW_TYPE to _NET_WM_WINDOW_TYPE_DIALOG. Call before the window is shown.
void mark_as_dialog(SDL_Window* window);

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
  uint64_t focus_ = 0;
  int revert_to_ = 0;
};

}  // namespace pondrun::x11
