// Which buffer a window's next frame goes into, what must be copied into it and what the
// compositor must be told changed, for a picture kept in memory shown through buffers that the
// compositor holds in turn (sdl_wayland_shm.h). No Wayland here, so it is tested alone.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <vector>

namespace pondrun::wayland {

class BufferTurns {
 public:
  static constexpr int kBuffers = 3;
  // More rectangles than this waiting for one buffer: the whole buffer is copied instead.
  static constexpr size_t kMostRects = 64;

  // What showing the picture in one buffer takes.
  struct Turn {
    int buffer = -1;
    bool copy_all = false;       // copy the whole picture into it, else only `copy`
    std::vector<SDL_Rect> copy;  // where the buffer differs from the picture
    bool damage_all = false;     // tell the compositor that everything changed, else `damage`
    std::vector<SDL_Rect> damage;  // what changed since the last commit
  };

  // The buffers are made anew (a new size): each is copied whole, everything is damaged.
  void reset();
  // The window was hidden: what it shows next is damaged whole.
  void hidden() { damage_all_ = true; }
  // The picture changed in `rects` since the last call.
  void changed(const std::vector<SDL_Rect>& rects);
  // The buffer to show the picture in next: one the compositor has released, else a new one
  // while fewer than kBuffers are made; -1 when the compositor holds all of them.
  int pick();
  // Buffers made so far: pick() returned each index below this once first.
  int made() const { return made_; }
  // Hands `buffer` (from pick()) to the compositor: what to copy and damage for it.
  Turn take(int buffer);
  // The compositor released `buffer`.
  void released(int buffer);
  bool busy(int buffer) const { return buffers_[static_cast<size_t>(buffer)].busy; }

 private:
  struct Buffer {
    bool busy = false;
    bool all_stale = true;
    std::vector<SDL_Rect> stale;
  };
  static void note(std::vector<SDL_Rect>& rects, bool& all, const std::vector<SDL_Rect>& changed);

  std::array<Buffer, kBuffers> buffers_;
  int made_ = 0;
  std::vector<SDL_Rect> unshown_;
  bool damage_all_ = true;
};

}  // namespace pondrun::wayland
