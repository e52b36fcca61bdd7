// Font lookup through fontconfig.
#include "platform/sdl/sdl_font_lookup.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <filesystem>

namespace pondrun {

namespace {

// Faces taken from fontconfig's list: the choice and a few behind it are enough for a damaged
// file or two, and reading further costs time for nothing.
constexpr size_t kFacesTried = 8;

// The pattern for a family and weight, with the system's substitutions made.
FcPattern* font_pattern(const std::string& family, bool bold) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);  // SDL2_ttf draws outline fonts only
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  return pattern;
}

// What one of fontconfig's faces is: its file, family and whether bold must be made.
FontMatch match_of(FcPattern* face, bool bold) {
  FontMatch found;
  FcChar8* text = nullptr;
  if (FcPatternGetString(face, FC_FILE, 0, &text) == FcResultMatch) {
    found.file = reinterpret_cast<const char*>(text);
  }
  if (FcPatternGetString(face, FC_FAMILY, 0, &text) == FcResultMatch) {
    found.family = reinterpret_cast<const char*>(text);
  }
  int weight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
  found.embolden = bold && weight < FC_WEIGHT_DEMIBOLD;
  return found;
}

bool is_file(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FontMatch find_font(const std::string& family, bool bold) {
  FontMatch found;
  FcPattern* pattern = font_pattern(family, bold);
  if (!pattern) return found;
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    found = match_of(match, bold);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

std::vector<FontMatch> find_fonts(const std::string& family, bool bold, size_t limit) {
  std::vector<FontMatch> found;
  FcPattern* pattern = font_pattern(family, bold);
  if (!pattern) return found;
  FcResult result = FcResultNoMatch;
  // Untrimmed: a second Latin face adds no letters to the first, yet it is the one wanted when
  // the first cannot be read.
  FcFontSet* faces = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  for (int i = 0; faces && i < faces->nfont && found.size() < limit; ++i) {
    FcBool scalable = FcFalse;
    FcPatternGetBool(faces->fonts[i], FC_SCALABLE, 0, &scalable);
    if (!scalable) continue;
    // The sorted list holds the fonts as stored; the choice itself is prepared with the
    // pattern's wishes (synthetic bold among them), as FcFontMatch does.
    FcPattern* prepared = FcFontRenderPrepare(nullptr, pattern, faces->fonts[i]);
    if (!prepared) continue;
    found.push_back(match_of(prepared, bold));
    FcPatternDestroy(prepared);
  }
  if (faces) FcFontSetDestroy(faces);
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

std::vector<FontFile> font_files(const Font& font) {
  std::vector<FontFile> found;
  const auto listed = [&found](const std::string& path) {
    return std::any_of(found.begin(), found.end(), [&path](const FontFile& f) { return f.path == path; });
  };
  for (const FontMatch& match : find_fonts(font.family, font.bold, kFacesTried)) {
    if (is_file(match.file) && !listed(match.file)) found.push_back({match.file, match.embolden, ""});
  }
  const bool none_listed = found.empty();
  for (const std::string& file : known_fonts(font.bold)) {
    if (!is_file(file) || listed(file)) continue;
    const std::string why = none_listed ? "fontconfig has no font for " + font.family
                                        : "fontconfig's fonts for " + font.family + " failed";
    found.push_back({file, false, "pondrun: " + why + "; using " + file});
  }
  return found;
}

}  // namespace pondrun
