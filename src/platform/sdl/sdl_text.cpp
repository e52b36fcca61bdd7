// Font opening through SDL2_ttf, and words wrapped in a label.
#include "platform/sdl/sdl_text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/sdl/sdl_files.h"

#include "platform/composer.h"

namespace pondrun {

namespace {
// Far above any font the labels would use, and far below what would strain memory.
constexpr size_t kMaxFontFileBytes = 64 << 20;

// A font file fontconfig lists may still be damaged where its header is whole: it opens, and
// its letters measure wrong, or draw as nothing. The game's own letters, Turkish ones among
// them, must measure and leave ink.
bool draws_text(TTF_Font* font) {
  const char* kProbe = "Skor: 0123456789 Oyuna Ba\xc5\x9flamak \xc4\xb0stiyormusunuz?";
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, kProbe, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, kProbe, SDL_Color{255, 255, 255, 255});
  if (!drawn) return false;
  bool ink = false;
  if (drawn->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_LockSurface(drawn) == 0) {
    for (int y = 0; y < drawn->h && !ink; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(drawn->pixels) +
                                                          static_cast<size_t>(y) * drawn->pitch);
      for (int x = 0; x < drawn->w && !ink; ++x) ink = (row[x] >> 24) != 0;
    }
    SDL_UnlockSurface(drawn);
  }
  SDL_FreeSurface(drawn);
  return ink;
}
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

TTF_Font* FontCache::open_face(const Face& face, int pixels) {
  TTF_Font* opened = TTF_OpenFontRW(
      SDL_RWFromConstMem(face.bytes.data(), static_cast<int>(face.bytes.size())), 1, pixels);
  if (!opened) return nullptr;
  if (face.embolden) TTF_SetFontStyle(opened, TTF_STYLE_BOLD);
  return opened;
}

TTF_Font* FontCache::first_usable_face(Face& face, const Font& font, int pixels) {
  const std::vector<FontFile> files = font_files(font);
  if (files.empty()) {
    std::fprintf(stderr, "pondrun: no font found for %s; labels show no text\n", font.family.c_str());
    return nullptr;
  }
  for (const FontFile& file : files) {
    // Reported for each file passed over; the face is not looked up again, whatever the size.
    const bool last = &file == &files.back();
    const char* then = last ? "labels show no text" : "trying the next font";
    FileBytes read = read_regular_file(file.path, kMaxFontFileBytes);
    if (!read.ok || read.bytes.empty()) {
      std::fprintf(stderr, "pondrun: cannot read the font file %s for %s: %s; %s\n", file.path.c_str(),
                   font.family.c_str(), read.ok ? "the file is empty" : read.reason.c_str(), then);
      continue;
    }
    face.path = file.path;
    face.bytes = std::move(read.bytes);
    face.embolden = file.embolden;
    TTF_Font* opened = open_face(face, pixels);
    if (opened && !draws_text(opened)) {
      TTF_SetError("its letters do not draw");
      TTF_CloseFont(opened);
      opened = nullptr;
    }
    if (opened) {
      if (!file.note.empty()) std::fprintf(stderr, "%s\n", file.note.c_str());
      return opened;
    }
    std::fprintf(stderr, "pondrun: cannot open the font file %s for %s at %d pixels: %s; %s\n",
                 file.path.c_str(), font.family.c_str(), pixels, TTF_GetError(), then);
    face.bytes = std::string();
  }
  return nullptr;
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
  TTF_Font* opened = nullptr;
  if (!face.looked_up) {
    face.looked_up = true;
    opened = first_usable_face(face, font, pixels);
  } else if (!face.bytes.empty()) {
    opened = open_face(face, pixels);
    if (!opened) {
      std::fprintf(stderr, "pondrun: cannot open the font file %s at %d pixels: %s\n",
                   face.path.c_str(), pixels, TTF_GetError());
      face.bytes = std::string();  // a file SDL2_ttf cannot read fails at every size: said once
    }
  }
  if (!opened) return nullptr;
  if (sizes.size() >= kSizesPerFace) {
    TTF_CloseFont(sizes.back().second);
    sizes.pop_back();
  }
  sizes.insert(sizes.begin(), {pixels, opened});
  return opened;
}

}  // namespace pondrun
