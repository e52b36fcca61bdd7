// Font opening through SDL2_ttf, and words wrapped in a label.
#include "platform/sdl/sdl_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace pondrun {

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
    // Blanks before the first word are no place to break.
    size_t at = paragraph.find_first_not_of(' ');
    if (at == std::string::npos) at = paragraph.size();
    const std::string lead = paragraph.substr(0, at);
    while (at <= paragraph.size()) {
      size_t space = paragraph.find(' ', at);
      if (space == std::string::npos) space = paragraph.size();
      const std::string word = paragraph.substr(at, space - at);
      if (first_word) {
        line = lead + word;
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

TTF_Font* FontCache::get(const Font& font, double k) {
  const int pixels =
      std::max(1, static_cast<int>(std::lround(font_pixels(font.points, 1) * k)));
  const auto key = std::make_tuple(font.family, font.bold, pixels);
  if (auto hit = fonts_.find(key); hit != fonts_.end()) return hit->second;
  const FontFile file = font_file(font);
  TTF_Font* opened = file.path.empty() ? nullptr : TTF_OpenFont(file.path.c_str(), pixels);
  if (opened && file.embolden) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
  if (opened && !file.note.empty()) std::fprintf(stderr, "%s\n", file.note.c_str());
  if (!opened) {
    std::fprintf(stderr, "pondrun: no font found for %s; labels show no text\n",
                 font.family.c_str());
  }
  fonts_.emplace(key, opened);
  return opened;
}

}  // namespace pondrun
