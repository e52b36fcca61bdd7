/*
 * Turns canvases into GIF, BMP, PNG and ICO files. Clear pixels become palette index 0 in a GIF
 * and zero alpha in PNG data, while a BMP refuses them. A GIF is checked by make_palette first and
 * then goes out row by row through giflib. The other formats are assembled in memory and reach
 * save_bytes only when complete, so a rejected picture leaves the target file untouched. An ICO
 * holds the same bytes that write_png would save for each picture.
 */
#include "image_files.hpp"

#include "file_bytes.hpp"

#include <gif_lib.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace pondrun::art {
namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& why) {
    throw std::runtime_error(file.string() + ": " + why);
}

// The casts keep the low eight bits, so 0x7DC622 splits into 0x7D, 0xC6 and 0x22. kClear would
// come out as plain black, which is why callers have to test for it themselves.
std::uint8_t red(Colour c) { return static_cast<std::uint8_t>(c >> 16); }
std::uint8_t green(Colour c) { return static_cast<std::uint8_t>(c >> 8); }
std::uint8_t blue(Colour c) { return static_cast<std::uint8_t>(c); }

// Palette index 0 is the transparent silver; the picture's own colours follow in order of first
// appearance, and the palette is padded with black up to a power of two.
struct GifPalette {
    // Holds opaque colours only; kClear has no entry here and is mapped to 0 by write_gif.
    std::map<Colour, GifByteType> index;
    std::vector<GifColorType> colours;
};

GifPalette make_palette(const Canvas& picture, const std::filesystem::path& file) {
    GifPalette p;
    p.colours.push_back({red(kTransparentKey), green(kTransparentKey), blue(kTransparentKey)});
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Colour c = picture.at(x, y);
            if (c == kClear || p.index.contains(c)) continue;
            if (c == kTransparentKey) fail(file, "silver is reserved for transparency");
            // Checked before adding, and the count includes silver: the 255th own colour still
            // gets index 255, the largest a byte holds.
            if (p.colours.size() == 256) fail(file, "more than 255 colours");
            p.index[c] = static_cast<GifByteType>(p.colours.size());
            p.colours.push_back({red(c), green(c), blue(c)});
        }
    }
    // giflib accepts only power-of-two colour maps. Silver and four colours make 5 entries, so
    // size goes 2, 4, 8; a wholly clear picture has 1 entry and gets 2.
    std::size_t size = 2;
    while (size < p.colours.size()) size *= 2;
    p.colours.resize(size, GifColorType{0, 0, 0});
    return p;
}

// Closes the file when write_gif leaves early through an exception. The result is ignored because
// an error is already on its way.
struct GifCloser {
    void operator()(GifFileType* g) const { EGifCloseFile(g, nullptr); }
};
struct MapFreer {
    void operator()(ColorMapObject* m) const { GifFreeMapObject(m); }
};

}  // namespace

void write_gif(const Canvas& picture, const std::filesystem::path& file) {
    const GifPalette palette = make_palette(picture, file);
    const std::unique_ptr<ColorMapObject, MapFreer> map(
        GifMakeMapObject(static_cast<int>(palette.colours.size()), palette.colours.data()));
    if (!map) fail(file, "cannot make the palette");

    int error = 0;
    // The false lets giflib overwrite an existing file instead of refusing it.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileName(file.c_str(), false, &error));
    if (!gif) fail(file, GifErrorString(error));
    // Has to come before the screen description, which writes the version stamp; the transparency
    // extension below belongs to GIF89a.
    EGifSetGifVersion(gif.get(), true);
    const int w = picture.width(), h = picture.height();
    if (EGifPutScreenDesc(gif.get(), w, h, 8, 0, map.get()) != GIF_OK)
        fail(file, "cannot write the screen description");

    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.UserInputFlag = false;
    gcb.DelayTime = 0;
    // Index 0 is where make_palette puts the silver entry, so the two must change together.
    gcb.TransparentColor = 0;
    std::array<GifByteType, 4> extension{};
    // The graphics control block applies to the image that follows it, so it is written ahead of
    // the image description. That description passes no colour map of its own, which leaves the
    // screen's map in force.
    const auto length = EGifGCBToExtension(&gcb, extension.data());
    if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length),
                         extension.data()) != GIF_OK ||
        EGifPutImageDesc(gif.get(), 0, 0, w, h, false, nullptr) != GIF_OK)
        fail(file, "cannot write the image header");

    std::vector<GifPixelType> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = picture.at(x, y);
            // The lookup cannot miss for an opaque colour, since make_palette has walked this same
            // picture.
            row[static_cast<std::size_t>(x)] = c == kClear ? 0 : palette.index.at(c);
        }
        if (EGifPutLine(gif.get(), row.data(), w) != GIF_OK) fail(file, "cannot write pixels");
    }
    // Closing by hand reports errors that appear only at the end of the file. release() gives up
    // ownership first, so that GifCloser does not close it a second time.
    if (EGifCloseFile(gif.release(), &error) != GIF_OK) fail(file, GifErrorString(error));
    // giflib creates its files readable by the owner only; the game is installed for everyone.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_read | std::filesystem::perms::others_read);
}

void write_bmp(const Canvas& picture, const std::filesystem::path& file) {
    const int w = picture.width(), h = picture.height();
    // BMP rows are padded to a multiple of four bytes. A width of 121 needs 363 bytes: 363 + 3 =
    // 366, rounded down to 364, which leaves one padding byte.
    const std::uint32_t row_bytes = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t pixel_bytes = row_bytes * static_cast<std::uint32_t>(h);
    constexpr std::uint32_t kHeaderBytes = 14 + 40;

    std::string out;
    out += "BM";
    put_le(out, kHeaderBytes + pixel_bytes, 4);
    put_le(out, 0, 4);             // reserved
    put_le(out, kHeaderBytes, 4);  // where the pixels start
    put_le(out, 40, 4);            // BITMAPINFOHEADER
    put_le(out, static_cast<std::uint32_t>(w), 4);
    put_le(out, static_cast<std::uint32_t>(h), 4);  // positive: rows stored bottom-up
    put_le(out, 1, 2);                              // planes
    put_le(out, 24, 2);                             // bits per pixel
    put_le(out, 0, 4);                              // no compression
    put_le(out, pixel_bytes, 4);
    put_le(out, 2835, 4);  // 72 dpi, both ways
    put_le(out, 2835, 4);
    put_le(out, 0, 4);  // no palette
    put_le(out, 0, 4);
    // The last row goes first to match the positive height in the header, and each pixel is stored
    // blue, green, red.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = picture.at(x, y);
            if (c == kClear) fail(file, "a BMP cannot show through");
            out.push_back(static_cast<char>(blue(c)));
            out.push_back(static_cast<char>(green(c)));
            out.push_back(static_cast<char>(red(c)));
        }
        out.append(row_bytes - static_cast<std::uint32_t>(w) * 3, '\0');
    }
    save_bytes(out, file);
}

namespace {

// The picture as a PNG file's bytes, clear pixels with zero alpha.
std::string png_bytes(const Canvas& picture, const std::filesystem::path& file) {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(picture.width()) * picture.height() * 4);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Colour c = picture.at(x, y);
            const bool clear = c == kClear;
            for (std::uint8_t v : {red(c), green(c), blue(c)}) rgba.push_back(clear ? 0 : v);
            rgba.push_back(clear ? 0 : 255);
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width());
    image.height = static_cast<png_uint_32>(picture.height());
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, this call only works out the size needed. The zero row stride tells
    // libpng that the rows are tightly packed.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr)) fail(file, image.message);
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr)) fail(file, image.message);
    // The second call sets size to the bytes actually written, so the string is cut to match.
    out.resize(size);
    return out;
}

}  // namespace

void write_png(const Canvas& picture, const std::filesystem::path& file) {
    save_bytes(png_bytes(picture, file), file);
}

void write_ico(const std::vector<Canvas>& sizes, const std::filesystem::path& file) {
    constexpr std::uint32_t kHeaderBytes = 6, kEntryBytes = 16;
    std::string out;
    put_le(out, 0, 2);  // reserved
    put_le(out, 1, 2);  // an icon, not a cursor
    put_le(out, static_cast<std::uint32_t>(sizes.size()), 2);
    std::vector<std::string> images;
    // The first image starts right after the whole table: with two pictures that is 6 + 2 * 16 =
    // 38. Each entry then moves the offset on by its image's length.
    auto offset = static_cast<std::uint32_t>(kHeaderBytes + kEntryBytes * sizes.size());
    for (const Canvas& picture : sizes) {
        if (picture.width() != picture.height() || picture.width() < 1 || picture.width() > 256)
            fail(file, "an icon is square, 1 to 256 pixels");
        // Encoded before its entry is written, because the entry records the length. The bytes
        // wait in images, since all entries must come before the first image.
        images.push_back(png_bytes(picture, file));
        // A side of 256 is written as 0: the entry has one byte for it.
        put_le(out, static_cast<std::uint32_t>(picture.width() % 256), 1);
        put_le(out, static_cast<std::uint32_t>(picture.height() % 256), 1);
        put_le(out, 0, 1);   // no palette
        put_le(out, 0, 1);   // reserved
        put_le(out, 1, 2);   // colour planes
        put_le(out, 32, 2);  // bits per pixel
        put_le(out, static_cast<std::uint32_t>(images.back().size()), 4);
        put_le(out, offset, 4);
        offset += static_cast<std::uint32_t>(images.back().size());
    }
    // The order must stay that of the entries, or their offsets would point at the wrong images.
    for (const auto& image : images) out += image;
    save_bytes(out, file);
}

}  // namespace pondrun::art
