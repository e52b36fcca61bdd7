// Fonts for labels: fontconfig finds the file, SDL2_ttf opens it at the window's scale.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/playfield.h"

typedef struct _TTF_Font TTF_Font;

namespace pondrun {

struct FontMatch {
  std::string file;    // empty when fontconfig has no font at all
  std::string family;  // the family it chose, which differs from the one asked for on a fallback
  bool embolden = false;  // bold was asked for but the face is not: SDL2_ttf thickens it
};

// The font file fontconfig picks for a family and weight. A family that is not installed
// falls back to fontconfig's choice.
FontMatch find_font(const std::string& family, bool bold);

// Frees what fontconfig holds (its configuration, the caches of the font list) once the fonts
// needed are open. A later find_font() loads it all again.
void release_font_lookup();

// The size in pixels of a font of that many points on a 96 dpi screen, at scale k.
int font_pixels(int points, int k);


// The caption's lines as the composer breaks them (composer.h), measured with this font and
// joined by line breaks: for SDL2_ttf's wrapped rendering.
std::string wrap_words(TTF_Font* font, const std::string& text, int width);

// Open fonts by family, weight and pixel size. Needs TTF_Init.
class FontCache {
 public:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font for labels of that font at scale k (window pixels per field pixel), or nullptr
  // when none can be opened (reported once on stderr; the label then shows its background
  // only). When fontconfig finds nothing, a font known to come with the system serves, and
  // stderr says which.
  TTF_Font* get(const Font& font, double k);

  // The font files tried, in order, when fontconfig has none: bold or regular faces.
  static const std::vector<std::string>& known_fonts(bool bold);

 private:
  std::map<std::tuple<std::string, bool, int>, TTF_Font*> fonts_;
};

}  // namespace pondrun
