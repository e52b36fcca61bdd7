// Picture decoding and the resize used for stretched sprites. No window needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "platform/platform.h"
#include "platform/sdl/sdl_files.h"
#include "platform/sdl/sdl_icon.h"
#include "platform/sdl/sdl_pictures.h"
#include "test_files.h"

namespace pondrun {
namespace {

uint32_t pixel(SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

TEST(DecodePicture, GifTransparencyBecomesAlpha) {
  test::ScratchDir dir;
  const std::string path = dir.file("frog.gif");
  // Index 0 is the transparent one, whatever its colour.
  test::write_gif(path, 3, 2, {{0, 255, 0}, {255, 0, 0}, {0, 0, 255}}, {0, 1, 2, 2, 1, 0}, 0);
  SurfacePtr s = decode_picture(path);
  ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(s->w, 3);
  ASSERT_EQ(s->h, 2);
  EXPECT_EQ(pixel(s.get(), 0, 0) >> 24, 0u);
  EXPECT_EQ(pixel(s.get(), 1, 0), 0xffff0000u);
  EXPECT_EQ(pixel(s.get(), 2, 0), 0xff0000ffu);
  EXPECT_EQ(pixel(s.get(), 0, 1), 0xff0000ffu);
  EXPECT_EQ(pixel(s.get(), 2, 1) >> 24, 0u);
}

TEST(DecodePicture, BmpIsOpaque) {
  test::ScratchDir dir;
  const std::string path = dir.file("icon.bmp");
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(src, nullptr, SDL_MapRGB(src->format, 10, 20, 30));
  ASSERT_EQ(SDL_SaveBMP(src, path.c_str()), 0);
  SDL_FreeSurface(src);
  SurfacePtr s = decode_picture(path);
  EXPECT_EQ(pixel(s.get(), 1, 1), 0xff0a141eu);
}

TEST(DecodePicture, InterlacedRowsComeBackInPlace) {
  test::ScratchDir dir;
  const std::string path = dir.file("rows.gif");
  // One column of 11 rows, each its own colour: every pass of the interlace has a row.
  std::vector<test::Rgb> palette;
  std::vector<uint8_t> indices;
  for (uint8_t y = 0; y < 11; ++y) {
    palette.push_back({static_cast<uint8_t>(y * 20), 0, 0});
    indices.push_back(y);
  }
  test::write_gif(path, 1, 11, palette, indices, -1, true);
  SurfacePtr s = decode_picture(path);
  for (int y = 0; y < 11; ++y) EXPECT_EQ(pixel(s.get(), 0, y), 0xff000000u | (y * 20u) << 16) << y;
}

// A small valid GIF's bytes: 4x4, four colours, index 0 transparent. Laid out as the signature
// (6 bytes), the screen (7), the palette (12), the transparency block (8), then the frame's
// descriptor (10: left, top, width, height, flags), the LZW code size (1) and the data.
std::string small_gif(const test::ScratchDir& dir) {
  const std::string path = dir.file("small.gif");
  test::write_gif(path, 4, 4, {{192, 192, 192}, {0, 255, 0}, {0, 0, 0}, {255, 255, 255}},
                  {0, 1, 1, 0, 1, 2, 3, 1, 1, 3, 2, 1, 0, 1, 1, 0}, 0);
  return test::read_bytes(path);
}
constexpr size_t kScreen = 6, kFrame = 6 + 7 + 12 + 8, kCodeSize = kFrame + 10;

std::string patched(std::string bytes, size_t at, std::string with) {
  return bytes.replace(at, with.size(), with);
}

// A 4x4 24-bit BMP as SDL writes it; width at 18, height at 22, pixels from offset 54 or so.
std::string small_bmp(const test::ScratchDir& dir) {
  const std::string path = dir.file("small.bmp");
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
  SDL_FillRect(src, nullptr, SDL_MapRGB(src->format, 10, 20, 30));
  EXPECT_EQ(SDL_SaveBMP(src, path.c_str()), 0);
  SDL_FreeSurface(src);
  return test::read_bytes(path);
}

TEST(DecodePicture, BrokenFilesFailNamingTheFileAndTheReason) {
  test::ScratchDir dir;
  const std::string gif = small_gif(dir), bmp = small_bmp(dir);
  ASSERT_EQ(static_cast<uint8_t>(gif[kFrame]), 0x2c) << "a frame's descriptor";
  EXPECT_EQ(decode_picture_bytes("small.gif", gif)->w, 4);
  EXPECT_EQ(decode_picture_bytes("small.bmp", bmp)->w, 4);
  // A GIF of noise, cut in the middle of its picture data.
  std::vector<uint8_t> noise(64 * 64);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 7919 + i / 3) % 16);
  std::vector<test::Rgb> palette;
  for (uint8_t i = 0; i < 16; ++i) palette.push_back({static_cast<uint8_t>(i * 16), 0, 0});
  test::write_gif(dir.file("noise.gif"), 64, 64, palette, noise, -1);
  const std::string whole = test::read_bytes(dir.file("noise.gif"));
  EXPECT_EQ(decode_picture_bytes("noise.gif", whole)->w, 64);
  test::write_gif(dir.file("clear.gif"), 2, 2, {{192, 192, 192}, {0, 0, 0}}, {0, 0, 0, 0}, 0);

  struct Case {
    const char* what;
    std::string name, bytes, reason;
  };
  const Case cases[] = {
      {"empty", "a.gif", "", "the file is empty"},
      {"cut in the header", "a.gif", gif.substr(0, 9), "damaged file (its header ends too early)"},
      {"cut in the palette", "a.gif", gif.substr(0, 18), "damaged file (its header ends too early)"},
      {"cut in the LZW data", "a.gif", whole.substr(0, whole.size() / 2), "damaged file"},
      {"wrong signature", "a.gif", patched(gif, 0, "XIF"), "not a GIF picture"},
      {"a PNG under a GIF's name", "a.gif", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR",
       "not a GIF picture (a PNG picture)"},
      {"a BMP under a GIF's name", "a.gif", bmp, "not a GIF picture (a BMP picture)"},
      {"words under a GIF's name", "a.gif", "this is not a picture at all", "not a GIF picture"},
      {"a screen 65535 wide", "a.gif", patched(gif, kScreen, "\xff\xff"),
       "the picture claims 65535x4 pixels, more than the 4096 a side allowed"},
      {"a frame 65535 high in a small file", "a.gif", patched(gif, kFrame + 7, "\xff\xff"),
       "the picture claims 4x65535 pixels"},
      {"a frame 0 wide", "a.gif", patched(gif, kFrame + 5, std::string(2, '\0')),
       "damaged file (it claims 0x4 pixels)"},
      {"a frame beyond its screen", "a.gif", patched(gif, kFrame + 1, "\x02"),
       "damaged file (the picture lies outside its screen)"},
      // Other decoders read this as a picture of nothing: an invisible frog.
      {"LZW code size 0", "a.gif", patched(gif, kCodeSize, std::string(1, '\0')),
       "damaged file (Image EOF detected before image complete)"},
      {"every pixel transparent", "a.gif", test::read_bytes(dir.file("clear.gif")),
       "every pixel is transparent"},
      // Two colours, but the pixels 0, 1, 2 and 3 (the smallest LZW code size is 2 bits).
      {"a colour outside its table", "a.gif",
       std::string("GIF89a\x04\0\x01\0\x80\0\0\0\0\0\xff\xff\xff"
                   "\x2c\0\0\0\0\x04\0\x01\0\0\x02\x03\x44\x34\x05\0\x3b", 36),
       "damaged file (a colour outside its table)"},
      {"a BMP whose width has a flipped bit", "a.bmp", patched(bmp, 18 + 3, "\x01"),
       "the picture claims 16777220x4 pixels"},
      {"a BMP cut in its pixels", "a.bmp", bmp.substr(0, bmp.size() - 20),
       "damaged file (the pixels end too early)"},
      {"a BMP cut in its header", "a.bmp", bmp.substr(0, 20), "damaged file (its header is cut short)"},
      {"words under a BMP's name", "a.bmp", "just words", "not a picture of a known format"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    try {
      decode_picture_bytes(path, c.bytes);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const FatalError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("Cannot load picture " + path + ": ", 0), 0u) << c.what << ": " << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << c.what << ": " << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << c.what << ": " << message;
    }
  }
}

// A bitmap of 8 bits a pixel in runs (RLE8), every row one run of colour 1 then its end, as
// claimed_width x claimed_height in the header over rows of rows_width pixels; coded is the
// number of run bytes the header claims (-1: as many as there are).
std::string rle8_bmp(int claimed_width, int claimed_height, int rows_width, int rows,
                     long coded = -1) {
  std::string runs;
  for (int y = 0; y < rows; ++y) runs += {static_cast<char>(rows_width), 1, 0, 0};
  runs += std::string("\0\1", 2);  // end of the picture
  auto word = [](uint32_t v, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
    return out;
  };
  const std::string palette = word(0x000000, 4) + word(0x00ff8000, 4);
  const uint32_t pixels_at = 14 + 40 + static_cast<uint32_t>(palette.size());
  const uint32_t coded_bytes = coded < 0 ? static_cast<uint32_t>(runs.size()) : static_cast<uint32_t>(coded);
  return "BM" + word(pixels_at + static_cast<uint32_t>(runs.size()), 4) + word(0, 4) +
         word(pixels_at, 4) + word(40, 4) + word(static_cast<uint32_t>(claimed_width), 4) +
         word(static_cast<uint32_t>(claimed_height), 4) + word(1, 2) + word(8, 2) +
         word(1, 4) + word(coded_bytes, 4) + word(2835, 4) + word(2835, 4) + word(2, 4) +
         word(0, 4) + palette + runs;
}

// A 4x4 32-bit BMP with alpha, as SDL writes it: a long header with bit masks, red at 54,
// green at 58, blue at 62.
std::string masked_bmp(const test::ScratchDir& dir) {
  const std::string path = dir.file("masked.bmp");
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 10, 20, 30, 255));
  EXPECT_EQ(SDL_SaveBMP(src, path.c_str()), 0);
  SDL_FreeSurface(src);
  return test::read_bytes(path);
}

// The run-length rows of rle8_bmp with its runs replaced: a 5x3 header over runs of our own.
std::string rle8_with_runs(const std::string& runs) {
  const std::string base = rle8_bmp(5, 3, 5, 3);
  const size_t pixels_at = little_endian(base, 10, 4);
  std::string out = base.substr(0, pixels_at) + runs;
  const uint32_t coded = static_cast<uint32_t>(runs.size());
  for (int i = 0; i < 4; ++i) out[34 + i] = static_cast<char>(coded >> (8 * i) & 0xff);
  return out;
}

TEST(DecodePicture, RunLengthBitmapsDecode) {
  SurfacePtr s = decode_picture_bytes("bay.bmp", rle8_bmp(5, 3, 5, 3), {5, 3});
  ASSERT_EQ(s->w, 5);
  ASSERT_EQ(s->h, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) EXPECT_EQ(pixel(s.get(), x, y), 0xffff8000u) << x << "," << y;
  }
}

// Every format and coding: the size the header claims is checked against the size the game
// needs, and the bytes it claims against those there, before the pixels get any memory.
TEST(DecodePicture, TheHeaderIsCheckedBeforeDecoding) {
  test::ScratchDir dir;
  const std::string gif = small_gif(dir), bmp = small_bmp(dir);
  std::string rle4 = rle8_bmp(5, 3, 5, 3);
  rle4[30] = 2;  // run-length coding of 4 bits a pixel, over pixels of 8
  const std::string masked = masked_bmp(dir);
  ASSERT_EQ(little_endian(masked, 30, 4), 3u) << "bit masks";
  EXPECT_EQ(pixel(decode_picture_bytes("a.bmp", masked, {4, 4}).get(), 3, 3), 0xff0a141eu);
  // Runs that fill the picture exactly, with a jump and a stretch of copied pixels, decode.
  const std::string exact = rle8_with_runs(std::string("\5\1\0\0\0\2\1\1\0\4\1\1\1\1\0\1", 16));
  EXPECT_EQ(decode_picture_bytes("bay.bmp", exact, {5, 3})->h, 3);
  struct Case {
    const char* what;
    std::string name, bytes;
    PictureSize expected;
    std::string reason;
  };
  const Case cases[] = {
      {"a GIF of another size", "a.gif", gif, {40, 40},
       "it is 4x4 pixels, the game needs 40x40 here"},
      {"a plain BMP of another size", "a.bmp", bmp, {121, 73},
       "it is 4x4 pixels, the game needs 121x73 here"},
      // 1,000 bytes that SDL would spread over 4096x4096 pixels.
      {"runs claiming 4096x4096", "bay.bmp", rle8_bmp(4096, 4096, 255, 200), {121, 73},
       "it is 4096x4096 pixels, the game needs 121x73 here"},
      {"runs claiming more than the limit", "bay.bmp", rle8_bmp(4097, 3, 5, 3), {},
       "the picture claims 4097x3 pixels, more than the 4096 a side allowed"},
      {"runs claiming more bytes than there are", "bay.bmp", rle8_bmp(5, 3, 5, 3, 4000), {5, 3},
       "damaged file (the pixels end too early)"},
      {"runs claiming no bytes", "bay.bmp", rle8_bmp(5, 3, 5, 3, 0), {5, 3},
       "damaged file (the pixels end too early)"},
      {"4-bit runs over 8-bit pixels", "bay.bmp", rle4, {5, 3},
       "damaged file (run-length coding of 8 bits a pixel)"},
      // Runs that leave the picture: SDL would drop them, or write them into the next row.
      {"rows wider than the picture", "bay.bmp", rle8_bmp(5, 3, 7, 3), {5, 3},
       "damaged file (a run of pixels leaves the picture)"},
      {"more rows than the picture", "bay.bmp", rle8_bmp(5, 3, 5, 4), {5, 3},
       "damaged file (a run of pixels leaves the picture)"},
      {"a jump beyond the right edge", "bay.bmp", rle8_with_runs(std::string("\0\2\x09\0\1\1\0\1", 8)),
       {5, 3}, "damaged file (a run of pixels leaves the picture)"},
      {"copied pixels beyond the row", "bay.bmp",
       rle8_with_runs(std::string("\4\1\0\3\1\1\1\0\0\1", 10)), {5, 3},
       "damaged file (a run of pixels leaves the picture)"},
      // Codings SDL does not know, or knows as something else, and masks that cut out nothing.
      {"JPEG inside a bitmap", "a.bmp", patched(bmp, 30, "\x04"), {4, 4},
       "damaged file (a JPEG picture inside a bitmap)"},
      {"compression 6", "a.bmp", patched(bmp, 30, "\x06"), {4, 4},
       "damaged file (unknown compression 6)"},
      {"compression 99", "a.bmp", patched(bmp, 30, "\x63"), {4, 4},
       "damaged file (unknown compression 99)"},
      {"an empty green mask", "a.bmp", patched(masked, 58, std::string(4, '\0')), {4, 4},
       "damaged file (a colour's bit mask is empty)"},
      {"every mask empty", "a.bmp", patched(masked, 54, std::string(12, '\0')), {4, 4},
       "damaged file (a colour's bit mask is empty)"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    try {
      decode_picture_bytes(path, c.bytes, c.expected);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const FatalError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot load picture " + path + ": " + c.reason) << c.what;
    }
  }
}

// A BMP of width x height at one bit a pixel (2048x2048 fits in 524 KB), black with a
// one-pixel white frame.
void write_framed_bmp(const std::string& path, int width, int height) {
  auto word = [](uint32_t v, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>(v >> (8 * i) & 0xff);
    return out;
  };
  const size_t row = (static_cast<size_t>(width) + 31) / 32 * 4;
  std::string pixels(row * static_cast<size_t>(height), '\0');
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) {
        pixels[static_cast<size_t>(y) * row + static_cast<size_t>(x / 8)] |=
            static_cast<char>(0x80 >> (x % 8));
      }
    }
  }
  const uint32_t at = 14 + 40 + 8;
  test::write_bytes(path, "BM" + word(at + static_cast<uint32_t>(pixels.size()), 4) + word(0, 4) +
                              word(at, 4) + word(40, 4) + word(static_cast<uint32_t>(width), 4) +
                              word(static_cast<uint32_t>(height), 4) + word(1, 2) + word(1, 2) +
                              word(0, 4) + word(static_cast<uint32_t>(pixels.size()), 4) +
                              word(2835, 4) + word(2835, 4) + word(2, 4) + word(0, 4) +
                              word(0x000000, 4) + word(0xffffff, 4) + pixels);
}

TEST(WindowIcon, ALargeIconIsShrunkKeepingItsLook) {
  test::ScratchDir dir;
  struct Case {
    int width, height, icon_width, icon_height;
  };
  const Case cases[] = {
      {32, 32, 32, 32},        // as it is
      {256, 256, 256, 256},    // the largest kept as it is
      {2048, 2048, 256, 256},  // X refuses this one
      {2048, 1024, 256, 128},  // proportions kept
      {300, 4096, 18, 256},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp");
    write_framed_bmp(path, c.width, c.height);
    testing::internal::CaptureStderr();
    SurfacePtr icon = window_icon(path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << path;
    ASSERT_NE(icon, nullptr) << path;
    EXPECT_EQ(icon->w, c.icon_width) << path;
    EXPECT_EQ(icon->h, c.icon_height) << path;
    // The frame still shows on every side, the middle stays black.
    const int w = icon->w, h = icon->h;
    for (auto [x, y] : {std::pair{0, h / 2}, {w - 1, h / 2}, {w / 2, 0}, {w / 2, h - 1}}) {
      EXPECT_GE(pixel(icon.get(), x, y) & 0xff, 0x0cu) << path << " at " << x << "," << y;
    }
    EXPECT_EQ(pixel(icon.get(), w / 2, h / 2), 0xff000000u) << path;
  }
}

TEST(WindowIcon, NoneForAMissingFileSilentlyAndForABrokenOneWithALine) {
  test::ScratchDir dir;
  EXPECT_EQ(window_icon(dir.file("missing.bmp")), nullptr);
  const std::string broken = dir.file("broken.bmp");
  test::write_bytes(broken, "BM and then nothing of a picture");
  testing::internal::CaptureStderr();
  EXPECT_EQ(window_icon(broken), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("pondrun: the window has no icon: Cannot load picture " + broken + ": ", 0), 0u)
      << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The message decode_picture fails with.
std::string load_error(const std::string& path) {
  try {
    decode_picture(path);
  } catch (const FatalError& e) {
    return e.what();
  }
  return "decoded";
}

// The same, from a child process running as the user "nobody".
std::string load_error_as_nobody(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    const std::string message = setgid(65534) != 0 || setuid(65534) != 0 ? "cannot become nobody"
                                                                           : load_error(path);
    const ssize_t written = write(out[1], message.data(), message.size());
    _exit(written == static_cast<ssize_t>(message.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string message;
  char buffer[256];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  waitpid(child, nullptr, 0);
  return message;
}

TEST(DecodePicture, OnlyRegularFilesAreRead) {
  test::ScratchDir dir;
  test::write_gif(dir.file("good.gif"), 1, 1, {{0, 0, 0}, {0, 0, 0}}, {0}, -1);
  std::filesystem::create_directory(dir.file("folder.gif"));
  ASSERT_EQ(mkfifo(dir.file("pipe.gif").c_str(), 0644), 0);
  std::filesystem::create_symlink("loop.gif", dir.file("loop.gif"));
  std::filesystem::create_symlink("/dev/null", dir.file("device.gif"));
  std::filesystem::create_symlink("gone.gif", dir.file("dangling.gif"));
  const test::ListeningSocket socket(dir.file("socket.gif"));
  test::write_bytes(dir.file("huge.gif"), std::string(kMaxPictureFileBytes + 1, 'G'));
  test::write_bytes(dir.file("locked.gif"), test::read_bytes(dir.file("good.gif")));
  chmod(dir.file("locked.gif").c_str(), 0);

  struct Case {
    std::string name, reason;
  };
  std::vector<Case> cases = {
      {"missing.gif", "file not found"},
      {"folder.gif", "a directory, not a file"},
      {"pipe.gif", "a named pipe, not a file"},  // must not wait for a writer
      {"socket.gif", "a socket, not a file"},    // the system says "No such device or address"
      {"device.gif", "a device, not a file"},
      {"dangling.gif", "file not found"},
      {"loop.gif", "Too many levels of symbolic links"},
      {"huge.gif", "the file is 4194305 bytes, more than the 4194304 allowed"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    EXPECT_EQ(load_error(path), "Cannot load picture " + path + ": " + c.reason);
  }
  // The super-user reads any file whatever its permissions: as root, a child process that has
  // become "nobody" tries.
  chmod(dir.file("").c_str(), 0755);
  const std::string locked = dir.file("locked.gif");
  EXPECT_EQ(geteuid() == 0 ? load_error_as_nobody(locked) : load_error(locked),
            "Cannot load picture " + locked + ": no permission to read the file");
  EXPECT_EQ(decode_picture(dir.file("good.gif"))->w, 1);
}

TEST(FileKind, WhatAPathNames) {
  test::ScratchDir dir;
  test::write_bytes(dir.file("plain"), "x");
  std::filesystem::create_directory(dir.file("folder"));
  ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0644), 0);
  const test::ListeningSocket socket(dir.file("socket"));
  std::filesystem::create_symlink("plain", dir.file("to-plain"));
  std::filesystem::create_symlink("gone", dir.file("dangling"));
  const std::pair<std::string, FileKind> cases[] = {
      {dir.file("plain"), FileKind::Regular},    {dir.file("to-plain"), FileKind::Regular},
      {dir.file("folder"), FileKind::Directory}, {dir.file("pipe"), FileKind::Pipe},
      {dir.file("socket"), FileKind::Socket},    {"/dev/null", FileKind::Device},
      {dir.file("gone"), FileKind::Missing},     {dir.file("plain/under"), FileKind::Other},
      {dir.file("dangling"), FileKind::Other},   // a broken link is still something there
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(file_kind(path), kind) << path;
}

TEST(Descriptors, RunningOutIsToldApart) {
  test::ScratchDir dir;
  const std::string good = dir.file("good.gif");
  test::write_gif(good, 1, 1, {{0, 0, 0}, {0, 0, 0}}, {0}, -1);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  // A low limit, filled up to free descriptors left.
  for (int free : {0, 1, 2}) {
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(std::distance(
                       std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator())) + 8;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
    for (int i = 0; i < free && !taken.empty(); ++i) {
      close(taken.back());
      taken.pop_back();
    }
    const bool one = descriptors_left(1), two = descriptors_left(2);
    const std::string message = free == 0 ? load_error(good) : "";
    for (int fd : taken) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(one, free >= 1) << free;
    EXPECT_EQ(two, free >= 2) << free;
    if (free == 0) {
      EXPECT_EQ(message, "Cannot load picture " + good + ": Too many open files");
    }
  }
  EXPECT_TRUE(descriptors_left(16));
}

Pixels solid(int w, int h, uint32_t argb) {
  return Pixels{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, argb)};
}

TEST(AreaResize, AveragesTheAreaEachPixelCovers) {
  struct Case {
    const char* what;
    Pixels source;
    int width, height;
    std::vector<uint32_t> expected;
  };
  const Case cases[] = {
      {"same size is a copy", Pixels{2, 1, {0xff102030, 0x80405060}}, 2, 1,
       {0xff102030, 0x80405060}},
      {"halving averages pairs", Pixels{4, 1, {0xff000000, 0xffffffff, 0xffff0000, 0xffff0000}},
       2, 1, {0xff808080, 0xffff0000}},
      {"enlarging repeats", Pixels{1, 1, {0xff123456}}, 3, 2, std::vector<uint32_t>(6, 0xff123456)},
      // Colour under alpha 0 must not tint the result: half transparent green, half red.
      {"transparent colour does not bleed", Pixels{2, 1, {0x0000ff00, 0xffff0000}}, 1, 1,
       {0x80ff0000}},
      {"all transparent stays transparent", Pixels{2, 2, {0x00ffffff, 0, 0, 0x00ff00ff}}, 1, 1,
       {0x00000000}},
      // 3 -> 2: each target pixel covers one and a half source pixels.
      {"fractional cover", Pixels{3, 1, {0xff000000, 0xff000000 | 0x00c0c0c0, 0xffffffff}}, 2, 1,
       {0xff404040, 0xffeaeaea}},
  };
  for (const Case& c : cases) {
    const Pixels out = area_resize(c.source, c.width, c.height);
    EXPECT_EQ(out.width, c.width) << c.what;
    EXPECT_EQ(out.height, c.height) << c.what;
    EXPECT_EQ(out.argb, c.expected) << c.what;
  }
}

TEST(AreaResize, AThinFrameSurvivesShrinking) {
  // The life icon case: 40x40 with a one-pixel frame, shown 25x25. Every edge pixel of the
  // result keeps a visible share of the frame.
  Pixels frame = solid(40, 40, 0x00000000);
  for (int i = 0; i < 40; ++i) {
    frame.argb[static_cast<size_t>(i)] = frame.argb[static_cast<size_t>(39 * 40 + i)] = 0xffffff00;
    frame.argb[static_cast<size_t>(i * 40)] = frame.argb[static_cast<size_t>(i * 40 + 39)] = 0xffffff00;
  }
  const Pixels out = area_resize(frame, 25, 25);
  for (int i = 0; i < 25; ++i) {
    for (uint32_t p : {out.argb[static_cast<size_t>(i)], out.argb[static_cast<size_t>(24 * 25 + i)],
                       out.argb[static_cast<size_t>(i * 25)], out.argb[static_cast<size_t>(i * 25 + 24)]}) {
      EXPECT_GE(p >> 24, 0x60u) << i;
      EXPECT_EQ(p & 0xffffff, 0xffff00u) << i;
    }
  }
  EXPECT_EQ(out.argb[12 * 25 + 12], 0u);  // the inside stays clear
}

TEST(AreaResize, SurfaceRoundTrip) {
  Pixels p{3, 2, {1, 2, 3, 0xff000004, 5, 0x80000006}};
  SurfacePtr s = pixels_surface(p);
  const Pixels back = surface_pixels(s.get());
  EXPECT_EQ(back.argb, p.argb);
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
}

}  // namespace
}  // namespace pondrun
