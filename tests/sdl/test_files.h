// Files the SDL tests write for themselves: waves, GIFs, and a private scratch folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pondrun::test {

// A folder of its own under /tmp, removed with everything in it when it goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A wave file's bytes: a format chunk with these numbers, then the data chunk.
std::string wave_bytes(int format_tag, int channels, int rate, int bits, const std::string& data);

// A 16-bit mono PCM wave with a sine tone at half volume.
void write_tone_wave(const std::string& path, double hertz, double seconds, int rate = 22050);

struct Rgb {
  uint8_t r, g, b;
};

// A GIF89a of palette indices, row after row; transparent < 0 for none. The palette is padded
// to a power of two. An interlaced one stores its rows in the four passes of the format.
void write_gif(const std::string& path, int width, int height, std::vector<Rgb> palette,
               const std::vector<uint8_t>& indices, int transparent, bool interlaced = false);

// A Unix socket bound at a path and listening, closed when it goes (the path stays).
class ListeningSocket {
 public:
  explicit ListeningSocket(const std::string& path);
  ~ListeningSocket();
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;

 private:
  int fd_;
};

void write_bytes(const std::string& path, const std::string& bytes);
std::string read_bytes(const std::string& path);

}  // namespace pondrun::test
