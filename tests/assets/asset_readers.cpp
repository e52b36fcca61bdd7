#include "asset_readers.hpp"

#include <SDL_image.h>
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace pondrun::art::testing {

std::filesystem::path runtime_dir() { return PONDRUN_ASSET_DIR; }
std::filesystem::path layout_dir() { return runtime_dir() / "layout"; }

namespace {

Colour rgb(const GifColorType& c) { return (Colour{c.Red} << 16) | (Colour{c.Green} << 8) | c.Blue; }

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

GifImage read_gif(const std::filesystem::path& file) {
    GifImage out;
    out.signature = file_bytes(file).substr(0, 6);
    int error = 0;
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

Canvas load_picture(const std::filesystem::path& file) {
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> loaded(IMG_Load(file.c_str()), &SDL_FreeSurface);
    if (!loaded) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return Canvas(1, 1);
    }
    // Colour-keyed (GIF) pixels become alpha 0 in the conversion.
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    Canvas out(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const std::uint8_t* px = row + 4 * x;
            if (px[3] != 0) out.plot(x, y, (Colour{px[0]} << 16) | (Colour{px[1]} << 8) | px[2]);
        }
    }
    return out;
}

namespace {

std::uint32_t le(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

}  // namespace

WaveFile read_wave(const std::filesystem::path& file) {
    WaveFile out;
    const std::string bytes = file_bytes(file);
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        ADD_FAILURE() << file << ": not a RIFF/WAVE file";
        return out;
    }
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
            for (std::size_t i = 0; i + 1 < size; i += 2)
                out.samples.push_back(static_cast<std::int16_t>(le(bytes, body + i, 2)));
        }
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
