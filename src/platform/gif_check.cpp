// The walk over a GIF file's blocks that tells a whole file from a broken one.
#include "platform/gif_check.h"

#include <cstddef>

namespace pondrun {

namespace {

// The signature and the logical screen descriptor, whose packed byte says whether a global
// colour table follows.
constexpr size_t kHeaderSize = 13;
constexpr size_t kScreenFlagsAt = 10;
// An image descriptor: its separator, place, size, and the packed byte of its local table;
// the LZW code size follows it (and the table).
constexpr size_t kImageDescriptorSize = 10;
constexpr size_t kImageFlagsAt = 9;
constexpr size_t kCodeSizeBytes = 1;
// An extension: its introducer and its label, then data sub-blocks.
constexpr size_t kExtensionHead = 2;

constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2c;
constexpr uint8_t kTrailer = 0x3b;

// Bytes of the colour table a packed byte announces: 3 << (size + 1), or none.
size_t colour_table(uint8_t flags) { return (flags & 0x80) != 0 ? size_t{3} << ((flags & 7) + 1) : 0; }

bool signed_gif(std::span<const uint8_t> file) {
  if (file.size() < 6) return false;
  const std::string_view sig(reinterpret_cast<const char*>(file.data()), 6);
  return sig == "GIF87a" || sig == "GIF89a";
}

// The place after the data sub-blocks that start at `at` and their terminator; past the end of
// the file when they are cut.
size_t after_sub_blocks(std::span<const uint8_t> file, size_t at) {
  while (at < file.size() && file[at] != 0) at += size_t{file[at]} + 1;
  return at + 1;
}

}  // namespace

GifFault gif_fault(std::span<const uint8_t> file) {
  if (!signed_gif(file)) return GifFault::NotGif;
  if (file.size() < kHeaderSize) return GifFault::Cut;
  size_t at = kHeaderSize + colour_table(file[kScreenFlagsAt]);
  int images = 0;
  while (at < file.size()) {
    switch (file[at]) {
      case kTrailer:
        return images > 0 ? GifFault::None : GifFault::Empty;
      case kExtension:
        at = after_sub_blocks(file, at + kExtensionHead);
        break;
      case kImage:
        if (file.size() - at < kImageDescriptorSize) return GifFault::Cut;
        at += kImageDescriptorSize + colour_table(file[at + kImageFlagsAt]) + kCodeSizeBytes;
        at = after_sub_blocks(file, at);
        ++images;
        break;
      default:
        return GifFault::UnknownBlock;
    }
  }
  return GifFault::Cut;
}

std::string_view gif_fault_text(GifFault fault) {
  switch (fault) {
    case GifFault::None: return "";
    case GifFault::NotGif: return "it is not a GIF file";
    case GifFault::Empty: return "it holds no image";
    case GifFault::UnknownBlock: return "it has a block of an unknown kind";
    case GifFault::Cut: return "it is cut short";
  }
  return "";
}

}  // namespace pondrun
