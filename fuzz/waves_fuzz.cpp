// Fuzz target: any bytes through the wave loader and the conversion to the game's device
// format. It must refuse what it cannot play, never crash or run wild.
#include <SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdl/sdl_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_AudioSpec device{};
  device.freq = 44100;
  device.format = AUDIO_S16SYS;
  device.channels = 2;
  const pondrun::Wave wave =
      pondrun::decode_wave(std::string(reinterpret_cast<const char*>(data), size), device);
  // A playable sound is whole frames of the device's format.
  if (wave.ok && wave.samples.size() % 4 != 0) __builtin_trap();
  return 0;
}
