// Wave playback through one queued SDL audio device.
#include "platform/sdl/sdl_sound.h"

#include <SDL.h>

#include <cstring>
#include <memory>

#include "platform/platform.h"
#include "platform/sdl/sdl_files.h"
#include "platform/sdl/sdl_os.h"

namespace pondrun {

namespace {

// SDL converts to and plays at most this many channels, and no wave needs a faster rate.
constexpr int kMaxChannels = 8;
constexpr uint32_t kMaxRate = 384'000;

// Walks the RIFF chunks up to the sound data, checking what SDL would otherwise trust: every
// chunk ends inside the file, the format comes first and its numbers are sane. Empty when the
// file may go to SDL; otherwise why not.
std::string check_wave(const std::string& bytes) {
  if (bytes.empty()) return "the file is empty";
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    return "not a wave file";
  }
  bool format = false;
  for (size_t at = 12; at + 8 <= bytes.size();) {
    const std::string id = bytes.substr(at, 4);
    const size_t size = little_endian(bytes, at + 4, 4), body = at + 8;
    if (size > bytes.size() - body) return "damaged file (its \"" + id + "\" chunk runs past the end)";
    if (id == "fmt ") {
      if (size < 16) return "damaged file (its format chunk is too short)";
      const uint32_t channels = little_endian(bytes, body + 2, 2), rate = little_endian(bytes, body + 4, 4);
      const uint32_t bits = little_endian(bytes, body + 14, 2);
      if (channels < 1 || channels > kMaxChannels) return std::to_string(channels) + " channels";
      if (rate < 1 || rate > kMaxRate) return "a rate of " + std::to_string(rate) + " Hz";
      if (bits > 64) return std::to_string(bits) + " bits a sample";
      format = true;
    } else if (id == "data") {
      return format ? "" : "damaged file (its sound comes before its format)";
    }
    at = body + size + (size & 1);
  }
  return format ? "damaged file (it has no sound data)" : "damaged file (it has no format)";
}

struct WavFree {
  void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

// True when every sample of a float sound is a number: converted, a NaN or an infinity becomes
// full-scale noise, so such a wave is damaged, not loud.
bool finite_samples(const SDL_AudioSpec& format, const Uint8* raw, Uint32 length) {
  if (!SDL_AUDIO_ISFLOAT(format.format)) return true;
  const bool swapped = SDL_AUDIO_ISBIGENDIAN(format.format) != (SDL_BYTEORDER == SDL_BIG_ENDIAN);
  for (Uint32 at = 0; at + 4 <= length; at += 4) {
    Uint32 bits;
    std::memcpy(&bits, raw + at, sizeof bits);
    if (swapped) bits = SDL_Swap32(bits);
    // All exponent bits set: an infinity or not a number.
    constexpr Uint32 kExponent = 0x7f800000u;
    if ((bits & kExponent) == kExponent) return false;
  }
  return true;
}

}  // namespace

Wave decode_wave(const std::string& bytes, const SDL_AudioSpec& device) {
  Wave out;
  if (bytes.size() > kMaxWaveFileBytes) {
    out.reason = "the file is too large for a sound";
    return out;
  }
  out.reason = check_wave(bytes);
  if (!out.reason.empty()) return out;

  SDL_AudioSpec format{};
  Uint8* raw = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &format,
                      &raw, &length)) {
    out.reason = std::string("damaged file (") + SDL_GetError() + ")";
    return out;
  }
  const std::unique_ptr<Uint8, WavFree> owned(raw);
  if (!finite_samples(format, raw, length)) {
    out.reason = "damaged file (a sample is not a number)";
    return out;
  }
  SDL_AudioCVT cvt{};
  if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, device.format,
                        device.channels, device.freq) < 0) {
    out.reason = std::string("cannot convert the sound (") + SDL_GetError() + ")";
    return out;
  }
  const size_t room = static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult);
  if (room > kMaxConvertedBytes) {
    out.reason = "the sound is too long";
    return out;
  }
  // The conversion works in place, in a buffer large enough for every step on the way.
  out.samples.assign(raw, raw + length);
  out.samples.resize(std::max<size_t>(room, 1));
  cvt.buf = out.samples.data();
  cvt.len = static_cast<int>(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    out.reason = std::string("cannot convert the sound (") + SDL_GetError() + ")";
    out.samples.clear();
    return out;
  }
  out.samples.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length);
  out.ok = true;
  return out;
}

namespace {

// The game's device: CD rate, 16-bit stereo, a buffer of about 23 ms so a cut is heard at once.
SDL_AudioDeviceID open_device(SDL_AudioSpec& have) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return 0;
  }
  SDL_PauseAudioDevice(device, 0);  // plays silence while the queue is empty
  return device;
}

SDL_AudioDeviceID open_device_quietly(SDL_AudioSpec& have) {
  SDL_AudioDeviceID device = 0;
  os::quietly([&] { device = open_device(have); });
  return device;
}

}  // namespace

SdlSound::SdlSound() {
  device_ = open_device_quietly(device_format_);
  if (device_ != 0) {
    audible_ = true;
    return;
  }
  silence_reason_ = SDL_GetError();
  // No usable device: run on the dummy driver, which consumes sound at the real rate.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  device_ = open_device(device_format_);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // only for this attempt
  if (device_ == 0) device_format_ = SDL_AudioSpec{};
}

SdlSound::~SdlSound() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const std::vector<uint8_t>* SdlSound::samples(const std::string& path) {
  if (auto hit = waves_.find(path); hit != waves_.end()) return &hit->second;
  const FileBytes file = read_regular_file(path, kMaxWaveFileBytes);
  if (!file.ok) return nullptr;
  Wave wave = decode_wave(file.bytes, device_format_);
  if (!wave.ok) return nullptr;
  return &waves_.emplace(path, std::move(wave.samples)).first->second;
}

int32_t SdlSound::play(const std::string& path, uint32_t flags) {
  if (device_ == 0) return 0;
  // A new request ends the cue that is playing, even when the new file cannot be played.
  SDL_ClearQueuedAudio(device_);
  const std::vector<uint8_t>* sound = samples(path);
  if (!sound || sound->empty()) return 0;
  if (SDL_QueueAudio(device_, sound->data(), static_cast<Uint32>(sound->size())) != 0) return 0;
  if (!(flags & snd::Async)) {
    // Until the queue has gone to the device; bounded by the sound's length in case the device
    // stops taking it (unplugged).
    const uint64_t bytes_per_second = static_cast<uint64_t>(device_format_.freq) * device_format_.channels *
                                      SDL_AUDIO_BITSIZE(device_format_.format) / 8;
    const uint64_t deadline = SDL_GetTicks64() + sound->size() * 1000 / bytes_per_second + 1000;
    while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetTicks64() < deadline) SDL_Delay(5);
  }
  return audible_ ? 1 : 0;
}

}  // namespace pondrun
