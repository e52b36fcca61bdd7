// Font lookup on Windows: Arial from Windows' fonts folder, else Liberation Sans (Arial's
// metrics) shipped beside the program.
#include <string>
#include <vector>

#include "platform/sdl/sdl_files.h"
#include "platform/sdl/sdl_font_lookup.h"
#include "platform/sdl/os_windows.h"

namespace pondrun {

namespace {

bool is_arial(const std::string& family) {
  std::string lower = family;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "arial";
}

}  // namespace

const std::vector<std::string>& known_fonts(bool bold) {
  // Asked for once the labels' fonts are looked up, when the program's folder is known.
  static const std::vector<std::string> kBold{windows::fonts_folder() + "\\arialbd.ttf",
                                             windows::program_folder() + "\\LiberationSans-Bold.ttf"};
  static const std::vector<std::string> kRegular{
      windows::fonts_folder() + "\\arial.ttf",
      windows::program_folder() + "\\LiberationSans-Regular.ttf"};
  return bold ? kBold : kRegular;
}

std::vector<FontFile> font_files(const Font& font) {
  // Arial is the labels' face. The one other family the layout names (the title's) is a face
  // Windows lacks: Arial stands in, as a sans-serif face does on Linux.
  std::vector<FontFile> found;
  for (const std::string& file : known_fonts(font.bold)) {
    if (file_kind(file) != FileKind::Regular) continue;
    std::string note;
    if (!is_arial(font.family)) note = "pondrun: Windows has no font for " + font.family + "; using " + file;
    else if (!found.empty()) note = "pondrun: Windows' Arial cannot be used; using " + file;
    found.push_back({file, false, note});
  }
  return found;
}

void release_font_lookup() {}  // the lookup above holds nothing

}  // namespace pondrun
