// The headless backend with a listener.
#include "watched_backend.h"

namespace pondrun::soak {

// The listener is told before the headless work starts, so an exception it throws, such as a
// Violation, leaves the picture unloaded. With no listener set, this is the plain headless load.
Picture WatchedBackend::load_picture(const std::string& path, int width, int height) {
  if (listener) listener->picture_loading(path);
  return HeadlessBackend::load_picture(path, width, height);
}

int32_t WatchedBackend::play_sound(const std::string& path, uint32_t flags) {
  if (listener) listener->sound_starting(path);
  return HeadlessBackend::play_sound(path, flags);
}

void WatchedBackend::sleep_ms(uint32_t ms) {
  if (listener) listener->pause_starting(ms);
  HeadlessBackend::sleep_ms(ms);
}

void WatchedBackend::open_message_box(const std::string& title, const std::string& text) {
  if (listener) listener->prompt_opening();
  HeadlessBackend::open_message_box(title, text);
}

// Only these five records are emptied; the listener stays set, so watching goes on across the
// call.
void WatchedBackend::forget_records() {
  sounds.clear();
  pauses.clear();
  sprite_repaints.clear();
  prompts.clear();
  loaded_pictures.clear();
}

}  // namespace pondrun::soak
