// Font opening through SDL2_ttf, and words wrapped in a label.
#include "platform/sdl/sdl_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/sdl/sdl_files.h"

#include "platform/composer.h"

namespace pondrun {

namespace {
// Far above any font the labels would use, and far below what would strain memory.
constexpr size_t kMaxFontFileBytes = 64 << 20;
}  // namespace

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
