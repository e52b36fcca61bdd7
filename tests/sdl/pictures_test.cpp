// Picture decoding and the resize used for stretched sprites. No window needed.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform.h"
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

TEST(DecodePicture, MissingOrBrokenFilesFailNamingTheFile) {
  test::ScratchDir dir;
  // A GIF of noise, cut in the middle of its picture data.
  std::vector<uint8_t> noise(64 * 64);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>((i * 7919 + i / 3) % 16);
  std::vector<test::Rgb> palette;
  for (uint8_t i = 0; i < 16; ++i) palette.push_back({static_cast<uint8_t>(i * 16), 0, 0});
  const std::string whole = dir.file("whole.gif");
  test::write_gif(whole, 64, 64, palette, noise, -1);
  const std::string bytes = test::read_bytes(whole);
  ASSERT_GT(bytes.size(), 200u);
  test::write_bytes(dir.file("cut.gif"), bytes.substr(0, bytes.size() / 2));
  test::write_bytes(dir.file("garbage.gif"), "this is not a picture at all, just words");
  test::write_bytes(dir.file("empty.gif"), "");
  std::filesystem::create_directory(dir.file("folder.gif"));
  // A good picture of another format under a GIF's name.
  SDL_Surface* bmp = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(bmp, nullptr);
  ASSERT_EQ(SDL_SaveBMP(bmp, dir.file("bitmap.gif").c_str()), 0);
  SDL_FreeSurface(bmp);

  struct Case {
    std::string name, reason;
  };
  const Case cases[] = {
      {"missing.gif", "file not found"},
      {"folder.gif", "file not found"},
      {"garbage.gif", "not a GIF picture"},
      {"bitmap.gif", "not a GIF picture"},
      {"empty.gif", ""},
      {"cut.gif", "damaged file"},
  };
  for (const Case& c : cases) {
    const std::string path = dir.file(c.name);
    try {
      decode_picture(path);
      ADD_FAILURE() << c.name << " decoded";
    } catch (const FatalError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("Cannot load picture " + path + ": ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  // The whole file is fine: only the cut decides.
  EXPECT_EQ(decode_picture(whole)->w, 64);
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
