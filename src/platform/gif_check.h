// Whether a GIF file is whole, read from its block structure alone, without decoding it.
//
// The browser's decoder shows what it can of a file cut short and says nothing, where the game
// must refuse the picture; so the browser backend walks a GIF file's blocks here before it uses
// the picture the browser decoded. The desktop decodes with giflib, which refuses such a file
// itself, and needs no such walk.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace pondrun {

// Why a GIF file cannot be a whole picture.
enum class GifFault {
  None,          // signature, colour tables, every block complete, an image, then the trailer
  NotGif,        // no "GIF87a" or "GIF89a" signature
  Empty,         // the trailer comes before any image
  UnknownBlock,  // a block that is none of an extension, an image or the trailer
  Cut,           // the file ends inside a block, or before its trailer
};

// Walks the file's header, colour tables, extension and image blocks up to the trailer; the
// bytes after the trailer are not looked at. Reads only within `file`; any bytes are safe.
GifFault gif_fault(std::span<const uint8_t> file);

// The fault as the game's message names it after "Cannot load picture FILE: " ("it is cut
// short", ...); empty for None. The page tells each of these in its own language.
std::string_view gif_fault_text(GifFault fault);

}  // namespace pondrun
