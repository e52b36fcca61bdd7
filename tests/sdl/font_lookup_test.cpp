// Font lookup through fontconfig. Relies on the fonts installed with the game's build packages
// (fonts-liberation answers for Arial).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sdl/sdl_font_lookup.h"

namespace pondrun {
namespace {

TEST(FindFont, ArialComesFromAMetricCompatibleFamily) {
  const FontMatch bold = find_font("Arial", true);
  const FontMatch regular = find_font("Arial", false);
  for (const FontMatch& m : {bold, regular}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(m.file)) << m.file;
    EXPECT_TRUE(m.family == "Arial" || m.family == "Liberation Sans") << m.family;
  }
  EXPECT_NE(bold.file, regular.file);
  EXPECT_FALSE(bold.embolden);
}

TEST(FindFont, AnUnknownFamilyFallsBackToSomeFont) {
  const FontMatch m = find_font("Bangle", true);
  EXPECT_TRUE(std::filesystem::is_regular_file(m.file)) << m.file;
  EXPECT_NE(m.family, "Bangle");
}

}  // namespace
}  // namespace pondrun
