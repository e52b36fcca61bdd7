// Every picture the game loads is there, decodes, and has the size and format the game expects.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "asset_readers.hpp"
#include "image_files.hpp"

namespace pondrun::art::testing {
namespace {

namespace fs = std::filesystem;

// Checks the picture files on disk against one table of names, folders and pixel sizes. Every row
// goes through the existence and size test, and the rows are then filtered by extension so that
// GIF and BMP files also get checks of their own format. The PNG files get the size test alone. A
// picture added to the table is picked up by the matching suites without further code.
struct PictureFile {
    const char* name;
    bool in_layout;  // stored under layout/ rather than beside the program
    int width;
    int height;
};

// The sizes follow from the design layout at 15 twips a pixel: the bay's 1815 by 1095 twips make
// 121 by 73. Change a sprite's size there and its row here must change too.
constexpr PictureFile kPictures[] = {
    {"frogU1.gif", false, 40, 40},       {"frogD1.gif", false, 40, 40},
    {"frogL1.gif", false, 40, 40},       {"frogR1.gif", false, 40, 40},
    {"frogU2.gif", false, 40, 40},       {"frogD2.gif", false, 40, 40},
    {"frogL2.gif", false, 40, 40},       {"frogR2.gif", false, 40, 40},
    {"frogHome.gif", false, 40, 40},     {"snake1.gif", false, 111, 24},
    {"snake2.gif", false, 111, 24},      {"car_blue_right.gif", true, 40, 40},
    {"car_blue_left.gif", true, 40, 40}, {"van_right.gif", true, 80, 40},
    {"van_left.gif", true, 80, 40},      {"lorry_right.gif", true, 120, 40},
    {"lorry_left.gif", true, 120, 40},   {"log_short.gif", true, 40, 40},
    {"log_middle.gif", true, 80, 40},    {"log_long.gif", true, 120, 40},
    {"frog_seated.gif", true, 40, 40},   {"frog_life.gif", true, 40, 40},
    {"snake.gif", true, 111, 24},        {"bay.bmp", true, 121, 73},
    {"icon.bmp", true, 32, 32},          {"pondrun-16.png", true, 16, 16},
    {"pondrun-32.png", true, 32, 32},    {"pondrun-48.png", true, 48, 48},
    {"pondrun-64.png", true, 64, 64},    {"pondrun-128.png", true, 128, 128},
    {"pondrun-256.png", true, 256, 256}, {"pondrun-192.png", true, 192, 192},
    {"pondrun-512.png", true, 512, 512},
};

fs::path where(const PictureFile& p) { return (p.in_layout ? layout_dir() : runtime_dir()) / p.name; }

// The rows of the table whose file name ends in `ext`.
std::vector<PictureFile> only(const char* ext) {
    std::vector<PictureFile> out;
    // extension() keeps the dot, so callers pass ".gif", not "gif".
    for (const PictureFile& p : kPictures)
        if (fs::path(p.name).extension() == ext) out.push_back(p);
    return out;
}

// The two aliases below share this fixture, yet GoogleTest registers suites by the name written in
// TEST_P, so each name can be given its own list of files.
class PictureFileTest : public ::testing::TestWithParam<PictureFile> {};
using GifFileTest = PictureFileTest;
using BmpFileTest = PictureFileTest;

TEST_P(PictureFileTest, LoadsAtItsExactSize) {
    const PictureFile& p = GetParam();
    // A fatal check, so a missing file is reported by its path before anything tries to decode it.
    ASSERT_TRUE(fs::exists(where(p))) << where(p);
    const Canvas picture = load_picture(where(p));
    EXPECT_EQ(picture.width(), p.width);
    EXPECT_EQ(picture.height(), p.height);
}

TEST_P(GifFileTest, HasOneSilverTransparentEntry) {
    const PictureFile& p = GetParam();
    const GifImage gif = read_gif(where(p));
    EXPECT_EQ(gif.signature, "GIF89a");
    EXPECT_EQ(gif.frames, 1);
    // A GIF colour table always holds a power of two entries, from 2 to 256.
    EXPECT_TRUE(std::has_single_bit(gif.palette.size())) << gif.palette.size() << " palette entries";
    // Both bounds are fatal checks because the index is used on the palette right after; a
    // negative one would turn into a huge unsigned value.
    ASSERT_GE(gif.transparent_index, 0) << "no transparent colour";
    ASSERT_LT(gif.transparent_index, static_cast<int>(gif.palette.size()));
    EXPECT_EQ(gif.palette[static_cast<std::size_t>(gif.transparent_index)], kTransparentKey);
    EXPECT_EQ(std::count(gif.palette.begin(), gif.palette.end(), kTransparentKey), 1)
        << "silver must mean transparent and nothing else";
    // Every sprite has see-through parts around its shape.
    EXPECT_GT(count_colour(gif.picture, kClear, 0, gif.picture.width()), 0);
    // Installed files must be readable by every user.
    EXPECT_NE(fs::status(where(p)).permissions() & fs::perms::others_read, fs::perms::none);
}

TEST_P(BmpFileTest, IsOpaqueTwentyFourBit) {
    const PictureFile& p = GetParam();
    std::ifstream in(where(p), std::ios::binary);
    // Thirty bytes reach just past the bits-per-pixel field: the file header takes 14, and the
    // field lies 14 bytes into the info header, at offset 28, low byte first.
    char header[30] = {};
    ASSERT_TRUE(in.read(header, sizeof header));
    EXPECT_EQ(std::string(header, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(header[28]), 24) << "bits per pixel";
    const Canvas picture = load_picture(where(p));
    EXPECT_EQ(count_colour(picture, kClear, 0, picture.width()), 0);
}

// GoogleTest accepts only letters, digits and underscores here, and names must be unique within a
// suite. "pondrun-16.png" becomes "pondrun_16_png".
std::string test_name(const ::testing::TestParamInfo<PictureFile>& param_info) {
    std::string name = param_info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Generated, PictureFileTest, ::testing::ValuesIn(kPictures), test_name);
INSTANTIATE_TEST_SUITE_P(Generated, GifFileTest, ::testing::ValuesIn(only(".gif")), test_name);
INSTANTIATE_TEST_SUITE_P(Generated, BmpFileTest, ::testing::ValuesIn(only(".bmp")), test_name);

}  // namespace
}  // namespace pondrun::art::testing
