// Fonts for labels. Relies on the fonts installed with the game's build packages
// (fonts-liberation answers for Arial).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/sdl_text.h"
#include "test_files.h"

namespace pondrun {
namespace {

TEST(FontPixels, PointsAt96DpiTimesTheScale) {
  EXPECT_EQ(font_pixels(18, 1), 24);
  EXPECT_EQ(font_pixels(18, 3), 72);
  EXPECT_EQ(font_pixels(12, 2), 32);
  EXPECT_EQ(font_pixels(8, 1), 11);  // 10.67 rounds up
}

TEST(FontCache, OpensEachFontOnceAtTheScaledSize) {
  ASSERT_EQ(TTF_Init(), 0);
  {
    FontCache cache;
    const Font arial{"Arial", 18, true};
    TTF_Font* one = cache.get(arial, 1);
    TTF_Font* two = cache.get(arial, 2);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(cache.get(arial, 1), one);
    EXPECT_NE(one, two);
    // Twice the scale, about twice the line height.
    EXPECT_NEAR(TTF_FontHeight(two), 2 * TTF_FontHeight(one), 2);
    EXPECT_NEAR(TTF_FontHeight(one), 27, 3);
  }
  TTF_Quit();
}

// The descriptors this process holds now.
size_t open_descriptors() {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

TEST(FontCache, AThousandResizesHoldNoFileOpenAndABoundedSetOfSizes) {
  ASSERT_EQ(TTF_Init(), 0);
  {
    FontCache cache;
    const Font bold{"Arial", 18, true}, regular{"Arial", 12, false};
    ASSERT_NE(cache.get(bold, 1), nullptr);
    ASSERT_NE(cache.get(regular, 1), nullptr);
    const size_t descriptors = open_descriptors();
    // A window resized a thousand times, to a new size each time: the labels' font and the
    // message box's at every scale (24 to 1,023 pixels for the labels).
    TTF_Font* last = nullptr;
    for (int step = 0; step < 1000; ++step) {
      const double k = 1 + step / 24.0;
      last = cache.get(bold, k);
      ASSERT_NE(last, nullptr) << step;
      ASSERT_NE(cache.get(regular, k), nullptr) << step;
      ASSERT_LE(cache.open_fonts(), 2 * FontCache::kSizesPerFace) << step;
    }
    EXPECT_EQ(open_descriptors(), descriptors);
    // The sizes in use stay open and draw; a size used again later is opened anew.
    EXPECT_EQ(cache.get(bold, 1 + 999 / 24.0), last);
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(last, "Skor: 100", &w, &h), 0);
    EXPECT_GT(w, 1000);
    TTF_Font* again = cache.get(bold, 1);
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(TTF_FontHeight(again), 27, 3);
  }
  TTF_Quit();
}

TEST(FontCache, WhenDescriptorsRunOutTheLineSaysSo) {
  ASSERT_EQ(TTF_Init(), 0);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  {
    FontCache cache;
    testing::internal::CaptureStderr();
    // Every descriptor in use: a low limit, filled up.
    rlimit low = saved;
    low.rlim_cur = open_descriptors() + 8;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> taken;
    for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
    TTF_Font* font = cache.get(Font{"Arial", 18, true}, 1);
    for (int fd : taken) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(font, nullptr);
    EXPECT_NE(said.find("Too many open files"), std::string::npos) << said;
    EXPECT_EQ(said.find("no font found"), std::string::npos) << said;
  }
  TTF_Quit();
}

TEST(WrapWords, BreaksAtSpacesOnly) {
  ASSERT_EQ(TTF_Init(), 0);
  {
    FontCache cache;
    TTF_Font* font = cache.get(Font{"Arial", 18, true}, 1);
    ASSERT_NE(font, nullptr);
    int word = 0, pair = 0, h = 0;
    TTF_SizeUTF8(font, "888", &word, &h);
    TTF_SizeUTF8(font, "888 888", &pair, &h);
    struct Case {
      std::string text;
      int width;
      std::string expected;
    };
    const Case cases[] = {
        {"888 888 888", pair, "888 888\n888"},
        {"888 888 888", pair - 1, "888\n888\n888"},
        {"888 888 888", 10000, "888 888 888"},
        {"SCOREBOARD 8", word, "SCOREBOARD\n8"},  // too wide, but never split
        {"888\n888 888", pair, "888\n888 888"},
        {"888\r\n888", pair, "888\n888"},
        {"", 10, ""},
        {"Oyuna Başla", 10, "Oyuna\nBaşla"},
    };
    for (const Case& c : cases) {
      EXPECT_EQ(wrap_words(font, c.text, c.width), c.expected) << c.text << " in " << c.width;
    }
  }
  TTF_Quit();
}

// fontconfig reads its configuration from this file while it lives, then from the system's again.
class FontconfigFile {
 public:
  explicit FontconfigFile(const std::string& path) {
    release_font_lookup();
    setenv("FONTCONFIG_FILE", path.c_str(), 1);
  }
  ~FontconfigFile() {
    release_font_lookup();
    unsetenv("FONTCONFIG_FILE");
  }
  FontconfigFile(const FontconfigFile&) = delete;
  FontconfigFile& operator=(const FontconfigFile&) = delete;
};

// A file damaged after fontconfig listed it: fontconfig's cache still names it first.
TEST(FontCache, ADamagedFontThatFontconfigListsIsPassedOverForTheNext) {
  const std::string good = known_fonts(true).front();
  ASSERT_TRUE(std::filesystem::is_regular_file(good)) << good;
  const std::string original = test::read_bytes(good);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> damage;
  };
  const auto rewrite = [](std::string bytes) {
    return [bytes](const std::string& path) { test::write_bytes(path, bytes); };
  };
  // The outlines of every letter zeroed, the tables that say where they are kept whole: the
  // file opens and measures, and draws nothing.
  std::string no_outlines = original;
  const auto big_endian = [&original](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(original[at + i]);
    return v;
  };
  const size_t tables = big_endian(4) >> 16;
  for (size_t t = 0; t < tables; ++t) {
    const size_t entry = 12 + 16 * t;
    if (original.compare(entry, 4, "glyf") != 0) continue;
    std::fill_n(no_outlines.begin() + big_endian(entry + 8), big_endian(entry + 12), '\0');
  }
  ASSERT_NE(no_outlines, original) << "a TrueType font with outlines";
  const Case cases[] = {
      {"zeroed in place", rewrite(std::string(original.size(), '\0'))},
      {"cut to 2,000 bytes", rewrite(original.substr(0, 2000))},
      {"its outlines zeroed", rewrite(no_outlines)},
      {"grown to 100 MB", [](const std::string& path) { std::filesystem::resize_file(path, 100 << 20); }},
  };
  ASSERT_EQ(TTF_Init(), 0);
  for (const Case& c : cases) {
    // Arial is Liberation Sans (the system's own aliases), found only in a folder of ours;
    // DejaVu Sans stands behind it.
    test::ScratchDir dir;
    std::filesystem::create_directory(dir.file("fonts"));
    const std::string copy = dir.file("fonts/LiberationSans-Bold.ttf");
    test::write_bytes(copy, original);
    test::write_bytes(dir.file("fonts.conf"),
                      "<?xml version=\"1.0\"?><fontconfig><dir>" + dir.file("fonts") +
                          "</dir><dir>/usr/share/fonts/truetype/dejavu</dir><cachedir>" +
                          dir.file("cache") +
                          "</cachedir><include>/etc/fonts/conf.d/30-metric-aliases.conf</include>"
                          "</fontconfig>\n");
    const FontconfigFile config(dir.file("fonts.conf"));
    ASSERT_EQ(find_font("Arial", true).file, copy) << c.what;  // listed and cached
    release_font_lookup();
    c.damage(copy);
    ASSERT_EQ(find_font("Arial", true).file, copy) << c.what << ": still listed";
    FontCache cache;
    testing::internal::CaptureStderr();
    TTF_Font* font = cache.get(Font{"Arial", 18, true}, 1);
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_NE(font, nullptr) << c.what << ": " << said;
    int w = 0, h = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "Skor: 100", &w, &h), 0) << c.what;
    EXPECT_GT(w, 50) << c.what;
    EXPECT_EQ(said.rfind("pondrun: cannot ", 0), 0u) << c.what << ": " << said;
    EXPECT_NE(said.find(copy + " for Arial"), std::string::npos) << c.what << ": " << said;
    EXPECT_NE(said.find("; trying the next font\n"), std::string::npos) << c.what << ": " << said;
  }
  TTF_Quit();
}

// Run with FONTCONFIG_FILE naming a configuration without fonts (see CMakeLists.txt).
TEST(FontCache, WithoutAnyFontconfigFontAKnownFontServesAndStderrSaysWhich) {
  const char* config = std::getenv("FONTCONFIG_FILE");
  if (!config || std::string(config).find("no-fonts.conf") == std::string::npos) {
    GTEST_SKIP() << "needs FONTCONFIG_FILE=no-fonts.conf";
  }
  EXPECT_TRUE(find_font("Arial", true).file.empty());
  ASSERT_EQ(TTF_Init(), 0);
  {
    FontCache cache;
    for (bool bold : {true, false}) {
      testing::internal::CaptureStderr();
      TTF_Font* font = cache.get(Font{"Arial", 18, bold}, 1);
      const std::string said = testing::internal::GetCapturedStderr();
      ASSERT_NE(font, nullptr) << bold;
      const std::string& file = known_fonts(bold).front();
      ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
      EXPECT_EQ(said, "pondrun: fontconfig has no font for Arial; using " + file + "\n");
      EXPECT_EQ(std::string(TTF_FontFaceFamilyName(font)), "Liberation Sans");
      EXPECT_EQ(TTF_FontFaceStyleName(font), std::string(bold ? "Bold" : "Regular"));
      int w = 0, h = 0;
      EXPECT_EQ(TTF_SizeUTF8(font, "Skor: 100", &w, &h), 0);
      EXPECT_GT(w, 50);
    }
    // Said once per font, not at every label.
    testing::internal::CaptureStderr();
    EXPECT_NE(cache.get(Font{"Arial", 18, true}, 1), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  TTF_Quit();
}

}  // namespace
}  // namespace pondrun
