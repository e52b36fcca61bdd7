// Font opening through SDL2_ttf, and words wrapped in a label.
#include "platform/sdl/sdl_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdl/sdl_files.h"

namespace pondrun {

namespace {
// Far above any font the labels would use, and far below what would strain memory.
constexpr size_t kMaxFontFileBytes = 64 << 20;
}  // namespace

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
  for (auto& [key, face] : faces_) {
    for (auto& [pixels, font] : face.sizes) TTF_CloseFont(font);
  }
}

size_t FontCache::open_fonts() const {
  size_t n = 0;
  for (const auto& [key, face] : faces_) n += face.sizes.size();
  return n;
}

TTF_Font* FontCache::get(const Font& font, double k) {
  const int pixels =
      std::max(1, static_cast<int>(std::lround(font_pixels(font.points, 1) * k)));
  Face& face = faces_[{font.family, font.bold}];
  auto& sizes = face.sizes;
  for (auto it = sizes.begin(); it != sizes.end(); ++it) {
    if (it->first == pixels) {
      std::rotate(sizes.begin(), it, it + 1);  // the latest used comes first
      return sizes.front().second;
    }
  }
  if (!face.looked_up) {
    face.looked_up = true;
    const FontFile file = font_file(font);
    if (file.path.empty()) {
      std::fprintf(stderr, "pondrun: no font found for %s; labels show no text\n",
                   font.family.c_str());
      return nullptr;
    }
    FileBytes read = read_regular_file(file.path, kMaxFontFileBytes);
    if (!read.ok || read.bytes.empty()) {
      // Reported once: the face is not tried again, whatever the size.
      std::fprintf(stderr, "pondrun: cannot read the font file %s for %s: %s; labels show no text\n",
                   file.path.c_str(), font.family.c_str(),
                   read.ok ? "the file is empty" : read.reason.c_str());
      return nullptr;
    }
    if (!file.note.empty()) std::fprintf(stderr, "%s\n", file.note.c_str());
    face.path = file.path;
    face.bytes = std::move(read.bytes);
    face.embolden = file.embolden;
  }
  if (face.bytes.empty()) return nullptr;
  TTF_Font* opened = TTF_OpenFontRW(
      SDL_RWFromConstMem(face.bytes.data(), static_cast<int>(face.bytes.size())), 1, pixels);
  if (!opened) {
    std::fprintf(stderr, "pondrun: cannot open the font file %s at %d pixels: %s\n",
                 face.path.c_str(), pixels, TTF_GetError());
    face.bytes = std::string();  // a file SDL2_ttf cannot read fails at every size: said once
    return nullptr;
  }
  if (face.embolden) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
  if (sizes.size() >= kSizesPerFace) {
    TTF_CloseFont(sizes.back().second);
    sizes.pop_back();
  }
  sizes.insert(sizes.begin(), {pixels, opened});
  return opened;
}

}  // namespace pondrun
