// The sound cues: wave files played in the background, one at a time.
#include <string_view>

#include "shell/frmPondrun.h"

namespace pondrun {

// A new sound stops the one still playing; a file that cannot be played is silence.
int16_t frmPondrun::PlayWaveFile(const std::string& strFileName, int16_t blnAsync) {
  uint32_t flags = snd::Filename | snd::NoDefault;
  if (blnAsync != 0) flags |= snd::Async;
  const std::string_view path = strFileName;
  loop.note("sound", path.substr(path.find_last_of("/\\") + 1));
  return loop.backend().play_sound(strFileName, flags) != 0 ? -1 : 0;
}

}  // namespace pondrun
