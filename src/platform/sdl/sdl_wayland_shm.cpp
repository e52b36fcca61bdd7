// A bare Wayland window drawn from shared memory: a pool of buffers, handed to the compositor in
// turn, on an event queue of our own.
#include "platform/sdl/sdl_wayland_shm.h"

#include <SDL_syswm.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/sdl/sdl_wayland.h"

namespace pondrun::wayland {

namespace {

// The longest a present waits for the compositor to release a buffer: it releases one as soon
// as it has taken the next, a few milliseconds; one that holds all three is stuck or gone, and
// the frame waits for the next present.
constexpr auto kWaitForRelease = std::chrono::milliseconds(100);
// wl_surface.damage_buffer came with version 4 of wl_surface.
constexpr uint32_t kDamageBufferSince = 4;

void global_added(void* data, wl_registry* registry, uint32_t name, const char* interface,
                  uint32_t) {
  auto* shm = static_cast<wl_shm**>(data);
  if (!*shm && std::strcmp(interface, wl_shm_interface.name) == 0) {
    *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}
void global_removed(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{global_added, global_removed};

}  // namespace

void ShmPresenter::released(void* presenter, wl_buffer* buffer) {
  auto* p = static_cast<ShmPresenter*>(presenter);
  for (int i = 0; i < p->turns_.made(); ++i) {
    if (p->buffers_[static_cast<size_t>(i)].id == buffer) p->turns_.released(i);
  }
}

std::unique_ptr<ShmPresenter> ShmPresenter::attach(SDL_Window* window) {
  if (!window || !is_bare(window)) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
      !info.info.wl.display || !info.info.wl.surface) {
    return nullptr;
  }
  std::unique_ptr<ShmPresenter> p(new ShmPresenter(window, info.info.wl.display, info.info.wl.surface));
  if (!p->bind_shm()) return nullptr;
  return p;
}

ShmPresenter::ShmPresenter(SDL_Window* window, wl_display* display, wl_surface* surface)
    : window_(window), display_(display), surface_(surface) {}

ShmPresenter::~ShmPresenter() {
  drop_pool();
  if (shm_) wl_shm_destroy(shm_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_on_queue_) wl_proxy_wrapper_destroy(display_on_queue_);
  if (queue_) wl_event_queue_destroy(queue_);
}

bool ShmPresenter::bind_shm() {
  // The registry, and so wl_shm, its pools and buffers, answer on our queue only.
  queue_ = wl_display_create_queue(display_);
  if (!queue_) return false;
  display_on_queue_ = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  if (!display_on_queue_) return false;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(display_on_queue_), queue_);
  registry_ = wl_display_get_registry(display_on_queue_);
  if (!registry_) return false;
  wl_registry_add_listener(registry_, &kRegistryListener, &shm_);
  if (wl_display_roundtrip_queue(display_, queue_) < 0) return false;
  return shm_ != nullptr;
}

bool ShmPresenter::make_pool(int width, int height) {
  drop_pool();
  const size_t frame = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  // Room for every buffer at once; pages only count once a buffer is drawn into.
  const size_t bytes = frame * BufferTurns::kBuffers;
  if (frame == 0 || bytes > static_cast<size_t>(INT32_MAX)) return false;
  fd_ = memfd_create("pondrun-window", MFD_CLOEXEC);
  if (fd_ < 0) return false;
  if (ftruncate(fd_, static_cast<off_t>(bytes)) != 0) return false;
  void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (memory == MAP_FAILED) return false;
  memory_ = memory;
  bytes_ = bytes;
  pool_ = wl_shm_create_pool(shm_, fd_, static_cast<int32_t>(bytes));
  if (!pool_) return false;
  width_ = width;
  height_ = height;
  return true;
}

void ShmPresenter::drop_pool() {
  for (Buffer& b : buffers_) {
    if (b.id) wl_buffer_destroy(b.id);
    b = Buffer{};
  }
  turns_.reset();
  turn_ = {};
  shown_ = -1;
  if (pool_) wl_shm_pool_destroy(pool_);
  pool_ = nullptr;
  if (memory_) munmap(memory_, bytes_);
  memory_ = nullptr;
  bytes_ = 0;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  width_ = height_ = 0;
}

bool ShmPresenter::size(int& width, int& height) const {
  if (wl_display_get_error(display_) != 0) return false;
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) return false;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  return width > 0 && height > 0;
}

int ShmPresenter::free_buffer() {
  wl_display_dispatch_queue_pending(display_, queue_);
  const int i = turns_.pick();
  if (i < 0 || buffers_[static_cast<size_t>(i)].id) return i;
  // A buffer first used: made in its place in the pool.
  static const wl_buffer_listener listener{released};
  Buffer& b = buffers_[static_cast<size_t>(i)];
  const int32_t stride = width_ * 4;
  const size_t offset = static_cast<size_t>(i) * static_cast<size_t>(stride) * static_cast<size_t>(height_);
  b.id = wl_shm_pool_create_buffer(pool_, static_cast<int32_t>(offset), width_, height_, stride,
                                   WL_SHM_FORMAT_XRGB8888);
  if (!b.id) return -1;
  wl_buffer_add_listener(b.id, &listener, this);
  b.pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(memory_) + offset);
  return i;
}

void ShmPresenter::read_releases(int timeout_ms) {
  // Events already read for our queue first; then whatever the socket holds, for every queue
  // (SDL dispatches its own on its next pump).
  while (wl_display_prepare_read_queue(display_, queue_) != 0) {
    if (wl_display_dispatch_queue_pending(display_, queue_) < 0) return;
  }
  wl_display_flush(display_);
  pollfd socket{wl_display_get_fd(display_), POLLIN, 0};
  if (poll(&socket, 1, timeout_ms) > 0) {
    wl_display_read_events(display_);
  } else {
    wl_display_cancel_read(display_);
  }
  wl_display_dispatch_queue_pending(display_, queue_);
}

void ShmPresenter::copy(const Buffer& b, const uint32_t* picture, int pitch, const SDL_Rect& r) const {
  // Clipped to the picture and the buffer alike.
  const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  const int x1 = std::min(width_, r.x + r.w), y1 = std::min(height_, r.y + r.h);
  if (x1 <= x0 || y1 <= y0) return;
  for (int y = y0; y < y1; ++y) {
    std::memcpy(b.pixels + static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x0),
                picture + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x0),
                static_cast<size_t>(x1 - x0) * 4);
  }
}

void ShmPresenter::damage(const SDL_Rect& r) {
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= kDamageBufferSince) {
    wl_surface_damage_buffer(surface_, r.x, r.y, r.w, r.h);
  } else {
    wl_surface_damage(surface_, r.x, r.y, r.w, r.h);
  }
}

uint32_t* ShmPresenter::begin(int width, int height, const std::vector<SDL_Rect>& changed) {
  if (wl_display_get_error(display_) != 0) return nullptr;
  if ((width != width_ || height != height_) && !make_pool(width, height)) {
    drop_pool();
    return nullptr;
  }
  turns_.changed(changed);
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN)) {
    // A hidden window shows nothing: once shown again it gets everything.
    turns_.hidden();
    return nullptr;
  }

  int i = free_buffer();
  const auto give_up = std::chrono::steady_clock::now() + kWaitForRelease;
  while (i < 0 && wl_display_get_error(display_) == 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(give_up - std::chrono::steady_clock::now());
    if (left.count() <= 0) return nullptr;
    read_releases(static_cast<int>(left.count()));
    i = free_buffer();
  }
  if (i < 0) return nullptr;

  // The buffer brought up to date from the one shown last, which holds the whole picture as
  // it was before these changes.
  turn_ = turns_.take(i);
  const Buffer& b = buffers_[static_cast<size_t>(i)];
  if (shown_ >= 0 && shown_ != i) {
    const Buffer& from = buffers_[static_cast<size_t>(shown_)];
    if (turn_.copy_all) {
      copy(b, from.pixels, width_, {0, 0, width_, height_});
    } else {
      for (const SDL_Rect& r : turn_.copy) copy(b, from.pixels, width_, r);
    }
  }
  return b.pixels;
}

void ShmPresenter::show() {
  if (turn_.buffer < 0) return;
  const Buffer& b = buffers_[static_cast<size_t>(turn_.buffer)];
  wl_surface_attach(surface_, b.id, 0, 0);
  if (turn_.damage_all) {
    damage({0, 0, width_, height_});
  } else {
    for (const SDL_Rect& r : turn_.damage) damage(r);
  }
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  shown_ = turn_.buffer;
  turn_ = {};
}

void ShmPresenter::present(const uint32_t* picture, int width, int height, int pitch) {
  uint32_t* pixels = begin(width, height, {{0, 0, width, height}});
  if (!pixels) return;
  for (int y = 0; y < height; ++y) {
    std::memcpy(pixels + static_cast<size_t>(y) * static_cast<size_t>(width),
                picture + static_cast<size_t>(y) * static_cast<size_t>(pitch), static_cast<size_t>(width) * 4);
  }
  show();
}

}  // namespace pondrun::wayland
