// A bare Wayland window's pixels in shared memory of our own (wl_shm): the software drawing path
// on Wayland, where SDL gives a window no surface, without any graphics library.
#pragma once

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sdl/sdl_wayland_turns.h"

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_registry;
struct wl_shm;
struct wl_shm_pool;
struct wl_surface;

namespace pondrun::wayland {

// Shows frames in one bare window (sdl_wayland.h) through up to three shared-memory buffers of
// the window's size in pixels, handed to the compositor in turn: a frame is drawn straight into
// a buffer the compositor has released, brought up to date from the one shown last, which is
// then attached, its changes damaged, and committed. Its Wayland objects answer on a private event queue, so SDL's
// own dispatching never sees them. Used on the thread of SDL's events; destroyed before its
// window.
class ShmPresenter {
 public:
  // A presenter for a bare window; nullptr for any other window, when the compositor offers no
  // shared memory, or without the Wayland client library.
  static std::unique_ptr<ShmPresenter> attach(SDL_Window* window);
  ~ShmPresenter();
  ShmPresenter(const ShmPresenter&) = delete;
  ShmPresenter& operator=(const ShmPresenter&) = delete;

  // The window's size in device pixels; false while nothing can be shown there: the window is
  // hidden (not yet configured) or its compositor went away.
  bool size(int& width, int& height) const;
  // The buffer to draw the next frame into (width x height 0xAARRGGBB words, a row after
  // another, the size size() gave), holding the picture shown last everywhere but in `changed`,
  // which the caller draws before show(). nullptr when nothing can be shown now (hidden, the
  // display lost, or the compositor still holding every buffer after kWaitForRelease): the
  // caller then draws everything the next time. A frame of another size is drawn whole.
  uint32_t* begin(int width, int height, const std::vector<SDL_Rect>& changed);
  // Hands the buffer of begin() to the compositor: attached, its changes damaged, committed.
  void show();
  // The whole of `picture` (`pitch` words a row) shown, through begin() and show().
  void present(const uint32_t* picture, int width, int height, int pitch);

 private:
  // A buffer of the pool: the compositor's name for it, and its pixels.
  struct Buffer {
    wl_buffer* id = nullptr;
    uint32_t* pixels = nullptr;
  };

  ShmPresenter(SDL_Window* window, wl_display* display, wl_surface* surface);
  bool bind_shm();
  bool make_pool(int width, int height);
  void drop_pool();
  int free_buffer();
  void read_releases(int timeout_ms);
  void copy(const Buffer& b, const uint32_t* picture, int pitch, const SDL_Rect& r) const;
  void damage(const SDL_Rect& r);
  static void released(void* presenter, wl_buffer* buffer);

  SDL_Window* window_;
  wl_display* display_;
  wl_surface* surface_;
  wl_event_queue* queue_ = nullptr;
  wl_display* display_on_queue_ = nullptr;  // the display's wrapper whose objects use queue_
  wl_registry* registry_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_shm_pool* pool_ = nullptr;
  int fd_ = -1;
  void* memory_ = nullptr;
  size_t bytes_ = 0;
  int width_ = 0, height_ = 0;  // the buffers' size
  BufferTurns turns_;
  BufferTurns::Turn turn_;  // of the buffer begin() gave, until show()
  int shown_ = -1;          // the buffer committed last, which holds the whole picture
  std::array<Buffer, BufferTurns::kBuffers> buffers_;
};

}  // namespace pondrun::wayland
