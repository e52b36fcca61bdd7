// The headless backend with a listener: the soak sees every picture load, sound and prompt at
// the moment the game asks for it, in the middle of a handler, not only between events.
#pragma once

#include <cstdint>
#include <string>

#include "platform/headless/headless.h"

namespace pondrun::soak {

class BackendListener {
 public:
  virtual ~BackendListener() = default;
  // Before the picture file at path is loaded.
  virtual void picture_loading(const std::string& path) = 0;
  // Before the wave file at path is played.
  virtual void sound_starting(const std::string& path) = 0;
  // A blocking pause of ms begins now.
  virtual void pause_starting(uint32_t ms) = 0;
  // The start prompt is about to open.
  virtual void prompt_opening() = 0;
};

class WatchedBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  BackendListener* listener = nullptr;

  Picture load_picture(const std::string& path, int width, int height) override;
  int32_t play_sound(const std::string& path, uint32_t flags) override;
  void sleep_ms(uint32_t ms) override;
  void open_message_box(const std::string& title, const std::string& text) override;
  // Empties the records the headless backend keeps, which would otherwise grow for as long as
  // the simulation runs; the soak reads everything through the listener instead.
  void forget_records();
};

}  // namespace pondrun::soak
