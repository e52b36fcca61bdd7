// Font lookup through fontconfig.
#include "platform/sdl/sdl_font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <filesystem>

namespace pondrun {

FontMatch find_font(const std::string& family, bool bold) {
  FontMatch found;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return found;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);  // SDL2_ttf draws outline fonts only
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match) {
    FcChar8* text = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &text) == FcResultMatch) {
      found.file = reinterpret_cast<const char*>(text);
    }
    if (FcPatternGetString(match, FC_FAMILY, 0, &text) == FcResultMatch) {
      found.family = reinterpret_cast<const char*>(text);
    }
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    found.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

void release_font_lookup() { FcFini(); }

const std::vector<std::string>& known_fonts(bool bold) {
  // Liberation Sans has Arial's metrics; DejaVu Sans comes with nearly every desktop.
  static const std::vector<std::string> kBold{
      "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"};
  static const std::vector<std::string> kRegular{
      "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/freefont/FreeSans.ttf"};
  return bold ? kBold : kRegular;
}

namespace {

bool is_file(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FontFile font_file(const Font& font) {
  FontFile found;
  const FontMatch match = find_font(font.family, font.bold);
  if (is_file(match.file)) {
    found.path = match.file;
    found.embolden = match.embolden;
    return found;
  }
  for (const std::string& file : known_fonts(font.bold)) {
    if (is_file(file)) {
      found.path = file;
      found.note = "pondrun: fontconfig has no font for " + font.family + "; using " + file;
      break;
    }
  }
  return found;
}

}  // namespace pondrun
