// Wave playback on channel 0 of SDL2_mixer.
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "platform/platform.h"

namespace pondrun {

namespace {

constexpr int kChannel = 0;

bool open_mixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(1);
  return true;
}

// Keeps stderr quiet while it lives. Probing a machine without a sound card makes the ALSA
// library print a screenful of lines of its own; the game then runs silent, which is no fault.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

bool open_device_quietly() {
  QuietStderr quiet;
  return open_mixer();
}

}  // namespace

SdlSound::SdlSound() {
  if (open_device_quietly()) {
    open_ = true;
    audible_ = true;
    return;
  }
  silence_reason_ = SDL_GetError();
  // No usable device: run on the dummy driver, which consumes sound at the real rate.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  open_ = open_mixer();
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // only for this attempt
}

SdlSound::~SdlSound() {
  if (open_) {
    Mix_HaltChannel(-1);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

Mix_Chunk* SdlSound::chunk(const std::string& path) {
  if (auto hit = chunks_.find(path); hit != chunks_.end()) return hit->second;
  // The mixer's own message for a missing file names no file at all; look first.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (c) chunks_.emplace(path, c);
  return c;
}

int32_t SdlSound::play(const std::string& path, uint32_t flags) {
  if (!open_) return 0;
  // A new request ends the cue that is playing, even when the new file cannot be played.
  Mix_HaltChannel(kChannel);
  Mix_Chunk* c = chunk(path);
  if (!c || Mix_PlayChannel(kChannel, c, 0) < 0) return 0;
  if (!(flags & snd::Async)) {
    while (Mix_Playing(kChannel)) SDL_Delay(5);
  }
  return audible_ ? 1 : 0;
}

}  // namespace pondrun
