// Font lookup through fontconfig and font opening through SDL2_ttf.
#include "platform/sdl/sdl_text.h"

#include <SDL_ttf.h>
#ifdef _WIN32
#include "platform/sdl/sdl_windows.h"
#else
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/composer.h"

namespace pondrun {

#ifdef _WIN32
FontMatch find_font(const std::string& family, bool bold) {
  FontMatch found;
  found.file = windows::font_file(bold);
  found.family = found.file.empty() ? "" : family;
  return found;
}

void release_font_lookup() {}  // Windows' lookup holds nothing
#else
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
#endif

int font_pixels(int points, int k) { return (points * 96 + 36) / 72 * k; }

std::string wrap_words(TTF_Font* font, const std::string& text, int width) {
  const auto measure = [font](const std::string& line) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 1e9f;
  };
  const std::vector<std::string> lines = pondrun::wrap_words(text, static_cast<float>(width), measure);
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  return joined;
}

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
}

const std::vector<std::string>& FontCache::known_fonts(bool bold) {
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

// Opens a font file that is a regular file; nullptr otherwise.
TTF_Font* open_file(const std::string& file, int pixels) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
  return TTF_OpenFont(file.c_str(), pixels);
}

}  // namespace

TTF_Font* FontCache::get(const Font& font, double k) {
  const int pixels =
      std::max(1, static_cast<int>(std::lround(font_pixels(font.points, 1) * k)));
  const auto key = std::make_tuple(font.family, font.bold, pixels);
  if (auto hit = fonts_.find(key); hit != fonts_.end()) return hit->second;
  const FontMatch match = find_font(font.family, font.bold);
  TTF_Font* opened = match.file.empty() ? nullptr : open_file(match.file, pixels);
  if (opened && match.embolden) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
  if (!opened) {
    for (const std::string& file : known_fonts(font.bold)) {
      if ((opened = open_file(file, pixels))) {
        std::fprintf(stderr, "pondrun: fontconfig has no font for %s; using %s\n",
                     font.family.c_str(), file.c_str());
        break;
      }
    }
  }
  if (!opened) {
    std::fprintf(stderr, "pondrun: no font found for %s; labels show no text\n",
                 font.family.c_str());
  }
  fonts_.emplace(key, opened);
  return opened;
}

}  // namespace pondrun
