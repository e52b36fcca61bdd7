// Where the font file for a label's family and weight lives. This is the one part of the
// labels that differs between systems: here fontconfig answers, with fonts known to come
// with the system when it has none; another system provides its own file with the same
// functions.
#pragma once

#include <string>
#include <vector>

#include "platform/playfield.h"

namespace pondrun {

struct FontFile {
  std::string path;
  bool embolden = false;  // bold was asked for but the face is not: SDL2_ttf thickens it
  std::string note;       // a line for stderr when a stand-in was taken, else empty
};

// The font files for that family and weight, best first (the size plays no part): the
// system's choice, then the faces it offers next, then the known fonts below; each file once,
// none that is missing. The caller takes the first that opens: a file the system still lists
// may be damaged. Empty when the system has no usable font at all. Blocks while fontconfig
// reads its configuration and caches (milliseconds).
std::vector<FontFile> font_files(const Font& font);

// Frees what the lookup holds (configuration, caches of the font list) once the fonts needed
// are open. A later font_files() loads it all again.
void release_font_lookup();

// The font files tried, in order, when the system's lookup has none: bold or regular faces.
const std::vector<std::string>& known_fonts(bool bold);

// fontconfig's own answer, before any stand-in is taken.
struct FontMatch {
  std::string file;    // empty when fontconfig has no font at all
  std::string family;  // the family it chose, which differs from the one asked for on a fallback
  bool embolden = false;
};

// The font file fontconfig picks for a family and weight. A family that is not installed
// falls back to fontconfig's choice.
FontMatch find_font(const std::string& family, bool bold);

// fontconfig's choice, then the outline faces it offers next in its order of preference, at
// most limit of them.
std::vector<FontMatch> find_fonts(const std::string& family, bool bold, size_t limit);

}  // namespace pondrun
