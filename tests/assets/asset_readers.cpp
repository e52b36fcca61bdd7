/*
 * Decodes picture, icon and sound files into plain values that tests can compare. GIFs go through
 * giflib, PNGs through libpng and other pictures through the game's decode_picture, while the icon
 * directory and the RIFF chunks are walked by hand over a string holding the whole file. The icon
 * reader cuts out each image's bytes and passes them to the same PNG decoder that load_picture
 * uses. A malformed file is recorded with ADD_FAILURE, which doesn't stop the test, so the caller
 * goes on with a partly filled result or a 1 x 1 canvas.
 */
#include "asset_readers.hpp"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "platform/platform.h"
#include "platform/sdl/sdl_pictures.h"

namespace pondrun::art::testing {

std::filesystem::path runtime_dir() { return PONDRUN_ASSET_DIR; }
std::filesystem::path layout_dir() { return runtime_dir() / "layout"; }

namespace {

Colour rgb(const GifColorType& c) { return (Colour{c.Red} << 16) | (Colour{c.Green} << 8) | c.Blue; }

// Builds a little-endian number from its last byte down: the bytes 22 56 (hex) give 0x56, then
// 0x5622, which is 22050. The cast keeps bytes from 0x80 up from being sign-extended, and at()
// throws if the field runs past the end.
std::uint32_t le(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

// A file that can't be opened comes back as an empty string, so the callers' own format checks
// have to report it.
std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

GifImage read_gif(const std::filesystem::path& file) {
    GifImage out;
    out.signature = file_bytes(file).substr(0, 6);
    int error = 0;
    // Closes the file on every return path; unique_ptr skips the deleter when the open failed and
    // the pointer is null.
    const auto closer = [](GifFileType* g) { DGifCloseFile(g, nullptr); };
    std::unique_ptr<GifFileType, decltype(closer)> gif(DGifOpenFileName(file.c_str(), &error), closer);
    if (!gif) {
        ADD_FAILURE() << file << ": " << GifErrorString(error);
        return out;
    }
    if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1 || !gif->SColorMap) {
        ADD_FAILURE() << file << ": cannot decode";
        return out;
    }
    out.frames = gif->ImageCount;
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) out.palette.push_back(rgb(gif->SColorMap->Colors[i]));
    GraphicsControlBlock gcb{};
    // Only the first frame is examined. Without a control block the index stays -1, which no
    // raster byte can equal, so every pixel is plotted.
    if (DGifSavedExtensionToGCB(gif.get(), 0, &gcb) == GIF_OK) out.transparent_index = gcb.TransparentColor;

    const SavedImage& frame = gif->SavedImages[0];
    const int w = frame.ImageDesc.Width, h = frame.ImageDesc.Height;
    out.picture = Canvas(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int index = frame.RasterBits[static_cast<std::size_t>(y) * w + x];
            if (index != out.transparent_index) out.picture.plot(x, y, out.palette.at(static_cast<std::size_t>(index)));
        }
    }
    return out;
}

namespace {

// A PNG (the desktop menu's icons), through libpng.
// Decodes a PNG file's bytes; `file` names them in failures.
Canvas decode_png(const std::string& bytes, const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ADD_FAILURE() << file << ": " << image.message;
        return Canvas(1, 1);
    }
    // Must be set between the begin and finish calls: libpng converts the stored pixels to this
    // layout, and PNG_IMAGE_SIZE depends on it. A 5 x 3 picture needs 5 * 3 * 4 = 60 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        ADD_FAILURE() << file << ": " << image.message;
        return Canvas(1, 1);
    }
    Canvas out(static_cast<int>(image.width), static_cast<int>(image.height));
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const std::uint8_t* px = &rgba[(static_cast<std::size_t>(y) * out.width() + x) * 4];
            // Any alpha above zero counts as opaque; the alpha value itself is dropped.
            if (px[3] != 0) out.plot(x, y, (Colour{px[0]} << 16) | (Colour{px[1]} << 8) | px[2]);
        }
    }
    return out;
}

}  // namespace

std::vector<IconImage> read_ico(const std::filesystem::path& file) {
    std::vector<IconImage> out;
    const std::string bytes = file_bytes(file);
    if (bytes.size() < 6 || le(bytes, 0, 2) != 0 || le(bytes, 2, 2) != 1) {
        ADD_FAILURE() << file << ": not an icon file";
        return out;
    }
    const std::size_t count = le(bytes, 4, 2);
    for (std::size_t i = 0; i < count; ++i) {
        // The 16-byte entries follow a 6-byte header, so entry 2 starts at byte 38. Checking its
        // end first keeps the reads below in range.
        const std::size_t entry = 6 + 16 * i;
        if (entry + 16 > bytes.size()) {
            ADD_FAILURE() << file << ": the directory runs past the end";
            return out;
        }
        IconImage image;
        image.width = bytes[entry] == 0 ? 256 : static_cast<int>(le(bytes, entry, 1));
        image.height = bytes[entry + 1] == 0 ? 256 : static_cast<int>(le(bytes, entry + 1, 1));
        image.bits = static_cast<int>(le(bytes, entry + 6, 2));
        const std::size_t size = le(bytes, entry + 8, 4), at = le(bytes, entry + 12, 4);
        if (at + size > bytes.size()) {
            ADD_FAILURE() << file << ": image " << i << " runs past the end";
            return out;
        }
        // An image that fails to decode is still appended, as a 1 x 1 canvas, so later images keep
        // their directory position.
        image.picture = decode_png(bytes.substr(at, size), file.string() + " image " + std::to_string(i));
        out.push_back(image);
    }
    return out;
}

Canvas load_picture(const std::filesystem::path& file) {
    // The match is case-sensitive: a name ending in ".PNG" goes to the game's decoder instead.
    if (file.extension() == ".png") return decode_png(file_bytes(file), file.string());
    SurfacePtr argb;
    try {
        argb = decode_picture(file.string());
    } catch (const FatalError& e) {
        ADD_FAILURE() << e.what();
        return Canvas(1, 1);
    }
    Canvas out(argb->w, argb->h);
    for (int y = 0; y < argb->h; ++y) {
        // Pitch counts bytes and may exceed w * 4, so rows are stepped on a byte pointer before
        // being viewed as pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if (row[x] >> 24 != 0) out.plot(x, y, row[x] & 0xffffff);
        }
    }
    return out;
}

WaveFile read_wave(const std::filesystem::path& file) {
    WaveFile out;
    const std::string bytes = file_bytes(file);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        ADD_FAILURE() << file << ": not a RIFF/WAVE file";
        return out;
    }
    // The RIFF size leaves out its own 8-byte header. A mismatch is only recorded, since the walk
    // below checks bounds against the real length.
    if (le(bytes, 4, 4) + 8 != bytes.size()) ADD_FAILURE() << file << ": RIFF size does not match the file";
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = le(bytes, at + 4, 4), body = at + 8;
        if (body + size > bytes.size()) {
            ADD_FAILURE() << file << ": chunk " << id << " runs past the end";
            return out;
        }
        if (id == "fmt ") {
            out.format = static_cast<int>(le(bytes, body, 2));
            out.channels = static_cast<int>(le(bytes, body + 2, 2));
            out.sample_rate = static_cast<int>(le(bytes, body + 4, 4));
            out.bits = static_cast<int>(le(bytes, body + 14, 2));
        } else if (id == "data") {
            // Samples are read as 16-bit whatever the format chunk says. An odd last byte is
            // ignored, so size 5 gives two samples, and the cast turns 0xFFFF into -1.
            for (std::size_t i = 0; i + 1 < size; i += 2)
                out.samples.push_back(static_cast<std::int16_t>(le(bytes, body + i, 2)));
        }
        // RIFF pads chunks to an even length without counting the pad byte: a body at 20 of size 5
        // puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return out;
}

int count_colour(const Canvas& picture, Colour c, int x0, int x1, int y0, int y1) {
    if (y1 < 0) y1 = picture.height();
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += picture.at(x, y) == c;
    return n;
}

}  // namespace pondrun::art::testing
