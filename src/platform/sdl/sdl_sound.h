// Wave playback through SDL2_mixer: one channel, a new cue cuts the one playing.
//
// Works without a window. When no audio device can be opened the sound falls back to SDL's
// "dummy" driver: cues still take their time (a synchronous cue paces the game as usual) but
// nothing is heard and play() reports 0.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct Mix_Chunk;

namespace pondrun {

class SdlSound {
 public:
  SdlSound();
  ~SdlSound();
  SdlSound(const SdlSound&) = delete;
  SdlSound& operator=(const SdlSound&) = delete;

  // Plays a wave file with the snd:: flags (platform.h). 1 when it is heard; 0 for a missing
  // or undecodable file, or when there is no audio device.
  int32_t play(const std::string& path, uint32_t flags);

  // False when the game runs silent: no device, or only the dummy fallback.
  bool audible() const { return audible_; }
  // Why the game runs silent (empty while audible).
  const std::string& silence_reason() const { return silence_reason_; }

 private:
  Mix_Chunk* chunk(const std::string& path);

  bool open_ = false;     // the mixer runs (possibly on the dummy driver)
  bool audible_ = false;  // ... on a real device
  std::string silence_reason_;
  std::map<std::string, Mix_Chunk*> chunks_;  // decoded once per path
};

}  // namespace pondrun
