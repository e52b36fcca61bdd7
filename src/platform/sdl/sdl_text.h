// Fonts for labels: the system's lookup finds the file (sdl_font_lookup.h), SDL2_ttf opens it
// at the window's scale.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/playfield.h"
#include "platform/sdl/sdl_font_lookup.h"

typedef struct _TTF_Font TTF_Font;

namespace pondrun {

// The size in pixels of a font of that many points on a 96 dpi screen, at scale k.
int font_pixels(int points, int k);


// The caption's lines as the composer breaks them (composer.h), measured with this font and
// joined by line breaks: for SDL2_ttf's wrapped rendering.
std::string wrap_words(TTF_Font* font, const std::string& text, int width);

// Open fonts by family, weight and pixel size. Needs TTF_Init. Each face's file is read once
// into memory and its sizes are opened from there, so no file stays open; of each face only
// the sizes used last stay open, so play of any length (window resizes) holds a bounded set.
class FontCache {
 public:
  // Sizes kept open per face: the labels and the message box use one or two at a time.
  static constexpr size_t kSizesPerFace = 4;

  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The font for labels of that font at scale k (window pixels per field pixel), or nullptr
  // when none can be opened (reported once on stderr; the label then shows its background
  // only). A file the system lists that cannot be read or opened is passed over for the next
  // one, as is a missing one. When the lookup takes a stand-in, stderr says which. The font stays valid until
  // kSizesPerFace other sizes of its face have been asked for since.
  TTF_Font* get(const Font& font, double k);

  // The number of fonts open now, every face and size.
  size_t open_fonts() const;

 private:
  struct Face {
    bool looked_up = false;
    std::string path;
    std::string bytes;  // the whole font file; empty when none could be read
    bool embolden = false;
    std::vector<std::pair<int, TTF_Font*>> sizes;  // pixel size and font, latest use first
  };
  // The first of the system's files for a font that opens at that size and measures text,
  // kept in face; nullptr when none does. Each file passed over is told on stderr.
  static TTF_Font* first_usable_face(Face& face, const Font& font, int pixels);
  // The face's bytes opened at a size, or nullptr.
  static TTF_Font* open_face(const Face& face, int pixels);

  std::map<std::pair<std::string, bool>, Face> faces_;
};

}  // namespace pondrun
