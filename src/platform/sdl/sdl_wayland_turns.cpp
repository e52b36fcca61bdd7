// The buffers' turns: what each one lacks of the picture, and what the compositor has not seen.
#include "platform/sdl/sdl_wayland_turns.h"

namespace pondrun::wayland {

void BufferTurns::reset() {
  buffers_ = {};
  made_ = 0;
  unshown_.clear();
  damage_all_ = true;
}

void BufferTurns::note(std::vector<SDL_Rect>& rects, bool& all, const std::vector<SDL_Rect>& changed) {
  if (all) return;
  if (rects.size() + changed.size() > kMostRects) {
    all = true;
    rects.clear();
    return;
  }
  rects.insert(rects.end(), changed.begin(), changed.end());
}

void BufferTurns::changed(const std::vector<SDL_Rect>& rects) {
  for (int i = 0; i < made_; ++i) {
    Buffer& b = buffers_[static_cast<size_t>(i)];
    note(b.stale, b.all_stale, rects);
  }
  note(unshown_, damage_all_, rects);
}

int BufferTurns::pick() {
  for (int i = 0; i < made_; ++i) {
    if (!buffers_[static_cast<size_t>(i)].busy) return i;
  }
  // A new buffer holds nothing yet: all_stale, as made.
  return made_ < kBuffers ? made_++ : -1;
}

BufferTurns::Turn BufferTurns::take(int buffer) {
  Buffer& b = buffers_[static_cast<size_t>(buffer)];
  Turn turn{buffer, b.all_stale, std::move(b.stale), damage_all_, std::move(unshown_)};
  b = Buffer{true, false, {}};
  unshown_.clear();
  damage_all_ = false;
  return turn;
}

void BufferTurns::released(int buffer) {
  if (buffer >= 0 && buffer < made_) buffers_[static_cast<size_t>(buffer)].busy = false;
}

}  // namespace pondrun::wayland
