// Picture decoding and resizing.
#include "platform/sdl/sdl_pictures.h"

#include <SDL.h>
#include <gif_lib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

#include "platform/platform.h"
#include "platform/sdl/sdl_files.h"

namespace pondrun {

namespace {

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  throw FatalError("Cannot load picture " + path + ": " + reason);
}

// True when the file's name says it is a GIF picture. Read from the UTF-8 bytes themselves: on
// Windows a std::filesystem::path would take them in the system's code page.
bool named_gif(const std::string& path) {
  const size_t name = path.find_last_of("/\\") + 1;  // 0 when there is no folder
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name) return false;  // none, or a name like ".gif"
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".gif";
}

bool starts_with(const std::string& bytes, const char* magic) {
  return bytes.compare(0, std::strlen(magic), magic) == 0;
}

// What a file that is not a GIF is instead, as far as its first bytes tell.
std::string foreign_format(const std::string& bytes) {
  if (starts_with(bytes, "\x89PNG")) return "not a GIF picture (a PNG picture)";
  if (starts_with(bytes, "\xff\xd8\xff")) return "not a GIF picture (a JPEG picture)";
  if (starts_with(bytes, "BM")) return "not a GIF picture (a BMP picture)";
  return "not a GIF picture";
}

// The size a header claims, against the limits and against the size expected.
void check_side(const std::string& path, long width, long height, PictureSize expected = {}) {
  if (width < 1 || height < 1) {
    fail(path, "damaged file (it claims " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels)");
  }
  if (width > kMaxPictureSide || height > kMaxPictureSide) {
    fail(path, "the picture claims " + std::to_string(width) + "x" + std::to_string(height) +
                   " pixels, more than the " + std::to_string(kMaxPictureSide) +
                   " a side allowed");
  }
  if (expected.width > 0 || expected.height > 0) {
    check_picture_size(path, static_cast<int>(width), static_cast<int>(height), expected.width,
                       expected.height);
  }
}

SurfacePtr argb_surface(const std::string& path, int width, int height) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) fail(path, std::string("no memory for the picture: ") + SDL_GetError());
  return s;
}

// --- GIF, through giflib, from memory ---------------------------------------------------------

struct MemoryReader {
  const std::string* bytes;
  size_t at;
};

int read_memory(GifFileType* gif, GifByteType* out, int wanted) {
  auto* m = static_cast<MemoryReader*>(gif->UserData);
  const size_t take = std::min(static_cast<size_t>(std::max(wanted, 0)), m->bytes->size() - m->at);
  std::memcpy(out, m->bytes->data() + m->at, take);
  m->at += take;
  return static_cast<int>(take);
}

std::string gif_error(int code) {
  switch (code) {
    case D_GIF_ERR_NOT_GIF_FILE:
      return "not a GIF picture";
    case D_GIF_ERR_READ_FAILED:
      return "damaged file (it ends too early)";
    case D_GIF_ERR_NO_SCRN_DSCR:  // the screen or its palette could not be read whole
      return "damaged file (its header ends too early)";
    default: {
      const char* text = GifErrorString(code);
      return std::string("damaged file (") + (text ? text : "unknown GIF error") + ")";
    }
  }
}

struct GifCloser {
  void operator()(GifFileType* g) const { DGifCloseFile(g, nullptr); }
};

// The rows of an interlaced frame come in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> row_order(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = kStart[pass]; y < height; y += kStep[pass]) rows.push_back(y);
  }
  return rows;
}

// The first frame of a GIF on its logical screen; pixels outside the frame and those of the
// transparent entry get alpha 0.
SurfacePtr decode_gif(const std::string& path, const std::string& bytes, PictureSize expected) {
  MemoryReader reader{&bytes, 0};
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, read_memory, &error));
  if (!gif) fail(path, error == D_GIF_ERR_NOT_GIF_FILE ? foreign_format(bytes) : gif_error(error));
  check_side(path, gif->SWidth, gif->SHeight, expected);
  int transparent = NO_TRANSPARENT_COLOR;
  while (true) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) fail(path, gif_error(gif->Error));
    if (type == TERMINATE_RECORD_TYPE) fail(path, "damaged file (it holds no picture)");
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) fail(path, gif_error(gif->Error));
      GraphicsControlBlock gcb{};
      if (code == GRAPHICS_EXT_FUNC_CODE && block &&
          DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        transparent = gcb.TransparentColor;
      }
      while (block) {
        if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) fail(path, gif_error(gif->Error));
      }
      continue;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) break;
    fail(path, "damaged file (unknown block)");
  }
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) fail(path, gif_error(gif->Error));
  const GifImageDesc& frame = gif->Image;
  // The frame's own size is checked before its pixels are given any memory.
  check_side(path, frame.Width, frame.Height);
  if (frame.Left < 0 || frame.Top < 0 || frame.Left + frame.Width > gif->SWidth ||
      frame.Top + frame.Height > gif->SHeight) {
    fail(path, "damaged file (the picture lies outside its screen)");
  }
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors) fail(path, "damaged file (it has no colour table)");

  std::vector<GifPixelType> indices(static_cast<size_t>(frame.Width) * frame.Height);
  for (int y : row_order(frame.Height, frame.Interlace)) {
    GifPixelType* row = &indices[static_cast<size_t>(y) * frame.Width];
    if (DGifGetLine(gif.get(), row, frame.Width) == GIF_ERROR) fail(path, gif_error(gif->Error));
  }

  SurfacePtr out = argb_surface(path, gif->SWidth, gif->SHeight);
  SDL_memset(out->pixels, 0, static_cast<size_t>(out->pitch) * out->h);
  bool drawn = false;
  for (int y = 0; y < frame.Height; ++y) {
    auto* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) +
                                             static_cast<size_t>(frame.Top + y) * out->pitch) +
                 frame.Left;
    for (int x = 0; x < frame.Width; ++x) {
      const int index = indices[static_cast<size_t>(y) * frame.Width + x];
      if (index == transparent) continue;
      if (index >= colours->ColorCount) fail(path, "damaged file (a colour outside its table)");
      const GifColorType& c = colours->Colors[index];
      line[x] = 0xff000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
      drawn = true;
    }
  }
  // A picture with no visible pixel would make an invisible frog or snake.
  if (!drawn) fail(path, "the picture is empty: every pixel is transparent");
  return out;
}

// --- BMP, through SDL, after a look at its header ---------------------------------------------

// The coding a bitmap's header names, past the four SDL reads (plain, two run-lengths, masks).
std::string bmp_compression(uint32_t code) {
  if (code == 4) return "a JPEG picture inside a bitmap";
  if (code == 5) return "a PNG picture inside a bitmap";
  return "unknown compression " + std::to_string(code);
}

// Pixels cut out by bit masks (16 or 32 bits a pixel): each colour needs bits of its own, or
// the picture comes out as one flat colour.
void check_bit_masks(const std::string& path, const std::string& bytes, uint32_t info_size,
                     uint32_t bits) {
  if (bits != 16 && bits != 32) {
    fail(path, "damaged file (bit masks over " + std::to_string(bits) + " bits a pixel)");
  }
  // Red, green and blue follow the shortest header, or stand inside a longer one: at the same
  // place either way.
  constexpr size_t kMasksAt = 14 + 40;
  if (info_size < 12 || bytes.size() < kMasksAt + 12) fail(path, "damaged file (its bit masks are cut short)");
  for (size_t colour = 0; colour < 3; ++colour) {
    if (little_endian(bytes, kMasksAt + 4 * colour, 4) == 0) {
      fail(path, "damaged file (a colour's bit mask is empty)");
    }
  }
}

// Walks run-length coded rows (8 or 4 bits a pixel), bottom row first: true when every run,
// copied stretch and jump stays within width x height. SDL's loader would write past the row
// or drop the pixels without a word.
bool runs_stay_inside(const std::string& runs, bool four_bits, long width, long height) {
  long x = 0, y = 0;
  const auto byte = [&runs](size_t at) { return static_cast<uint8_t>(runs[at]); };
  for (size_t at = 0; at + 1 < runs.size();) {
    const uint8_t count = byte(at), value = byte(at + 1);
    at += 2;
    if (count > 0) {  // count pixels of one colour (or two alternating, at 4 bits)
      x += count;
      if (x > width || y >= height) return false;
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      return true;
    } else if (value == 2) {  // a jump right and up
      if (at + 2 > runs.size()) return false;
      x += byte(at);
      y += byte(at + 1);
      at += 2;
      if (x > width || y > height) return false;
    } else {  // value pixels copied as they are, padded to a whole 16-bit word
      x += value;
      if (x > width || y >= height) return false;
      const size_t stored = four_bits ? (value + 1u) / 2 : value;
      at += stored + (stored & 1);
    }
  }
  return true;  // no end mark: SDL stops where the bytes do
}

// SDL's loader gives a whole picture its memory before it reads a pixel: the size the header
// claims is checked first, against the limits and against the bytes that are really there.
void check_bmp_header(const std::string& path, const std::string& bytes, PictureSize expected) {
  constexpr size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader + 12) fail(path, "damaged file (its header is cut short)");
  const uint32_t pixels_at = little_endian(bytes, 10, 4), info_size = little_endian(bytes, 14, 4);
  long width = 0, height = 0;
  uint32_t bits = 0, compression = 0;
  if (info_size == 12) {  // the oldest header, 16-bit sizes
    width = little_endian(bytes, 18, 2);
    height = little_endian(bytes, 20, 2);
    bits = little_endian(bytes, 24, 2);
  } else if (info_size >= 40 && bytes.size() >= kFileHeader + 40) {
    width = static_cast<int32_t>(little_endian(bytes, 18, 4));
    height = static_cast<int32_t>(little_endian(bytes, 22, 4));
    height = height < 0 ? -height : height;  // rows stored top-down
    bits = little_endian(bytes, 28, 2);
    compression = little_endian(bytes, 30, 4);
  } else {
    fail(path, "damaged file (unknown bitmap header)");
  }
  check_side(path, width, height, expected);
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
    fail(path, "damaged file (" + std::to_string(bits) + " bits a pixel)");
  }
  constexpr uint32_t kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;
  if (compression > kBitFields) fail(path, "damaged file (" + bmp_compression(compression) + ")");
  if (compression == kPlain || compression == kBitFields) {
    const unsigned long long row = (static_cast<unsigned long long>(width) * bits + 31) / 32 * 4;
    if (pixels_at + row * static_cast<unsigned long long>(height) > bytes.size()) {
      fail(path, "damaged file (the pixels end too early)");
    }
    if (compression == kBitFields) check_bit_masks(path, bytes, info_size, bits);
  } else {
    // Runs of pixels: their bytes say nothing of the picture's size, but the header says how
    // many there are, and they must all be there.
    if (bits != (compression == kRle8 ? 8u : 4u)) {
      fail(path, "damaged file (run-length coding of " + std::to_string(bits) +
                     " bits a pixel)");
    }
    const unsigned long long coded = little_endian(bytes, 34, 4);
    if (coded < 2 || pixels_at + coded > bytes.size()) {
      fail(path, "damaged file (the pixels end too early)");
    }
    if (!runs_stay_inside(bytes.substr(pixels_at, coded), compression == kRle4, width, height)) {
      fail(path, "damaged file (a run of pixels leaves the picture)");
    }
  }
}

SurfacePtr decode_bmp(const std::string& path, const std::string& bytes, PictureSize expected) {
  check_bmp_header(path, bytes, expected);
  SDL_ClearError();
  SurfacePtr raw(SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!raw) {
    const std::string why = SDL_GetError();
    if (why == "Out of memory") fail(path, "not enough memory for the picture");
    fail(path, "damaged file (" + why + ")");
  }
  SurfacePtr argb(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) fail(path, std::string("no memory for the picture: ") + SDL_GetError());
  return argb;
}

}  // namespace

SurfacePtr decode_picture(const std::string& path, PictureSize expected) {
  const FileBytes file = read_regular_file(path, kMaxPictureFileBytes);
  if (!file.ok) fail(path, file.reason);
  return decode_picture_bytes(path, file.bytes, expected);
}

SurfacePtr decode_picture_bytes(const std::string& path, const std::string& bytes,
                                PictureSize expected) {
  if (bytes.empty()) fail(path, "the file is empty");
  if (bytes.size() > kMaxPictureFileBytes) fail(path, "the file is too large for a picture");
  try {
    // A file named as a GIF must be one: another format under that name is a broken file, not
    // a picture to show.
    if (named_gif(path) || starts_with(bytes, "GIF8")) return decode_gif(path, bytes, expected);
    if (starts_with(bytes, "BM")) return decode_bmp(path, bytes, expected);
  } catch (const std::bad_alloc&) {
    fail(path, "not enough memory for the picture");
  }
  fail(path, "not a picture of a known format (GIF or BMP)");
}

Pixels surface_pixels(SDL_Surface* argb) {
  Pixels p{argb->w, argb->h, std::vector<uint32_t>(static_cast<size_t>(argb->w) * argb->h)};
  SDL_LockSurface(argb);
  for (int y = 0; y < argb->h; ++y) {
    std::memcpy(&p.argb[static_cast<size_t>(y) * argb->w],
                static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch,
                static_cast<size_t>(argb->w) * 4);
  }
  SDL_UnlockSurface(argb);
  return p;
}

SurfacePtr pixels_surface(const Pixels& pixels) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, pixels.width, pixels.height, 32,
                                              SDL_PIXELFORMAT_ARGB8888));
  if (!s) throw FatalError(std::string("Out of memory for a picture: ") + SDL_GetError());
  for (int y = 0; y < pixels.height; ++y) {
    std::memcpy(static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                &pixels.argb[static_cast<size_t>(y) * pixels.width],
                static_cast<size_t>(pixels.width) * 4);
  }
  return s;
}

}  // namespace pondrun
