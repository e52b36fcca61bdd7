// Wave playback on SDL's own audio: one device, opened once, fed through its queue; one sound
// at a time, a new cue clears what the old one still had queued.
//
// Works without a window. When no audio device can be opened the sound falls back to SDL's
// "dummy" driver: cues still take their time (a synchronous cue paces the game as usual) but
// nothing is heard and play() reports 0.
#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pondrun {

// Nothing the game plays comes near these; a wave beyond them is silence.
constexpr size_t kMaxWaveFileBytes = 16 << 20;    // bytes of the file
constexpr size_t kMaxConvertedBytes = 64 << 20;   // bytes of its sound in the device's format

// A wave file's sound in the device's format, or why it cannot be played.
struct Wave {
  bool ok = false;
  std::vector<uint8_t> samples;
  std::string reason;
};

// Checks a wave file's bytes (chunk sizes against the file, channels, rate, sample size) before
// SDL reads them, then converts the sound to the device's rate, sample format and channels.
// Any format SDL reads plays (8, 16, 24 or 32 bits, float, compressed ADPCM and the like).
Wave decode_wave(const std::string& bytes, const SDL_AudioSpec& device);

class SdlSound {
 public:
  SdlSound();
  ~SdlSound();
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Plays a wave file with the snd:: flags (platform.h). 1 when it is heard; 0 for a missing
  // or unplayable file, or when there is no audio device.
  int32_t play(const std::string& path, uint32_t flags);

  // False when the game runs silent: no device, or only the dummy fallback.
  bool audible() const { return audible_; }
  // Why the game runs silent (empty while audible).
  const std::string& silence_reason() const { return silence_reason_; }
  // What the device plays; every wave is converted to it. Zero while no device is open.
  const SDL_AudioSpec& device_format() const { return device_format_; }

 private:
  // The converted sound of a file, read once; nullptr when it cannot be played.
  const std::vector<uint8_t>* samples(const std::string& path);

  SDL_AudioDeviceID device_ = 0;  // 0: none, not even the dummy one
  bool audible_ = false;          // ... on a real device
  std::string silence_reason_;
  SDL_AudioSpec device_format_{};
  std::map<std::string, std::vector<uint8_t>> waves_;  // decoded once per path
};

}  // namespace pondrun
