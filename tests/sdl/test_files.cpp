// Test file writers.
#include "test_files.h"

#include <gif_lib.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace pondrun::test {

// Fixtures for the tests: a scratch folder and a listening socket that live as long as their
// objects, and writers for waves, GIFs and raw bytes. A wave is built whole in memory, from
// samples through wave_bytes, and then saved by write_bytes, while write_gif hands its rows to
// giflib, which writes the file itself. Constructors and writers report failure by throwing
// std::runtime_error.
ScratchDir::ScratchDir() {
  // mkdtemp fills in the X's in place, so this must be a writable array.
  char templ[] = "/tmp/pondrun-sdl-test-XXXXXX";
  if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

ScratchDir::~ScratchDir() {
  // With ec, filesystem errors are not thrown out of the destructor, which would end the program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ListeningSocket::ListeningSocket(const std::string& path) : fd_(socket(AF_UNIX, SOCK_STREAM, 0)) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (fd_ < 0 || path.size() >= sizeof address.sun_path) throw std::runtime_error("no socket for " + path);
  // The extra byte is the terminating NUL, which the length check above leaves room for.
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 1) != 0) {
    // The destructor does not run when the constructor throws.
    close(fd_);
    throw std::runtime_error("cannot listen at " + path);
  }
}

ListeningSocket::~ListeningSocket() { close(fd_); }

namespace {
// Low byte first whatever the host's order: 0x1234 becomes 34 12.
void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xff);
  s += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xffff);
  put16(s, v >> 16);
}
}  // namespace

void write_tone_wave(const std::string& path, double hertz, double seconds, int rate) {
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  std::string data;
  for (uint32_t i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2 * M_PI * hertz * i / rate);
    // The peak is 0.5 * 32767, rounded to 16384; negative samples keep their two's complement
    // bits, so -1 is stored as ff ff.
    put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767))));
  }
  write_bytes(path, wave_bytes(1, 1, rate, 16, data));
}

std::string wave_bytes(int format_tag, int channels, int rate, int bits, const std::string& data) {
  const uint32_t frame = static_cast<uint32_t>(channels * bits / 8);
  std::string file = "RIFF";
  // The RIFF size omits its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for the
  // data header make 36.
  put32(file, 36 + static_cast<uint32_t>(data.size()));
  file += "WAVEfmt ";
  put32(file, 16);
  put16(file, static_cast<uint32_t>(format_tag));
  put16(file, static_cast<uint32_t>(channels));
  put32(file, static_cast<uint32_t>(rate));
  put32(file, static_cast<uint32_t>(rate) * frame);
  put16(file, frame);
  put16(file, static_cast<uint32_t>(bits));
  file += "data";
  put32(file, static_cast<uint32_t>(data.size()));
  return file + data;
}

void write_gif(const std::string& path, int width, int height, std::vector<Rgb> palette,
               const std::vector<uint8_t>& indices, int transparent, bool interlaced) {
  // Size stays 2 to the power of bits: three colours give 4 and 2.
  int size = 2, bits = 1;
  while (size < static_cast<int>(palette.size())) {
    size *= 2;
    ++bits;
  }
  palette.resize(static_cast<size_t>(size), Rgb{0, 0, 0});
  std::vector<GifColorType> colours;
  for (const Rgb& c : palette) colours.push_back(GifColorType{c.r, c.g, c.b});
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (!gif) throw std::runtime_error("cannot write " + path);
  EGifSetGifVersion(gif, true);
  ColorMapObject* map = GifMakeMapObject(size, colours.data());
  bool ok = EGifPutScreenDesc(gif, width, height, bits, 0, map) == GIF_OK;
  // The transparency block must precede the image it applies to.
  if (ok && transparent >= 0) {
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, transparent};
    GifByteType ext[4];
    const size_t len = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(len), ext) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, interlaced, nullptr) == GIF_OK;
  std::vector<int> rows;
  for (int y = 0; y < height; ++y) rows.push_back(y);
  if (interlaced) {
    rows.clear();
    // giflib stores lines in the order given, so the passes are laid out here: height 10 gives 0
    // 8, 4, 2 6, 1 3 5 7 9.
    const std::pair<int, int> passes[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (auto [start, step] : passes) {
      for (int y = start; y < height; y += step) rows.push_back(y);
    }
  }
  std::vector<GifPixelType> row(static_cast<size_t>(width));
  for (int y : rows) {
    if (!ok) break;
    // Needs at least width * height indices.
    for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = indices[static_cast<size_t>(y * width + x)];
    ok = EGifPutLine(gif, row.data(), width) == GIF_OK;
  }
  GifFreeMapObject(map);
  // Closing comes before && ok so that it happens even after an earlier failure.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (!ok) throw std::runtime_error("cannot write " + path);
  chmod(path.c_str(), 0644);
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Copies the stream buffer whole, so whitespace and NUL bytes survive.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace pondrun::test
