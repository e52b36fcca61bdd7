// The picture writers: what they write reads back the same, and what they cannot write is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "asset_readers.hpp"
#include "image_files.hpp"

namespace pondrun::art::testing {
namespace {

namespace fs = std::filesystem;

class WritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder named after the running test keeps tests in parallel processes from removing
        // each other's files. An existing folder left by an interrupted run is accepted by
        // create_directories.
        dir_ = fs::temp_directory_path() /
               ("pondrun_writers_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// A small picture with an odd width (BMP rows need padding) and a few colours.
Canvas sample_picture(bool with_clear) {
    // The background's three bytes differ, so swapped red and blue would read back as 0x563412.
    // Unlike marks in opposite corners reveal a flipped or mirrored picture.
    Canvas c(5, 3, 0x123456);
    c.plot(0, 0, 0xFF0000);
    c.plot(4, 2, 0x00FF00);
    c.plot(2, 1, 0x0000FF);
    if (with_clear) c.plot(1, 2, kClear);
    return c;
}

TEST_F(WritersTest, GifReadsBackPixelForPixel) {
    const Canvas picture = sample_picture(true);
    write_gif(picture, dir_ / "x.gif");
    const GifImage gif = read_gif(dir_ / "x.gif");
    EXPECT_EQ(gif.picture, picture);
    EXPECT_EQ(gif.palette.size(), 8u) << "silver plus four colours, rounded up to a power of two";
    // Reads the same file by a second route, so the result doesn't rest on giflib's view alone.
    EXPECT_EQ(load_picture(dir_ / "x.gif"), picture) << "as the game loads it";
}

TEST_F(WritersTest, GifRefusesSilverAndTooManyColours) {
    Canvas silver(2, 2, 0x000000);
    // Silver is the key colour for clear pixels, so the writer must refuse it as an ordinary one.
    silver.plot(1, 1, kTransparentKey);
    EXPECT_THROW(write_gif(silver, dir_ / "silver.gif"), std::runtime_error);

    Canvas colourful(16, 16);
    // Stops at 254, at pixel (14, 15), leaving (15, 15) unplotted. The palette then holds 255
    // colours plus silver, the 256 a GIF table allows, and plotting that last pixel below adds one
    // too many.
    for (int i = 0; i < 255; ++i) colourful.plot(i % 16, i / 16, static_cast<Colour>(i));
    EXPECT_NO_THROW(write_gif(colourful, dir_ / "most.gif")) << "255 colours and silver fill the palette";
    EXPECT_EQ(read_gif(dir_ / "most.gif").picture, colourful);
    colourful.plot(15, 15, 0xABCDEF);
    EXPECT_THROW(write_gif(colourful, dir_ / "too_many.gif"), std::runtime_error);
}

TEST_F(WritersTest, BmpReadsBackAndRefusesClearPixels) {
    const Canvas picture = sample_picture(false);
    write_bmp(picture, dir_ / "x.bmp");
    EXPECT_EQ(load_picture(dir_ / "x.bmp"), picture);
    // The headers take 14 + 40 = 54 bytes. Five pixels of 3 bytes make 15, padded to 16, and three
    // such rows bring the file to 102 bytes.
    EXPECT_EQ(fs::file_size(dir_ / "x.bmp"), 54u + 3 * 16) << "rows padded to four bytes";
    EXPECT_THROW(write_bmp(sample_picture(true), dir_ / "clear.bmp"), std::runtime_error);
}

TEST_F(WritersTest, PngKeepsClearPixelsClear) {
    const Canvas picture = sample_picture(true);
    write_png(picture, dir_ / "x.png");
    EXPECT_EQ(load_picture(dir_ / "x.png"), picture);
}

// An icon file lists each size (256 written as 0) and holds each picture as it was drawn.
TEST_F(WritersTest, IconHoldsEverySizeAndRefusesOddShapes) {
    // The large picture sits at the format's limit of 256, and the small one shows that sizes
    // needn't be the usual icon sizes.
    Canvas small(3, 3, 0x123456), large(256, 256, 0x00FF00);
    small.plot(1, 1, kClear);
    large.plot(255, 0, 0xFF0000);
    write_ico({small, large}, dir_ / "x.ico");
    const std::vector<IconImage> images = read_ico(dir_ / "x.ico");
    // Stops the test on a wrong count, since the lines below index both images.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 3);
    EXPECT_EQ(images[0].picture, small);
    EXPECT_EQ(images[1].width, 256);
    EXPECT_EQ(images[1].height, 256);
    EXPECT_EQ(images[1].bits, 32);
    EXPECT_EQ(images[1].picture, large);

    // One picture is not square; the other is square but one pixel beyond what a directory entry
    // can express.
    for (const Canvas& odd : {Canvas(4, 3), Canvas(257, 257)}) {
        EXPECT_THROW(write_ico({odd}, dir_ / "odd.ico"), std::runtime_error) << odd.width() << "x" << odd.height();
    }
}

TEST_F(WritersTest, UnwritablePlaceIsReported) {
    // SetUp creates only dir_, so the "missing" folder doesn't exist and opening the file must
    // fail. The BMP gets a picture without clear pixels, as it would otherwise throw for that
    // reason and prove nothing about the path.
    EXPECT_THROW(write_gif(sample_picture(true), dir_ / "missing" / "x.gif"), std::runtime_error);
    EXPECT_THROW(write_bmp(sample_picture(false), dir_ / "missing" / "x.bmp"), std::runtime_error);
    EXPECT_THROW(write_ico({sample_picture(false)}, dir_ / "missing" / "x.ico"), std::runtime_error);
}

}  // namespace
}  // namespace pondrun::art::testing
