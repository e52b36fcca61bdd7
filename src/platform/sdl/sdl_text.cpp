// Font lookup through fontconfig and font opening through SDL2_ttf.
#include "platform/sdl/sdl_text.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cstdio>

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

int font_pixels(int points, int k) { return (points * 96 + 36) / 72 * k; }

std::string wrap_words(TTF_Font* font, const std::string& text, int width) {
  auto fits = [&](const std::string& line) {
    int w = 0, h = 0;
    return TTF_SizeUTF8(font, line.c_str(), &w, &h) == 0 && w <= width;
  };
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    std::string line;
    bool first_word = true;
    size_t at = 0;
    while (at <= paragraph.size()) {
      size_t space = paragraph.find(' ', at);
      if (space == std::string::npos) space = paragraph.size();
      const std::string word = paragraph.substr(at, space - at);
      if (first_word) {
        line = word;
        first_word = false;
      } else if (fits(line + " " + word)) {
        line += " " + word;
      } else {
        out += line + "\n";
        line = word;
      }
      at = space + 1;
    }
    out += line;
    if (end < text.size()) out += "\n";
    start = end + 1;
  }
  return out;
}

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) {
    if (font) TTF_CloseFont(font);
  }
}

TTF_Font* FontCache::get(const Font& font, int k) {
  const auto key = std::make_tuple(font.family, font.bold, font_pixels(font.points, k));
  if (auto hit = fonts_.find(key); hit != fonts_.end()) return hit->second;
  const FontMatch match = find_font(font.family, font.bold);
  TTF_Font* opened = nullptr;
  if (match.file.empty()) {
    std::fprintf(stderr, "pondrun: no font found for %s; labels show no text\n",
                 font.family.c_str());
  } else if (!(opened = TTF_OpenFont(match.file.c_str(), std::get<2>(key)))) {
    std::fprintf(stderr, "pondrun: cannot open font %s: %s\n", match.file.c_str(),
                 TTF_GetError());
  } else if (match.embolden) {
    TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
  }
  fonts_.emplace(key, opened);
  return opened;
}

}  // namespace pondrun
